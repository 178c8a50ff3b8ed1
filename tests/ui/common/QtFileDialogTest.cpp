/*
 * Tests QtFileDialog through ShowFileDialog, which opens a QFileDialog from a title and a
 * "label|pattern|label|pattern" filter string. It returns the chosen path, or an empty string on
 * cancel, and leaves the chosen filter's 1-based position in filterIndex. Because the dialog runs
 * modally, each dialog test queues whenDialogShows before calling ShowFileDialog, so the
 * inspection runs inside the dialog's own event loop and closes it. nameForFilter is tested
 * directly, and exportLapFile is driven through the chooser to show that a typed suffix decides
 * what gets written.
 */
#include "ui/common/QtFileDialog.h"
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "lap/LapFileFormat.h"
#include "model/ProgramState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantrell;

namespace {

// Runs `inspect` on the chooser once it is up, then closes it.
void whenDialogShows(std::function<void(QFileDialog&)> inspect)
{
    // A zero-delay single shot runs at the next pass of an event loop, which is the modal
    // dialog's. A failing ASSERT_NE returns only from this lambda.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspect(*dialog);
    });
}

class QtFileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Creates an empty Ecard.txt, so that the folder-choice save has an existing file to
        // preselect.
        QFile file(m_ecard);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is initialised once the temporary directory exists.
    QString m_ecard = m_dir.filePath(QStringLiteral("Ecard.txt"));
};

TEST_F(QtFileDialogTest, FolderChoiceSavesWithoutAsking)
{
    QtFileDialog chooser;
    chooser.setFileName(m_ecard);
    whenDialogShows([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"データフォルダを選択してください");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Ecard.txt exists, and save mode is used here only to pick its folder, so no overwrite
        // question may appear.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // QFileDialog shows filters with their spaces normalised.
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList{QStringLiteral("データフォルダ選択 (Ecard.txt)")});
        static_cast<QDialog&>(dialog).accept(); // accept() is protected in QFileDialog
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::Save,
                             QStringLiteral("データフォルダを選択してください"),
                             QStringLiteral("データフォルダ選択  (Ecard.txt)|Ecard.txt")),
              m_ecard);
    // filterIndex counts from 1, so the single filter is 1.
    EXPECT_EQ(chooser.filterIndex(), 1);
}

TEST_F(QtFileDialogTest, LapFileSaveAsksBeforeOverwriting)
{
    QtFileDialog chooser;
    whenDialogShows([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // With SaveWithOverwritePrompt, overwrite confirmation stays on.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // Rejecting is a cancel, which ShowFileDialog reports as an empty path.
        dialog.reject();
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::SaveWithOverwritePrompt,
                             QStringLiteral("ラップファイル保存"),
                             QStringLiteral("ラップファイル (*.lxm)|*.lxm|Results|*.xml")),
              u"");
}

TEST_F(QtFileDialogTest, SaveNamesFollowTheChosenFilter)
{
    // The lap file of the last export must not be taken for the new result list.
    QFile lapFile(m_dir.filePath(QStringLiteral("20261212.lxm")));
    ASSERT_TRUE(lapFile.open(QIODevice::WriteOnly));
    lapFile.close();
    const QString filter = QStringLiteral("ラップファイル (*.lxm)|*.lxm|IOF XML 3.0 (*.xml)|*.xml|"
                                          "Results page (*.html)|*.html");
    QtFileDialog chooser;
    // A name without a suffix is shown with the first filter's suffix, .lxm.
    chooser.setFileName(QStringLiteral("20261212"));
    chooser.setDirectory(m_dir.path());
    whenDialogShows([this](QFileDialog& dialog) {
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(typed && filters);
        EXPECT_EQ(dialog.directory().absolutePath(), QDir(m_dir.path()).absolutePath());
        EXPECT_EQ(typed->text(), u"20261212.lxm");
        // Moving to the second filter changes the typed name's suffix to match it.
        QTest::keyClick(filters, Qt::Key_Down); // the operator picks IOF XML
        EXPECT_EQ(typed->text(), u"20261212.xml");
        // accept is reached by name through the meta-object, which ignores QFileDialog's protected
        // access.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::SaveWithOverwritePrompt,
                             QStringLiteral("ラップファイル保存"), filter),
              m_dir.filePath(QStringLiteral("20261212.xml")));
    // The second filter, IOF XML, gives index 2.
    EXPECT_EQ(chooser.filterIndex(), 2);

    // A name typed without a suffix gets the chosen filter's.
    whenDialogShows([](QFileDialog& dialog) {
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(typed && filters);
        // Key_End picks the last filter, the results page.
        QTest::keyClick(filters, Qt::Key_End);
        typed->setText(QStringLiteral("final"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::SaveWithOverwritePrompt,
                             QStringLiteral("ラップファイル保存"), filter),
              m_dir.filePath(QStringLiteral("final.html")));
    EXPECT_EQ(chooser.filterIndex(), 3);

    // So it does with the first filter, left as the dialog opens.
    whenDialogShows([](QFileDialog& dialog) {
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(typed);
        typed->setText(QStringLiteral("plain"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::SaveWithOverwritePrompt,
                             QStringLiteral("ラップファイル保存"), filter),
              m_dir.filePath(QStringLiteral("plain.lxm")));
    // The index is 1 again although the previous call ended on 3, because the dialog opens on the
    // first filter.
    EXPECT_EQ(chooser.filterIndex(), 1);
}

TEST_F(QtFileDialogTest, ANameTypedWithAnotherKindsSuffixIsSavedAsThatKind)
{
    ProgramState state;
    // DataFolder ends in a slash.
    state.DataFolder = m_dir.path() + u'/';
    QtFileDialog chooser;
    whenDialogShows([](QFileDialog& dialog) {
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* filters = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(typed && filters);
        QTest::keyClick(filters, Qt::Key_Down); // IOF XML
        // The IOF XML filter is selected, but the name is typed with the lap file suffix.
        typed->setText(QStringLiteral("20261214.lxm"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const QString saved =
        exportLapFile(defaultLapComponents(), state, chooser, QStringLiteral("Vantrell Ver.1.07"),
                      toDateTimeValue(QDateTime(QDate(2026, 12, 14), QTime(12, 0))));
    // The typed .lxm survives, rather than being replaced by the selected filter's .xml.
    ASSERT_EQ(saved, m_dir.filePath(QStringLiteral("20261214.lxm")));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The content parses as a lap file and holds no IOF ResultList, so the suffix, not the
    // selected filter, chose the format.
    EXPECT_TRUE(readLapFile(written).has_value()) << written.left(200).toStdString();
    EXPECT_FALSE(written.contains("<ResultList"));
}

TEST(FileDialogNames, CompletedForTheChosenFilter)
{
    const QStringList filters{QStringLiteral("Lap file (*.lxm)"), QStringLiteral("IOF (*.xml)"),
                              QStringLiteral("Folder (Ecard.txt)")};
    struct Case
    {
        QString name;
        int filter;
        QString completed;
    };
    // A missing suffix is added. Another filter's suffix is replaced (.lxm becomes .xml). A dot in
    // a directory name is not a suffix. A suffix no filter lists (.txt) is kept. A filter naming a
    // fixed file leaves that name alone. A leading-dot name still gets a suffix. An empty name
    // stays empty.
    const Case cases[] = {
        {QStringLiteral("20261212"), 1, QStringLiteral("20261212.lxm")},
        {QStringLiteral("/srv/a/20261212.lxm"), 2, QStringLiteral("/srv/a/20261212.xml")},
        {QStringLiteral("/srv/a.b/run"), 2, QStringLiteral("/srv/a.b/run.xml")},
        {QStringLiteral("notes.txt"), 1, QStringLiteral("notes.txt")}, // another kind's name stays
        {QStringLiteral("Ecard.txt"), 3, QStringLiteral("Ecard.txt")},
        {QStringLiteral(".hidden"), 1, QStringLiteral(".hidden.lxm")},
        {QString(), 1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameForFilter(c.name, filters, c.filter), c.completed) << c.name.toStdString();
}

TEST_F(QtFileDialogTest, OpenReportsTheChosenFilter)
{
    QtFileDialog chooser;
    whenDialogShows([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        // The dialog's label for "Card  log|*.txt" has its spaces normalised and the pattern
        // appended in parentheses.
        dialog.selectNameFilter(QStringLiteral("Card log (*.txt)"));
        dialog.selectFile(m_ecard);
        static_cast<QDialog&>(dialog).accept(); // accept() is protected in QFileDialog
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::Open, QStringLiteral("Open"),
                             QStringLiteral("Lap file|*.lxm|Card  log|*.txt")),
              m_ecard);
    // The second filter in the string gives index 2.
    EXPECT_EQ(chooser.filterIndex(), 2);
}

} // namespace
