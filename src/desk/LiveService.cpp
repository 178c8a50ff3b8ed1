/*
 * Keeps results live in two ways: snapshots served by LiveServer, and result files written at
 * intervals by ResultPublisher. resultsChanged() marks everything and cardsHandled() marks only
 * runners whose results changed; both set m_unpublished and schedule a snapshot rebuild. Files are
 * taken stepwise, with TakeBudget per turn and a zero-delay single-shot timer between turns, so
 * cards can be handled in between. applySettings() restarts the server and the file timer and ends
 * in resultsChanged().
 */
#include "desk/LiveService.h"

#include "live/LiveAddress.h"
#include "print/PrintSettings.h"
#include "storage/PathRoutines.h"
#include "storage/ProgramVersion.h"

#include <QCoreApplication>
#include <QTimer>

namespace vantrell {

LiveService::LiveService(const ProgramState& state, std::optional<quint16> servePort,
                         QObject* parent)
    : QObject(parent), m_state(state), m_settings(LiveSettings::load()), m_servePort(servePort),
      m_builder(state)
{
    // Single-shot, and started only when not already running, so a burst of cards within
    // RebuildDelayMs yields one snapshot.
    m_rebuildTimer = new QTimer(this);
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(RebuildDelayMs);
    connect(m_rebuildTimer, &QTimer::timeout, this, &LiveService::rebuild);
    // Repeating; applySettings() sets its interval.
    m_publishTimer = new QTimer(this);
    connect(m_publishTimer, &QTimer::timeout, this, &LiveService::publishFiles);
    // Zero-delay turns of taking the results for the files.
    m_takeTimer = new QTimer(this);
    m_takeTimer->setSingleShot(true);
    connect(m_takeTimer, &QTimer::timeout, this, &LiveService::takeResultsForFiles);
    // A failed write marks the results unpublished, so the next interval tick writes again even if
    // no card arrived.
    connect(&m_publisher, &ResultPublisher::finished, this,
            [this](const QString&, const QString& error) {
                m_publishProblem = error;
                // Tried again at the next interval.
                if (!error.isEmpty())
                    m_unpublished = true;
                Q_EMIT changed();
            });
    applySettings();
}

LiveService::~LiveService()
{
    // Detached so that a finished signal arriving while the members are being destroyed no longer
    // reaches the lambda.
    m_publisher.disconnect(this);
}

void LiveService::setSettings(const LiveSettings& settings)
{
    m_settings = settings;
    // The port given to the constructor is dropped, so from now on the settings alone decide.
    m_servePort.reset();
    applySettings();
}

void LiveService::applySettings()
{
    // A given port forces serving. For example, port 8080 given with serving off in the settings
    // still serves on 8080.
    const bool serve = m_servePort || m_settings.serve;
    const quint16 port = m_servePort ? *m_servePort : quint16(m_settings.port);
    // An empty address listens on every interface.
    const QHostAddress address = m_settings.address.isEmpty() ? QHostAddress(QHostAddress::Any)
                                                              : QHostAddress(m_settings.address);
    // The server is always stopped and the address and problem cleared first, so a changed port or
    // disabled serving takes effect, and the address is set again only when listening succeeds.
    m_server.stop();
    m_address.clear();
    m_serverProblem.clear();
    if (serve) {
        ConnectionLimits limits;
        limits.maxConnections = m_settings.maxConnections;
        limits.maxPerAddress = m_settings.maxPerAddress;
        m_server.setLimits(limits);
        QString error;
        if (m_server.listen(address, port, &error))
            m_address = liveAddress(address, m_server.port());
        else
            m_serverProblem =
                tr("ライブ結果を公開できません（ポート %1）: %2").arg(port).arg(error);
    }
    // Files are published only when both the interval is positive and a folder is set.
    if (m_settings.publishSeconds > 0 && !m_settings.publishFolder.isEmpty())
        m_publishTimer->start(m_settings.publishSeconds * 1000);
    else
        m_publishTimer->stop();
    m_publishProblem.clear();
    Q_EMIT changed();
    resultsChanged();
}

QStringList LiveService::problems() const
{
    QStringList problems;
    if (!m_serverProblem.isEmpty())
        problems.append(m_serverProblem);
    if (!m_publishProblem.isEmpty())
        problems.append(
            tr("結果ファイルを書き出せません（次の間隔で再試行します）: %1").arg(m_publishProblem));
    return problems;
}

QString LiveService::eventName() const
{
    const PrintSettings print = PrintSettings::load();
    // The settings are loaded on every call, so the event name follows the latest saved print
    // settings and falls back to a name from the data folder.
    return print.eventName.isEmpty() ? folderEventName(m_state.DataFolder) : print.eventName;
}

void LiveService::resultsChanged()
{
    m_builder.setEventName(eventName());
    m_builder.markAll();
    // Classes may have gone: what was being taken starts over.
    m_taking.reset();
    m_takeTimer->stop();
    m_unpublished = true;
    scheduleRebuild();
}

void LiveService::cardsHandled(const QList<CardArrival>& arrivals)
{
    bool filed = false;
    for (const CardArrival& arrival : arrivals) {
        // Only arrivals that change results are given to the builder; with none there is nothing
        // to rebuild.
        if (arrival.changesResults()) {
            m_builder.cardFiled(*arrival.runner);
            filed = true;
        }
    }
    if (!filed)
        return;
    m_unpublished = true;
    scheduleRebuild();
}

void LiveService::scheduleRebuild()
{
    // Snapshots are built only while listening, so with the server off, changes cost nothing here.
    if (m_server.isListening() && !m_rebuildTimer->isActive())
        m_rebuildTimer->start();
}

void LiveService::rebuild()
{
    m_server.publish(m_builder.build());
}

void LiveService::publishFiles()
{
    // A tick is skipped when nothing is new, there is no card log, a take is running or the
    // publisher is still writing. The flag is cleared before taking, so cards arriving during the
    // take set it again and are published on a later tick.
    if (!m_unpublished || !m_state.CardLog || m_taking || m_publisher.busy())
        return;
    m_unpublished = false;
    m_taking = std::make_unique<StepwiseLapDocument>(m_state, programCaption(), currentDateTime(),
                                                     eventName());
    takeResultsForFiles();
}

void LiveService::takeResultsForFiles()
{
    if (!m_taking)
        return;
    // step() returns false while classes remain to be taken.
    if (!m_taking->step(TakeBudget)) {
        // Cards read meanwhile are handled before the next classes.
        m_takeTimer->start(0);
        return;
    }
    // Once the document is complete it goes to the publisher, and clearing m_taking lets the next
    // tick start a new one.
    m_publisher.publish(m_taking->document(), m_settings.publishFolder, programCaption(),
                        QDateTime::currentDateTime());
    m_taking.reset();
}

} // namespace vantrell
