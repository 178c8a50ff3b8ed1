#pragma once

#include "live/LiveSnapshot.h"
#include "model/ProgramState.h"

#include <QSet>

namespace vantrell {

// Keeps the results server's snapshot in step with the program state. Work
// is marked as cards arrive and done in one go by build(): only the classes
// that changed are measured again; the others are shared with the last
// snapshot.
class LiveSnapshotBuilder
{
public:
    static constexpr int LatestCount = 10;

    explicit LiveSnapshotBuilder(const ProgramState& state) : m_state(state) {}

    void setEventName(const QString& name);
    // After a folder load, a class edit or a name correction.
    void markAll();
    // A card was filed: its class and the latest readouts change. The
    // latest readouts are the last runners filed, in reading order.
    void cardFiled(const clsRunnerData& runner);
    bool pending() const { return m_all || !m_classes.isEmpty() || m_latestChanged; }

    // The current snapshot, rebuilt first if anything changed.
    std::shared_ptr<const LiveSnapshot> build();

private:
    const ProgramState& m_state;
    QString m_eventName;
    bool m_all = true;
    bool m_latestChanged = false;
    QSet<QString> m_classes; // by name, folded, as the class collection finds them
    std::shared_ptr<const LiveSnapshot> m_snapshot = std::make_shared<LiveSnapshot>();
};

} // namespace vantrell
