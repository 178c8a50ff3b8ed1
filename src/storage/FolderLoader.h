#pragma once

#include "model/ProgramState.h"
#include "storage/LoadReport.h"

namespace vantrell {

inline const QString ClassFileName = QStringLiteral("Class.txt");

// Takes the data folder into use: replaces everything loaded before, then
// loads the name databases (from the data folder, else from the program's
// folder), "Name.txt", the card log "Ecard.txt" (one runner per distinct,
// valid card line) and the classes of "Class.txt", and files every runner.
// Missing files are skipped; lines and files that cannot be used are
// reported, never thrown. Nothing is written.
LoadReport loadDataFolder(ProgramState& state, const QString& dataFolder,
                          const QString& programFolder);

// Adds the classes of the lines of a "Class.txt" already read.
void loadClassLines(ProgramState& state, const QString& path, const QStringList& lines,
                    LoadReport& report);

// One line of "Class.txt": the class, or nothing (with the reason) when the
// line cannot be used.
std::shared_ptr<clsClassData> parseClassLine(const QString& line, QString* problem);

} // namespace vantrell
