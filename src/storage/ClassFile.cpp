#include "storage/ClassFile.h"

#include "model/ClassChooser.h"
#include "model/clsClassData.h"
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

ClassChanges replaceClasses(ProgramState& state, const QString& text, LoadReport& report)
{
    ClassCollection old = std::move(state.Classes);
    state.Classes = ClassCollection(Qt::CaseInsensitive);
    loadClassLines(state, state.DataFolder + ClassFileName, splitTextLines(text, false), report);
    RebuildResults(state);

    ClassChanges changes;
    state.Classes.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        const auto* before = old.Find(classData->ClassName);
        if (!before)
            changes.added.append(classData->ClassName);
        else if (!sameCourse(**before, *classData))
            changes.changed.append(classData->ClassName);
    });
    old.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        if (!state.Classes.Find(classData->ClassName))
            changes.removed.append(classData->ClassName);
    });
    return changes;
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
