/*
 * Tests the path helpers AddPathSep, GetFolderName and GetFileName, and FileExists against real
 * files in a temporary folder. Expected results differ by platform, because only on Windows do a
 * backslash and a drive colon separate path parts, while a forward slash separates everywhere.
 */
#include "storage/PathRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantrell;

namespace {

TEST(PathRoutines, AddPathSepAppendsTheNativeSeparator)
{
    const QString sep = QDir::separator();
    // A separator is added only when the path does not already end in one, and an empty path
    // becomes the separator alone.
    EXPECT_EQ(AddPathSep(QStringLiteral("C:\\data")), QStringLiteral("C:\\data") + sep);
#ifdef Q_OS_WIN
    EXPECT_EQ(AddPathSep(QStringLiteral("C:\\data\\")), u"C:\\data\\");
#else
    // A folder may end in a backslash; only "/" separates.
    EXPECT_EQ(AddPathSep(QStringLiteral("/tmp/x\\")), u"/tmp/x\\/");
#endif
    EXPECT_EQ(AddPathSep(QStringLiteral("C:/data/")), u"C:/data/");
    EXPECT_EQ(AddPathSep(QStringLiteral("/srv/race")), QStringLiteral("/srv/race") + sep);
    EXPECT_EQ(AddPathSep(QString()), sep);
}

TEST(PathRoutines, SplitsFileAndFolderNames)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* file;
    };
    // The folder part keeps its trailing separator, so in every case here the folder and file
    // parts join back into the input.
    const Case cases[] = {
#ifdef Q_OS_WIN
        {u"C:\\race\\Ecard.txt", u"C:\\race\\", u"Ecard.txt"},
        {u"C:\\race\\", u"C:\\race\\", u""},
        {u"A:file", u"A:", u"file"},
        {u"a\\b/c", u"a\\", u"b/c"}, // a backslash wins over a later slash
#else
        // Only "/" separates: "\" and ":" belong to the name.
        {u"/tmp/x\\y/Ecard.txt", u"/tmp/x\\y/", u"Ecard.txt"},
        {u"C:\\race\\Ecard.txt", u"", u"C:\\race\\Ecard.txt"},
        {u"A:file", u"", u"A:file"},
#endif
        {u"Ecard.txt", u"", u"Ecard.txt"},
        {u"x/y", u"x/", u"y"},
        {u"/srv/race/Ecard.txt", u"/srv/race/", u"Ecard.txt"},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(GetFolderName(path), QString::fromUtf16(c.folder)) << path.toStdString();
        EXPECT_EQ(GetFileName(path), QString::fromUtf16(c.file)) << path.toStdString();
    }
}

// FileExists must be true only for a readable regular file, never for a folder, an empty path, a
// missing path or a pipe.
TEST(PathRoutines, FileExistsOnlyForReadableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Ecard.txt"));
    EXPECT_FALSE(FileExists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(FileExists(path)); // also while this program holds it open
    file.close();
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("no/such/file"))));

    // A pipe is no file, and opening it would wait for a writer.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // mkfifo creates a named pipe, which is not a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(FileExists(pipe));

    // Root reads every ordinary file, but not a write-only kernel setting.
    const QString unreadable = getuid() != 0 ? path : QStringLiteral("/proc/sys/vm/compact_memory");
    if (getuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    // This checks that the path really is a regular file, so the false result below can only come
    // from it being unreadable.
    ASSERT_TRUE(QFileInfo(unreadable).isFile());
    EXPECT_FALSE(FileExists(unreadable));
}

} // namespace
