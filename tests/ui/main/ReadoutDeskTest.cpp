// The readout desk in the real main window: what the operator tells each
// runner, the latest readouts, the grid following the card, and the runners
// still out, with the command line's list beside the window's.
#include "model/clsEcardTagData.h"
#include "storage/NameList.h"
#include "support/ModalDialogs.h"
#include "support/ToolRun.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/main/ReadoutPanel.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmStillOut.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace vantrell;

namespace {

// The card line's fixed head, with %1 taking the card number.
const QString Head = QStringLiteral("06/12/06 10:20:30, Card No. (%1), (2005,Week 12)");

// A card of `number` punching the given controls at a minute each, then 100.
QString cardOf(qint32 number, const QList<int>& controls, const QString& after = {})
{
    // Punches start at minute 5 and add one minute each, zero-padded to two digits. For example,
    // cardOf(7, {31, 100}) yields head + ", 31, 00:05:00, 100, 00:06:00". `after` is appended as
    // given, for punches past the finish.
    QString line = Head.arg(number);
    int minute = 5;
    for (const int code : controls)
        line += QStringLiteral(", %1, 00:%2:00").arg(code).arg(minute++, 2, 10, QChar(u'0'));
    return line + after;
}

class ReadoutDeskTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        // Long: 31, 32, 33, 45, finish 100; Short: 34, 100. Classes in the name list.
        m_data.write(QStringLiteral("Class.txt"), "Long,0,31,32,33,45,100\r\nShort,0,34,100\r\n");
        // Six entrants in the name list: 1001, 1002, 1003 and 1006 in Long, and 1004 and 1005 in
        // Short. The window made by the fixture's constructor then loads this folder.
        m_data.write(QStringLiteral("Database.csv"),
                     encodeAnsi(u"EMIT,氏名,所属,クラス\r\n"
                                u"1001,山田 太郎,OLC,Long\r\n1002,佐藤 花子,OLC,Long\r\n"
                                u"1003,鈴木 一郎,Tokyo OK,Long\r\n1004,高橋 次郎,OLC,Short\r\n"
                                u"1005,田中 三郎,Kyoto OL,Short\r\n1006,伊藤 四郎,OLC,Long\r\n"));
        m_window->show();
        m_window->SelectFolder(m_data.path());
    }

    ReadoutPanel* panel() const { return child<ReadoutPanel>("pnlReadout"); }
    QString shown(const char* label) const
    {
        auto* widget = panel()->findChild<QLabel*>(QString::fromLatin1(label));
        // A hidden label reads as empty, so an expected empty string covers both hidden and blank
        // labels.
        return widget->isVisible() ? widget->text() : QString();
    }
    QStringList latest() const
    {
        // Rows are read top to bottom; the list shows the newest readout first.
        QStringList rows;
        auto* list = child<QListWidget>("lstReadouts");
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
};

TEST_F(ReadoutDeskTest, ThePanelTellsWhatToSayInTheColourOfTheVerdict)
{
    const QList<int> course = {31, 32, 33, 45, 100};
    struct Case
    {
        const char* what;
        QString card;
        Readout::Verdict verdict;
        QString result; // the panel's result line
        QString verdict_text;
        bool lowBattery = false;
        bool pending = false;
    };
    // The cases run in order on one event. "repeat" re-reads 1001 after "clean", the two Short
    // cases share a class, and the last case leaves the panel on card 2002.
    const Case cases[] = {
        {"clean", cardOf(1001, course), Readout::Verdict::Clean,
         QStringLiteral("Long   0:09:00   1 / 1   +0:00"), QStringLiteral("OK")},
        {"one miss", cardOf(1002, {31, 33, 45, 100}), Readout::Verdict::Missing,
         QStringLiteral("Long   P1"), QStringLiteral("コントロール不足: 2: 32")},
        {"two misses", cardOf(1003, {31, 45, 100}), Readout::Verdict::Missing,
         QStringLiteral("Long   P2"), QStringLiteral("コントロール不足: 2: 32, 3: 33")},
        {"dnf", cardOf(1006, {31, 32, 33, 100}), Readout::Verdict::Dnf,
         QStringLiteral("Long   DNF"), QStringLiteral("DNF（最終コントロールなし）")},
        {"dnq", cardOf(1004, {31, 32, 33, 45}), Readout::Verdict::Dnq, QStringLiteral("Long   DNQ"),
         QStringLiteral("DNQ（フィニッシュなし）")},
        {"unknown card", cardOf(2001, {34, 100}), Readout::Verdict::Unknown,
         QStringLiteral("Short   0:06:00   1 / 1   +0:00"),
         QStringLiteral("名簿にないカードです（名前を聞いてください）")},
        {"repeat", cardOf(1001, course), Readout::Verdict::Repeat,
         QStringLiteral("Long   0:09:00   1 / 1   +0:00"),
         QStringLiteral("読取済 10:20（前の結果です）")},
        {"low battery", cardOf(1005, {34, 100}, QStringLiteral(", 250, 00:30:00, 99, 00:30:01")),
         Readout::Verdict::Clean, QStringLiteral("Short   0:06:00   1 / 2   +0:00"),
         QStringLiteral("OK"), true},
        {"unknown card that missed the finish", cardOf(2002, {34}), Readout::Verdict::Unknown,
         QStringLiteral("Short   DNQ"),
         QStringLiteral("名簿にないカードです（名前を聞いてください）  DNQ（フィニッシュなし）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every readout must add exactly one sound: the Clean sound only for a Clean verdict, and
        // the other sound for everything else, including Unknown and Repeat.
        const int sounds = int(m_sounds.size());
        deliver(c.card);
        EXPECT_EQ(panel()->property("verdict").toString(), verdictName(c.verdict));
        EXPECT_EQ(panel()->palette().color(QPalette::Window),
                  ReadoutPanel::verdictColor(c.verdict));
        EXPECT_EQ(shown("lblReadoutResult"), c.result);
        EXPECT_EQ(shown("lblReadoutVerdict"), c.verdict_text);
        EXPECT_EQ(!shown("lblReadoutLowBattery").isEmpty(), c.lowBattery);
        // Nothing is pending in any case, because the card log is still writable here.
        EXPECT_EQ(shown("lblReadoutPending"), QString());
        ASSERT_EQ(int(m_sounds.size()), sounds + 1);
        EXPECT_EQ(m_sounds.back(), c.verdict == Readout::Verdict::Clean ? Beeper::Sound::Clean
                                                                        : Beeper::Sound::NeedsWord);
    }
    // The last card, 2002, is not in the name list, so the panel shows it by number in brackets.
    EXPECT_EQ(shown("lblReadoutName"), u"[2002]");
    EXPECT_EQ(shown("lblReadoutDetails"), u"カード 2002");
    // The line it always had stays as it was.
    EXPECT_TRUE(label("lblTagInfo").startsWith(u"(2002)   [2002]   Short"))
        << label("lblTagInfo").toStdString();

    // A card the card log cannot take (a full disk): told, in the colour of its result.
    ASSERT_TRUE(QFile::remove(m_data.file(QStringLiteral("Ecard.txt"))));
    // Ecard.txt becomes a link to /dev/full, where every write fails as if the disk were full. The
    // next readout can then show only the pending line.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), m_data.file(QStringLiteral("Ecard.txt"))));
    deliver(cardOf(3001, {34, 100}));
    EXPECT_EQ(shown("lblReadoutPending"), u"Ecard.txt に保存できていません（再試行します）");

    // Newest first, each in its verdict's colour.
    const QStringList rows = latest();
    // Nine cases plus card 3001 make ten rows.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_TRUE(rows.front().startsWith(u"10:20:30  [3001]  Short  0:06:00"))
        << rows.front().toStdString();
    // The oldest row is the first, clean read of 1001. Item 9 is that same row, checked for its
    // colour.
    EXPECT_TRUE(rows.back().startsWith(u"10:20:30  山田 太郎  Long  0:09:00"))
        << rows.back().toStdString();
    EXPECT_EQ(child<QListWidget>("lstReadouts")->item(9)->background().color(),
              ReadoutPanel::verdictColor(Readout::Verdict::Clean));
}

TEST_F(ReadoutDeskTest, LatestReadoutsKeepTwentyAndOpenTheCard)
{
    // Cards 5000 to 5024 are read. Only the newest 20 stay, so 5024 comes first and 5005 last.
    for (int i = 0; i < 25; ++i)
        deliver(cardOf(5000 + i, {34, 100}));
    const QStringList rows = latest();
    ASSERT_EQ(rows.size(), 20);
    EXPECT_TRUE(rows.front().contains(u"[5024]"));
    EXPECT_TRUE(rows.back().contains(u"[5005]"));

    auto* list = child<QListWidget>("lstReadouts");
    // The card's window, where its runner can be marked as not starting.
    const test::ModalWatcher<frmEcardInfo> info([](frmEcardInfo& window) {
        const QString shown = window.findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
        EXPECT_TRUE(shown.contains(u"5020")) << shown.toStdString();
        auto* withdrawn = window.findChild<QCheckBox*>(QStringLiteral("chkWithdrawn"));
        EXPECT_TRUE(withdrawn->isVisible());
        withdrawn->click();
        window.reject();
    });
    // Counting from 5024 at the top, row 4 is card 5020; clicking it opens that card's window.
    const QRect row = list->visualItemRect(list->item(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(info.seen());
    // Name.txt gets its header and a single mark line for card 5020.
    EXPECT_EQ(m_data.read(QStringLiteral("Name.txt")),
              encodeAnsi(NameListHeader + QStringLiteral("\r\n#棄権,5020\r\n")));
}

TEST_F(ReadoutDeskTest, TheGridFollowsTheCardUnlessTheOperatorStays)
{
    auto* classes = child<QComboBox>("cboClass");
    // 1004's readout switches the class box to Short. 1001's readout switches it to Long and
    // selects the runner in row 0, with the name in column 1.
    deliver(cardOf(1004, {34, 100}));
    EXPECT_EQ(classes->currentText(), u"Short");
    deliver(cardOf(1001, {31, 32, 33, 45, 100}));
    EXPECT_EQ(classes->currentText(), u"Long");
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(grid()->model()->index(grid()->currentIndex().row(), 1).data().toString(),
              u"山田 太郎");

    // With the stay box checked, a Short card leaves the box on Long.
    child<QCheckBox>("chkStayOnClass")->setChecked(true);
    deliver(cardOf(1005, {34, 100}));
    EXPECT_EQ(classes->currentText(), u"Long");
}

TEST_F(ReadoutDeskTest, RunnersStillOutFollowCardsMarksAndReloads)
{
    auto* count = child<QLabel>("lblStillOut");
    // All six entrants are still out before any card is read.
    EXPECT_EQ(count->text(), u"未帰還 6");
    EXPECT_TRUE(count->isVisible());

    m_window->findChild<QAction*>(QStringLiteral("mnuStillOut"))->trigger();
    auto* window = m_window->findChild<frmStillOut*>(QStringLiteral("frmStillOut"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shownRows().size(), 6);

    deliver(cardOf(1002, {31, 32, 33, 45, 100}));
    // Reading 1002 brings the count to 5. Card 2001 is not entered, so the count stays at 5.
    deliver(cardOf(2001, {34, 100})); // not entered: changes nothing
    EXPECT_EQ(count->text(), u"未帰還 5");
    EXPECT_EQ(window->shownRows().size(), 5);

    // 1003 does not start: marked in the window, kept in Name.txt.
    auto* table = window->findChild<QTableView*>(QStringLiteral("tblStillOut"));
    // With 1002 gone, the second row is expected to be 1003, and the assertion guards that order.
    table->setCurrentIndex(table->model()->index(1, 0));
    ASSERT_EQ(table->currentIndex().data().toString(), u"1003");
    window->findChild<QPushButton*>(QStringLiteral("cmdWithdraw"))->click();
    EXPECT_EQ(count->text(), u"未帰還 4");
    // The mark is kept as a line at the end of Name.txt.
    EXPECT_TRUE(m_data.read(QStringLiteral("Name.txt")).endsWith(encodeAnsi(u"#棄権,1003\r\n")));

    // Filters by class and club.
    auto* classFilter = window->findChild<QComboBox*>(QStringLiteral("cboStillOutClass"));
    classFilter->setCurrentText(QStringLiteral("Short"));
    // Each shown row holds card, name, club and class, separated by tabs.
    EXPECT_EQ(window->shownRows(),
              (QStringList{QStringLiteral("1004\t高橋 次郎\tOLC\tShort"),
                           QStringLiteral("1005\t田中 三郎\tKyoto OL\tShort")}));
    // Saved as shown, for a spreadsheet.
    const QString csv = m_program.file(QStringLiteral("out"));
    // The answer has no extension, and the list is found as out.csv, so saving adds it.
    m_saveDialog->answer(csv);
    window->findChild<QPushButton*>(QStringLiteral("cmdSaveStillOut"))->click();
    EXPECT_EQ(m_program.read(QStringLiteral("out.csv")),
              encodeAnsi(u"カード,名前,所属,クラス\r\n1004,高橋 次郎,OLC,Short\r\n"
                         u"1005,田中 三郎,Kyoto OL,Short\r\n"));
    // Index 0 clears the class filter, so the later comparison lists every class.
    classFilter->setCurrentIndex(0);

    // A reload reads the mark back; the command line lists the same runners.
    m_window->SelectFolder(m_data.path());
    // Reopening the folder reads Name.txt again, so 1003's mark survives and the count stays at 4.
    EXPECT_EQ(child<QLabel>("lblStillOut")->text(), u"未帰還 4");
    QStringList listed;
    for (const QString& row : window->shownRows()) {
        // 1003 stays in the window's rows but is left out here, to match the command line's list.
        if (row.startsWith(u"1003"))
            continue; // shown greyed as not starting, not listed as out
        listed.append(row);
    }
    // Runs the command-line results tool with --format out over the same folder. Its output lines
    // must equal the window's rows.
    const auto tool =
        test::runTool(QStringLiteral(VANTRELL_RESULTS),
                      {QStringLiteral("--format"), QStringLiteral("out"), m_data.path()});
    ASSERT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
    EXPECT_EQ(tool.output.split(u'\n', Qt::SkipEmptyParts), listed);
    EXPECT_EQ(listed.size(), 4);

    // Taken back: out again.
    table->setCurrentIndex(table->model()->index(1, 0));
    ASSERT_EQ(table->currentIndex().data().toString(), u"1003");
    // Pressing withdraw on the marked 1003 clears the mark, bringing the count back to 5.
    window->findChild<QPushButton*>(QStringLiteral("cmdWithdraw"))->click();
    EXPECT_EQ(child<QLabel>("lblStillOut")->text(), u"未帰還 5");
}

} // namespace
