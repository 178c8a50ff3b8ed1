#pragma once

#include <QString>
#include <QStringView>

namespace vantrell {

inline const QString CardLogFileName = QStringLiteral("Ecard.txt");

// A card's key in the card log: the line after its first comma (the whole
// line without one), without the ";" that ends a stored line. Cards read
// again with the same punches (a different read time) get the same key,
// whether the line came from the file or from the reader.
QString cardLogKey(QStringView line);

} // namespace vantrell
