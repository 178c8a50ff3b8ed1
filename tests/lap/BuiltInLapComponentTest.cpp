/*
 * Tests for the built-in lap component. SetUp writes a class file, an ANSI-encoded runner database
 * and an e-card log into a temporary folder, loads them into a ProgramState, and fills the
 * component once through fillLapComponent with a fixed creation time. Each test then renders one
 * of the component's formats: the lap file, the IOF result list or the HTML page. The tests check
 * that the lap file reads back unchanged, that the XML passes the schema and carries each runner's
 * status, and that text is escaped. They also check that saving through FileControl either writes
 * a whole file or fails leaving the folder as it was, and that exporting through a scripted dialog
 * writes the format chosen there.
 */
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "lap/LapFileFormat.h"
#include "storage/FolderLoader.h"
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedFileDialog.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// A fixed creation time, so the rendered createDate and anything built from it do not change with
// the clock.
const DateTimeValue Now = toDateTimeValue(QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5)));

// Course 31, 32, 33, 100: a clean run, a missed control, a missed last
// control before the finish, no finish, and a clean reference run.
class BuiltInLapComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each line is a class name, a 0 field, then the course's control codes. M21 has three
        // controls before 100, and W21 has one control before 100 and no runner at all, which
        // still gives a second class and a second course.
        m_data.write(QStringLiteral("Class.txt"), "M21,0,31,32,33,100\r\nW21,0,45,100\r\n");
        // Rows are card number, name, club and a fourth column. Card 5 has a 1 there and later
        // gets the reference status. Cards 3 and 4 have no row. The club with angle brackets tests
        // escaping, and the two name shapes test how a name is split into Family and Given.
        m_data.write(
            QStringLiteral("Database.csv"),
            encodeAnsi(u"EMIT,氏名,所属,参考\r\n1,山田 太郎,OLC,\r\n5,佐藤 花子,<KOLC>,1\r\n"
                       u"2,Anna Maria Berg,,\r\n"));
        // Each card is a list of code and time pairs, starting with 0 at zero and, where the
        // runner finished, ending with 100. The cards give a clean run, a run missing 32, a run
        // missing 33 just before 100, a run with no 100, and a clean run one minute faster for the
        // reference runner.
        const char* cards[] = {
            "0, 00:00:00, 31, 00:05:00, 32, 00:10:00, 33, 00:15:00, 100, 00:20:00",
            "0, 00:00:00, 31, 00:05:00, 33, 00:15:00, 100, 00:21:00",
            "0, 00:00:00, 31, 00:05:00, 32, 00:10:00, 100, 00:22:00",
            "0, 00:00:00, 31, 00:05:00, 32, 00:10:00, 33, 00:15:00",
            "0, 00:00:00, 31, 00:04:00, 32, 00:09:00, 33, 00:14:00, 100, 00:19:00",
        };
        // The first card was read years before the export.
        QByteArray log;
        // QString::arg fills the lowest-numbered placeholder first, so the calls fill %1 to %4 in
        // order. For i = 0 this yields a line read at 10:10:00 for card (1), with the card-1
        // punches and the first card's own read date. Only the first card's date differs from the
        // others, so a start or finish date that came from the export time instead of each card's
        // read date would fail the checks. The trailing 250 at 00:30:00 sets each runner's clock.
        for (int i = 0; i < 5; ++i)
            log +=
                QStringLiteral("%4 10:%1:00, Card No. (%2), (2014,Week 3), %3, 250, 00:30:00;\r\n")
                    .arg(10 + i)
                    .arg(i + 1)
                    .arg(QString::fromLatin1(cards[i]))
                    .arg(i == 0 ? u"09/12/25" : u"26/12/12")
                    .toLatin1();
        m_data.write(QStringLiteral("Ecard.txt"), log);
        // The temporary folder is both the data folder and the output folder, so every test's
        // files land beside the inputs.
        loadDataFolder(m_state, m_data.path(), m_data.path());
        // A fatal assertion in SetUp ends the test before its body runs, so no test renders an
        // unfilled component.
        ASSERT_TRUE(
            fillLapComponent(m_component, m_state, QStringLiteral("Vantrell Ver.1.07"), Now));
    }

    test::TempFolder m_data;
    ProgramState m_state;
    BuiltInLapComponent m_component;
};

TEST_F(BuiltInLapComponentTest, LapFileReadsBackAsGiven)
{
    // Renders to bytes and parses them again, comparing the result field by field with the
    // document the component was filled with.
    const QByteArray file = m_component.render(BuiltInLapComponent::LapFile);
    const auto back = readLapFile(file);
    ASSERT_TRUE(back.has_value());
    const LapDocument& given = m_component.document();
    EXPECT_EQ(back->eventName, u"Vantrell output");
    EXPECT_EQ(back->eventDate, given.eventDate);
    EXPECT_EQ(back->createApplication, u"Vantrell Ver.1.07");
    EXPECT_EQ(back->createDate, given.createDate);
    // W21 counts as a class and a course even though no card belongs to it.
    ASSERT_EQ(back->classes.size(), 2u);
    ASSERT_EQ(back->courses.size(), 2u);
    EXPECT_EQ(back->courses[0].controls, given.courses[0].controls);
    const auto& runners = back->classes[0].runners;
    // All five cards are in M21, including the incomplete runs, the reference runner, and cards 3
    // and 4 with no database row.
    ASSERT_EQ(runners.size(), 5u);
    for (size_t i = 0; i < runners.size(); ++i) {
        const auto& original = given.classes[0].runners[i];
        EXPECT_EQ(runners[i].name, original.name);
        EXPECT_EQ(runners[i].club, original.club);
        EXPECT_EQ(runners[i].result, original.result);
        EXPECT_EQ(runners[i].rank, original.rank);
        EXPECT_EQ(runners[i].ecard, original.ecard);
        EXPECT_EQ(runners[i].startTime, original.startTime);
        EXPECT_EQ(runners[i].readDate, original.readDate);
        EXPECT_EQ(runners[i].laps, original.laps);
    }
    // Writing the parsed document gives the same bytes again, so the reader keeps everything the
    // writer emits and the writer's output depends only on the document.
    EXPECT_EQ(writeLapFile(*back), file);
    // A root element without the expected namespace is rejected, as is text that is not XML at
    // all.
    EXPECT_FALSE(readLapFile("<LapFile version=\"1\"/>").has_value()); // no namespace
    EXPECT_FALSE(readLapFile("not xml").has_value());
}

TEST_F(BuiltInLapComponentTest, IofResultListMeetsTheSchema)
{
    // scripts/install-deps provides it: the check never goes unrun.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // This check fails rather than skips when the tool is absent.
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is not installed";
    // xmllint reads from a path, so the rendered list is first written into the temporary folder.
    m_data.write(QStringLiteral("results.xml"),
                 m_component.render(BuiltInLapComponent::IofResultList));
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                         test::testDataPath(QStringLiteral("iof/IOF.xsd")),
                         m_data.file(QStringLiteral("results.xml"))});
    // Waits at most 30 s. This is a fatal assertion so that the exit code is never read from a
    // process that is still running.
    ASSERT_TRUE(lint.waitForFinished(30000));
    // On failure, xmllint's stderr names the schema violations.
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(BuiltInLapComponentTest, IofResultListIsComplete)
{
    const QByteArray xml = m_component.render(BuiltInLapComponent::IofResultList);
    const QString text = QString::fromUtf8(xml);
    EXPECT_TRUE(text.contains(u"creator=\"Vantrell Ver.1.07\""));
    EXPECT_TRUE(text.contains(u"status=\"Complete\""));
    // Each runner's status, by card number.
    QMap<QString, QString> statuses;
    // These hold the most recent ControlCard and Status seen, and are stored under the card when a
    // PersonResult closes. A PersonResult missing either element would inherit the previous
    // runner's value.
    QString card, status;
    for (QXmlStreamReader reader(xml); !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"ControlCard")
            card = reader.readElementText();
        else if (reader.isStartElement() && reader.name() == u"Status")
            status = reader.readElementText();
        else if (reader.isEndElement() && reader.name() == u"PersonResult")
            statuses[card] = status;
    }
    // Results: 1 ranked, 2 "P1", 3 "DNF", 4 "DNQ", 5 the reference mark.
    EXPECT_EQ(statuses, (QMap<QString, QString>{{"1", "OK"},
                                                {"2", "MissingPunch"},
                                                {"3", "DidNotFinish"},
                                                {"4", "Disqualified"},
                                                {"5", "NotCompeting"}}));
    // A two-word name is split at the space into a family part and a given part.
    EXPECT_TRUE(text.contains(u"<Family>山田</Family>"));
    EXPECT_TRUE(text.contains(u"<Given>太郎</Given>"));
    // A three-word name is kept whole as the family part.
    EXPECT_TRUE(text.contains(u"<Family>Anna Maria Berg</Family>"));
    EXPECT_TRUE(text.contains(u"<Name>&lt;KOLC&gt;</Name>"));
    EXPECT_TRUE(text.contains(u"<Position>1</Position>"));
    // The run missing 32 gives a split marked Missing instead of leaving the control out.
    EXPECT_TRUE(text.contains(u"<SplitTime status=\"Missing\">"));
    // Runner 1: started 09:40 (the 250 at 00:30:00 was read at 10:10) on the
    // day the card was read, 20 minutes.
    EXPECT_TRUE(text.contains(u"<StartTime>2009-12-25T09:40:00</StartTime>"));
    // Runner 1 finishes 20 minutes after the 09:40 start, on that card's own read date.
    EXPECT_TRUE(text.contains(u"<FinishTime>2009-12-25T10:00:00</FinishTime>"));
    // Runner 2's card was read at 10:11, so the start is 30 minutes earlier at 09:41, on the later
    // read date that the other cards share.
    EXPECT_TRUE(text.contains(u"<StartTime>2026-12-12T09:41:00</StartTime>"));
    // 20 minutes is 1200 s for runner 1.
    EXPECT_TRUE(text.contains(u"<Time>1200</Time>"));
}

TEST_F(BuiltInLapComponentTest, HtmlPageShowsRankingsAndSplits)
{
    const QString html = QString::fromUtf8(m_component.render(BuiltInLapComponent::HtmlPage));
    EXPECT_TRUE(html.startsWith(u"<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains(u"<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains(u"name=\"viewport\""));
    EXPECT_TRUE(html.contains(u"<h2>M21</h2>"));
    // The name cell is followed by the result in h:mm:ss, here 20 minutes as 0:20:00.
    EXPECT_TRUE(html.contains(u"<td>山田 太郎</td><td class=\"n\">0:20:00</td>"));
    EXPECT_TRUE(html.contains(u"&lt;KOLC&gt;"));
    // The club appears only in escaped form, never as a raw tag.
    EXPECT_FALSE(html.contains(u"<KOLC>"));
}

TEST_F(BuiltInLapComponentTest, SavesWholeFilesOrNothing)
{
    LapFileControlObject& files = m_component.FileControl();
    // Five '|' separators give six fields, that is three description and pattern pairs, one for
    // each format offered (compare the three name filters at the end).
    EXPECT_EQ(files.FileSaveFilter().count(u'|'), 5);
    QString path = m_data.file(QStringLiteral("out.lxm"));
    // The saved file parses as a lap file.
    files.SaveLapFile(path, files.FileSaveMode(1));
    EXPECT_TRUE(readLapFile(m_data.read(QStringLiteral("out.lxm"))).has_value());

    // A folder in the way: the save fails and leaves nothing behind.
    ASSERT_TRUE(QDir(m_data.path()).mkdir(QStringLiteral("taken.xml")));
    QString taken = m_data.file(QStringLiteral("taken.xml"));
    // The folder listing taken before the failing save. Comparing it afterwards shows that no
    // partial or temporary file was left.
    const QStringList before =
        QDir(m_data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_THROW(files.SaveLapFile(taken, files.FileSaveMode(2)), LapComponentError);
    EXPECT_EQ(QDir(m_data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // A mode index with no filter behind it throws instead of picking a format.
    EXPECT_THROW(files.FileSaveMode(9), LapComponentError);
}

TEST_F(BuiltInLapComponentTest, ExportThroughTheDialogWritesTheChosenFormat)
{
    test::ScriptedFileDialog dialog;
    // Filter index 2 selects the IOF result list, as the ResultList element in the saved file
    // shows.
    dialog.answer(m_data.file(QStringLiteral("20261212.xml")), 2);
    const QString saved = exportLapFile(defaultLapComponents(), m_state, dialog,
                                        QStringLiteral("Vantrell Ver.1.07"), Now);
    EXPECT_EQ(saved, m_data.file(QStringLiteral("20261212.xml")));
    EXPECT_TRUE(m_data.read(QStringLiteral("20261212.xml")).contains("<ResultList"));
    ASSERT_EQ(dialog.requests().size(), 1);
    // One name filter per format the default component renders.
    EXPECT_EQ(dialog.requests()[0].nameFilters.size(), 3);
}

} // namespace
