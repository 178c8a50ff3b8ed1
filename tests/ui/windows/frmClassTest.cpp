/*
 * Tests the class editor window. It lists the loaded cards, builds class patterns from a chosen
 * card, and on OK writes the class file and refiles every runner. Each test loads a data folder
 * through WindowFixture and then opens the window. The editor hands its saved classes to a
 * FinishDesk through a callback, and the tests check the grids, the class file on disk and the
 * resulting program state. Other tests cover refused names, failed writes, confirmation before
 * discarding edits, and sorting the card grid from its header.
 */
#include "ui/windows/frmClass.h"
#include "desk/FinishDesk.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "reader/EmitFrame.h"
#include "storage/CardLog.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"
#include "ui/windows/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace vantrell;
using vantrell::test::cardLine;

namespace {

class ClassEditorTest : public test::WindowFixture
{
protected:
    frmClass& open()
    {
        // The callback passes the saved classes to the desk, which updates m_state.
        m_editor = std::make_unique<frmClass>(
            m_state, [this](ClassCollection saved) { m_desk.takeClasses(std::move(saved)); });
        m_editor->show();
        // Activating the window lets key clicks and focus reach its widgets.
        QApplication::setActiveWindow(m_editor.get());
        return *m_editor;
    }

    template <typename T> T* child(const char* name) const
    {
        return m_editor->findChild<T*>(QString::fromLatin1(name));
    }

    QTableWidget& cards() const { return *child<QTableWidget>("grdTags"); }
    QTableWidget& classes() const { return *child<QTableWidget>("grdClass"); }

    // Types the name into the class box and presses Enter there.
    void addAs(const QString& name)
    {
        QLineEdit* box = child<QLineEdit>("txtClass");
        box->setFocus();
        box->setText(name);
        QTest::keyClick(box, Qt::Key_Return);
    }

    void click(const char* button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }

    QByteArray classFile() const { return m_data.read(QStringLiteral("Class.txt")); }

    FinishDesk m_desk{m_state};
    std::unique_ptr<frmClass> m_editor;
};

TEST_F(ClassEditorTest, ListsCardsAndClasses)
{
    load("M21,0,31, 45\r\n", cardLine(812, {0, 31, 45, 33, 250}) + cardLine(900, {0, 45}, 1));
    open();
    EXPECT_EQ(m_editor->windowTitle(), u"正解Ｅカード設定");
    EXPECT_EQ(headers(cards()), (QStringList{QStringLiteral("番号"), QStringLiteral("名前"),
                                             QStringLiteral("パターン")}));
    EXPECT_EQ(rows(cards()), (QStringList{QStringLiteral("812|[812]|0,31,45,33,250"),
                                          QStringLiteral("900|[900]|0,45")}));
    // Widths in pixels; 60 and 80 make column 1 start at x = 60 and column 2 at x = 140, which
    // clickHeaderAt relies on below.
    EXPECT_EQ(cards().columnWidth(0), 60);
    EXPECT_EQ(cards().columnWidth(1), 80);
    EXPECT_EQ(cards().columnWidth(2), 520);
    // Spaces in the loaded pattern are dropped, and the class grid always ends in one empty row.
    EXPECT_EQ(rows(classes()), (QStringList{QStringLiteral("M21|0,31,45"), QStringLiteral("|")}));
}

TEST_F(ClassEditorTest, WithoutCardsAddOnlyFocusesTheName)
{
    load("", "");
    open();
    EXPECT_EQ(cards().rowCount(), 0);
    child<QLineEdit>("txtClass")->setText(QStringLiteral("M21"));
    child<QPushButton>("cmdOK")->setFocus();
    click("cmdAdd");
    // Without cards nothing is added: only the trailing empty row remains, and focus goes to the
    // name box.
    EXPECT_EQ(classes().rowCount(), 1);
    EXPECT_TRUE(child<QLineEdit>("txtClass")->hasFocus());
}

TEST_F(ClassEditorTest, EnterInTheNameBoxAddsTheSelectedCard)
{
    load("", cardLine(812, {0, 31, 45, 33, 250}) + cardLine(900, {0, 31, 45, 250}, 1));
    open();
    cards().setCurrentCell(0, 0);
    addAs(QStringLiteral(" m21 "));
    // The name is trimmed and upper-cased, and the card's last punch, 250, is left out of the
    // pattern.
    EXPECT_EQ(rows(classes()),
              (QStringList{QStringLiteral("M21|0,31,45,33"), QStringLiteral("|")}));
    EXPECT_TRUE(child<QLineEdit>("txtClass")->text().isEmpty());
    EXPECT_EQ(classes().currentRow(), 0);

    // The same name again replaces that class's pattern.
    cards().setCurrentCell(1, 0);
    addAs(QStringLiteral("M21"));
    EXPECT_EQ(rows(classes()), (QStringList{QStringLiteral("M21|0,31,45"), QStringLiteral("|")}));
}

TEST_F(ClassEditorTest, OnlyTheTrailingRunOfReadingUnitPunchesIsDropped)
{
    // Card 2 has 250 in the middle, which stays; card 3 ends in 250, which goes, leaving just 0.
    load("",
         cardLine(1, {0, 31, 45}) + cardLine(2, {0, 31, 250, 45}, 1) + cardLine(3, {0, 250}, 2));
    open();
    for (int row = 0; row < 3; ++row) {
        cards().setCurrentCell(row, 0);
        addAs(QStringLiteral("C%1").arg(row));
    }
    EXPECT_EQ(rows(classes()),
              (QStringList{QStringLiteral("C0|0,31,45"), QStringLiteral("C1|0,31,250,45"),
                           QStringLiteral("C2|0"), QStringLiteral("|")}));
    click("cmdOK");
    EXPECT_EQ(classFile(), "C0,0,31,45\r\nC1,0,31,250,45\r\nC2,0\r\n");
    // A class whose pattern is only the start code has a MaxIndex of 0.
    EXPECT_EQ(m_state.Classes.Item(3)->MaxIndex(), 0);
}

TEST_F(ClassEditorTest, RealCardGivesAClassItsOwnReferenceRunFits)
{
    // Card 208560 ends with eight 250s: the first is the unit's punch, the
    // rest are stale. The class must fit the card it was taken from.
    const QByteArray frame =
        xorLineEncoding(test::readTestData(QStringLiteral("emit250/single-card-208560.bin")));
    clsEcardTagData card;
    card.ReadData(46000.5, frame);
    load("", card.RuvuziFormat().toLatin1() + ";\r\n");
    open();
    addAs(QStringLiteral("M21"));
    click("cmdOK");
    ASSERT_EQ(m_state.Classes.Count(), 1);
    // With only the first of the trailing 250s removed, the card fits its own class with no
    // penalty and is ranked first.
    EXPECT_EQ(m_state.Classes.Item(1)->MaxIndex(), 17);
    EXPECT_EQ(m_state.Runners.front()->PenaChecker()->PenaCount(), 0);
    EXPECT_EQ(m_state.Runners.front()->Result(), u"1:02:39");
    EXPECT_EQ(m_state.Runners.front()->Rank(), u"1");
}

TEST_F(ClassEditorTest, OkWritesTheNamedRowsInGridOrderAndRefilesEveryone)
{
    load("M21,0,31, 45\r\nW21,0,31\r\n", cardLine(812, {0, 31, 45, 250}));
    open();
    cards().setCurrentCell(0, 0);
    // A name of only blanks becomes a row with no name, and OK leaves it out of the file.
    addAs(QStringLiteral("   ")); // only blanks: a row without a name
    addAs(QStringLiteral("H"));
    classes().setCurrentCell(1, 0);
    click("cmdDelete"); // W21
    click("cmdOK");
    EXPECT_EQ(classFile(), "M21,0,31,45\r\nH,0,31,45\r\n");
    ASSERT_EQ(m_state.Classes.Count(), 2);
    EXPECT_EQ(m_state.Classes.Item(2)->ClassName, u"H");
    EXPECT_EQ(m_state.Classes.Item(2)->UnitNo(2), 45);
    // M21 and H fit equally well; the first row wins.
    EXPECT_EQ(m_state.Runners.front()->ClassName(), u"M21");
    EXPECT_EQ(m_editor->result(), QDialog::Accepted);
    // No temporary or backup copies of the class file are left behind after the save.
    EXPECT_TRUE(
        QDir(m_data.path())
            .entryList({QStringLiteral("*.tmp"), QStringLiteral("Class.txt.*")}, QDir::Files)
            .isEmpty());
}

TEST_F(ClassEditorTest, DeletingEveryClassLeavesAnEmptyFileAndNoClasses)
{
    load("M21,0,31\r\n", cardLine(812, {0, 31, 250}));
    open();
    click("cmdDelete");
    // The trailing empty row cannot be deleted, so one row is left.
    click("cmdDelete"); // the empty last row stays
    EXPECT_EQ(classes().rowCount(), 1);
    click("cmdOK");
    EXPECT_EQ(classFile(), "");
    EXPECT_EQ(m_state.Classes.Count(), 0);
    EXPECT_EQ(m_state.Runners.front()->ClassName(), u"");
}

TEST_F(ClassEditorTest, CancelChangesNothing)
{
    load("M21,0,31, 45\r\n", cardLine(812, {0, 31, 250}));
    const auto before = m_state.Classes.items();
    open();
    addAs(QStringLiteral("H"));
    classes().setCurrentCell(0, 0);
    click("cmdDelete");
    click("cmdCancel");
    EXPECT_EQ(classFile(), "M21,0,31, 45\r\n");
    EXPECT_EQ(m_state.Classes.items(), before);
}

TEST_F(ClassEditorTest, EscapeOrCloseAskBeforeThrowingEditsAway)
{
    load("M21,0,31\r\n", cardLine(812, {0, 31, 250}));
    open();
    // Without edits, Escape just closes.
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_editor->isVisible());

    open();
    addAs(QStringLiteral("H"));
    for (const bool byEscape : {true, false}) {
        // Each watcher clicks Cancel on the confirmation box, so the window stays open with its
        // edits, whether Escape or the close box was used.
        const test::ModalWatcher<QMessageBox> stay(
            [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
        if (byEscape)
            QTest::keyClick(m_editor.get(), Qt::Key_Escape);
        else
            m_editor->close(); // the close box
        EXPECT_TRUE(stay.seen());
        EXPECT_TRUE(m_editor->isVisible());
    }
    const test::ModalWatcher<QMessageBox> discard(
        [](QMessageBox& box) { box.button(QMessageBox::Discard)->click(); });
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(discard.seen());
    EXPECT_FALSE(m_editor->isVisible());
    EXPECT_EQ(m_editor->result(), QDialog::Rejected);
    EXPECT_EQ(classFile(), "M21,0,31\r\n");
}

TEST_F(ClassEditorTest, FailedWriteKeepsTheWindowTheFileAndTheClasses)
{
    load("M21,0,31\r\n", cardLine(812, {0, 31, 250}));
    const auto before = m_state.Classes.items();
    // A folder where the class file should be: it cannot be replaced.
    ASSERT_TRUE(QFile::remove(m_data.file(QStringLiteral("Class.txt"))));
    ASSERT_TRUE(QDir(m_data.path()).mkdir(QStringLiteral("Class.txt")));
    open();
    addAs(QStringLiteral("H"));
    click("cmdOK");
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_NE(m_editor->result(), QDialog::Accepted);
    EXPECT_TRUE(child<QLabel>("lblProblem")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblProblem")->text().contains(u"Class.txt"));
    EXPECT_EQ(m_state.Classes.items(), before);
    // Only Ecard.txt remains among the files: the failed save leaves no partial or temporary file.
    EXPECT_EQ(QDir(m_data.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Ecard.txt")}));
}

TEST_F(ClassEditorTest, NamesThatWouldBreakTheFileAreRefused)
{
    load("M21,0,31\r\nm21x,0,45\r\n", cardLine(812, {0, 31, 250}));
    open();
    auto* problem = child<QLabel>("lblProblem");
    for (const QString& name : {QStringLiteral("A,B"), QStringLiteral("   ")}) {
        addAs(name);
        // Two classes plus the empty row: a comma or a blank name adds nothing and shows the
        // problem label.
        EXPECT_EQ(classes().rowCount(), 3) << name.toStdString();
        EXPECT_TRUE(problem->isVisible()) << name.toStdString();
    }
    // A name that is fine clears the complaint.
    addAs(QStringLiteral("W21"));
    EXPECT_EQ(classes().rowCount(), 4);
    EXPECT_FALSE(problem->isVisible());

    // A name the code page cannot hold is named.
    addAs(QStringLiteral("Zoë😀"));
    click("cmdOK");
    EXPECT_TRUE(m_editor->isVisible());
    // The name is added, upper-cased, but OK refuses it and names it in the problem text; the test
    // then removes that row.
    EXPECT_TRUE(problem->text().contains(u"ZOË😀")) << problem->text().toStdString();
    classes().removeRow(3);

    // Two rows whose names differ only in letter case cannot both be classes.
    classes().item(1, 0)->setText(QStringLiteral("m21"));
    click("cmdOK");
    EXPECT_TRUE(m_editor->isVisible());
    EXPECT_EQ(classFile(), "M21,0,31\r\nm21x,0,45\r\n");
}

TEST_F(ClassEditorTest, HeaderPressSortsTheCardsByTheColumnUnderThePointer)
{
    load("", cardLine(900, {0, 31}) + cardLine(1000, {0, 32}, 1) + cardLine(80, {0, 33}, 2));
    open();
    // 900 twips is x = 60, the border of column 0; the numbers sort as numbers, so 80 comes before
    // 900 and 1000.
    clickHeaderAt(cards(), 900); // the right edge of column 0 still counts as column 0
    EXPECT_EQ(rows(cards()).join(u' '), u"80|[80]|0,33 900|[900]|0,31 1000|[1000]|0,32");
    // 2200 twips is about x = 146, inside column 2, which sorts as text.
    clickHeaderAt(cards(), 2200); // column 2: the pattern, as text
    EXPECT_EQ(cards().item(0, 2)->text(), u"0,31");
    // 1000 twips is about x = 66, inside column 1; as text, "[1000]" sorts before "[80]" and
    // "[900]".
    clickHeaderAt(cards(), 1000); // column 1: names
    EXPECT_EQ(cards().item(0, 1)->text(), u"[1000]");
    // The current row stays selected across its three cells.
    EXPECT_EQ(cards().selectionModel()->selectedIndexes().size(), 3);
}

} // namespace
