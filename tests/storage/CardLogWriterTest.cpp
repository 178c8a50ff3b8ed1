// Failed appends under a real short write: a child process may grow files
// only up to a limit (RLIMIT_FSIZE, with SIGXFSZ ignored), so the kernel
// takes part of a line and then refuses the rest, as on a full disk.
#include "storage/CardLogWriter.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrell;

namespace {

const QString Line = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, "
                                    "00:05:10, 45, 00:12:40, 100, 00:40:02;");

// Appends the lines in a child process whose files may hold `limit` bytes:
// 0 when the writer reported success, 1 when it keeps every line pending.
int appendWithFileSizeLimit(const QString& path, const QStringList& lines, rlim_t limit)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        CardLogWriter writer;
        const bool written = writer.append(path, lines);
        _exit(written && writer.pendingCount() == 0   ? 0
              : writer.pendingCount() == lines.size() ? 1
                                                      : 2);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CardLogWriter, ShortWriteLeavesOnlyWholeLinesOrNoFile)
{
    const QByteArray first = "06/12/06 10:00:00, Card No. (1), (2005,Week 12), 31, 00:05:10;\r\n";
    const QByteArray line = Line.toLatin1() + "\r\n";
    struct Case
    {
        QByteArray before; // empty: no file yet
        rlim_t limit;
        bool written;
        QByteArray after; // empty: no file
    };
    const Case cases[] = {
        {first, rlim_t(first.size() + 20), false, first}, // half a line is taken back
        {{}, 20, false, {}},                              // and a new file goes again
        {{}, 0, false, {}},
        {first, rlim_t(first.size() + line.size()), true, first + line},
        {{}, rlim_t(line.size()), true, line},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        if (!c.before.isEmpty())
            folder.write(QStringLiteral("Ecard.txt"), c.before);
        const QString path = folder.file(QStringLiteral("Ecard.txt"));
        EXPECT_EQ(appendWithFileSizeLimit(path, {Line}, c.limit) == 0, c.written) << c.limit;
        EXPECT_EQ(QFile::exists(path), !c.after.isEmpty()) << c.limit;
        EXPECT_EQ(QString::fromLatin1(folder.read(QStringLiteral("Ecard.txt"))),
                  QString::fromLatin1(c.after))
            << c.limit;
    }
}

// Cards from the other stations come in batches: one write, whole or kept.
TEST(CardLogWriter, BatchIsWrittenWholeOrKeptWhole)
{
    const QByteArray line = Line.toLatin1() + "\r\n";
    for (const auto& [limit, written] : {std::pair{rlim_t(line.size() * 3 - 5), false},
                                         std::pair{rlim_t(line.size() * 3), true}}) {
        test::TempFolder folder;
        const QString path = folder.file(QStringLiteral("Ecard.txt"));
        EXPECT_EQ(appendWithFileSizeLimit(path, {Line, Line, Line}, limit), written ? 0 : 1)
            << "limit " << limit;
        QFile file(path);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                  written ? line + line + line : QByteArray());
    }
}

// The operator moved on to another folder while the first could not be
// written: the new folder's cards are written at once.
TEST(CardLogWriter, ALogThatCannotBeWrittenHoldsUpNoOther)
{
    test::TempFolder folder;
    const QString stuck = folder.file(QStringLiteral("a/Ecard.txt"));
    const QString other = folder.file(QStringLiteral("b/Ecard.txt"));
    for (const char* sub : {"a", "b"})
        ASSERT_TRUE(QDir().mkpath(folder.file(QString::fromLatin1(sub))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), stuck)); // a full disk
    const QString second = QString(Line).replace(u"123456"_qs, u"654321"_qs);

    CardLogWriter writer;
    EXPECT_FALSE(writer.append(stuck, Line));
    EXPECT_FALSE(writer.append(other, second));
    EXPECT_EQ(folder.read(QStringLiteral("b/Ecard.txt")), second.toLatin1() + "\r\n");
    EXPECT_EQ(writer.pendingLines(), QStringList{Line});
    EXPECT_EQ(writer.pendingLinesExcept(other), QStringList{Line});
    EXPECT_TRUE(writer.pendingLinesExcept(stuck).isEmpty());
    EXPECT_TRUE(writer.lastError().contains(u"a/Ecard.txt")) << writer.lastError().toStdString();

    writer.dropPendingExcept(other);
    EXPECT_EQ(writer.pendingCount(), 0);
    EXPECT_TRUE(writer.lastError().isEmpty());
}

} // namespace
