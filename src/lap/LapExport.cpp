/*
 * Fills a lap component from the program state and saves it through the component's own file
 * services. exportLapFile creates the component from the registry; fillLapComponent then writes
 * the header and each class, numbered from 1 in list order, with its runners' leg times. Next the
 * save dialog offers the component's filter, and the chosen kind goes to FileSaveMode and
 * SaveLapFile. Whether the component is 2.1 or newer is decided once, from its version, and
 * governs whether ecard, read date, metadata, courses and the full filter are sent.
 */
#include "lap/LapExport.h"

#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/TextNumber.h"
#include "storage/FileDialog.h"

#include <QCoreApplication>

namespace vantrell {

namespace {

// Passed as an int, because the component tells this marker from a time by the variant's type.
constexpr qint32 LegWithoutTime = -2;

bool atLeast21(LapComponent& component)
{
    // Compared in single precision, as the component reports a float.
    const float version = float(leadingNumber(component.Version(false).toString()));
    // Converting to float first lets a reported 2.1 compare equal to 2.1f instead of differing in
    // its last bits.
    return version >= 2.1f;
}

void addRunner(LapClassObject& lapClass, const clsRunnerData& runner, bool v21)
{
    LapRunnerObject& lap = lapClass.AddLap();
    lap.setRunnerName(runner.RunnerName());
    lap.setClubName(runner.ClubName());
    // Both the ID and, for 2.1, the ecard carry the ecard number.
    lap.setID(runner.EcardNo());
    lap.setResult(runner.Result());
    lap.setRank(runner.Rank());
    lap.setStartTime(runner.TagData()->ActivateTime);
    if (v21) {
        lap.setEcard(runner.EcardNo());
        lap.setReadDate(wholeDays(runner.TagData()->ReadTime));
    }

    const clsPenaChecker& check = *runner.PenaChecker();
    DateTimeValue previous = 0;
    // A leg's time is its punch minus the last recorded punch; a missing punch (0) leaves previous
    // unchanged, so the next leg spans both. Punches at 0.010, 0 and 0.030 days give 0.010, no
    // time, 0.020.
    for (int leg = 1; leg <= check.LegCount(); ++leg) {
        const DateTimeValue at = check.UnitTime(leg);
        if (at != 0) {
            lap.setLap(leg, at - previous);
            previous = at;
        } else {
            lap.setLap(leg, LegWithoutTime);
        }
    }
}

} // namespace

bool fillLapHeader(LapComponent& component, const QString& caption, DateTimeValue now)
{
    // Returned so that callers need not ask for the version again.
    const bool v21 = atLeast21(component);
    LapEventDataObject& event = component.EventData();
    event.EventDate().setValue(wholeDays(now));
    event.setEventName(QStringLiteral("Vantrell output"));
    if (v21) {
        component.MetaData().setCreateApplication(caption);
        component.MetaData().setCreateDate(now);
    }
    return v21;
}

void fillLapClass(LapComponent& component, const clsClassData& classData, qint32 number, bool v21)
{
    // MaxIndex counts the finish as well: a MaxIndex of 5 gives 4 controls.
    const qint32 controls = classData.MaxIndex() - 1; // without the finish
    LapClassObject& lapClass = component.AddClass(classData.ClassName);
    lapClass.setControlCount(controls);
    lapClass.setCourseNum(number);
    if (v21) {
        // Each class gets its own course under the class's number, even where two classes share
        // the same controls.
        LapCourseObject& course = component.AddCourse(number);
        course.setControlCount(controls);
        for (int i = 1; i <= controls; ++i)
            course.setControlNum(i, classData.UnitNo(i));
    }
    const auto& set = classData.ResultSet();
    // The result set is indexed from 1.
    for (qsizetype i = 1; i <= set->Count(); ++i)
        addRunner(lapClass, *set->Item(i), v21);
}

bool fillLapComponent(LapComponent& component, const ProgramState& state, const QString& caption,
                      DateTimeValue now)
{
    const bool v21 = fillLapHeader(component, caption, now);
    qint32 number = 0;
    for (const auto& classData : state.Classes.items())
        fillLapClass(component, *classData, ++number, v21);
    return v21;
}

QString exportLapFile(const LapComponentRegistry& components, const ProgramState& state,
                      FileDialog& dialog, const QString& caption, DateTimeValue now)
{
    const auto component = components.create(LapComponentName);
    // The registry yields nothing when no factory is registered under the name.
    if (!component)
        throw LapComponentError(
            QCoreApplication::translate("LapExport", "ラップ解析コンポーネント %1 を作成できません")
                .arg(LapComponentName));

    const bool v21 = fillLapComponent(*component, state, caption, now);
    dialog.setFileName(formatYyyymmdd(now));
    dialog.setDirectory(state.DataFolder);
    const QString filter =
        v21 ? component->FileControl().FileSaveFilter()
            : QCoreApplication::translate("LapExport", "ラップファイル (*.lxm)|*.lxm");
    QString path =
        ShowFileDialog(dialog, FileDialogMode::SaveWithOverwritePrompt,
                       QCoreApplication::translate("LapExport", "ラップファイル保存"), filter);
    // A cancelled dialog returns an empty path; nothing is saved and the filled component is
    // dropped.
    if (path.isEmpty())
        return {};
    // A name typed with another kind's suffix is that kind: a lap file never
    // holds a result list because the filter was left on another kind.
    int kind = dialog.filterIndex();
    // With the short filter of an older component there is only one entry, so the kind is always 1
    // there.
    if (const int named = filterIndexOfName(path, nameFiltersFromFilter(filter)); named > 0)
        kind = named;
    // Throws for a kind the component has no save mode for.
    const QVariant mode = component->FileControl().FileSaveMode(qint16(kind));
    component->FileControl().SaveLapFile(path, mode);
    return path;
}

} // namespace vantrell
