#pragma once

#include "model/ProgramState.h"
#include "storage/LoadReport.h"

#include <QDateTime>
#include <QStringList>

namespace vantrell {

// "Class.txt" of the data folder: one class a line, its name, then the
// control codes of its course, comma-separated, the first of them 0 (the
// start), the last the finish. Read and written here only.
inline const QString ClassFileName = QStringLiteral("Class.txt");

// Adds the classes of the lines of a "Class.txt" already read.
void loadClassLines(ProgramState& state, const QString& path, const QStringList& lines,
                    LoadReport& report);

// One line of "Class.txt": the class, or nothing (with the reason) when the
// line cannot be used; doubts about a usable line are in `problem` too.
std::shared_ptr<clsClassData> parseClassLine(const QString& line, QString* problem);

// One line as written: the name, then the codes as given ("0,31,45,100").
QString classFileLine(const QString& name, const QString& codes);

// What a new class list changed, by class name.
struct ClassChanges
{
    QStringList added;
    QStringList changed; // another course
    QStringList removed;

    bool isEmpty() const { return added.isEmpty() && changed.isEmpty() && removed.isEmpty(); }
};

// What the class list of a "Class.txt" text would change in `before`.
ClassChanges classChanges(const ClassCollection& before, const QString& text);

// Replaces the classes with those of the text of a "Class.txt" and files
// every runner again.
ClassChanges replaceClasses(ProgramState& state, const QString& text, LoadReport& report);

// Writes "Class.txt" of the data folder whole, through a new file that then
// replaces the old one, so a crash or a full disk never leaves half a class
// list behind. A valid `modified` becomes the file's time.
bool writeClassFile(const QString& dataFolder, const QByteArray& bytes, const QDateTime& modified,
                    QString* error);

} // namespace vantrell
