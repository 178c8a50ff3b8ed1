/*
 * Builds the published results document class by class across several calls. The constructor
 * snapshots the class list and fills the header once. step() adds classes within a time budget,
 * and document() copies the finished result with the event's name set.
 */
#include "live/StepwiseLapDocument.h"

#include "lap/LapExport.h"

namespace vantrell {

StepwiseLapDocument::StepwiseLapDocument(const ProgramState& state, const QString& caption,
                                         DateTimeValue now, QString eventName)
    : m_classes(state.Classes.items()), m_eventName(std::move(eventName))
{
    // The header's answer is passed to every fillLapClass call.
    m_v21 = fillLapHeader(m_component, caption, now);
}

bool StepwiseLapDocument::step(std::chrono::microseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    // The do-while adds one class even with a zero budget, so each call makes progress.
    do {
        if (m_next == m_classes.size())
            return true;
        // Classes are numbered from 1 in snapshot order.
        fillLapClass(m_component, *m_classes[m_next], qint32(m_next + 1), m_v21);
        ++m_next;
    } while (std::chrono::steady_clock::now() < end);
    return m_next == m_classes.size();
}

std::shared_ptr<const LapDocument> StepwiseLapDocument::document() const
{
    auto document = std::make_shared<LapDocument>(m_component.document());
    // The files are for the public: the event's own name, not the export's.
    document->eventName = m_eventName;
    return document;
}

} // namespace vantrell
