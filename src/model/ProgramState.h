#pragma once

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsFile.h"
#include "model/clsRunnerData.h"
#include "model/KeyedCollection.h"

#include <QList>

#include <memory>
#include <optional>

namespace vantrell {

using CardLogCollection = KeyedCollection<std::shared_ptr<clsEcardTagData>>;
using ClassCollection = KeyedCollection<std::shared_ptr<clsClassData>>;

// The program-wide state: the data folder and everything loaded from it.
// One object, owned by the application and handed to what needs it; each
// folder load replaces the collections wholesale.
struct ProgramState
{
    // Ends in a path separator; empty until a folder is taken into use.
    QString DataFolder;
    NameIndexCollection NameIndex;
    // Loaded name databases in load order ("Name.txt" is never among them).
    QList<std::shared_ptr<clsFile>> NameFiles;
    // Runner records in reading order.
    QList<std::shared_ptr<clsRunnerData>> Runners;
    // Keyed by class name without regard to letter case, in file order.
    ClassCollection Classes{Qt::CaseInsensitive};
    // Cards keyed by their log line; absent until the first folder load.
    std::optional<CardLogCollection> CardLog;
};

} // namespace vantrell
