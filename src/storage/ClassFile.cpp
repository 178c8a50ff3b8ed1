/*
 * Reads and writes the class list. Each line is split by CclsSplit into a name and control codes,
 * parsed into a clsClassData and added to the state's case-insensitive class collection. Unusable
 * lines are skipped and doubtful ones noted in the load report. classChanges parses a text into a
 * throwaway state and compares it with the current classes by name and course pattern.
 * replaceClasses swaps the new classes in and calls RebuildResults. writeClassFile saves bytes
 * through QSaveFile and then sets the file time.
 */
#include "storage/ClassFile.h"

#include "model/CclsSplit.h"
#include "model/clsClassData.h"
#include "model/RunnerFiling.h"
#include "model/TextNumber.h"
#include "model/TextRoutines.h"
#include "storage/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vantrell {

namespace {

// The codes a reading unit can punch: one byte.
constexpr qint32 HighestCode = 255;

bool isControlCode(QStringView field)
{
    const QStringView code = trimSpaces(field);
    // One to three decimal digits after trimming, at most 255: "031" passes, while "256", "-1" and
    // "1a" do not.
    return !code.isEmpty() && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
           code.toInt() <= HighestCode;
}

bool sameCourse(const clsClassData& a, const clsClassData& b)
{
    // Two classes share a course when their Pattern sequences are equal element for element; names
    // play no part here.
    return std::ranges::equal(a.Pattern(), b.Pattern());
}

} // namespace

namespace {

ClassChanges changesBetween(const ClassCollection& before, const ClassCollection& after)
{
    ClassChanges changes;
    // A name in both lists counts as changed only if its pattern differs; the second pass finds
    // names only `before` has.
    after.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        const auto* was = before.Find(classData->ClassName);
        if (!was)
            changes.added.append(classData->ClassName);
        else if (!sameCourse(**was, *classData))
            changes.changed.append(classData->ClassName);
    });
    before.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        if (!after.Find(classData->ClassName))
            changes.removed.append(classData->ClassName);
    });
    return changes;
}

} // namespace

void loadClassLines(ProgramState& state, const QString& path, const QStringList& lines,
                    LoadReport& report)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (trimSpaces(lines[i]).isEmpty())
            continue;
        QString problem;
        auto classData = parseClassLine(lines[i], &problem);
        if (!classData) {
            report.warn(path, int(i + 1), problem);
            continue;
        }
        if (!state.Classes.Add(classData->ClassName, classData)) {
            report.warn(path, int(i + 1),
                        LoadText::tr("クラス %1 はすでにあります。この行は読み飛ばしました")
                            .arg(classData->ClassName));
            continue;
        }
        // Doubts about a class are reported only after it was added, so a duplicate line shows
        // just the duplicate warning.
        if (!problem.isEmpty())
            report.warn(path, int(i + 1), problem);
    }
}

std::shared_ptr<clsClassData> parseClassLine(const QString& line, QString* problem)
{
    CclsSplit fields;
    fields.setExpression(line);
    // Bound is the last field index, with the name at 0 and the start at 1: "M21,0,31,45,100" has
    // Bound 4, so controls is 3 (31, 45 and the finish 100).
    const int controls = fields.Bound() - 1;
    if (controls > clsClassData::LastPosition) {
        *problem = LoadText::tr("コントロールが %1 個あり、%2 個を超えています。"
                                "このクラスは読み飛ばしました")
                       .arg(controls)
                       .arg(clsClassData::LastPosition);
        return nullptr;
    }
    auto classData = std::make_shared<clsClassData>();
    classData->ClassName = fields.Value(0);
    // A nameless class would take runners no list can show.
    if (trimSpaces(classData->ClassName).isEmpty()) {
        *problem = LoadText::tr("クラス名がありません。この行は読み飛ばしました");
        return nullptr;
    }
    // Lines are read as they always were; what may not be meant is listed.
    QStringList doubts;
    if (fields.Bound() == 0)
        doubts.append(
            LoadText::tr("カンマがありません。行全体をコントロールのないクラス名として読みました"));
    // Field j fills position j - 1; field 1, the start, is never read.
    for (int j = 2; j <= fields.Bound(); ++j) {
        const QString field = fields.Value(j);
        const auto code = textToInt32(field);
        // A field that is no int32 number is stored as 0; a number that is not a plain code up to
        // 255, such as "300", is kept with a doubt noted.
        if (!code)
            doubts.append(
                LoadText::tr("コントロールコード %1 は範囲外です。0 としました").arg(field));
        else if (!isControlCode(field))
            doubts.append(
                LoadText::tr("コントロール %1 の「%2」は 0 から %3 のコードではありません。"
                             "%4 と読みました")
                    .arg(j - 1)
                    .arg(field)
                    .arg(HighestCode)
                    .arg(*code));
        classData->SetUnitNo(j - 1, code.value_or(0));
    }
    *problem = doubts.join(QStringLiteral("; "));
    return classData;
}

QString classFileLine(const QString& name, const QString& codes)
{
    return name + u',' + codes + QStringLiteral("\r\n");
}

ClassChanges classChanges(const ClassCollection& before, const QString& text)
{
    ProgramState parsed;
    LoadReport ignored; // the import lists its own notes
    // Parse warnings are dropped here; only the class differences are returned.
    loadClassLines(parsed, ClassFileName, splitTextLines(text, false), ignored);
    return changesBetween(before, parsed.Classes);
}

ClassChanges replaceClasses(ProgramState& state, const QString& text, LoadReport& report)
{
    // The old list is moved out first, so loading starts from an empty collection and the old one
    // survives only for the comparison.
    ClassCollection old = std::move(state.Classes);
    state.Classes = ClassCollection(Qt::CaseInsensitive);
    loadClassLines(state, state.DataFolder + ClassFileName, splitTextLines(text, false), report);
    RebuildResults(state);
    return changesBetween(old, state.Classes);
}

bool writeClassFile(const QString& dataFolder, const QByteArray& bytes, const QDateTime& modified,
                    QString* error)
{
    QSaveFile file(dataFolder + ClassFileName);
    // The file counts as written only when open, the full write and commit all succeed; otherwise
    // the error is returned and false.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    // The time is set by reopening the committed file; if that fails, the result is still true.
    if (modified.isValid()) {
        QFile written(dataFolder + ClassFileName);
        // Only the comparison of versions needs it; the list is saved already.
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

} // namespace vantrell
