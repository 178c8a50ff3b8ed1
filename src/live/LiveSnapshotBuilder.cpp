/*
 * Collects what changed between snapshots and rebuilds only that in build(). setEventName, markAll
 * and cardFiled only mark work: a flag for everything, a flag for the latest readouts, and a set
 * of case-folded class names. build() consumes the marks, reusing the previous snapshot's
 * LiveClass for every unmarked class, then clears them. Case folding lets a card's class name
 * match the class collection's names regardless of letter case.
 */
#include "live/LiveSnapshotBuilder.h"

#include "model/clsClassData.h"
#include "model/clsRunnerData.h"

#include <QHash>
#include <QTime>

namespace vantrell {

void LiveSnapshotBuilder::setEventName(const QString& name)
{
    // An unchanged name marks nothing, so it causes no rebuild.
    if (name == m_eventName)
        return;
    m_eventName = name;
    m_all = true; // every page shows it
}

void LiveSnapshotBuilder::markAll()
{
    m_all = true;
}

void LiveSnapshotBuilder::cardFiled(const clsRunnerData& runner)
{
    m_latestChanged = true;
    // A card without a class name changes only the latest readouts.
    if (const QString name = runner.ClassName(); !name.isEmpty())
        m_classes.insert(name.toCaseFolded());
}

std::shared_ptr<const LiveSnapshot> LiveSnapshotBuilder::build()
{
    // Nothing pending returns the same pointer, so the serial does not advance.
    if (!pending())
        return m_snapshot;
    auto next = std::make_shared<LiveSnapshot>();
    next->eventName = m_eventName;
    next->serial = m_snapshot->serial + 1;
    next->updated = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    next->classes.reserve(m_state.Classes.Count());
    QHash<QString, std::shared_ptr<const LiveClass>> unchanged;
    // With m_all set, nothing is reused and every class is measured again.
    if (!m_all) {
        for (const auto& liveClass : m_snapshot->classes) {
            if (const QString key = liveClass->name.toCaseFolded(); !m_classes.contains(key))
                unchanged.insert(key, liveClass);
        }
    }
    // Class order follows the program state, so a class that is gone drops out and a new class is
    // built.
    m_state.Classes.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        const auto kept = unchanged.constFind(classData->ClassName.toCaseFolded());
        next->classes.append(kept != unchanged.cend()
                                 ? *kept
                                 : buildLiveClass(*classData, next->serial, next->updated));
    });
    const auto& runners = m_state.Runners;
    // Runners are walked from the end, newest first, until LatestCount are taken.
    for (qsizetype i = runners.size() - 1; i >= 0 && next->latest.size() < LatestCount; --i)
        next->latest.append(buildLiveReadout(*runners[i]));
    m_snapshot = std::move(next);
    // Marks are cleared only after the new snapshot is stored.
    m_all = false;
    m_latestChanged = false;
    m_classes.clear();
    return m_snapshot;
}

} // namespace vantrell
