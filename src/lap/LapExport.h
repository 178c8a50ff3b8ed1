#pragma once

#include "lap/LapComponent.h"
#include "model/ProgramState.h"

namespace vantrell {

class FileDialog;

// Hands the classes, courses and every ranked runner's laps to a lap
// component: version check, event header, metadata (from version 2.1), and
// per class its course and runners with one lap per leg (-2 for a leg
// without a time). True when the component is version 2.1 or later.
bool fillLapComponent(LapComponent& component, const ProgramState& state, const QString& caption,
                      DateTimeValue now);
// The same in steps, so that a large event need not be taken in one go: the
// header (true from version 2.1), then each class with its number from 1.
bool fillLapHeader(LapComponent& component, const QString& caption, DateTimeValue now);
void fillLapClass(LapComponent& component, const clsClassData& classData, qint32 number, bool v21);

// The lap file export: creates the component, fills it, asks for the file
// and lets the component save it. The saved path, or empty text when the
// dialog was cancelled. Throws LapComponentError when the component cannot
// be created or fails.
QString exportLapFile(const LapComponentRegistry& components, const ProgramState& state,
                      FileDialog& dialog, const QString& caption, DateTimeValue now);

} // namespace vantrell
