#include "storage/PathRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrell {

namespace {

// A "\" anywhere wins over a later "/", which wins over ":".
qsizetype lastSeparator(const QString& path)
{
    for (QChar separator : {u'\\', u'/', u':'}) {
        const qsizetype at = path.lastIndexOf(separator);
        if (at >= 0)
            return at;
    }
    return -1;
}

} // namespace

bool FileExists(const QString& path)
{
    // Only regular files: opening a pipe would wait for a writer for ever.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QString AddPathSep(const QString& path)
{
    if (path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    return path + QDir::separator();
}

QString GetFileName(const QString& path)
{
    return path.sliced(lastSeparator(path) + 1);
}

QString GetFolderName(const QString& path)
{
    return path.first(lastSeparator(path) + 1);
}

} // namespace vantrell
