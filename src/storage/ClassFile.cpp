#include "storage/ClassFile.h"

#include "model/clsClassData.h"
#include "model/RunnerFiling.h"
#include "storage/FolderLoader.h"
#include "storage/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vantrell {

namespace {

bool sameCourse(const clsClassData& a, const clsClassData& b)
{
    return std::ranges::equal(a.Pattern(), b.Pattern());
}

} // namespace

namespace {

ClassChanges changesBetween(const ClassCollection& before, const ClassCollection& after)
{
    ClassChanges changes;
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

ClassChanges classChanges(const ClassCollection& before, const QString& text)
{
    ProgramState parsed;
    LoadReport ignored; // the import lists its own notes
    loadClassLines(parsed, ClassFileName, splitTextLines(text, false), ignored);
    return changesBetween(before, parsed.Classes);
}

ClassChanges replaceClasses(ProgramState& state, const QString& text, LoadReport& report)
{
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    if (modified.isValid()) {
        QFile written(dataFolder + ClassFileName);
        // Only the comparison of versions needs it; the list is saved already.
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return true;
}

} // namespace vantrell
