/*
 * Tests loading name-list CSV files into ProgramState and appending entries to the name-list file.
 * The fixture writes encoded text into a TempFolder, runs LoadNameList with a fresh LoadReport,
 * and looks entries up by card number through NameIndex. Each test can therefore check what lands
 * in NameIndex and NameFiles and which lines the report lists as warnings. Tests that load in a
 * loop reset m_state first, so entries left from an earlier pass cannot satisfy a lookup. The
 * AppendNameEntry tests build runners with SetTagData against the same NameIndex, then inspect the
 * raw bytes or reload the file.
 */
#include "storage/NameList.h"
#include "model/clsPenaChecker.h"
#include "storage/TextFile.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

// m_folder and m_state live for the whole test, so several loads accumulate into one state unless
// m_state is reassigned.
class NameListTest : public ::testing::Test
{
protected:
    // Loads text written in code page 932 from a file of the given name.
    LoadReport load(const QString& text, const QString& name = QStringLiteral("Database.csv"))
    {
        m_folder.write(name, encodeAnsi(text));
        return loadFile(name);
    }

    LoadReport loadFile(const QString& name)
    {
        // A fresh report per call keeps warnings from an earlier load out of a later result, while
        // the entries themselves stay in m_state.
        LoadReport report;
        LoadNameList(m_state, m_folder.file(name), report);
        return report;
    }

    const clsItem* entry(qint32 number) const
    {
        // NameIndex is keyed by the card number as decimal text without leading zeros, so
        // entry(123) also finds a line written as 00123; an absent key gives nullptr instead of
        // failing.
        const auto* found = m_state.NameIndex.Find(QString::number(number));
        return found ? found->get() : nullptr;
    }

    TempFolder m_folder;
    ProgramState m_state;
};

// Each header spells the card, name and club titles in a different mix of ASCII, full-width and
// half-width forms or separators, and the card and club columns must be found in all of them.
TEST_F(NameListTest, TitlesMatchWhateverTheirWidthOrCase)
{
    const QString headers[] = {
        QStringLiteral("EMIT,氏名,クラブ"),         QStringLiteral("Ｅカード\t名前\t所属"),
        QStringLiteral("emit,ｼﾒｲ?,ｸﾗﾌﾞ"), // ｼﾒｲ? is no title: the name column is ignored
        QStringLiteral("ｅ－ｃａｒｄ,氏名,ｸﾗﾌﾞ名"), QStringLiteral("ECARDNO,名前,クラブ"),
    };
    for (const QString& header : headers) {
        // Reset so that the entry from the previous header cannot satisfy this lookup.
        m_state = ProgramState();
        // The data line uses the same separator as its header, tab or comma.
        const QString separator =
            header.contains(u'\t') ? QStringLiteral("\t") : QStringLiteral(",");
        load(header + QStringLiteral("\r\n1234") + separator + QStringLiteral("山田") + separator +
             QStringLiteral("OLC\r\n"));
        ASSERT_NE(entry(1234), nullptr) << header.toStdString();
        EXPECT_EQ(entry(1234)->ClubName, u"OLC") << header.toStdString();
        // When the name title is not recognised, the entry still exists but its name stays empty.
        EXPECT_EQ(entry(1234)->RunnerName, header.contains(u'?') ? u"" : u"山田")
            << header.toStdString();
    }
}

// Of the five data lines, abc has no number and 99999999999 is too large, which leaves three.
// Because 00123 and 123 are the same card, Items holds only two, and the later line wins.
TEST_F(NameListTest, SkipsCommentsAndUnusableLinesAndKeepsTheLastEntry)
{
    load(QStringLiteral("# prepared by the organiser\r\n"
                        "\r\n"
                        "\"Ｅカード番号\",\"氏名\",\"所属\",\"参考\"\r\n"
                        "00123, 山田 太郎 ,OLC,\r\n"
                        "# a comment\r\n"
                        "\"\"\r\n"
                        "abc,No number,X,\r\n"
                        "99999999999,Too big,X,\r\n"
                        "456,佐藤,,1\r\n"
                        "123,山田 次郎,OLC\r\n"));
    ASSERT_EQ(m_state.NameFiles.size(), 1);
    const auto& file = m_state.NameFiles.front();
    // DataCount counts every usable data line, including the repeated card.
    EXPECT_EQ(file->DataCount, 3);
    EXPECT_EQ(file->Items.Count(), 2);
    ASSERT_NE(entry(123), nullptr);
    // The second line for card 123 replaced the first, and the space inside the name is kept.
    EXPECT_EQ(entry(123)->RunnerName, u"山田 次郎");
    EXPECT_EQ(entry(123)->TagNo, 123);
    // The fourth column goes into ReferRank as text.
    EXPECT_EQ(entry(456)->ReferRank, u"1");
    // The file's own Items and the shared NameIndex hold the same entry object for the key.
    EXPECT_EQ(*file->Items.Find(QStringLiteral("123")),
              *m_state.NameIndex.Find(QStringLiteral("123")));
}

TEST_F(NameListTest, QuotesAreDroppedAsAlwaysAndTheLinesTheyChangeAreListed)
{
    // Each data line, what it is read as, and whether it is listed.
    const struct
    {
        const char16_t* line;
        const char16_t* name;
        const char16_t* club;
        bool listed;
    } cases[] = {
        {u"100008,\"Smith, John\",Club \"Q\"", u"Smith", u"John", true},
        {u"100009,Sato,Club \"Q\"", u"Sato", u"Club Q", true},
        {u"\"100010\",\"Tanaka\",\"OLC\"", u"Tanaka", u"OLC", false}, // quoted CSV
        {u"100011,Ito,OLC", u"Ito", u"OLC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        m_state = ProgramState();
        const LoadReport report =
            load(u"EMIT,氏名,所属\r\n"_qs + QString::fromUtf16(c.line) + u"\r\n"_qs);
        ASSERT_EQ(m_state.NameIndex.Count(), 1);
        const clsItem& read = *m_state.NameIndex.Item(1);
        EXPECT_EQ(read.RunnerName, QString::fromUtf16(c.name));
        EXPECT_EQ(read.ClubName, QString::fromUtf16(c.club));
        ASSERT_EQ(report.warnings.size(), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(report.warnings[0].line, 2);
            // The warning text must show the name and club exactly as they were read.
            EXPECT_TRUE(report.warnings[0].text().contains(
                QStringLiteral("名前「%1」、所属「%2」")
                    .arg(QString::fromUtf16(c.name), QString::fromUtf16(c.club))))
                << report.warnings[0].text().toStdString();
        }
    }
}

TEST_F(NameListTest, ReportsCardNumbersOutOfRange)
{
    const LoadReport report = load(QStringLiteral("EMIT,氏名\r\n1,A\r\n99999999999,B\r\n"));
    ASSERT_EQ(report.warnings.size(), 1);
    EXPECT_EQ(report.warnings[0].line, 3);
    EXPECT_EQ(m_state.NameIndex.Count(), 1);
}

TEST_F(NameListTest, LastLineWithoutLineBreakIsLoaded)
{
    // The text ends without a line break, yet card 2 must still be read and counted.
    load(QStringLiteral("EMIT,氏名\r\n1,A\r\n2,B"));
    EXPECT_NE(entry(2), nullptr);
    EXPECT_EQ(m_state.NameFiles.front()->DataCount, 2);
}

// A file with only a comment and a blank line never reaches a header and is not listed. A header
// without a recognised card title is listed but yields no data.
TEST_F(NameListTest, FilesWithoutHeaderOrCardColumn)
{
    load(QStringLiteral("# only a comment\r\n\r\n"));
    EXPECT_TRUE(m_state.NameFiles.isEmpty());
    load(QStringLiteral("Name,Club\r\n1,A\r\n"), QStringLiteral("Database1.csv"));
    ASSERT_EQ(m_state.NameFiles.size(), 1);
    EXPECT_EQ(m_state.NameFiles.front()->DataCount, 0);
    EXPECT_EQ(m_state.NameIndex.Count(), 0);
}

TEST_F(NameListTest, NameTxtGivesEntriesButIsNotListed)
{
    // The file named NameListFileName, starting with NameListHeader, adds entries to NameIndex but
    // is not added to NameFiles; its fourth column is read into ReferRank.
    load(NameListHeader + QStringLiteral("\r\n815,N,C,はい\r\n"), NameListFileName);
    EXPECT_TRUE(m_state.NameFiles.isEmpty());
    ASSERT_NE(entry(815), nullptr);
    EXPECT_EQ(entry(815)->ReferRank, u"はい");
}

TEST_F(NameListTest, ReadsEveryEncodingAndLineEnd)
{
    // The same LF-ended text is written as code page 932, as UTF-16LE with its byte order mark and
    // as UTF-8 with its mark; each must give the same entry, including the half-width katakana
    // club.
    const QString text = QStringLiteral("EMIT,氏名,所属\n1,山田,ｸﾗﾌﾞ\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("Database1.csv"), encodeAnsi(text)},
        {QStringLiteral("Database2.csv"), QByteArray("\xFF\xFE") + utf16.encode(text)},
        {QStringLiteral("Database3.csv"), QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
    };
    for (const auto& [name, bytes] : files) {
        m_state = ProgramState();
        m_folder.write(name, bytes);
        loadFile(name);
        ASSERT_NE(entry(1), nullptr) << name.toStdString();
        EXPECT_EQ(entry(1)->RunnerName, u"山田");
        EXPECT_EQ(entry(1)->ClubName, u"ｸﾗﾌﾞ");
    }
}

TEST_F(NameListTest, Utf8WithoutAMarkIsReadAsUtf8AndUnreadableBytesAreListed)
{
    m_folder.write(QStringLiteral("Database1.csv"),
                   QStringLiteral("EMIT,氏名\r\n1,山田\r\n").toUtf8());
    EXPECT_TRUE(loadFile(QStringLiteral("Database1.csv")).warnings.isEmpty());
    ASSERT_NE(entry(1), nullptr);
    EXPECT_EQ(entry(1)->RunnerName, u"山田");

    // Code page 932 with a byte that is no character in it on line 3.
    m_folder.write(QStringLiteral("Database2.csv"),
                   encodeAnsi(u"EMIT,氏名\r\n2,佐藤\r\n") + "3,\x81\x39\r\n");
    const LoadReport report = loadFile(QStringLiteral("Database2.csv"));
    ASSERT_EQ(report.warnings.size(), 1);
    EXPECT_EQ(report.warnings[0].line, 3);
    EXPECT_TRUE(report.warnings[0].file.endsWith(u"Database2.csv"));
    EXPECT_EQ(entry(2)->RunnerName, u"佐藤");

    // UTF-8 without a mark, one byte of line 3 damaged: still UTF-8, and
    // only that line is listed.
    m_folder.write(QStringLiteral("Database3.csv"),
                   QStringLiteral("EMIT,氏名,所属\r\n4,鈴木,東京\r\n").toUtf8() +
                       "5,\xff\xe7\x94\xb0\r\n" + QStringLiteral("6,高橋,大阪\r\n").toUtf8());
    const LoadReport damaged = loadFile(QStringLiteral("Database3.csv"));
    ASSERT_EQ(damaged.warnings.size(), 1);
    EXPECT_EQ(damaged.warnings[0].line, 3);
    EXPECT_EQ(entry(4)->RunnerName, u"鈴木");
    EXPECT_EQ(entry(4)->ClubName, u"東京");
    // The damaged byte becomes the replacement character, and the rest of the field is kept.
    EXPECT_EQ(entry(5)->RunnerName, u"\uFFFD田");
    EXPECT_EQ(entry(6)->ClubName, u"大阪");
}

class AppendNameEntryTest : public NameListTest
{
protected:
    std::shared_ptr<clsRunnerData> runner(quint32 number, const QString& name, const QString& club)
    {
        auto result = std::make_shared<clsRunnerData>();
        // SetTagData receives NameIndex, so the runner is tied to any entry for its card; the name
        // and club changes and the reference mark below depend on that link.
        result->SetTagData(test::makeCard(number, {31}), m_state.NameIndex);
        result->setRunnerName(name);
        result->setClubName(club);
        return result;
    }
};

TEST_F(AppendNameEntryTest, StartsNameTxtWithItsHeader)
{
    QString error;
    // With no file yet, the first append creates it and starts it with the header line. Both
    // entries follow in code page 932 with CRLF and an empty fourth column.
    ASSERT_TRUE(AppendNameEntry(m_folder.path(),
                                *runner(815, QStringLiteral("N"), QStringLiteral("C")), &error))
        << error.toStdString();
    ASSERT_TRUE(AppendNameEntry(
        m_folder.path(), *runner(816, QStringLiteral("山田"), QStringLiteral("OLC")), &error));
    EXPECT_EQ(m_folder.read(NameListFileName),
              encodeAnsi(QStringLiteral(
                  "Ｅカード番号,名前,所属,参考記録\r\n815,N,C,\r\n816,山田,OLC,\r\n")));

    // Reloading into a fresh state proves that the written header is one the loader accepts.
    m_state = ProgramState();
    loadFile(NameListFileName);
    EXPECT_EQ(entry(816)->RunnerName, u"山田");
}

TEST_F(AppendNameEntryTest, WritesTheMarkOfAReferenceRun)
{
    // An existing entry for card 900 with a nonempty ReferRank makes the appended line carry はい in
    // the fourth column.
    auto entry = std::make_shared<clsItem>();
    entry->ReferRank = QStringLiteral("1");
    m_state.NameIndex.Add(QStringLiteral("900"), entry);
    QString error;
    ASSERT_TRUE(
        AppendNameEntry(m_folder.path(), *runner(900, QStringLiteral("R"), QString()), &error));
    EXPECT_TRUE(m_folder.read(NameListFileName).endsWith(encodeAnsi(u"900,R,,はい\r\n")));
}

TEST_F(AppendNameEntryTest, KeepsTheEncodingAndLineEndsOfAnExistingFile)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The existing UTF-16LE file ends without a line break. The new entry still starts on its own
    // line, in UTF-16LE, so characters outside code page 932 survive and card 1 keeps its club.
    m_folder.write(NameListFileName,
                   QByteArray("\xFF\xFE") +
                       utf16.encode(NameListHeader + QStringLiteral("\r\n1,A,B,")));
    QString error;
    ASSERT_TRUE(AppendNameEntry(
        m_folder.path(), *runner(2, QStringLiteral("Émile 😀"), QStringLiteral("C")), &error));
    loadFile(NameListFileName);
    EXPECT_EQ(entry(1)->ClubName, u"B");
    EXPECT_EQ(entry(2)->RunnerName, u"Émile 😀");
}

TEST_F(AppendNameEntryTest, KeepsUtf8WithoutAMark)
{
    // A UTF-8 file without a mark stays UTF-8 and keeps its CRLF line ends.
    m_folder.write(NameListFileName,
                   (NameListHeader + QStringLiteral("\r\n1,山田,,\r\n")).toUtf8());
    QString error;
    ASSERT_TRUE(
        AppendNameEntry(m_folder.path(), *runner(2, QStringLiteral("佐藤"), QString()), &error));
    EXPECT_EQ(QString::fromUtf8(m_folder.read(NameListFileName)),
              NameListHeader + QStringLiteral("\r\n1,山田,,\r\n2,佐藤,,\r\n"));
}

TEST_F(AppendNameEntryTest, RefusesWhatTheCodePageCannotHold)
{
    QString error;
    // With no file, code page 932 applies, and a name it cannot encode makes the append fail with
    // a message and write nothing.
    EXPECT_FALSE(
        AppendNameEntry(m_folder.path(), *runner(3, QStringLiteral("Émile 😀"), QString()), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(m_folder.read(NameListFileName).isEmpty());

    // A path into a folder that does not exist fails, and the error names the path.
    EXPECT_FALSE(AppendNameEntry(m_folder.file(QStringLiteral("missing/")),
                                 *runner(4, QStringLiteral("A"), QString()), &error));
    EXPECT_TRUE(error.contains(u"missing"));
}

} // namespace

// parseNameEntryLine turns a line into an entry or nothing, and takeNameEntry merges it into
// m_state and reports the change. The cases share one state in order: the first 812 line sets name
// and club, repeating it changes nothing, adding はい changes only the reference, and dropping the
// club is a name or club change. Lines without a usable number, including 0, are not entries.
TEST_F(AppendNameEntryTest, LinesFromOtherStationsChangeTheHeldEntryInPlace)
{
    const auto held = runner(812, QStringLiteral("[812]"), QString());
    struct Case
    {
        const char16_t* line;
        std::optional<NameEntryChange> change; // none: the line is not an entry
        const char16_t* name;
    };
    const Case cases[] = {
        {u"812,山田,OLC,", NameEntryChange::NameOrClub, u"山田"},
        {u"812,山田,OLC,", NameEntryChange::None, u"山田"},
        {u"812,山田,OLC,はい", NameEntryChange::Reference, u"山田"},
        {u"812,山田,,はい", NameEntryChange::NameOrClub, u"山田"},
        {u"900,佐藤,,", NameEntryChange::NameOrClub, u"山田"},
        {u"abc,x,y,", std::nullopt, u"山田"},
        {u"0,x,y,", std::nullopt, u"山田"},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        const auto entry = parseNameEntryLine(line);
        ASSERT_EQ(entry.has_value(), c.change.has_value());
        if (entry) {
            EXPECT_EQ(takeNameEntry(m_state, *entry), *c.change);
        }
        // held was built through NameIndex, so it sees the name taken from the entry.
        EXPECT_EQ(held->RunnerName(), QString::fromUtf16(c.name)); // the runner sees it
    }
    // The last line for 812 had an empty club, so the club ends empty.
    EXPECT_EQ(held->ClubName(), u"");
    // That last line still carried はい, so the reference stays set.
    EXPECT_FALSE(this->entry(812)->ReferRank.isEmpty());
    EXPECT_EQ(this->entry(900)->RunnerName, u"佐藤");
    // With the flag set, nameEntryLine writes はい as the fourth column.
    EXPECT_EQ(nameEntryLine(QStringLiteral("900"), QStringLiteral("佐藤"), QString(), true),
              u"900,佐藤,,はい");
}
