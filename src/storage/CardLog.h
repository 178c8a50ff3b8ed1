#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vantrell {

inline const QString CardLogFileName = QStringLiteral("Ecard.txt");

// When stations share an event, the reading of a card that reached the
// shared server first is the event's, in every folder. A station that read
// the card too, otherwise, keeps its own line in Ecard.txt and writes the
// event's here: lines as in Ecard.txt, each replacing the reading of the
// same card (by identity) when the folder is loaded.
inline const QString EventReadingsFileName = QStringLiteral("EcardEvent.txt");

// The key of a line that is not a card in the card log (valid cards are keyed
// by their IdentityKey), and the line's punches as written: the line after its
// first comma (the whole line without one), without the ";" that ends a
// stored line.
QString cardLogKey(QStringView line);

// Appends the lines to the folder's event readings; false, with the reason, when
// they could not be written.
bool appendEventReadings(const QString& dataFolder, const QStringList& lines, QString* error);

} // namespace vantrell
