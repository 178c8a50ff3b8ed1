#pragma once

#include "lap/BuiltInLapComponent.h"
#include "model/ProgramState.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vantrell {

// The results for the published files, taken as the lap export takes them
// but a few classes at a time, so that a large event never holds the window
// thread for long. The classes are those of the moment it starts.
class StepwiseLapDocument
{
public:
    StepwiseLapDocument(const ProgramState& state, const QString& caption, DateTimeValue now,
                        QString eventName);

    // Takes classes until the budget is spent (at least one); true once
    // every class is in.
    bool step(std::chrono::microseconds budget);
    // The whole document; only once step() said so.
    std::shared_ptr<const LapDocument> document() const;

private:
    BuiltInLapComponent m_component;
    std::vector<std::shared_ptr<clsClassData>> m_classes;
    size_t m_next = 0;
    bool m_v21 = false;
    QString m_eventName;
};

} // namespace vantrell
