#pragma once

#include <QString>
#include <QStringView>

namespace vantrell {

inline const QString CardLogFileName = QStringLiteral("Ecard.txt");

// The key of a line that is not a card in the card log (valid cards are keyed
// by their IdentityKey), and the line's punches as written: the line after its
// first comma (the whole line without one), without the ";" that ends a
// stored line.
QString cardLogKey(QStringView line);

} // namespace vantrell
