#include "live/LiveSnapshotBuilder.h"

#include "model/clsClassData.h"
#include "model/clsRunnerData.h"

#include <QHash>

#include <algorithm>

namespace vantrell {

void LiveSnapshotBuilder::setEventName(const QString& name)
{
    if (name == m_eventName)
        return;
    m_eventName = name;
    m_latestChanged = true;
}

void LiveSnapshotBuilder::markAll()
{
    m_all = true;
    // Runners of an earlier folder are no longer this event's.
    std::erase_if(m_latest, [this](const auto& runner) {
        return std::find(m_state.Runners.cbegin(), m_state.Runners.cend(), runner) ==
               m_state.Runners.cend();
    });
}

void LiveSnapshotBuilder::cardFiled(const std::shared_ptr<clsRunnerData>& runner)
{
    m_latest.push_front(runner);
    if (m_latest.size() > size_t(LatestCount))
        m_latest.pop_back();
    m_latestChanged = true;
    if (const QString name = runner->ClassName(); !name.isEmpty())
        m_classes.insert(name.toCaseFolded());
}

std::shared_ptr<const LiveSnapshot> LiveSnapshotBuilder::build()
{
    if (!pending())
        return m_snapshot;
    auto next = std::make_shared<LiveSnapshot>();
    next->eventName = m_eventName;
    next->serial = m_snapshot->serial + 1;
    next->classes.reserve(m_state.Classes.Count());
    QHash<QString, std::shared_ptr<const LiveClass>> unchanged;
    if (!m_all) {
        for (const auto& liveClass : m_snapshot->classes) {
            if (const QString key = liveClass->name.toCaseFolded(); !m_classes.contains(key))
                unchanged.insert(key, liveClass);
        }
    }
    m_state.Classes.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        const auto kept = unchanged.constFind(classData->ClassName.toCaseFolded());
        next->classes.append(kept != unchanged.cend() ? *kept : buildLiveClass(*classData));
    });
    for (const auto& runner : m_latest)
        next->latest.append(buildLiveReadout(*runner));
    m_snapshot = std::move(next);
    m_all = false;
    m_latestChanged = false;
    m_classes.clear();
    return m_snapshot;
}

} // namespace vantrell
