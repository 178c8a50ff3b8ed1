#pragma once

#include "live/LiveServer.h"
#include "live/LiveSettings.h"
#include "live/LiveSnapshotBuilder.h"
#include "live/ResultPublisher.h"
#include "live/StepwiseLapDocument.h"
#include "model/ProgramState.h"

#include <QObject>

#include <optional>

class QLabel;
class QMenu;
class QTimer;
class QWidget;

namespace vantrell {

// The main window's live results: the results server with its address and
// QR code, the timed publishing of result files, and a warning bar when
// either cannot do its work. Both only ever get copies of the results; a
// card is handled before either hears of it.
class LiveResults : public QObject
{
    Q_OBJECT

public:
    // Snapshots follow the results at most this often.
    static constexpr int RebuildDelayMs = 100;
    // What taking the results for the files may hold up a card, per turn.
    static constexpr std::chrono::microseconds TakeBudget{4000};

    // A port given here serves on it whatever the settings say.
    LiveResults(const ProgramState& state, std::optional<quint16> servePort, QWidget* window);
    ~LiveResults() override;

    QWidget* addressPanel() const { return m_panel; }
    QLabel* warningBar() const { return m_bar; }
    void addCommands(QMenu* settingsMenu);

    // A folder was loaded, or names or classes were edited.
    void resultsChanged();
    void cardFiled(const std::shared_ptr<clsRunnerData>& runner);
    void editSettings();

    const LiveServer& server() const { return m_server; }
    // The address shown to the operator; empty while not serving.
    QString address() const { return m_address; }

private:
    void applySettings();
    void scheduleRebuild();
    void rebuild();
    void publishFiles();
    void takeResultsForFiles();
    QString eventName() const;
    void showProblems();
    void showAddress();

    const ProgramState& m_state;
    QWidget* m_window;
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
    QWidget* m_panel = nullptr;
    QLabel* m_lblAddress = nullptr;
    QLabel* m_lblQr = nullptr;
    QLabel* m_bar = nullptr;
};

} // namespace vantrell
