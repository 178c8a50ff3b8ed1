/*
 * Tests exportLapFile against a recording component that logs every property it is given and every
 * method called on it as one text line each, indented by depth. SetUp writes one class whose only
 * runner misses a control, plus a class with no runners. run() registers a factory under
 * LapComponentName that builds the recorder for a chosen version string, scripts the dialog's
 * answer with filter index 2, and returns the recorded calls. The tests compare the whole call
 * sequence for version 2.1, check what version 2.0 leaves out, and cover a cancelled dialog and a
 * registry with no component.
 */
#include "lap/LapExport.h"
#include "storage/FolderLoader.h"
#include "support/QtPrinters.h"
#include "support/RecordingLapComponent.h"
#include "support/ScriptedFileDialog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// A fixed export time, so the recorded dates and the preset file name stay the same from run to
// run.
const DateTimeValue Now = toDateTimeValue(QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5)));

// Course 31, 32, 33, 100; runner 812 misses 32 (times 300, -, 900, 1200 s).
class LapExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last code of each course is the finish and is not counted as a control. M21's
        // 31,32,33,100 gives ControlCount=3, and Empty's 45,46 gives ControlCount=1 with only 45
        // listed.
        m_data.write(QStringLiteral("Class.txt"), "M21,0,31,32,33,100\r\nEmpty,0,45,46\r\n");
        // Card 812 has no database row, so its name is shown as the bracketed card number. Its 250
        // at 00:21:00, read at 10:00:00, puts the start at 09:39:00. The laps come from 31 at 300
        // s, 33 at 900 s and 100 at 1200 s: 300 s, then -2 for the missed 32, then 900 − 300 = 600
        // s, then 1200 − 900 = 300 s.
        m_data.write(QStringLiteral("Ecard.txt"),
                     "26/12/12 10:00:00, Card No. (812), (2014,Week 3), 0, 00:00:00, 31, 00:05:00, "
                     "33, 00:15:00, 100, 00:20:00, 250, 00:21:00;\r\n");
        loadDataFolder(m_state, m_data.path(), m_data.path());
    }

    QStringList run(const QString& version, const QString& answer)
    {
        QStringList calls;
        // The factory captures calls by reference, so the recorder writes into this local list,
        // and the list is returned after exportLapFile has returned.
        LapComponentRegistry registry;
        registry.add(LapComponentName, [&] {
            return std::make_unique<test::RecordingLapComponent>(version, &calls);
        });
        // Every run answers with filter index 2, whatever filters the component offers.
        m_dialog.answer(answer, 2);
        // Keeps the returned path; it stays empty when the dialog is cancelled.
        m_saved =
            exportLapFile(registry, m_state, m_dialog, QStringLiteral("Vantrell Ver.1.07"), Now);
        return calls;
    }

    test::TempFolder m_data;
    ProgramState m_state;
    test::ScriptedFileDialog m_dialog;
    QString m_saved;
};

TEST_F(LapExportTest, Version21GetsMetadataCoursesAndCards)
{
    // Typed without a suffix: the chosen filter's is added.
    const QStringList calls = run(QStringLiteral("2.1"), QStringLiteral("/srv/laps"));
    // The event date is the export day at midnight, while the create date keeps the full export
    // time.
    const QStringList expected{
        QStringLiteral("Version(False)"),
        QStringLiteral("EventDate.Value=2026-12-12T00:00:00"),
        QStringLiteral("EventName=Vantrell output"),
        QStringLiteral("MetaData.CreateApplication=Vantrell Ver.1.07"),
        QStringLiteral("MetaData.CreateDate=2026-12-12T14:30:05"),
        QStringLiteral("AddClass(M21)"),
        QStringLiteral(" ControlCount=3"),
        QStringLiteral(" CourseNum=1"),
        QStringLiteral("AddCourse(1)"),
        QStringLiteral(" Course.ControlCount=3"),
        QStringLiteral(" Course.ControlNum(1)=31"),
        QStringLiteral(" Course.ControlNum(2)=32"),
        QStringLiteral(" Course.ControlNum(3)=33"),
        QStringLiteral(" AddLap"),
        QStringLiteral("  RunnerName=[812]"),
        QStringLiteral("  ClubName="),
        QStringLiteral("  ID=812"),
        QStringLiteral("  Result=P1"),
        QStringLiteral("  Rank="),
        QStringLiteral("  StartTime=09:39:00"),
        QStringLiteral("  Ecard=812"),
        QStringLiteral("  ReadDate=20261212"),
        QStringLiteral("  Lap(1)=300s"),
        QStringLiteral("  Lap(2)=-2"),
        QStringLiteral("  Lap(3)=600s"),
        QStringLiteral("  Lap(4)=300s"),
        QStringLiteral("AddClass(Empty)"), // a class without runners still comes
        QStringLiteral(" ControlCount=1"),
        QStringLiteral(" CourseNum=2"),
        QStringLiteral("AddCourse(2)"),
        QStringLiteral(" Course.ControlCount=1"),
        QStringLiteral(" Course.ControlNum(1)=45"),
        QStringLiteral("FileSaveFilter"),
        QStringLiteral("FileSaveMode(2)"),
        QStringLiteral("SaveLapFile(/srv/laps.xml,42)"),
    };
    // The whole list is compared, so order counts: metadata first, then each class with its course
    // and laps, and the save calls last.
    EXPECT_EQ(calls, expected);
    // The typed name had no suffix, and index 2 is the second of the two filters, so ".xml" is
    // appended.
    EXPECT_EQ(m_saved, u"/srv/laps.xml");
    ASSERT_EQ(m_dialog.requests().size(), 1);
    // The preset name is the export date as yyyymmdd, and the dialog opens in the data folder.
    EXPECT_EQ(m_dialog.requests()[0].mode, FileDialogMode::SaveWithOverwritePrompt);
    EXPECT_EQ(m_dialog.requests()[0].title, u"ラップファイル保存");
    EXPECT_EQ(m_dialog.requests()[0].presetFileName, u"20261212");
    EXPECT_EQ(m_dialog.requests()[0].directory, m_data.path());
    EXPECT_EQ(m_dialog.requests()[0].nameFilters,
              (QStringList{QStringLiteral("Laps (*.lxm)"), QStringLiteral("Other (*.xml)")}));
}

TEST_F(LapExportTest, Version20GetsNeitherMetadataNorCourses)
{
    // This time the answer already carries the ".lxm" suffix.
    const QStringList calls = run(QStringLiteral("2.0"), QStringLiteral("/srv/laps.lxm"));
    for (const QString& call : calls) {
        EXPECT_FALSE(call.contains(u"MetaData") || call.contains(u"Course.") ||
                     call.startsWith(u"AddCourse") || call.contains(u"Ecard=") ||
                     call == u"FileSaveFilter")
            << call.toStdString();
    }
    // Version 2.0 offers a single fixed filter, without asking the component through
    // FileSaveFilter.
    EXPECT_EQ(m_dialog.requests()[0].nameFilters,
              QStringList{QStringLiteral("ラップファイル (*.lxm)")});
    // The name's suffix is the one filter's, whatever index the dialog gave.
    EXPECT_EQ(calls.back(), u"SaveLapFile(/srv/laps.lxm,41)");
}

TEST_F(LapExportTest, CancelledDialogSavesNothing)
{
    // An empty answer stands for a cancelled dialog.
    const QStringList calls = run(QStringLiteral("2.1"), QString());
    EXPECT_TRUE(m_saved.isEmpty());
    // The component is filled before the dialog opens, so the laps are recorded even though
    // nothing is saved.
    EXPECT_TRUE(calls.contains(QStringLiteral(" AddLap")));
    for (const QString& call : calls)
        EXPECT_FALSE(call.startsWith(u"FileSaveMode") || call.startsWith(u"SaveLapFile"));
}

TEST_F(LapExportTest, MissingComponentIsAClearError)
{
    // An empty registry has no factory for LapComponentName.
    const LapComponentRegistry none;
    try {
        exportLapFile(none, m_state, m_dialog, QStringLiteral("Vantrell Ver.1.07"), Now);
        FAIL() << "no error";
    } catch (const LapComponentError& error) {
        EXPECT_TRUE(error.message().contains(LapComponentName));
    }
    // The error comes before any dialog is opened.
    EXPECT_TRUE(m_dialog.requests().isEmpty());
}

} // namespace
