/*
 * Checks the database window, which lists each entry of a name file and marks the cards that
 * already have a read in the card log. SetUp loads one course, three card reads and a three-runner
 * name file, and each test opens the window on that name file through open(). Double-clicking a
 * row opens frmEcardInfo at once for a single read, or first asks through frmSelectRunner when a
 * card was read more than once. ModalWatcher handlers stand in for the user in these modal
 * windows, so each must be created before the click that opens its window.
 */
#include "ui/windows/frmDatabase.h"
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmSelectRunner.h"
#include "ui/windows/WindowFixture.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

using namespace vantrell;
using vantrell::test::cardLine;
using vantrell::test::ModalWatcher;

namespace {

class DatabaseWindowTest : public test::WindowFixture
{
protected:
    void SetUp() override
    {
        // Card 101 is read once and card 102 twice, the second read with one punch more (32). Card
        // 103 is in the name file but never read, so it must stay unmarked.
        load("M21,0,31\r\n",
             cardLine(101, {0, 31, 250}) + cardLine(102, {0, 31, 250}, 1) +
                 cardLine(102, {0, 31, 32, 250}, 2),
             encodeAnsi(u"EMIT,氏名,所属\r\n103,Carol,C\r\n101,Anna,A\r\n102,Bert,B\r\n"));
    }

    // Each call replaces m_window, which destroys any window opened earlier. The row callback does
    // nothing, so only the windows opened from the grid are seen.
    frmDatabase& open(std::shared_ptr<clsFile> file)
    {
        m_window = std::make_unique<frmDatabase>(m_state, [](const clsRunnerData&) {});
        m_window->setFileData(std::move(file));
        // Shown without blocking, so that only the windows it opens are modal.
        m_window->setWindowModality(Qt::NonModal);
        m_window->show();
        return *m_window;
    }

    QTableWidget& grid() const
    {
        // Found by object name and dereferenced, so the window must hold a grid named grdMain.
        return *m_window->findChild<QTableWidget*>(QStringLiteral("grdMain"));
    }
    int rowOf(const QString& number) const
    {
        // The number must be in the grid, because front() is taken without a check; found by exact
        // text, so "101" never matches "1010".
        return grid().findItems(number, Qt::MatchExactly).front()->row();
    }

    std::unique_ptr<frmDatabase> m_window;
};

TEST_F(DatabaseWindowTest, MarksTheCardsAlreadyRead)
{
    open(m_state.NameFiles.front());
    EXPECT_EQ(m_window->windowTitle(), u"データベース情報");
    EXPECT_EQ(headers(grid()), (QStringList{QStringLiteral("Ｅカード"), QStringLiteral("氏名"),
                                            QStringLiteral("所属"), QString()}));
    // Rows keep the name file's order, so the unread 103 comes first. The fourth column holds the
    // read mark.
    EXPECT_EQ(rows(grid()), (QStringList{QStringLiteral("103|Carol|C|"),
                                         QStringLiteral("101|Anna|A|読み込み済み"),
                                         QStringLiteral("102|Bert|B|読み込み済み")}));
    // The card column is widened only as far as six digits need.
    EXPECT_EQ(grid().columnWidth(0),
              std::max(50, grid().fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 12));
    const int widths[] = {80, 100, 80};
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ(grid().columnWidth(column), widths[column - 1]);
    // Both reads of 102 must be kept, not merged, for the choice window below to offer two lines.
    EXPECT_EQ(
        frmDatabase::readsOf(**m_state.NameFiles.front()->Items.Find(QStringLiteral("102"))).size(),
        2u);
}

TEST_F(DatabaseWindowTest, EmptyFileShowsOnlyTheHeader)
{
    auto empty = std::make_shared<clsFile>();
    open(empty);
    EXPECT_EQ(grid().rowCount(), 0);
}

TEST_F(DatabaseWindowTest, DoubleClickOpensTheReadCard)
{
    open(m_state.NameFiles.front());
    // Never read: nothing opens.
    {
        // A handler that rejects anything it meets; seen() staying false after the 50 ms wait
        // shows that no dialog opened at all.
        const ModalWatcher<QDialog> nothing([](QDialog& dialog) { dialog.reject(); });
        doubleClickRow(grid(), rowOf(QStringLiteral("103")));
        QTest::qWait(50);
        EXPECT_FALSE(nothing.seen());
    }

    // Read once: straight to the card, which prints a slip as elsewhere.
    std::vector<std::shared_ptr<clsRunnerData>> printed;
    // Installed before the double click, so the card window it opens shows cmdPrintSlip.
    m_window->setSlipPrinting([&printed](const auto& shown) { printed.push_back(shown); });
    QString title;
    const ModalWatcher<frmEcardInfo> info([&](frmEcardInfo& window) {
        title = window.windowTitle();
        auto* print = window.findChild<QPushButton*>(QStringLiteral("cmdPrintSlip"));
        EXPECT_TRUE(print && print->isVisible());
        if (print)
            print->click();
        window.reject();
    });
    doubleClickRow(grid(), rowOf(QStringLiteral("101")));
    EXPECT_TRUE(info.seen());
    EXPECT_EQ(title, u"Anna - Ｅカード情報");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.front()->EcardNo(), u"101");
}

TEST_F(DatabaseWindowTest, CardReadTwiceAsksWhichRead)
{
    open(m_state.NameFiles.front());
    QStringList lines;
    bool cardShown = false;
    const ModalWatcher<frmEcardInfo> card([&](frmEcardInfo& window) {
        // The second read has one punch more.
        cardShown = window.findChild<QTableWidget*>(QStringLiteral("grdEcard"))->rowCount() == 4;
        window.reject();
    });
    const ModalWatcher<frmSelectRunner> choice([&](frmSelectRunner& select) {
        auto* list = select.findChild<QListWidget*>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        // Row 1 is the second read (10:02:00), the one with four punches 0, 31, 32, 250, which
        // cardShown checks.
        list->setCurrentRow(1);
        QTest::mouseClick(select.findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    });
    doubleClickRow(grid(), rowOf(QStringLiteral("102")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(u"10:01:00"));
    EXPECT_TRUE(lines[1].contains(u"10:02:00"));
    EXPECT_TRUE(cardShown);

    // OK with nothing chosen says so; closed without a choice, nothing opens.
    const ModalWatcher<frmEcardInfo> noCard([](frmEcardInfo& window) { window.reject(); });
    // Clicking OK with no row selected must leave the window open and show lblProblem. Reject then
    // cancels, so noCard must never run.
    const ModalWatcher<frmSelectRunner> noChoice([](frmSelectRunner& select) {
        auto* list = select.findChild<QListWidget*>(QStringLiteral("List1"));
        list->clearSelection();
        QTest::mouseClick(select.findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        EXPECT_TRUE(select.isVisible());
        EXPECT_TRUE(select.findChild<QLabel*>(QStringLiteral("lblProblem"))->isVisible());
        select.reject();
    });
    doubleClickRow(grid(), rowOf(QStringLiteral("102")));
    QTest::qWait(50);
    EXPECT_TRUE(noChoice.seen());
    EXPECT_FALSE(noCard.seen());
}

TEST_F(DatabaseWindowTest, HeaderClickSortsAndADragResizes)
{
    open(m_state.NameFiles.front());
    // clickHeaderAt takes twips at 15 per pixel. A first column of w pixels becomes 15w twips, and
    // 50 twips more lands inside the name column.
    const int name = grid().columnWidth(0) * 15 + 50; // twips into the name column
    clickHeaderAt(grid(), name);
    EXPECT_EQ(grid().item(0, 1)->text(), u"Anna");
    // With a 100-pixel name column and an 80-pixel class column, the read column spans pixels
    // w+180 to w+260. Adding 3450 twips (230 px) lands at about w+233, inside it. Ascending sort
    // puts the empty mark first.
    clickHeaderAt(grid(), name + 3450);
    EXPECT_EQ(grid().item(0, 3)->text(), u"");
    EXPECT_EQ(grid().item(2, 3)->text(), u"読み込み済み");
    // 100 twips is under 7 pixels, inside the card column, so the rows sort by number and 101
    // comes first.
    clickHeaderAt(grid(), 100);
    EXPECT_EQ(grid().item(0, 0)->text(), u"101");

    // Dragging the border after the names widens them and sorts nothing.
    const QStringList before = rows(grid());
    const int border = grid().columnWidth(0) + grid().columnWidth(1);
    const int width = grid().columnWidth(1);
    // Dragging the border between columns 1 and 2 must only resize; a header press there must not
    // be taken as a sort click.
    dragHeader(grid(), border, border + 40);
    EXPECT_EQ(grid().columnWidth(1), width + 40);
    EXPECT_EQ(rows(grid()), before);
}

TEST_F(DatabaseWindowTest, CutCellsShowTheirWholeTextAsATooltip)
{
    open(m_state.NameFiles.front());
    // A 12-pixel column cuts every name, so the cell's text no longer fits.
    grid().setColumnWidth(1, 12);
    const QRect cell = grid().visualRect(grid().model()->index(0, 1));
    QHelpEvent tip(QEvent::ToolTip, cell.center(), grid().viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid().viewport(), &tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), grid().item(0, 1)->text());
}

TEST(SelectRunner, CommandWithoutAChoiceKeepsTheWindowOpen)
{
    frmSelectRunner select;
    bool stayed = false;
    const ModalWatcher<frmSelectRunner> watcher([&](frmSelectRunner& window) {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        stayed = window.isVisible();
        window.reject();
    });
    NameIndexCollection names;
    auto runner = std::make_shared<clsRunnerData>();
    auto card = std::make_shared<clsEcardTagData>();
    // The same runner is passed twice, so the choice is really needed. With no selection, Command1
    // must not close the window, and after the reject the result is nullptr.
    card->SetRuvuziFormat(QString::fromLatin1(cardLine(7, {0, 31})).chopped(3));
    runner->SetTagData(card, names);
    EXPECT_EQ(select.GetRunnerData({runner, runner}), nullptr);
    EXPECT_TRUE(stayed);
}

} // namespace
