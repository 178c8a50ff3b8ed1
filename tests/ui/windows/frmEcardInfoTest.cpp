/*
 * Checks the card window, which shows one read's punches in a grid with a column per loaded class
 * and lets the user change the runner's name. open() builds the window with a store callback that
 * records each stored runner's name in m_stored, then shows the given runner. Each test first
 * calls load() to fill m_state with courses and card reads; runner(i) takes the reads in the order
 * of m_state.Runners. Tests then work the named child controls and check the grid, the labels, the
 * name-list file under m_data and what reached the callback.
 */
#include "ui/windows/frmEcardInfo.h"
#include "reader/EmitFrame.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "ui/windows/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace vantrell;
using vantrell::test::cardLine;

namespace {

class EcardInfoTest : public test::WindowFixture
{
protected:
    frmEcardInfo& open(const std::shared_ptr<clsRunnerData>& runner)
    {
        // Replacing m_window destroys the previous window. The callback runs only when a change is
        // stored, so m_stored counts the stores.
        m_window = std::make_unique<frmEcardInfo>(
            m_state, [this](const clsRunnerData& stored) { m_stored.append(stored.RunnerName()); });
        m_window->setRunnerData(runner);
        m_window->show();
        return *m_window;
    }

    template <typename T> T* child(const char* name) const
    {
        // Returns nullptr when no child has that object name.
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    QTableWidget& grid() const { return *child<QTableWidget>("grdEcard"); }

    QStringList column(int c) const
    {
        QStringList cells;
        // Each row must have an item in column c, since the text is read without a null check.
        for (int row = 0; row < grid().rowCount(); ++row)
            cells.append(grid().item(row, c)->text());
        return cells;
    }

    std::shared_ptr<clsRunnerData> runner(int i) const { return m_state.Runners[i]; }

    std::unique_ptr<frmEcardInfo> m_window;
    QStringList m_stored;
};

TEST_F(EcardInfoTest, MarksWhichControlEachPunchMatches)
{
    // Loop repeats 31 at its positions 1 and 3, so each 31 punch shows "1,3" in its column. In
    // M21, 31 appears once, so both 31 punches show "1". Code 33 shows ◎ for M21 and nothing for
    // Loop, which lacks it, and 250 shows nothing in either.
    load("M21,0,31,45,33\r\nLoop,0,31,45,31,100\r\n", cardLine(812, {0, 31, 45, 31, 33, 250}));
    open(runner(0));
    ASSERT_EQ(grid().rowCount(), 6);
    EXPECT_EQ(headers(grid()), (QStringList{QStringLiteral("番号"), QStringLiteral("経過時間"),
                                            QStringLiteral("通過時刻"), QStringLiteral("M21"),
                                            QStringLiteral("Loop")}));
    EXPECT_EQ(column(0), (QStringList{"0", "31", "45", "31", "33", "250"}));
    EXPECT_EQ(column(3), (QStringList{"△", "1", "2", "1", "◎", ""}));
    EXPECT_EQ(column(4), (QStringList{"△", "1,3", "2", "1,3", "", ""}));
    EXPECT_TRUE(grid().item(1, 3)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(grid().columnWidth(0), 40);
    EXPECT_EQ(grid().columnWidth(3), 50);
    EXPECT_EQ(m_window->windowTitle(), u"[812] - Ｅカード情報");
    EXPECT_EQ(child<QLabel>("lblInfo")->text(),
              u"Ｅカード番号 : 812    クラス : M21    記録 : 0:14:00");
    // Disabled until a field is edited, so opening alone cannot store anything.
    EXPECT_FALSE(child<QPushButton>("cmdChange")->isEnabled());
}

TEST_F(EcardInfoTest, ShowsSlotOneThenUpToTheFirstEmptySlot)
{
    std::vector<int> full(50, 31);
    // No courses are loaded, so only the number, elapsed and passing-time columns remain. Card 2
    // fills 50 slots, and all of them are shown.
    load("", cardLine(1, {31}) + cardLine(2, full, 1) + cardLine(3, {31, 45}, 2));
    open(runner(0));
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().columnCount(), 3);
    open(runner(1));
    EXPECT_EQ(grid().rowCount(), 50);

    // Codes 31, 45, 0, 250: the unit's punch after the gap is not shown.
    auto card = std::make_shared<clsEcardTagData>();
    EmitFrameContent content;
    content.cardNumber = 4;
    content.punches[0] = {31, 60};
    content.punches[1] = {45, 120};
    // Slot 2 stays empty, so rows stop at slot 1 and the 250 in slot 3 is never shown.
    content.punches[3] = {250, 180};
    card->ReadData(46000.5, buildEmitFrame(content));
    auto gap = std::make_shared<clsRunnerData>();
    gap->SetTagData(card, m_state.NameIndex);
    open(gap);
    EXPECT_EQ(grid().rowCount(), 2);
    // With no class matched and no finish shown, the class and record fields stay empty, but the
    // card number is still given.
    EXPECT_EQ(child<QLabel>("lblInfo")->text(), u"Ｅカード番号 : 4    クラス :     記録 : ");
}

TEST_F(EcardInfoTest, PassingTimesCountBackFromMidnight)
{
    // Read at 08:00 with the unit's punch at 10:00 elapsed: started 22:00 the day before.
    EmitFrameContent content;
    content.cardNumber = 5;
    content.punches[0] = {0, 0};
    content.punches[1] = {31, 3600};
    content.punches[2] = {32, 9000};
    content.punches[3] = {250, 36000};
    auto card = std::make_shared<clsEcardTagData>();
    card->ReadData(46000 + secondsToDateTime(8 * 3600), buildEmitFrame(content));
    auto runner = std::make_shared<clsRunnerData>();
    runner->SetTagData(card, m_state.NameIndex);
    open(runner);
    EXPECT_EQ(column(1), (QStringList{"00:00:00", "01:00:00", "02:30:00", "10:00:00"}));
    // Start = read time 08:00 minus 36000 s, which gives 22:00 the day before. Adding 9000 s gives
    // 00:30, so passing times wrap past midnight instead of going negative.
    EXPECT_EQ(column(2), (QStringList{"22:00:00", "23:00:00", "00:30:00", "08:00:00"}));
}

TEST_F(EcardInfoTest, CodeAndTimeColumnsStayInViewAcrossManyClasses)
{
    QByteArray classes;
    for (int c = 1; c <= 30; ++c)
        classes += "C" + QByteArray::number(c) + ",0,31,32\r\n";
    load(classes, cardLine(812, {0, 31, 32, 250}));
    // Thirty classes give 33 columns, far wider than 420 pixels, so a horizontal scroll range must
    // exist.
    open(runner(0)).resize(420, 400);
    QApplication::processEvents();
    auto* scroll = grid().horizontalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    QApplication::processEvents();

    auto* frozen = grid().findChild<QTableView*>(QStringLiteral("frozenColumns"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    for (int column = 0; column < grid().columnCount(); ++column)
        EXPECT_EQ(frozen->isColumnHidden(column), column >= 3) << column;
    // The codes and times lie in its view, at the grid's left edge, however far it scrolled.
    EXPECT_EQ(frozen->geometry().left(), grid().frameWidth());
    // The view is exactly as wide as the three columns it shows, which relies on the two time
    // columns having the same width.
    EXPECT_EQ(frozen->width(), grid().columnWidth(0) + 2 * grid().columnWidth(1));
    const QModelIndex time = frozen->model()->index(3, 2);
    EXPECT_TRUE(frozen->viewport()->rect().contains(frozen->visualRect(time)));
    EXPECT_EQ(time.data().toString(), grid().item(3, 2)->text());
    // Rows scroll together.
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), grid().verticalScrollBar()->value());
}

TEST_F(EcardInfoTest, ChangedNameGoesToTheEntryAndToNameTxt)
{
    // Two reads of card 812 share one name entry, so a change made through the first read must
    // show in the second.
    load("M21,0,31\r\n", cardLine(812, {0, 31, 250}) + cardLine(812, {0, 31, 32, 250}, 1));
    open(runner(0));
    child<QLineEdit>("txtRunnerName")->setText(QStringLiteral("山田 太郎"));
    EXPECT_TRUE(child<QPushButton>("cmdChange")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdChange")->isDefault());
    QTest::mouseClick(child<QPushButton>("cmdChange"), Qt::LeftButton);
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    EXPECT_EQ(m_stored, QStringList{QStringLiteral("山田 太郎")});
    EXPECT_EQ(runner(1)->RunnerName(), u"山田 太郎"); // the other read shares the entry
    // The name list is rewritten as a whole, header included, in the same ANSI encoding the loader
    // reads.
    EXPECT_EQ(m_data.read(NameListFileName),
              encodeAnsi(NameListHeader + QStringLiteral("\r\n812,山田 太郎,,\r\n")));
}

TEST_F(EcardInfoTest, CloseStoresNothing)
{
    load("", cardLine(812, {0, 31}));
    open(runner(0));
    child<QLineEdit>("txtClubName")->setText(QStringLiteral("OLC"));
    // Command1 closes without storing, so the club name typed here must be dropped.
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_EQ(runner(0)->ClubName(), u"");
    EXPECT_FALSE(QFile::exists(m_data.file(NameListFileName)));
    EXPECT_TRUE(m_stored.isEmpty());
}

TEST_F(EcardInfoTest, NameThatCannotBeStoredKeepsTheWindowAndTheEdit)
{
    load("", cardLine(812, {0, 31}));
    // Each case must be refused before anything changes: the window stays open with lblProblem,
    // the edit keeps its text, the runner keeps "[812]" and no name file appears.
    const struct
    {
        QString name;
        QString folder;
    } cases[] = {
        {QStringLiteral("Zoë 😀"), m_data.path()},       // not in the code page
        {QStringLiteral("Smith, John"), m_data.path()}, // would split the line
        {QStringLiteral("\"Q\" name"), m_data.path()},  // would lose its quotes on reload
        {QString(), m_data.path()},                     // no name at all
        {QStringLiteral("   "), m_data.path()},
        {QStringLiteral("山田"), m_data.file(QStringLiteral("gone/"))}, // folder missing
    };
    for (const auto& c : cases) {
        // DataFolder is set per case, so only the last case's missing folder makes the write fail.
        // The window is rebuilt each time.
        m_state.DataFolder = c.folder;
        open(runner(0));
        child<QLineEdit>("txtRunnerName")->setText(c.name);
        QTest::mouseClick(child<QPushButton>("cmdChange"), Qt::LeftButton);
        EXPECT_TRUE(m_window->isVisible()) << c.name.toStdString();
        EXPECT_TRUE(child<QLabel>("lblProblem")->isVisible());
        EXPECT_EQ(child<QLineEdit>("txtRunnerName")->text(), c.name);
        EXPECT_EQ(runner(0)->RunnerName(), u"[812]");
        EXPECT_FALSE(QFile::exists(m_data.file(NameListFileName)));
    }
}

} // namespace

namespace {

TEST_F(EcardInfoTest, PrintSlipHandsOverTheRunnerShown)
{
    load("M21,0,31,45,33\r\n", cardLine(812, {0, 31, 45, 33, 250}));
    open(runner(0));
    // The button stays hidden until setSlipPrinting installs a handler.
    EXPECT_FALSE(child<QPushButton>("cmdPrintSlip")->isVisible()) << "only where slips print";

    std::vector<std::shared_ptr<clsRunnerData>> printed;
    m_window->setSlipPrinting([&printed](const auto& shown) { printed.push_back(shown); });
    ASSERT_TRUE(child<QPushButton>("cmdPrintSlip")->isVisible());
    child<QPushButton>("cmdPrintSlip")->click();
    ASSERT_EQ(printed.size(), 1u);
    // Compared by pointer, so the handler gets the very runner shown and not a copy.
    EXPECT_EQ(printed.front(), runner(0));
}

} // namespace
