#include "ui/common/QtFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantrell;

namespace {

// Runs `inspect` on the chooser once it is up, then closes it.
void whenDialogShows(std::function<void(QFileDialog&)> inspect)
{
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
        QFile file(m_ecard);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    QString m_ecard = m_dir.filePath(QStringLiteral("Ecard.txt"));
};

TEST_F(QtFileDialogTest, FolderChoiceSavesWithoutAsking)
{
    QtFileDialog chooser;
    chooser.setFileName(m_ecard);
    whenDialogShows([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"データフォルダを選択してください");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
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
    EXPECT_EQ(chooser.filterIndex(), 1);
}

TEST_F(QtFileDialogTest, LapFileSaveAsksBeforeOverwriting)
{
    QtFileDialog chooser;
    whenDialogShows([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        dialog.reject();
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::SaveWithOverwritePrompt,
                             QStringLiteral("ラップファイル保存"),
                             QStringLiteral("ラップファイル (*.lxm)|*.lxm|Results|*.xml")),
              u"");
}

TEST_F(QtFileDialogTest, OpenReportsTheChosenFilter)
{
    QtFileDialog chooser;
    whenDialogShows([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.selectNameFilter(QStringLiteral("Card log (*.txt)"));
        dialog.selectFile(m_ecard);
        static_cast<QDialog&>(dialog).accept(); // accept() is protected in QFileDialog
    });
    EXPECT_EQ(ShowFileDialog(chooser, FileDialogMode::Open, QStringLiteral("Open"),
                             QStringLiteral("Lap file|*.lxm|Card  log|*.txt")),
              m_ecard);
    EXPECT_EQ(chooser.filterIndex(), 2);
}

} // namespace
