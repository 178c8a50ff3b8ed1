/*
 * Checks how bar-separated filter strings become Qt name filters, and what ShowFileDialog returns
 * from a scripted dialog that hands out queued answers in call order and records each request it
 * was shown.
 */
#include "storage/FileDialog.h"
#include "support/ScriptedFileDialog.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::ScriptedFileDialog;

namespace {

TEST(FileDialog, TurnsBarFiltersIntoNameFilters)
{
    EXPECT_EQ(nameFiltersFromFilter(QStringLiteral("ラップファイル (*.lxm)|*.lxm")),
              QStringList{QStringLiteral("ラップファイル (*.lxm)")});
    EXPECT_EQ(nameFiltersFromFilter(QStringLiteral("データフォルダ選択  (Ecard.txt)|Ecard.txt")),
              QStringList{QStringLiteral("データフォルダ選択  (Ecard.txt)")});
    EXPECT_EQ(
        nameFiltersFromFilter(QStringLiteral("Lap file|*.lxm|Results|*.xml;*.XML")),
        (QStringList{QStringLiteral("Lap file (*.lxm)"), QStringLiteral("Results (*.xml *.XML)")}));
    EXPECT_TRUE(nameFiltersFromFilter(QString()).isEmpty());
}

TEST(FileDialog, ReturnsTheChosenPathOrEmptyWhenCancelled)
{
    ScriptedFileDialog dialog;
    dialog.setFileName(QStringLiteral("20061206"));
    // The first answer accepts a path with filter index 1; the empty second answer stands for a
    // cancel, which ShowFileDialog passes on as an empty string.
    dialog.answer(QStringLiteral("/srv/race/20061206.lxm"), 1);
    dialog.answer(QString());

    const QString title = QStringLiteral("ラップファイル保存");
    const QString filter = QStringLiteral("ラップファイル (*.lxm)|*.lxm");
    EXPECT_EQ(ShowFileDialog(dialog, FileDialogMode::SaveWithOverwritePrompt, title, filter),
              u"/srv/race/20061206.lxm");
    EXPECT_EQ(dialog.filterIndex(), 1);
    EXPECT_EQ(ShowFileDialog(dialog, FileDialogMode::Save, title, filter), u"");

    ASSERT_EQ(dialog.requests().size(), 2);
    EXPECT_EQ(dialog.requests()[0].mode, FileDialogMode::SaveWithOverwritePrompt);
    EXPECT_EQ(dialog.requests()[0].title, title);
    EXPECT_EQ(dialog.requests()[0].presetFileName, u"20061206");
    EXPECT_EQ(dialog.requests()[1].nameFilters,
              QStringList{QStringLiteral("ラップファイル (*.lxm)")});
}

} // namespace
