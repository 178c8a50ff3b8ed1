/*
 * Derives the key of log lines that are not cards, and appends lines to the event readings file.
 */
#include "storage/CardLog.h"

#include "storage/TextFile.h"

namespace vantrell {

QString cardLogKey(QStringView line)
{
    // "1,A;" gives "A", and "A;" gives "A".
    if (line.endsWith(u';'))
        line.chop(1);
    const qsizetype comma = line.indexOf(u',');
    return (comma < 0 ? line : line.sliced(comma + 1)).toString();
}

bool appendEventReadings(const QString& dataFolder, const QStringList& lines, QString* error)
{
    return appendTextLines(dataFolder + EventReadingsFileName, lines, {}, error);
}

} // namespace vantrell
