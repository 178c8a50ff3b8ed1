/*
 * Loads data and program folders written into temporary directories and checks the ProgramState
 * and LoadReport left behind. The load reads the card log, dropping repeated readings and lines
 * that are no card, makes a runner per kept card, files runners into the classes read from
 * Class.txt, and layers name files from both folders into one name index. A load replaces whatever
 * the state held before. Warnings carry the file and 1-based line of each dropped or guessed line,
 * while errors are kept for files that exist but cannot be read.
 */
#include "storage/FolderLoader.h"
#include "model/clsResultSet.h"
#include "model/RunnerFiling.h"
#include "RandomEvent.h"
#include "storage/CardLog.h"
#include "storage/ClassFile.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

// CardAAgain is CardA read again later: only the read time before the first comma differs, so the
// load treats it as the same card.
const QByteArray CardA = "06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, "
                         "00:12:40, 100, 00:40:02";
const QByteArray CardB = "06/12/06 10:21:00, Card No. (654321), (2005,Week 12), 31, 00:06:00, 100, "
                         "00:30:00";
const QByteArray CardAAgain = "06/12/06 10:25:00, Card No. (123456), (2005,Week 12), 31, 00:05:10, "
                              "45, 00:12:40, 100, 00:40:02";

// Each case starts with empty data and program folders and a fresh ProgramState; load() reads both
// folders into that one state, so a second call replaces what the first loaded.
class FolderLoaderTest : public ::testing::Test
{
protected:
    LoadReport load() { return loadDataFolder(m_state, m_data.path(), m_program.path()); }

    QString nameOf(qint32 number) const
    {
        const auto* entry = m_state.NameIndex.Find(QString::number(number));
        return entry ? (*entry)->RunnerName : QStringLiteral("<none>");
    }

    TempFolder m_data;
    TempFolder m_program;
    ProgramState m_state;
};

// A data folder that does not exist loads without errors or warnings: an empty card log is still
// created, and DataFolder keeps the path exactly as given, trailing slash included.
TEST_F(FolderLoaderTest, EmptyOrMissingFolderLoadsAsEmpty)
{
    const LoadReport report =
        loadDataFolder(m_state, m_data.file(QStringLiteral("gone/")), m_program.path());
    EXPECT_TRUE(report.errors.isEmpty());
    EXPECT_TRUE(report.warnings.isEmpty());
    ASSERT_TRUE(m_state.CardLog.has_value());
    EXPECT_EQ(m_state.CardLog->Count(), 0);
    EXPECT_TRUE(m_state.Runners.isEmpty());
    EXPECT_EQ(m_state.Classes.Count(), 0);
    EXPECT_EQ(m_state.DataFolder, m_data.file(QStringLiteral("gone/")));
}

TEST_F(FolderLoaderTest, CardReadTwiceGivesOneRunner)
{
    m_data.write(QStringLiteral("Ecard.txt"),
                 CardA + ";\r\n" + CardB + ";\r\n" + CardAAgain + ";\r\n\r\n");
    EXPECT_EQ(load().warnings.size(), 1);
    EXPECT_EQ(m_state.CardLog->Count(), 2);
    ASSERT_EQ(m_state.Runners.size(), 2);
    EXPECT_EQ(m_state.Runners[0]->EcardNo(), u"123456");
    EXPECT_EQ(m_state.Runners[1]->EcardNo(), u"654321");
    // Card 654321 is in no name file, yet the index still holds an entry for it, named by its
    // number in brackets.
    EXPECT_EQ(nameOf(654321), u"[654321]");
}

TEST_F(FolderLoaderTest, EveryDroppedLineIsListedAndTheFirstReadingKept)
{
    // Read for the first time, the unit's punch (250 at 00:50:00) counts on
    // while the card lies on the unit; read before, a stale 250 after it does.
    const QByteArray first = "06/12/06 10:20:30, Card No. (7), (2005,Week 12), 31, 00:05:10, "
                             "250, 00:50:00";
    // The first reading of card 7 ends with the unit's 250 punch. A later time on that punch, or a
    // stale punch after it, still matches the first reading, so each variant below is dropped as
    // read before; an exact copy is given a reason of its own.
    const QByteArray lying = first + ", 250, 00:06:08";
    const auto changed = [](QByteArray line, const char* from, const char* to) {
        return line.replace(from, to);
    };
    // Each line after the first, and the reason it is dropped.
    const struct
    {
        QByteArray line;
        const char* reason;
    } dropped[] = {
        {first, "前の行の写し"},
        {changed(first, "10:20:30", "10:25:00"), "同じパンチで前に読み取られて"},
        {changed(first, "00:50:00", "00:50:01"), "同じパンチで前に読み取られて"},
        {lying, "同じパンチで前に読み取られて"},
        {changed(lying, "00:06:08", "00:06:09"), "同じパンチで前に読み取られて"},
        {changed(lying, ", 250, 00:06:08", ", 99, 00:50:01"), "同じパンチで前に読み取られて"},
        {"garbage", "カードの行ではありません"},
        {"garbage", "カードの行ではありません"},
    };
    QByteArray log = first + ";\r\n" + CardB + ";\r\n";
    for (const auto& d : dropped)
        log += d.line + ";\r\n";
    m_data.write(QStringLiteral("Ecard.txt"), log);
    const LoadReport report = load();
    ASSERT_EQ(report.warnings.size(), qsizetype(std::size(dropped)));
    for (qsizetype i = 0; i < report.warnings.size(); ++i) {
        SCOPED_TRACE(dropped[i].line.toStdString());
        EXPECT_EQ(report.warnings[i].line, i + 3);
        EXPECT_TRUE(report.warnings[i].file.endsWith(u"Ecard.txt"));
        EXPECT_TRUE(report.warnings[i].text().contains(QString::fromUtf8(dropped[i].reason)))
            << report.warnings[i].text().toStdString();
    }
    // The warning names the card whose reading was dropped, here card 7.
    EXPECT_TRUE(report.warnings[0].text().contains(u"カード 7"));
    ASSERT_EQ(m_state.Runners.size(), 2);
    // The runner keeps the text of the first reading, not of any variant read after it.
    EXPECT_EQ(m_state.Runners[0]->TagData()->RuvuziFormat(), QString::fromLatin1(first));
}

// cardLogKey is the line from its first comma on, without a closing ';', so the read time before
// the comma is cut off: CardA with ';' and CardAAgain without one share a key, and a line with no
// comma is its own key.
TEST_F(FolderLoaderTest, StoredAndNewlyReadLinesShareTheirKey)
{
    EXPECT_EQ(cardLogKey(QString::fromLatin1(CardA + ";")),
              cardLogKey(QString::fromLatin1(CardAAgain)));
    EXPECT_EQ(cardLogKey(u"06/12/06 10:20:30, Card No. (1);"), u" Card No. (1)");
    EXPECT_EQ(cardLogKey(u"no comma"), u"no comma");
}

TEST_F(FolderLoaderTest, InvalidCardLinesAreKeptOutAndReported)
{
    m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\ngarbage;\r\n" + CardB + ";\r\n");
    const LoadReport report = load();
    ASSERT_EQ(report.warnings.size(), 1);
    EXPECT_EQ(report.warnings[0].line, 2);
    EXPECT_TRUE(report.warnings[0].file.endsWith(u"Ecard.txt"));
    EXPECT_EQ(m_state.Runners.size(), 2);
    EXPECT_EQ(m_state.CardLog->Count(), 3);
}

TEST_F(FolderLoaderTest, CardLogLoadsAlikeInEveryEncoding)
{
    // CardB ends in ";\r\r\n", a stray carriage return before the line break, and must still give
    // a card.
    const QString log = QString::fromLatin1(CardA + ";\r\n" + CardB + ";\r\r\n");
    const QString japanese = QStringLiteral("メモ;\r\n");
    // Every encoding must yield the same two runners. The Japanese line, present in all but the
    // ASCII case, is no card and gives the one warning; the UTF-16 case writes the string's 16-bit
    // units after an FF FE mark, and the code page case goes through encodeAnsi.
    const struct
    {
        const char* encoding;
        QByteArray bytes;
        int warnings; // the line that is no card
    } cases[] = {
        {"ascii", log.toLatin1(), 0},
        {"utf-8 with mark", "\xEF\xBB\xBF" + (log + japanese).toUtf8(), 1},
        {"utf-8", (log + japanese).toUtf8(), 1},
        {"utf-16",
         QByteArray("\xFF\xFE") +
             QByteArray(reinterpret_cast<const char*>((log + japanese).utf16()),
                        (log + japanese).size() * 2),
         1},
        {"code page", encodeAnsi(log + japanese), 1},
    };
    // Each write replaces Ecard.txt and each load replaces the state, so no case sees the runners
    // of the one before.
    for (const auto& c : cases) {
        m_data.write(QStringLiteral("Ecard.txt"), c.bytes);
        const LoadReport report = load();
        EXPECT_EQ(report.warnings.size(), c.warnings) << c.encoding;
        ASSERT_EQ(m_state.Runners.size(), 2) << c.encoding;
        EXPECT_EQ(m_state.Runners[1]->TagData()->EcardNo, 654321) << c.encoding;
    }
}

TEST_F(FolderLoaderTest, ALogOfManySegmentsLoadsLikeASmallOne)
{
    // Over a megabyte, a line longer than that among the lines, and readings
    // repeated far from their first; once plain, once with a line in the code
    // page at the end.
    const int cards = 12000;
    // Builds one card line for a card number and read time; `added` goes after the unit's 250
    // punch.
    const auto reading = [](int card, const QByteArray& readTime, const QByteArray& added) {
        return readTime + ", Card No. (" + QByteArray::number(card) +
               "), (2005,Week 12), 31, 00:05:10, 250, 00:50:00" + added + ";\r\n";
    };
    QByteArray log;
    for (int card = 1; card <= cards; ++card)
        log += reading(card, "06/12/06 10:20:30", {});
    // 3 << 20 is 3,145,728 bytes of 'x' on line cards + 1 = 12001: over a megabyte on its own, no
    // card, and the first warning.
    log += QByteArray(3 << 20, 'x') + "\r\n";
    log += reading(1, "06/12/06 11:00:00", {});                // the same reading
    log += reading(2, "06/12/06 11:00:00", ", 250, 00:06:08"); // counted on
    // The code page case adds one more line that is no card, the fourth warning.
    const struct
    {
        const char* kind;
        QByteArray end;
        int warnings;
    } cases[] = {
        {"ascii", {}, 3},
        {"code page", encodeAnsi(QStringLiteral("メモ;\r\n")), 4},
    };
    for (const auto& c : cases) {
        m_data.write(QStringLiteral("Ecard.txt"), log + c.end);
        const LoadReport report = load();
        ASSERT_EQ(report.warnings.size(), c.warnings) << c.kind;
        EXPECT_EQ(report.warnings[0].line, cards + 1) << c.kind;
        // The space after the number keeps "カード 1 " from matching card 10, 11 or 1000.
        EXPECT_TRUE(report.warnings[1].text().contains(u"カード 1 ")) << c.kind;
        EXPECT_EQ(report.warnings[1].line, cards + 2) << c.kind;
        EXPECT_TRUE(report.warnings[2].text().contains(u"カード 2 ")) << c.kind;
        EXPECT_EQ(report.warnings[2].line, cards + 3) << c.kind;
        ASSERT_EQ(m_state.Runners.size(), cards) << c.kind;
        // Runners follow the log's order, so card 12000 comes last.
        EXPECT_EQ(m_state.Runners.last()->EcardNo(), QString::number(cards)) << c.kind;
    }
}

TEST_F(FolderLoaderTest, DamagedCardLogLinesAreReported)
{
    // Not UTF-8, and no character of the code page either.
    m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\n\x82\xFF;\r\n" + CardB + ";\r\n");
    const LoadReport report = load();
    ASSERT_EQ(report.warnings.size(), 2);
    EXPECT_EQ(report.warnings[0].line, 2);
    EXPECT_TRUE(report.warnings[0].message.contains(u"置き換えました"));
    EXPECT_EQ(report.warnings[1].line, 2);
    EXPECT_EQ(m_state.Runners.size(), 2);
}

TEST_F(FolderLoaderTest, ReadsClassLines)
{
    m_data.write(QStringLiteral("Class.txt"),
                 "M21,0,31,45,100\r\n\r\nW10,0\r\n H , 0 , abc , 7 \r\n");
    const LoadReport report = load();
    ASSERT_EQ(report.warnings.size(), 1); // "abc" is no code
    EXPECT_EQ(report.warnings[0].line, 4);
    ASSERT_EQ(m_state.Classes.Count(), 3);
    const auto& m21 = m_state.Classes.Item(1);
    EXPECT_EQ(m21->ClassName, u"M21");
    EXPECT_EQ(m21->MaxIndex(), 3);
    EXPECT_EQ(m21->UnitNo(1), 31);
    EXPECT_EQ(m21->UnitNo(3), 100);
    EXPECT_EQ(m_state.Classes.Item(2)->MaxIndex(), 0);
    const auto& h = m_state.Classes.Item(3);
    EXPECT_EQ(h->ClassName, u"H");
    EXPECT_EQ(h->UnitNo(1), 0);
    EXPECT_EQ(h->UnitNo(2), 7);
}

TEST_F(FolderLoaderTest, SkipsAndReportsClassesItCannotHold)
{
    // "Long,0" followed by 51 codes, 31 to 81.
    QByteArray tooLong = "Long,0";
    for (int i = 1; i <= 51; ++i)
        tooLong += "," + QByteArray::number(30 + i);
    m_data.write(QStringLiteral("Class.txt"),
                 "M21,0,31,100\r\n" + tooLong + "\r\nm21,0,45,100\r\nW,0,99999999999,100\r\n");
    const LoadReport report = load();
    ASSERT_EQ(report.warnings.size(), 3);
    EXPECT_EQ(report.warnings[0].line, 2);
    EXPECT_EQ(report.warnings[1].line, 3);
    EXPECT_EQ(report.warnings[2].line, 4);
    ASSERT_EQ(m_state.Classes.Count(), 2);
    EXPECT_EQ(m_state.Classes.Item(1)->UnitNo(1), 31);
    EXPECT_EQ(m_state.Classes.Item(2)->UnitNo(1), 0);
}

// Lines read with a guess keep their class or runner and say what was taken: a numeric code
// outside 0 to 255 is kept as written (-5, 99999), while text, full-width digits included, becomes
// 0. A line split by ';' still gives a class, with a note that it has no comma, and a card time of
// "00:2" is read as 00:02:00. Only the class line with no name is dropped.
TEST_F(FolderLoaderTest, LinesThatMayNotMeanWhatTheySayAreListedAndReadAsBefore)
{
    // Each line of a file, whether it gives a class, and what is said of it.
    const struct
    {
        const char* file;
        const char* line;
        bool kept;
        const char* said; // nothing: no warning
    } cases[] = {
        {"Class.txt", "M21,0,31,100", true, nullptr},
        {"Class.txt", ",0,31,100", false, "クラス名がありません"},
        {"Class.txt", "A,0,abc,100", true,
         "「abc」は 0 から 255 のコードではありません。0 と読みました"},
        {"Class.txt", "B,0,-5,100", true, "-5 と読みました"},
        {"Class.txt", "C,0,99999,100", true, "99999 と読みました"},
        {"Class.txt", "D,0,\xef\xbc\x93\xef\xbc\x91,100", true, "0 と読みました"}, // full-width 31
        {"Class.txt", "F;0;31;100", true, "カンマがありません"},
        {"Ecard.txt", "06/12/06 10:20:30, Card No. (5), (2005,Week 12), 31, 00:05:10", true,
         nullptr},
        {"Ecard.txt", "06/12/06 10:20:30, Card No. (6), (2005,Week 12), 31, 00:2", true,
         "00:02:00 と読みました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (const char* file : {"Class.txt", "Ecard.txt"})
            QFile::remove(m_data.file(QString::fromLatin1(file)));
        const bool classFile = qstrcmp(c.file, "Class.txt") == 0;
        // Class lines end in CRLF and card lines in ';' and CRLF, the forms used throughout these
        // cases.
        m_data.write(QString::fromLatin1(c.file),
                     QByteArray(c.line) + (classFile ? "\r\n" : ";\r\n"));
        const LoadReport report = load();
        // Each load replaces the state, so a kept line leaves exactly one class or runner.
        EXPECT_EQ((classFile ? m_state.Classes.Count() : m_state.Runners.size()) == 1, c.kept);
        if (!c.said) {
            EXPECT_TRUE(report.warnings.isEmpty()) << report.warnings[0].text().toStdString();
            continue;
        }
        ASSERT_EQ(report.warnings.size(), 1);
        EXPECT_EQ(report.warnings[0].line, 1);
        EXPECT_TRUE(report.warnings[0].file.endsWith(QString::fromLatin1(c.file)));
        EXPECT_TRUE(report.warnings[0].text().contains(QString::fromUtf8(c.said)))
            << report.warnings[0].text().toStdString();
    }
}

// The data folder's Database3 hides the program folder's Database3, and the program folder's
// Name.txt is not loaded, so two files are listed: the program's Database9 first, then the data
// folder's Database3, whose name for card 1 is the one kept.
TEST_F(FolderLoaderTest, NameFilesLoadInOrderAndTheDataFolderComesFirst)
{
    const auto database = [](const char* name) {
        return encodeAnsi(QStringLiteral("EMIT,氏名\r\n1,%1\r\n").arg(QString::fromLatin1(name)));
    };
    m_program.write(QStringLiteral("Database3.csv"), database("program 3"));
    m_data.write(QStringLiteral("Database3.csv"), database("data 3"));
    m_program.write(QStringLiteral("Database9.csv"), database("program 9"));
    m_program.write(QStringLiteral("Name.txt"), database("program names"));
    load();
    ASSERT_EQ(m_state.NameFiles.size(), 2);
    EXPECT_EQ(m_state.NameFiles[0]->FileName, m_program.file(QStringLiteral("Database9.csv")));
    EXPECT_EQ(m_state.NameFiles[1]->FileName, m_data.file(QStringLiteral("Database3.csv")));
    EXPECT_EQ(nameOf(1), u"data 3");

    // A data Database.csv, and then a data Name.txt, each override the name card 1 had before.
    m_data.write(QStringLiteral("Database.csv"), database("database"));
    load();
    EXPECT_EQ(nameOf(1), u"database");
    m_data.write(QStringLiteral("Name.txt"), database("corrected"));
    load();
    EXPECT_EQ(nameOf(1), u"corrected");
    EXPECT_EQ(m_state.NameFiles.size(), 3);
}

TEST_F(FolderLoaderTest, NameFilesReadSideBySideJoinAsIfReadOneAfterAnother)
{
    // Eleven files whose card numbers overlap, with repeats and a bad line
    // in each, read by the load and by LoadNameList one file at a time.
    QStringList paths;
    for (int n = 9; n >= 0; --n) {
        const QString name =
            n == 0 ? QStringLiteral("Database.csv") : QStringLiteral("Database%1.csv").arg(n);
        QString text = QStringLiteral("EMIT,氏名,所属\r\n");
        for (int i = 0; i < 300; ++i) {
            const int card = 1 + (i * 7 + n * 50) % 400;
            text += QStringLiteral("%1,runner %1 of %2 line %3,club %4\r\n")
                        .arg(card)
                        .arg(n)
                        .arg(i)
                        .arg(card % 5);
        }
        // The last line of each Database file is refused, ten warnings in all; Name.txt adds none.
        text += QStringLiteral("99999999999,out of range\r\n");
        m_data.write(name, encodeAnsi(text));
        paths.append(m_data.file(name));
    }
    m_data.write(QStringLiteral("Name.txt"),
                 encodeAnsi(QStringLiteral("EMIT,氏名\r\n7,seven\r\n")));
    paths.append(m_data.file(QStringLiteral("Name.txt")));

    const LoadReport report = load();
    ProgramState oneByOne;
    LoadReport expected;
    // LoadNameList run on each file in turn into a second state gives the index, file list and
    // warnings the single load must match.
    for (const QString& path : paths)
        LoadNameList(oneByOne, path, expected);

    // Lists the index in its own order as number, name and club, so both order and content are
    // compared.
    const auto entries = [](const ProgramState& state) {
        QStringList list;
        for (const auto& entry : state.NameIndex.items())
            list.append(QStringLiteral("%1 %2 %3")
                            .arg(entry->TagNo)
                            .arg(entry->RunnerName, entry->ClubName));
        return list;
    };
    EXPECT_EQ(entries(m_state), entries(oneByOne));
    EXPECT_EQ(nameOf(7), u"seven");
    ASSERT_EQ(m_state.NameFiles.size(), oneByOne.NameFiles.size());
    for (qsizetype i = 0; i < m_state.NameFiles.size(); ++i) {
        EXPECT_EQ(m_state.NameFiles[i]->FileName, oneByOne.NameFiles[i]->FileName);
        EXPECT_EQ(m_state.NameFiles[i]->DataCount, oneByOne.NameFiles[i]->DataCount);
    }
    QStringList warnings;
    QStringList expectedWarnings;
    for (const auto& warning : report.warnings)
        warnings.append(warning.text());
    for (const auto& warning : expected.warnings)
        expectedWarnings.append(warning.text());
    EXPECT_EQ(warnings.size(), 10);
    EXPECT_EQ(warnings, expectedWarnings);
}

// CardA punches 31, 45 and 100 and is filed in Long; CardB punches only 31 and 100 and is filed in
// Short, the second class, with 0:30:00, its time at 100, as result. CardA's card 123456 takes its
// name from Database.csv.
TEST_F(FolderLoaderTest, RunnersAreFiledAndNamed)
{
    m_data.write(QStringLiteral("Database.csv"),
                 encodeAnsi(u"EMIT,氏名,所属\r\n123456,山田,OLC\r\n"));
    m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\n" + CardB + ";\r\n");
    m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\nShort,0,31,100\r\n");
    load();
    ASSERT_EQ(m_state.Runners.size(), 2);
    EXPECT_EQ(m_state.Runners[0]->RunnerName(), u"山田");
    EXPECT_EQ(m_state.Runners[0]->ClassName(), u"Long");
    EXPECT_EQ(m_state.Runners[1]->ClassName(), u"Short");
    EXPECT_EQ(m_state.Runners[1]->Result(), u"0:30:00");
    EXPECT_EQ(m_state.Classes.Item(2)->ResultSet()->Count(), 1);
}

TEST_F(FolderLoaderTest, CardsFiledDuringTheLoadAreFiledAsAfterIt)
{
    // Classes are chosen per log line while runners are made; repeated
    // readings, bad and empty lines put the lines and runners out of step.
    eventgen::RandomEventSpec spec;
    // A generated event of 1500 cards over 30 classes, each with 3 to 12 controls.
    spec.cards = 1500;
    spec.classes = 30;
    spec.minControls = 3;
    spec.maxControls = 12;
    spec.minPunches = 2;
    spec.oddities = true;
    const auto event = eventgen::generateRandomEvent(spec);
    QString classes, log;
    for (const auto& classData : event.classes) {
        classes += classData->ClassName + u",0"_qs;
        for (const qint32 code : classData->Pattern())
            classes += u',' + QString::number(code);
        classes += u"\r\n"_qs;
    }
    for (size_t i = 0; i < event.cards.size(); ++i) {
        log += event.cards[i]->RuvuziFormat() + u";\r\n"_qs;
        // Every 7th card from the first is followed by a repeat of card i / 2: card 0 right after
        // itself, card 3 after card 7; every 11th is followed by a non-card line and an empty
        // line. These lines put log lines and runners out of step.
        if (i % 7 == 0)
            log += event.cards[i / 2]->RuvuziFormat() + u";\r\n"_qs;
        if (i % 11 == 0)
            log += u"not a card;\r\n\r\n"_qs;
    }
    m_data.write(QStringLiteral("Class.txt"), classes.toLatin1());
    m_data.write(QStringLiteral("Ecard.txt"), log.toLatin1());
    load();
    // Repeats and non-card lines make no runner, so there is one runner for each generated card.
    ASSERT_EQ(m_state.Runners.size(), qsizetype(event.cards.size()));

    // Snapshots each class's result set with its runners in order, and each runner's class, result
    // and rank.
    const auto filing = [this] {
        std::vector<std::pair<QString, std::vector<clsRunnerData*>>> sets;
        m_state.Classes.forEach([&sets](const std::shared_ptr<clsClassData>& classData) {
            std::vector<clsRunnerData*> runners;
            for (qsizetype i = 1; i <= classData->ResultSet()->Count(); ++i)
                runners.push_back(classData->ResultSet()->Item(i).get());
            sets.emplace_back(classData->ClassName, std::move(runners));
        });
        std::vector<std::tuple<QString, QString, qint32>> checks;
        for (const auto& runner : m_state.Runners)
            checks.emplace_back(runner->ClassName(), runner->Result(), runner->RankOrder());
        return std::pair(sets, checks);
    };
    const auto loaded = filing();
    // RebuildResults files everything again; the snapshot taken right after the load must equal
    // the one after it.
    RebuildResults(m_state);
    EXPECT_EQ(loaded, filing());
}

TEST_F(FolderLoaderTest, AClassListTakenLaterFilesAgainAndNamesItsChanges)
{
    m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\n" + CardB + ";\r\n");
    m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\nShort,0,31,45\r\nGone,0,99\r\n");
    load();

    LoadReport report;
    const ClassChanges changes = replaceClasses(
        m_state, QStringLiteral("long,0,31,45,100\r\nShort,0,31,100\r\nNew,0,45\r\nSHORT,0,45\r\n"),
        report);
    EXPECT_EQ(changes.added, QStringList{u"New"_qs}); // "long" is "Long" with its course
    EXPECT_EQ(changes.changed, QStringList{u"Short"_qs});
    EXPECT_EQ(changes.removed, QStringList{u"Gone"_qs});
    EXPECT_EQ(m_state.Runners[0]->ClassName(), u"long");
    EXPECT_EQ(m_state.Runners[1]->ClassName(), u"Short");
    ASSERT_EQ(report.warnings.size(), 1);
    EXPECT_EQ(report.warnings[0].line, 4);

    // writeClassFile writes the text as given and sets the given time as the file's last-modified
    // time, compared here in UTC.
    const QDateTime saved(QDate(2026, 12, 13), QTime(9, 30), Qt::UTC);
    QString error;
    ASSERT_TRUE(writeClassFile(m_data.path(), "long,0,31\r\n", saved, &error))
        << error.toStdString();
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")), "long,0,31\r\n");
    EXPECT_EQ(QFileInfo(m_data.file(QStringLiteral("Class.txt"))).lastModified().toUTC(), saved);
}

// Loading an empty folder after a full one leaves no runner, class, card log entry or name index
// entry from the first load.
TEST_F(FolderLoaderTest, ALoadReplacesEverything)
{
    m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\n");
    m_data.write(QStringLiteral("Class.txt"), "M21,0,31,100\r\n");
    load();
    TempFolder other;
    loadDataFolder(m_state, other.path(), m_program.path());
    EXPECT_TRUE(m_state.Runners.isEmpty());
    EXPECT_EQ(m_state.Classes.Count(), 0);
    EXPECT_EQ(m_state.CardLog->Count(), 0);
    EXPECT_EQ(m_state.NameIndex.Count(), 0);
}

TEST_F(FolderLoaderTest, UnreadableFileIsAnErrorNotAMissingFile)
{
    const QString path = m_data.file(QStringLiteral("Ecard.txt"));
    // A file that exists but cannot be opened must show up as one error, not pass for a missing
    // file. A non-root user makes Ecard.txt write-only; root links it to a kernel file that opens
    // only for writing, and the case is skipped where that file is absent or opens for reading
    // anyway.
    if (geteuid() != 0) {
        m_data.write(QStringLiteral("Ecard.txt"), CardA + ";\r\n");
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else {
        // Root reads every ordinary file, but not this write-only one.
        const QString writeOnly = QStringLiteral("/proc/sys/vm/compact_memory");
        if (!QFile::exists(writeOnly) || QFile(writeOnly).open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no unreadable file available";
        ASSERT_TRUE(QFile::link(writeOnly, path));
    }
    const LoadReport report = load();
    ASSERT_EQ(report.errors.size(), 1);
    EXPECT_TRUE(report.errors[0].file.endsWith(u"Ecard.txt"));
}

} // namespace
