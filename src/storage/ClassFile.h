#pragma once

#include "model/ProgramState.h"
#include "storage/LoadReport.h"

#include <QDateTime>
#include <QStringList>

namespace vantrell {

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
