#include "storage/PathRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantrell {

namespace {

#ifdef Q_OS_WIN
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

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'\\') || path.endsWith(u'/');
}
#else
// Only "/" separates; "\" and ":" are ordinary characters of a file name.
qsizetype lastSeparator(const QString& path)
{
    return path.lastIndexOf(u'/');
}

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'/');
}
#endif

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
    if (endsWithSeparator(path))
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

QString folderEventName(const QString& dataFolder)
{
    return QDir(QDir::cleanPath(QDir(dataFolder).absolutePath())).dirName();
}

} // namespace vantrell
