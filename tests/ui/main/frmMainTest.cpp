/*
 * Tests the main window against a temporary event folder: start-up from stored settings, choosing
 * or making the data folder, loading classes, databases and the card log, and what each delivered
 * reading does to Ecard.txt, the runner list, the grid and the labels. File choosers are answered
 * through the fixture's m_dialog and m_saveDialog, which return scripted answers and record each
 * request. Message boxes and modal windows are answered by ModalWatcher callbacks that run while
 * the window waits on them. A log that cannot be written is made by linking Ecard.txt to
 * /dev/full, where every write fails, and the retry timer is then fired by hand.
 */
#include "storage/Settings.h"
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmClass.h"
#include "ui/windows/frmDatabase.h"
#include "ui/windows/frmEcardInfo.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vantrell;

namespace {

// CardA and CardAAgain have the same punches and differ only in read time, so the second is a
// repeat; CardAOneMore adds a 250 punch and counts as another card.
const QString CardA = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, "
                                     "00:05:10, 45, 00:12:40, 100, 00:40:02");
const QString CardAAgain = QStringLiteral("06/12/06 11:00:00, Card No. (123456), (2005,Week 12), "
                                          "31, 00:05:10, 45, 00:12:40, 100, 00:40:02");
const QString CardAOneMore = QStringLiteral("06/12/06 11:05:00, Card No. (123456), (2005,Week 12), "
                                            "31, 00:05:10, 45, 00:12:40, 100, 00:40:02, 250, "
                                            "00:45:00");
// CardB punches 31 and 100 but not 45, so it belongs to Short and not Long, and no database lists
// its number.
const QString CardB = QStringLiteral("06/12/06 10:21:00, Card No. (654321), (2005,Week 12), 31, "
                                     "00:06:00, 100, 00:30:00");

class MainWindowTest : public test::MainWindowFixture
{
protected:
    // Empty needs control 77, which no card here punches, so it never has rows. Database1.csv and
    // Database2.csv hold one and two runners, the counts the database list shows. Ecard.txt is
    // written only when a log is given, so tests without one can check the file is absent.
    void writeEvent(const QByteArray& cardLog = {})
    {
        m_data.write(QStringLiteral("Class.txt"),
                     "Long,0,31,45,100\r\nShort,0,31,100\r\nEmpty,0,77,100\r\n");
        m_data.write(QStringLiteral("Database.csv"),
                     encodeAnsi(u"EMIT,氏名,所属\r\n123456,山田 太郎,OLC\r\n"));
        m_data.write(QStringLiteral("Database1.csv"), "EMIT,Name\r\n1,A\r\n");
        m_data.write(QStringLiteral("Database2.csv"), "EMIT,Name\r\n2,B\r\n3,C\r\n");
        if (!cardLog.isEmpty())
            m_data.write(QStringLiteral("Ecard.txt"), cardLog);
    }

    QByteArray logged() const { return m_data.read(QStringLiteral("Ecard.txt")); }
    // One log record: the reading as Latin-1 followed by ";" and CRLF, the form Ecard.txt is
    // compared against.
    QByteArray lineOf(const QString& card) const { return card.toLatin1() + ";\r\n"; }
};

TEST_F(MainWindowTest, StartUpTakesTheStoredPortAndFolder)
{
    writeEvent(lineOf(CardA));
    WriteSetting(ComPortSetting, QStringLiteral("1"), QStringLiteral("3"));
    WriteSetting(LatestDataFolderSetting, QString(), m_data.path());

    m_window->show();
    EXPECT_EQ(m_window->windowTitle(), u"Vantrell Ver.1.07");
    EXPECT_EQ(m_window->reader()->ComPort(), 3);
    EXPECT_FALSE(m_window->reader()->IsConnected()); // no device is port 3 here
    EXPECT_EQ(child<QLabel>("lblInfo")->text(), u"× 接続できません");

    // A folder passed in is loaded without the chooser, so no dialog request is recorded.
    m_window->SelectFolder(ReadSetting(LatestDataFolderSetting, QString()));
    EXPECT_TRUE(m_dialog->requests().isEmpty());
    EXPECT_EQ(label("lblTags"), u"1");
    EXPECT_TRUE(child<QWidget>("Picture1")->isVisible());
}

TEST_F(MainWindowTest, FirstRunAsksForTheFolderAndACancelLoadsNothing)
{
    writeEvent();
    m_window->show();
    EXPECT_FALSE(child<QWidget>("Picture1")->isVisible());
    EXPECT_FALSE(child<QMenu>("mnuConfig")->isEnabled());
    EXPECT_FALSE(child<QAction>("mnuLapFile")->isEnabled());

    // An empty answer stands for a cancelled chooser.
    m_dialog->answer(QString());
    m_window->SelectFolder(QString());
    ASSERT_EQ(m_dialog->requests().size(), 1);
    const auto& request = m_dialog->requests()[0];
    // The folder is chosen through a Save dialog as the path of its Ecard.txt; the window keeps
    // the folder part.
    EXPECT_EQ(request.mode, FileDialogMode::Save);
    EXPECT_EQ(request.title, u"データフォルダを選択してください");
    EXPECT_EQ(request.nameFilters, QStringList{QStringLiteral("データフォルダ選択  (Ecard.txt)")});
    EXPECT_EQ(request.presetFileName, u"Ecard.txt");
    EXPECT_FALSE(child<QWidget>("Picture1")->isVisible());
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QString()), u"");

    m_dialog->answer(m_data.file(QStringLiteral("Ecard.txt")));
    m_window->SelectFolder(QString());
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QString()), m_data.path());
    EXPECT_TRUE(child<QWidget>("Picture1")->isVisible());
    EXPECT_TRUE(child<QMenu>("mnuConfig")->isEnabled());
    EXPECT_TRUE(child<QAction>("mnuLapFile")->isEnabled());
    EXPECT_EQ(child<QAction>("mnuLapFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // Cancelling later keeps the event on screen.
    m_dialog->answer(QString());
    m_window->SelectFolder(QString());
    // Four entries, the placeholder and three classes: the cancel left the loaded event in place.
    EXPECT_EQ(classes()->count(), 4);
}

TEST_F(MainWindowTest, FolderThatIsGoneIsCreatedOnlyWhenTheOperatorSaysSo)
{
    m_window->show();
    // Remembered without its final separator, as an older settings file may hold it.
    const QString gone = m_data.file(QStringLiteral("gone"));
    QString asked;
    {
        // Enter does not create a folder from a typing error.
        const test::ModalWatcher<QMessageBox> no([&](QMessageBox& box) {
            asked = box.text();
            test::pressEnter(box);
        });
        m_window->SelectFolder(gone);
        EXPECT_TRUE(no.seen());
    }
    // The question shows the path with a separator added, the same form later stored and shown in
    // the tooltip.
    EXPECT_TRUE(asked.contains(gone + u'/')) << asked.toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(child<QWidget>("Picture1")->isVisible());
    // Refusing stores no folder, and the folder label shows none chosen.
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QString()), u"");
    EXPECT_EQ(label("lblDataFolder"), u"データフォルダ: （未選択）");

    {
        const test::ModalWatcher<QMessageBox> yes(
            [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        m_window->SelectFolder(gone);
        EXPECT_TRUE(yes.seen());
    }
    EXPECT_TRUE(QFileInfo(gone).isDir());
    EXPECT_TRUE(child<QWidget>("Picture1")->isVisible());
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QString()), gone + u'/');
    // The label shows only the folder's own name; the full path is in the tooltip.
    EXPECT_EQ(label("lblDataFolder"), u"データフォルダ: gone");
    EXPECT_EQ(child<QLabel>("lblDataFolder")->toolTip(), gone + u'/');

    // The folder chooser opens in the folder in use.
    m_dialog->answer(QString());
    m_window->SelectFolder(QString());
    EXPECT_EQ(m_dialog->requests().last().directory, gone + u'/');
}

TEST_F(MainWindowTest, LoadShowsCountsDatabasesAndTheClassPlaceholder)
{
    writeEvent(lineOf(CardA) + lineOf(CardB));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    EXPECT_EQ(label("lblTags"), u"2");
    auto* databases = child<QListWidget>("lstDatabase");
    ASSERT_EQ(databases->count(), 3);
    // Each entry is the database's runner count and then its file name, e.g. Database2.csv holds
    // two rows under its header.
    EXPECT_EQ(databases->item(0)->text(), u"1 - Database.csv");
    EXPECT_EQ(databases->item(1)->text(), u"1 - Database1.csv");
    EXPECT_EQ(databases->item(2)->text(), u"2 - Database2.csv");
    ASSERT_EQ(classes()->count(), 4);
    // Index 0 is a placeholder that stays current after a load, so no grid shows until a class is
    // picked.
    EXPECT_EQ(classes()->itemText(0), u"選択してください");
    EXPECT_EQ(classes()->itemText(1), u"Long");
    EXPECT_EQ(classes()->currentIndex(), 0);
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_FALSE(child<QListWidget>("lstLoadWarnings")->isVisible());
}

TEST_F(MainWindowTest, GridShowsTheRankingOfTheChosenClass)
{
    writeEvent(lineOf(CardA) + lineOf(CardB));
    m_window->show();
    m_window->SelectFolder(m_data.path());

    selectClass(QStringLiteral("Long"));
    ASSERT_TRUE(grid()->isVisible());
    // Only CardA punched 31, 45 and 100, so Long has one row: place, name, time and club, joined
    // by tabs.
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("1\t山田 太郎\t0:40:02\tOLC")});
    const auto* model = grid()->model();
    const QStringList headers{QStringLiteral("順位"), QStringLiteral("名前"),
                              QStringLiteral("記録"), QStringLiteral("所属")};
    const int widths[] = {40, 100, 60, 120};
    const Qt::Alignment alignments[] = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight,
                                        Qt::AlignLeft};
    // Each of the four columns is checked for header, width in pixels and alignment; the & test
    // lets the alignment carry a vertical flag as well.
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(grid()->columnWidth(column), widths[column]);
        const auto alignment =
            Qt::Alignment(model->index(0, column).data(Qt::TextAlignmentRole).toInt());
        EXPECT_TRUE(alignment & alignments[column]) << column;
    }

    selectClass(QStringLiteral("Empty"));
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_TRUE(gridRows().isEmpty());
    // Going back to the placeholder hides the grid again.
    classes()->setCurrentIndex(0);
    EXPECT_FALSE(grid()->isVisible());
}

TEST_F(MainWindowTest, CardsAreLoggedFiledAndShownAtOnce)
{
    writeEvent();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    selectClass(QStringLiteral("Long"));

    deliver(CardA);
    EXPECT_EQ(logged(), lineOf(CardA));
    EXPECT_EQ(label("lblTags"), u"1");
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(label("lblTagInfo"), u"(123456)   山田 太郎   Long    0:40:02");
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("1\t山田 太郎\t0:40:02\tOLC")});
    EXPECT_EQ(m_window->LastRunner()->EcardNo(), u"123456");

    // Read again later with the same punches: a repeat, shown with the first
    // reading's class and result and a sound of its own.
    deliver(CardAAgain);
    // m_sounds keeps each sound in order: Clean for the first reading, NeedsWord for the repeat.
    EXPECT_EQ(m_sounds, (std::vector{Beeper::Sound::Clean, Beeper::Sound::NeedsWord}));
    // The repeat's label ends with the first reading's time, 10:20 from CardA's 10:20:30.
    EXPECT_EQ(label("lblTagInfo"), u"(123456)   山田 太郎   Long    0:40:02   読取済 10:20");
    EXPECT_EQ(logged(), lineOf(CardA));
    EXPECT_EQ(label("lblTags"), u"1");
    // LastRunner is the runner filed for the first reading; the repeat makes no second one.
    EXPECT_EQ(m_window->LastRunner(), m_state.Runners[0]);

    // One more punch makes it another card.
    deliver(CardAOneMore);
    EXPECT_EQ(m_sounds.back(), Beeper::Sound::Clean);
    EXPECT_FALSE(label("lblTagInfo").contains(u"読取済"));
    EXPECT_EQ(logged(), lineOf(CardA) + lineOf(CardAOneMore));
    EXPECT_EQ(label("lblTags"), u"2");
    // Long now has two rows, one for each reading of card 123456, since both punch 31, 45 and 100.
    EXPECT_EQ(gridRows().size(), 2);
}

TEST_F(MainWindowTest, CardLoggedBeforeTheLoadIsARepeatWhenReadAgain)
{
    writeEvent(lineOf(CardA));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    // Repeats are found among readings loaded from the log too, not only those read in this
    // session.
    deliver(CardAAgain);
    EXPECT_EQ(logged(), lineOf(CardA));
    EXPECT_EQ(m_state.Runners.size(), 1);
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(MainWindowTest, CardBeforeAnyFolderWaitsForOne)
{
    writeEvent();
    m_window->show();
    deliver(CardA);
    EXPECT_EQ(m_beeps, 1);
    // With no folder and no database, the card number in brackets takes the name's place and class
    // and time stay blank.
    EXPECT_EQ(label("lblTagInfo"), u"(123456)   [123456]       ");
    EXPECT_TRUE(m_state.Runners.isEmpty());
    EXPECT_FALSE(QFile::exists(m_data.file(QStringLiteral("Ecard.txt"))));
    EXPECT_TRUE(child<QLabel>("lblUnsaved")->text().contains(u"1 枚"));

    // Read at start-up before the folder loaded: nothing is lost.
    m_window->SelectFolder(m_data.path());
    EXPECT_EQ(logged(), lineOf(CardA));
    EXPECT_EQ(label("lblTags"), u"1");
    // The name comes from Database.csv once the folder is loaded.
    EXPECT_EQ(m_window->LastRunner()->RunnerName(), u"山田 太郎");
    EXPECT_FALSE(child<QLabel>("lblUnsaved")->isVisible());
}

TEST_F(MainWindowTest, ThePortPickedIsRemembered)
{
    m_window->show();
    auto* ports = child<QComboBox>("cboComPort");
    // The stored port is one above the combo index: index 3 is stored as "4".
    ports->setCurrentIndex(3);
    EXPECT_EQ(ReadSetting(ComPortSetting, QStringLiteral("1")), u"4");
}

TEST_F(MainWindowTest, CardsWaitingAreShownBeforeAnyFolderAndClosingAsks)
{
    writeEvent();
    m_window->show();
    EXPECT_TRUE(m_window->reader()->isVisible());
    deliver(CardA);
    auto* warning = child<QLabel>("lblUnsaved");
    EXPECT_TRUE(warning->isVisible()); // no folder yet, and the card waits
    EXPECT_TRUE(warning->text().contains(u"1 枚"));

    // Closing asks; Enter keeps the program open with its cards.
    {
        const test::ModalWatcher<QMessageBox> keep([](QMessageBox& box) {
            // The object name tells this question apart from the other message boxes of the
            // window.
            EXPECT_EQ(box.objectName(), u"unsavedCardsOnClose");
            EXPECT_TRUE(box.text().contains(u"1 枚"));
            test::pressEnter(box);
        });
        EXPECT_FALSE(m_window->close());
        EXPECT_TRUE(keep.seen());
    }
    EXPECT_TRUE(m_window->isVisible());

    // Or saves the cards in a file of his choice and closes.
    const QString rescue = m_program.file(QStringLiteral("rescue"));
    // The scripted save dialog answers "rescue" with no extension; the cards land in rescue.txt.
    m_saveDialog->answer(rescue);
    {
        const test::ModalWatcher<QMessageBox> saveElsewhere([](QMessageBox& box) {
            // The AcceptRole button is the one that saves the cards elsewhere and lets the window
            // close.
            for (QAbstractButton* button : box.buttons()) {
                if (box.buttonRole(button) == QMessageBox::AcceptRole)
                    button->click();
            }
        });
        EXPECT_TRUE(m_window->close());
    }
    EXPECT_EQ(m_program.read(QStringLiteral("rescue.txt")), lineOf(CardA));
}

TEST_F(MainWindowTest, SmallThingsAnOperatorTripsOn)
{
    // A remembered folder that is gone: the chooser opens in the home folder.
    WriteSetting(LatestDataFolderSetting, QString(), m_data.file(QStringLiteral("gone/")));
    m_window->show();
    m_dialog->answer(QString());
    m_window->SelectFolder(QString());
    ASSERT_EQ(m_dialog->requests().size(), 1);
    EXPECT_EQ(m_dialog->requests()[0].directory, QDir::homePath());

    // The bar for a card waiting for a folder is as high as its text.
    deliver(CardA);
    auto* warning = child<QLabel>("lblUnsaved");
    ASSERT_TRUE(warning->isVisible());
    // The warning bar must stay below a quarter of the window's height.
    EXPECT_LT(warning->height(), m_window->height() / 4);

    // File → Quit (Ctrl+Q) closes through the question for unsaved cards.
    auto* quit = child<QAction>("mnuQuit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    {
        // Escape leaves the question unanswered, which keeps the window open.
        const test::ModalWatcher<QMessageBox> keep(
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        quit->trigger();
        EXPECT_TRUE(keep.seen());
    }
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MainWindowTest, ClosingWithAllCardsLoggedDoesNotAsk)
{
    writeEvent();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    deliver(CardA);
    // Rejecting any box keeps a wrong question from blocking the test; seen() then shows that none
    // came.
    const test::ModalWatcher<QMessageBox> none([](QMessageBox& box) { box.reject(); });
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(none.seen());
}

TEST_F(MainWindowTest, ACardKeepsTheGridsScrollAndSelectionWhenStayingOnTheClass)
{
    QByteArray log;
    // 80 cards, 1000 to 1079, each punching 31 and 100 with times cycling 00:30 to 00:49; i = 25
    // gives card 1025 at 00:35:00. All belong to Short.
    for (int i = 0; i < 80; ++i)
        log += QStringLiteral("06/12/06 10:21:00, Card No. (%1), (2005,Week 12), 31, 00:06:00, "
                              "100, 00:%2:00;\r\n")
                   .arg(1000 + i)
                   .arg(30 + i % 20)
                   .toLatin1();
    writeEvent(log);
    m_window->show();
    m_window->SelectFolder(m_data.path());
    selectClass(QStringLiteral("Short"));
    child<QCheckBox>("chkStayOnClass")->setChecked(true);
    // Row 60 is chosen and the scroll bar set to half its range before the new card comes.
    grid()->setCurrentIndex(grid()->model()->index(60, 1));
    const QString chosen = grid()->currentIndex().data().toString();
    auto* scroll = grid()->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 0);

    // The fastest run of the class comes in: every row moves down by one.
    deliver(QStringLiteral("06/12/06 11:00:00, Card No. (654321), (2005,Week 12), 31, 00:06:00, "
                           "100, 00:20:00"));
    EXPECT_EQ(grid()->currentIndex().row(), 61);
    EXPECT_EQ(grid()->currentIndex().data().toString(), chosen);
    EXPECT_EQ(scroll->value(), scrolled);
}

TEST_F(MainWindowTest, UnwritableLogKeepsTheCardsAndCatchesUp)
{
    writeEvent();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    selectClass(QStringLiteral("Long"));
    const QString log = m_data.file(QStringLiteral("Ecard.txt"));
    // Ecard.txt becomes a link to /dev/full: it opens, but every write fails, so the cards can
    // only wait.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log));

    deliver(CardA);
    deliver(CardB);
    // Both cards are filed in memory anyway; Long shows one row because CardB lacks 45.
    EXPECT_EQ(m_state.Runners.size(), 2);
    EXPECT_EQ(gridRows().size(), 1);
    auto* warning = child<QLabel>("lblUnsaved");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().contains(u"2 枚")) << warning->text().toStdString();
    auto* retry = child<QTimer>("retryTimer");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isActive());
    EXPECT_LE(retry->interval(), 10000);
    {
        const test::ModalWatcher<QMessageBox> keep([](QMessageBox& box) {
            EXPECT_TRUE(box.text().contains(u"2 枚"));
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        EXPECT_FALSE(m_window->close());
        EXPECT_TRUE(keep.seen());
    }

    ASSERT_TRUE(QFile::remove(log));
    // Runs the retry now; with the link removed, the write goes to a new plain Ecard.txt.
    QMetaObject::invokeMethod(retry, "timeout", Qt::DirectConnection); // as if 10 s had passed
    // The waiting cards are written in the order they were read.
    EXPECT_EQ(logged(), lineOf(CardA) + lineOf(CardB));
    EXPECT_FALSE(warning->isVisible());
    EXPECT_FALSE(retry->isActive());
}

TEST_F(MainWindowTest, AFolderSwitchLeavesPendingCardsToTheOperatorAndSavesNewOnesAtOnce)
{
    // Folder A cannot take its cards (a full disk); the operator switches to
    // B and answers what becomes of A's card.
    const struct
    {
        QMessageBox::ButtonRole answer;
        QByteArray inB;     // before the card read after the switch
        QByteArray rescued; // in the file of the operator's choice
        bool stillPending;  // A's card still waits for A
    } cases[] = {
        {QMessageBox::RejectRole, {}, {}, true},
        {QMessageBox::AcceptRole, lineOf(CardA), {}, false},
        {QMessageBox::ActionRole, {}, lineOf(CardA), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // New folders and a new window for each case, so no waiting card or loaded event carries
        // over between cases.
        test::TempFolder a, b;
        for (const test::TempFolder* folder : {&a, &b})
            folder->write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\nShort,0,31,100\r\n");
        makeWindow();
        m_window->show();
        m_window->SelectFolder(a.path());
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), a.file(QStringLiteral("Ecard.txt"))));
        deliver(CardA);

        // A rescue name per case, so no case reads another's file; where nothing was saved its
        // expected content is empty.
        const QString rescue = m_program.file(QStringLiteral("rescue-%1").arg(int(c.answer)));
        m_saveDialog->answer(rescue);
        {
            const test::ModalWatcher<QMessageBox> answer([&c](QMessageBox& box) {
                EXPECT_EQ(box.objectName(), u"strandedCards");
                EXPECT_TRUE(box.text().contains(u"1 枚"));
                for (QAbstractButton* button : box.buttons()) {
                    if (box.buttonRole(button) == c.answer)
                        button->click();
                }
            });
            m_window->SelectFolder(b.path());
            EXPECT_TRUE(answer.seen());
        }
        EXPECT_EQ(b.read(QStringLiteral("Ecard.txt")), c.inB);
        deliver(CardB);
        // B's own card is saved at once whatever the answer, after A's card when that one was
        // moved into B.
        EXPECT_EQ(b.read(QStringLiteral("Ecard.txt")), c.inB + lineOf(CardB));
        EXPECT_EQ(m_program.read(QFileInfo(rescue).fileName() + u".txt"_qs), c.rescued);
        auto* warning = child<QLabel>("lblUnsaved");
        EXPECT_EQ(warning->isVisible(), c.stillPending);
        if (c.stillPending) {
            // The warning names folder A, where the card still waits.
            EXPECT_TRUE(warning->text().contains(a.path())) << warning->text().toStdString();
            // A is writable again: its card goes there, not to B.
            ASSERT_TRUE(QFile::remove(a.file(QStringLiteral("Ecard.txt"))));
            QMetaObject::invokeMethod(child<QTimer>("retryTimer"), "timeout", Qt::DirectConnection);
            EXPECT_EQ(a.read(QStringLiteral("Ecard.txt")), lineOf(CardA));
            EXPECT_FALSE(warning->isVisible());
        }
    }
}

TEST_F(MainWindowTest, PendingCardsGoOutWithTheNextCard)
{
    writeEvent();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    const QString log = m_data.file(QStringLiteral("Ecard.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log));
    deliver(CardA);
    // With the link removed, the next card's write succeeds and the waiting card goes out first.
    ASSERT_TRUE(QFile::remove(log));
    deliver(CardB);
    EXPECT_EQ(logged(), lineOf(CardA) + lineOf(CardB));
    EXPECT_FALSE(child<QLabel>("lblUnsaved")->isVisible());
}

TEST_F(MainWindowTest, LoadWarningsAreListedInTheWindow)
{
    // The second log line is no reading; its warning points at the file and line, Ecard.txt:2.
    writeEvent(lineOf(CardA) + "garbage;\r\n");
    m_window->show();
    m_window->SelectFolder(m_data.path());
    auto* warnings = child<QListWidget>("lstLoadWarnings");
    EXPECT_TRUE(warnings->isVisible());
    ASSERT_EQ(warnings->count(), 1);
    EXPECT_TRUE(warnings->item(0)->text().contains(u"Ecard.txt:2"))
        << warnings->item(0)->text().toStdString();
}

TEST_F(MainWindowTest, DoubleClicksOpenTheCardOfARowOrOfTheLastCard)
{
    writeEvent(lineOf(CardA) + lineOf(CardB));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    auto* lastCard = child<QLabel>("lblTagInfo");
    {
        // Nothing to open yet: no class chosen, no card read.
        const test::ModalWatcher<QDialog> nothing([](QDialog& dialog) { dialog.reject(); });
        // Emitting the grid's signal stands in for a double-click on a row; the short wait gives
        // any dialog time to open before seen() is asked.
        Q_EMIT grid()->doubleClicked(grid()->model()->index(0, 0));
        QTest::mouseDClick(lastCard, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_FALSE(nothing.seen());
    }

    selectClass(QStringLiteral("Long"));
    QString title;
    {
        const test::ModalWatcher<frmEcardInfo> info([&](frmEcardInfo& window) {
            title = window.windowTitle();
            // A corrected name shows in the results at once.
            window.findChild<QLineEdit*>(QStringLiteral("txtClubName"))
                ->setText(QStringLiteral("KOLC"));
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdChange")),
                              Qt::LeftButton);
        });
        grid()->setCurrentIndex(grid()->model()->index(0, 1));
        Q_EMIT grid()->doubleClicked(grid()->currentIndex());
        EXPECT_TRUE(info.seen());
    }
    // The title is the runner's name followed by the window's fixed suffix.
    EXPECT_EQ(title, u"山田 太郎 - Ｅカード情報");
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("1\t山田 太郎\t0:40:02\tKOLC")});

    // The last card is now CardAOneMore, whose window starts with its card number.
    deliver(CardAOneMore);
    const test::ModalWatcher<frmEcardInfo> last([&](frmEcardInfo& window) {
        title = window.findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
        window.reject();
    });
    QTest::mouseDClick(lastCard, Qt::LeftButton);
    EXPECT_TRUE(last.seen());
    EXPECT_TRUE(title.startsWith(u"Ｅカード番号 : 123456")) << title.toStdString();
}

TEST_F(MainWindowTest, DatabaseListOpensTheFileOfTheEntry)
{
    writeEvent(lineOf(CardA));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    auto* list = child<QListWidget>("lstDatabase");
    // Entries 0 and 2 are Database.csv and Database2.csv; the first cell of each opened grid is
    // that file's first card number.
    for (const auto& [entry, firstCard] : {std::pair{0, "123456"}, std::pair{2, "2"}}) {
        QString shown;
        const test::ModalWatcher<frmDatabase> database([&](frmDatabase& window) {
            shown = window.findChild<QTableWidget*>(QStringLiteral("grdMain"))->item(0, 0)->text();
            window.reject();
        });
        list->setCurrentRow(entry);
        Q_EMIT list->itemDoubleClicked(list->item(entry));
        EXPECT_TRUE(database.seen());
        EXPECT_EQ(shown, QString::fromLatin1(firstCard)) << entry;
    }
}

TEST_F(MainWindowTest, ClassEditorChangesShowAfterItCloses)
{
    writeEvent(lineOf(CardA) + lineOf(CardB));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    selectClass(QStringLiteral("Long"));
    const test::ModalWatcher<frmClass> editor([](frmClass& window) {
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("txtClass"));
        name->setText(QStringLiteral("Open"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    child<QAction>("mnuClass")->trigger();
    EXPECT_TRUE(editor.seen());
    ASSERT_EQ(classes()->count(), 5);
    // The new class comes last, its name upper-cased: "Open" becomes "OPEN".
    EXPECT_EQ(classes()->itemText(4), u"OPEN");
    // After the editor closes, the placeholder is current again and the grid hides.
    EXPECT_EQ(classes()->currentIndex(), 0);
    EXPECT_FALSE(grid()->isVisible());
    // Slot 1 of the card stands for the start.
    EXPECT_TRUE(m_data.read(QStringLiteral("Class.txt")).endsWith("OPEN,0,45,100\r\n"));
}

TEST_F(MainWindowTest, LapExportSavesTheChosenFileOrSaysWhyNot)
{
    writeEvent(lineOf(CardA) + lineOf(CardB));
    m_window->show();
    m_window->SelectFolder(m_data.path());
    m_saveDialog->answer(m_data.file(QStringLiteral("laps.lxm")), 1);
    // Qt delivers shortcuts only to the active window, so the main window is made active before
    // Ctrl+S.
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_data.read(QStringLiteral("laps.lxm")).contains("urn:vantrell:lap-file"));
    ASSERT_EQ(m_saveDialog->requests().size(), 1);
    EXPECT_EQ(m_saveDialog->requests()[0].title, u"ラップファイル保存");

    // Without the component the operator is told so, and nothing is written.
    MainWindowServices services;
    services.saveDialog = std::make_unique<test::ScriptedFileDialog>();
    services.beeper = std::make_unique<test::CountingBeeper>(&m_beeps);
    // An empty registry leaves this second window without any lap component.
    services.lapComponents = LapComponentRegistry();
    ProgramState state;
    frmMain window(state, std::move(services));
    window.show();
    window.SelectFolder(m_data.path());
    QString message;
    const test::ModalWatcher<QMessageBox> box([&](QMessageBox& shown) {
        message = shown.text();
        shown.accept();
    });
    // The button runs the same command as the menu.
    window.findChild<QPushButton*>(QStringLiteral("cmdLegvista"))->click();
    EXPECT_TRUE(box.seen());
    // The message names the component that could not be found.
    EXPECT_TRUE(message.contains(u"Legvista2.clsLegvista2")) << message.toStdString();
}

} // namespace
