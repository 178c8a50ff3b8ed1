#pragma once

#include "model/ProgramState.h"
#include "storage/ClassFile.h"
#include "storage/LoadReport.h"

namespace vantrell {

// Takes the data folder into use: replaces everything loaded before, then
// loads the name databases (from the data folder, else from the program's
// folder), "Name.txt", the card log "Ecard.txt" (one runner per distinct,
// valid card line) and the classes of "Class.txt", and files every runner.
// Missing files are skipped; lines and files that cannot be used are
// reported, never thrown. Nothing is written.
LoadReport loadDataFolder(ProgramState& state, const QString& dataFolder,
                          const QString& programFolder);

} // namespace vantrell
