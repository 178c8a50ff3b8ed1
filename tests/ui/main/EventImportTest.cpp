// Courses and entries taken into the open event through the main window:
// the real file chooser's answer, the real preview windows and their OK.
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmImportCourses.h"
#include "ui/windows/frmImportEntries.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

using namespace vantrell;

namespace {

// Gathers the text of every row from top to bottom, so a preview can be compared as one
// QStringList. An empty list gives an empty result.
QStringList items(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

// Each test here starts from the same opened event: openEvent writes Class.txt with classes A and
// Old, shows the window and loads the folder. press drives the previews through their standard
// buttons.
class EventImportTest : public test::MainWindowFixture
{
protected:
    void openEvent()
    {
        // Two classes, A and Old, each starting at 0 and finishing at 100. The course imports
        // below are compared against these two lines.
        m_data.write(QStringLiteral("Class.txt"), "A,0,31,100\r\nOld,0,45,100\r\n");
        m_window->show();
        // The folder is opened only after Class.txt exists, so the window loads A and Old rather
        // than an empty event.
        m_window->SelectFolder(m_data.path());
    }

    static void press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        // Takes the dialog's first QDialogButtonBox and clicks the requested button. A dialog
        // lacking either would dereference null, so this is used only on the import previews.
        dialog.findChild<QDialogButtonBox*>()->button(which)->click();
    }
};

TEST_F(EventImportTest, CoursesArePreviewedAndOnlyOkWritesThem)
{
    openEvent();
    // Kept so that the cancelled import can be shown to leave Class.txt byte for byte unchanged.
    const QByteArray before = m_data.read(QStringLiteral("Class.txt"));
    const QString courses =
        test::testDataPath(QStringLiteral("iof/CourseData_Individual_Step4.xml"));

    // Cancelled after the preview: nothing changes.
    m_saveDialog->answer(courses);
    {
        // The watcher runs the lambda when the preview opens modally. The block scope ends this
        // watcher before the second import opens its own.
        const test::ModalWatcher<frmImportCourses> cancel(
            [](frmImportCourses& preview) { press(preview, QDialogButtonBox::Cancel); });
        // The menu action takes the scripted save dialog's queued answer as the chosen course
        // file, then opens the preview.
        child<QAction>("mnuImportCourses")->trigger();
        EXPECT_TRUE(cancel.seen());
    }
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")), before);

    // An answer is queued again because each import asks for its file anew.
    m_saveDialog->answer(courses);
    QStringList shown;
    {
        // The finish code is set to 90 before the preview rows are captured, and both happen
        // before OK closes the window.
        const test::ModalWatcher<frmImportCourses> ok([&shown](frmImportCourses& preview) {
            preview.findChild<QSpinBox*>(QStringLiteral("spnFinishCode"))->setValue(90);
            shown = items(*preview.findChild<QListWidget*>(QStringLiteral("lstPreview")));
            press(preview, QDialogButtonBox::Ok);
        });
        child<QAction>("mnuImportCourses")->trigger();
        EXPECT_TRUE(ok.seen());
    }
    // One preview line per affected class: B added, A with a changed course, and Old removed.
    EXPECT_EQ(shown, (QStringList{u"追加: B"_qs, u"コース変更: A"_qs, u"削除: Old"_qs}));
    // Old is gone, and both A and B now carry the controls from the file, followed by 100 and the
    // chosen finish code 90.
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")),
              "A,0,31,32,33,31,34,35,31,100,90\r\nB,0,31,34,35,31,32,33,31,100,90\r\n");
    // The class box gains B at index 2 at once, without the folder being reopened.
    ASSERT_EQ(classes()->count(), 3);
    EXPECT_EQ(classes()->itemText(2), u"B");

    // A card of course B is filed there at once.
    deliver(QStringLiteral("06/12/06 10:20:30, Card No. (5), (2005,Week 12), 31, 00:01:00, 34, "
                           "00:02:00, 35, 00:03:00, 31, 00:04:00, 32, 00:05:00, 33, 00:06:00, "
                           "31, 00:07:00, 100, 00:08:00, 90, 00:09:00"));
    // The punches 31, 34, 35, 31, 32, 33, 31, then 100 and 90, follow B's line exactly, so the
    // single runner is filed in B rather than A.
    EXPECT_EQ(m_state.Runners.front()->ClassName(), u"B");
}

TEST_F(EventImportTest, TwinCoursesCanBecomeOneClass)
{
    openEvent();
    // Two courses, H21 and D21, each with the single control 31. Their identical controls are what
    // make them twins.
    m_data.write(QStringLiteral("twins.xml"),
                 "<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\">"
                 "<RaceCourseData><Course><Name>H21</Name><CourseControl><Control>31</Control>"
                 "</CourseControl></Course><Course><Name>D21</Name><CourseControl><Control>31"
                 "</Control></CourseControl></Course></RaceCourseData></CourseData>");
    m_saveDialog->answer(m_data.file(QStringLiteral("twins.xml")));
    const test::ModalWatcher<frmImportCourses> merge([](frmImportCourses& preview) {
        // The merge box must be visible for these twin courses. Checking it before OK asks for one
        // class instead of two.
        auto* twins = preview.findChild<QCheckBox*>(QStringLiteral("chkMergeTwins"));
        EXPECT_TRUE(twins->isVisible());
        twins->setChecked(true);
        press(preview, QDialogButtonBox::Ok);
    });
    child<QAction>("mnuImportCourses")->trigger();
    EXPECT_TRUE(merge.seen());
    // A single line joins both names and replaces A and Old as well.
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")), "H21 / D21,0,31,100\r\n");
}

TEST_F(EventImportTest, EntriesBecomeANameDatabaseOfTheEvent)
{
    openEvent();
    // An existing Database.csv fills the first slot, so the combo's index 1 names a new file.
    m_data.write(QStringLiteral("Database.csv"), "EMIT,Name\r\n1,A\r\n");
    m_saveDialog->answer(test::testDataPath(QStringLiteral("iof/EntryList1.xml")));
    QStringList shown;
    const test::ModalWatcher<frmImportEntries> ok([&shown](frmImportEntries& preview) {
        // The first database that is not there yet is offered.
        EXPECT_EQ(preview.findChild<QComboBox*>(QStringLiteral("cboDatabase"))->currentIndex(), 1);
        shown = items(*preview.findChild<QListWidget*>(QStringLiteral("lstPreview")));
        press(preview, QDialogButtonBox::Ok);
    });
    child<QAction>("mnuImportEntries")->trigger();
    EXPECT_TRUE(ok.seen());
    // The preview has two lines, and the second names one entrant of the entry list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(u"Martin Edgar")) << shown[1].toStdString();
    // The new database is written ANSI-encoded, one line per entry: card, name, club, class.
    EXPECT_TRUE(m_data.read(QStringLiteral("Database1.csv"))
                    .contains(encodeAnsi(u"794021,Wood George,OC Back and Forth,Men Elite")));
    const QStringList databases = items(*child<QListWidget>("lstDatabase"));
    // The database list shows the new file as the second database.
    EXPECT_TRUE(databases.contains(u"2 - Database1.csv"_qs)) << databases.join(u", ").toStdString();
    // The name index finds card 794021 straight after the import, without a reload.
    const auto* entry = m_state.NameIndex.Find(QStringLiteral("794021"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((*entry)->RunnerName, u"Wood George");

    // Replacing a database asks first; Enter keeps it.
    m_saveDialog->answer(test::testDataPath(QStringLiteral("iof/StartList1.xml")));
    // Two watchers run in the same trigger. The question box is answered with Enter, which keeps
    // the database. The preview then finds OK declined and cancels.
    const test::ModalWatcher<QMessageBox> keep([](QMessageBox& box) { test::pressEnter(box); });
    const test::ModalWatcher<frmImportEntries> replace([](frmImportEntries& preview) {
        preview.findChild<QComboBox*>(QStringLiteral("cboDatabase"))->setCurrentIndex(1);
        press(preview, QDialogButtonBox::Ok);
        // The preview stays open after OK, because the replacement question was answered with
        // keep.
        EXPECT_TRUE(preview.isVisible());
        press(preview, QDialogButtonBox::Cancel);
    });
    child<QAction>("mnuImportEntries")->trigger();
    EXPECT_TRUE(replace.seen());
    EXPECT_TRUE(keep.seen());
    // A card number of the start list must not reach Database1.csv, showing that nothing was
    // replaced.
    EXPECT_FALSE(m_data.read(QStringLiteral("Database1.csv")).contains("299482"));
}

TEST_F(EventImportTest, AFileThatIsNotIofXml30IsSaidSo)
{
    openEvent();
    // An entry list offered to the course import is not course data.
    m_saveDialog->answer(test::testDataPath(QStringLiteral("iof/EntryList1.xml")));
    QString said;
    const test::ModalWatcher<QMessageBox> warning([&said](QMessageBox& box) {
        // The text is kept and the box accepted, so the trigger can return.
        said = box.text();
        box.accept();
    });
    child<QAction>("mnuImportCourses")->trigger();
    EXPECT_TRUE(warning.seen());
    EXPECT_TRUE(said.contains(u"EntryList")) << said.toStdString();
}

} // namespace
