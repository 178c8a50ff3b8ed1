/*
 * Runs the vantrell-results tool as a child process over a temporary folder that the fixture fills
 * with a class file, a name database and a card log. The tests compare its text and CSV rankings
 * on standard output, look for key parts of its IOF XML and HTML output, and check PDF slips
 * through poppler's pdftotext and pdfinfo. They also check that bad arguments, a missing slip
 * writer and an unreadable class file exit with status 2 and an error on stderr.
 */
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

using vantrell::test::Finished;

// Runs the results tool through the shared runTool helper, with its path from the VANTRELL_RESULTS
// macro.
Finished results(const QStringList& arguments)
{
    return vantrell::test::runTool(QStringLiteral(VANTRELL_RESULTS), arguments);
}

class ResultsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two classes, Long with controls 31 and 45 and Short with 31 only, each ending at 100.
        m_folder.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\nShort,0,31,100\r\n");
        m_folder.write(QStringLiteral("Database.csv"),
                       encodeAnsi(u"EMIT,氏名,所属\r\n123456,山田 太郎,OLC\r\n777,佐藤,Club\r\n"));
        // Four cards: 123456 punches 31 and 45, 654321 and 777 punch only 31, and 888 punches only
        // 45. Only 123456 and 777 have names in Database.csv.
        m_folder.write(
            QStringLiteral("Ecard.txt"),
            "06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, 00:12:40, "
            "100, 00:40:02;\r\n"
            "06/12/06 10:21:00, Card No. (654321), (2005,Week 12), 31, 00:06:00, 100, 00:30:00;\r\n"
            "06/12/06 10:22:00, Card No. (777), (2005,Week 12), 31, 00:01:00, 100, 00:20:00;\r\n"
            "06/12/06 10:30:00, Card No. (888), (2005,Week 12), 45, 00:10:00, 100, 00:25:00;\r\n");
    }

    TempFolder m_folder;
};

TEST_F(ResultsCommand, PrintsEveryRankingAsText)
{
    const Finished run = results({m_folder.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Columns are class, rank, name, result and club, separated by tabs. A card without a database
    // entry shows as its number in brackets with an empty club, and 888 is listed under Long with
    // no rank and P1 as its result. Short ranks 777 at 0:20:00 ahead of 654321 at 0:30:00.
    EXPECT_EQ(run.output, QStringLiteral("Long\t1\t山田 太郎\t0:40:02\tOLC\n"
                                         "Long\t\t[888]\tP1\t\n"
                                         "Short\t1\t佐藤\t0:20:00\tClub\n"
                                         "Short\t2\t[654321]\t0:30:00\t\n"));
    EXPECT_TRUE(run.errors.isEmpty());
}

TEST_F(ResultsCommand, PrintsCsvWithAHeader)
{
    // Replaces the classes with one whose name holds quotes, so the CSV field must double each
    // quote and be enclosed in quotes.
    m_folder.write(QStringLiteral("Class.txt"), "\"Long\" A,0,31,45,100\r\n");
    const Finished run =
        results({QStringLiteral("--format"), QStringLiteral("csv"), m_folder.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(
        run.output.startsWith(QStringLiteral("Class,Rank,Name,Result,Club\n"
                                             "\"\"\"Long\"\" A\",1,山田 太郎,0:40:02,OLC\n")))
        << run.output.toStdString();
}

TEST_F(ResultsCommand, WritesIofXmlAndHtmlWithTheExportWriters)
{
    const Finished iof =
        results({QStringLiteral("--format"), QStringLiteral("iof"), m_folder.path()});
    EXPECT_EQ(iof.exitCode, 0) << iof.errors.toStdString();
    EXPECT_TRUE(iof.output.contains(u"<ResultList")) << iof.output.left(300).toStdString();
    EXPECT_TRUE(iof.output.contains(u"creator=\"Vantrell Ver.1.07\""));
    // One PersonResult per card in the log, four in all; the name 山田 太郎 is split so that 山田 is the
    // family name.
    EXPECT_EQ(iof.output.count(u"<PersonResult>"), 4);
    EXPECT_TRUE(iof.output.contains(u"<Family>山田</Family>"));

    const Finished html =
        results({QStringLiteral("--format"), QStringLiteral("html"), m_folder.path()});
    EXPECT_EQ(html.exitCode, 0);
    EXPECT_TRUE(html.output.startsWith(u"<!DOCTYPE html>"));
    EXPECT_TRUE(html.output.contains(u"<h2>Short</h2>"));
    EXPECT_TRUE(html.output.contains(u"佐藤"));
}

TEST_F(ResultsCommand, ReportsLoadWarningsOnStderr)
{
    QFile log(m_folder.file(QStringLiteral("Ecard.txt")));
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("not a card;\r\n");
    log.close();
    const Finished run = results({m_folder.path()});
    EXPECT_EQ(run.exitCode, 0);
    // The appended line is the log's fifth line, so the warning names Ecard.txt:5, while the
    // output keeps its four rows.
    EXPECT_TRUE(run.errors.contains(u"Ecard.txt:5: カードの行ではありません"))
        << run.errors.toStdString();
    EXPECT_EQ(run.output.count(u'\n'), 4);
}

// The text and page count of a PDF file, through poppler's tools. The CJK
// font maps some ideographs to radicals of the same shape (山 to ⼭) when
// text is taken back out; compatibility folding undoes that.
QString pdfText(const QString& path)
{
    QProcess process;
    // -layout keeps the page layout, and "-" sends the text to standard output instead of a file.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

int pdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(10000);
    // The count follows the six characters of "Pages:"; -1 is returned when no such line is
    // printed, for instance when the file is missing.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            return line.sliced(6).trimmed().toInt();
    }
    return -1;
}

TEST_F(ResultsCommand, WritesSplitSlipsToPdf)
{
    const QString pdf = m_folder.file(QStringLiteral("slips.pdf"));
    // Each case gives its extra options, the expected page count, text that must appear and text
    // that must not.
    const struct
    {
        QStringList options;
        int pages;
        QStringList shown;
        QStringList notShown;
    } cases[] = {
        // One page of its own length per slip on a roll, class by class.
        {{QStringLiteral("--paper"), QStringLiteral("58")},
         4,
         {QStringLiteral("山田 太郎"), QStringLiteral("123456"), QStringLiteral("P1"),
          QStringLiteral("佐藤"), QStringLiteral("[654321]")},
         {}},
        {{QStringLiteral("--card"), QStringLiteral("777"), QStringLiteral("--paper"),
          QStringLiteral("a4"), QStringLiteral("--event"), QStringLiteral("春の大会")},
         1,
         {QStringLiteral("佐藤"), QStringLiteral("Club"), QStringLiteral("1 / 2"),
          QStringLiteral("春の大会")},
         {QStringLiteral("山田")}},
        // In the language asked for.
        {{QStringLiteral("--card"), QStringLiteral("777"), QStringLiteral("--lang"),
          QStringLiteral("en")},
         1,
         {QStringLiteral("Place 1 / 2"), QStringLiteral("Card 777"), QStringLiteral("Elapsed")},
         {QStringLiteral("位"), QStringLiteral("カード")}},
        {{QStringLiteral("--card"), QStringLiteral("777"), QStringLiteral("--lang=ja")},
         1,
         {QStringLiteral("1 / 2位"), QStringLiteral("カード 777")},
         {QStringLiteral("Place")}},
    };
    for (const auto& c : cases) {
        // The previous case's PDF is removed first, so a stale file cannot satisfy this case's
        // checks.
        QFile::remove(pdf);
        const Finished run =
            results(QStringList{QStringLiteral("--format"), QStringLiteral("slips"),
                                QStringLiteral("--output"), pdf} +
                    c.options + QStringList{m_folder.path()});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(pdfPages(pdf), c.pages) << c.options.join(u' ').toStdString();
        const QString text = pdfText(pdf);
        for (const QString& shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        for (const QString& notShown : c.notShown)
            EXPECT_FALSE(text.contains(notShown)) << notShown.toStdString();
    }
}

TEST_F(ResultsCommand, FailsClearlyWithStatusTwo)
{
    // Each case must exit with status 2 and an error prefixed by the program name, with nothing on
    // stdout. The cases are a missing folder, no folder, an unknown format, an unknown option, two
    // folders, slips without --output, a card not in the log, paper width 57 and language fr.
    const QStringList cases[] = {
        {m_folder.file(QStringLiteral("no-such-folder"))},
        {},
        {QStringLiteral("--format"), QStringLiteral("xml"), m_folder.path()},
        {QStringLiteral("--bogus"), m_folder.path()},
        {m_folder.path(), m_folder.path()},
        {QStringLiteral("--format"), QStringLiteral("slips"), m_folder.path()},
        {QStringLiteral("--format=slips"), QStringLiteral("--card"), QStringLiteral("999"),
         QStringLiteral("--output"), m_folder.file(QStringLiteral("a.pdf")), m_folder.path()},
        {QStringLiteral("--format=slips"), QStringLiteral("--paper"), QStringLiteral("57"),
         QStringLiteral("--output"), m_folder.file(QStringLiteral("a.pdf")), m_folder.path()},
        {QStringLiteral("--format=slips"), QStringLiteral("--lang"), QStringLiteral("fr"),
         QStringLiteral("--output"), m_folder.file(QStringLiteral("a.pdf")), m_folder.path()},
    };
    for (const QStringList& arguments : cases) {
        const Finished run = results(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.contains(u"vantrell-results: ")) << run.errors.toStdString();
        EXPECT_TRUE(run.output.isEmpty());
    }
}

TEST_F(ResultsCommand, SlipsWithoutTheirWriterFailClearly)
{
    // The program copied alone: the slip writer it hands over to is missing.
    TempFolder program;
    const QString alone = program.file(QStringLiteral("vantrell-results"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRELL_RESULTS), alone));
    QProcess process;
    process.start(alone, {QStringLiteral("--format=slips"), QStringLiteral("--output"),
                          m_folder.file(QStringLiteral("a.pdf")), m_folder.path()});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("vantrell-results: cannot start"));
    // The tool must fail before any PDF is written.
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("a.pdf"))));
}

TEST_F(ResultsCommand, UnreadableFileFails)
{
    const QString classes = m_folder.file(QStringLiteral("Class.txt"));
    // Without root, write-only permission is enough to make Class.txt unreadable.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(classes, QFileDevice::WriteOwner));
    } else {
        // Root ignores permission bits, so Class.txt is replaced by a link to a kernel file that
        // root cannot open for reading; the test is skipped if that file is absent or turns out
        // readable.
        const QString writeOnly = QStringLiteral("/proc/sys/vm/compact_memory");
        if (!QFile::exists(writeOnly) || QFile(writeOnly).open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no unreadable file available";
        ASSERT_TRUE(QFile::remove(classes) && QFile::link(writeOnly, classes));
    }
    const Finished run = results({m_folder.path()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(u"Class.txt")) << run.errors.toStdString();
}

} // namespace
