#pragma once

#include "desk/CardArrival.h"
#include "live/LiveServer.h"
#include "live/LiveSettings.h"
#include "live/LiveSnapshotBuilder.h"
#include "live/ResultPublisher.h"
#include "live/StepwiseLapDocument.h"
#include "model/ProgramState.h"

#include <QObject>

#include <optional>

class QTimer;

namespace vantrell {

// Live results at the arena: the results server and the timed publishing of
// result files. Both only ever get copies of the results; a card is handled
// before either hears of it.
class LiveService : public QObject
{
    Q_OBJECT

public:
    // Snapshots follow the results at most this often.
    static constexpr int RebuildDelayMs = 100;
    // What taking the results for the files may hold up a card, per turn.
    static constexpr std::chrono::microseconds TakeBudget{4000};

    // A port given here serves on it whatever the settings say.
    LiveService(const ProgramState& state, std::optional<quint16> servePort,
                QObject* parent = nullptr);
    ~LiveService() override;

    const LiveSettings& settings() const { return m_settings; }
    // New settings, which now say what to serve.
    void setSettings(const LiveSettings& settings);

    // A folder was loaded, or names or classes were edited.
    void resultsChanged();
    void cardsHandled(const QList<CardArrival>& arrivals);

    const LiveServer& server() const { return m_server; }
    // The address to show; empty while not serving.
    const QString& address() const { return m_address; }
    // Why the results are not served or published, one line each; none
    // while all is well.
    QStringList problems() const;

Q_SIGNALS:
    // The address or the problems changed.
    void changed();

private:
    void applySettings();
    void scheduleRebuild();
    void rebuild();
    void publishFiles();
    void takeResultsForFiles();
    QString eventName() const;

    const ProgramState& m_state;
    LiveSettings m_settings;
    std::optional<quint16> m_servePort;
    LiveSnapshotBuilder m_builder;
    LiveServer m_server;
    ResultPublisher m_publisher;
    QTimer* m_rebuildTimer = nullptr;
    QTimer* m_publishTimer = nullptr;
    // The results being taken for the files, a few classes per turn.
    std::unique_ptr<StepwiseLapDocument> m_taking;
    QTimer* m_takeTimer = nullptr;
    bool m_unpublished = true;
    QString m_address;
    QString m_serverProblem;
    QString m_publishProblem;
};

} // namespace vantrell
