#pragma once

#include "model/ClassChooser.h"
#include "model/ProgramState.h"

#include <QSet>

#include <vector>

namespace vantrell {

// Filing puts every runner into the result set of the class its card fits
// best and keeps each set ranked: a set is ranked whenever its runners or
// their reference marks change, never when it is only shown.

// Re-files every runner: drops all result sets, chooses each runner's class
// and ranks every class. The classes are chosen on every core.
void RebuildResults(ProgramState& state);

// Files every runner with the choice made for it (choices[i] for runner i,
// from a chooser of the present classes): drops all result sets, fills each
// in runner order and ranks every class.
void fileRunners(ProgramState& state, std::vector<ClassChooser::Choice> choices);

// Appends a new runner, files it and ranks its class.
void AddRunner(ProgramState& state, const std::shared_ptr<clsRunnerData>& runner);

// Ranks every class again: a name's reference mark changed.
void rankAllClasses(ProgramState& state);

// The card numbers of the filed runners.
QSet<qint32> filedCardNumbers(const ProgramState& state);

} // namespace vantrell
