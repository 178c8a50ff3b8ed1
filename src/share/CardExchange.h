#pragma once

#include "share/SharedEdits.h"
#include "share/SharedSettings.h"
#include "share/StatementDeadline.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

namespace vantrell {

class CardExchangeWorker;

// The link of one finish station to the event's PostgreSQL server: its own
// cards, name corrections and class lists go up (also those made while the
// server was away), the other stations' come down as the server announces
// them (LISTEN/NOTIFY), and a station that starts catches up from the
// tables with every card its folder lacks. All database work runs on a
// thread of its own; nothing here ever waits for the server.
class CardExchange : public QObject
{
    Q_OBJECT

public:
    enum class Link
    {
        Off,
        Connecting,
        Linked,
        Offline
    };
    Q_ENUM(Link)

    struct State
    {
        Link link = Link::Off;
        QString problem; // why the link is down, in words
        int retrySeconds = 0;
        // Still to send: cards, name corrections, a class list.
        qsizetype cards = 0;
        qsizetype names = 0;
        qsizetype classes = 0;
        // Another station links under this station's identity.
        bool identityInUse = false;
    };

    explicit CardExchange(QObject* parent = nullptr);
    ~CardExchange() override;

    // (Re)connects with these settings as the station `stationId`, sends
    // what the server lacks of the holdings and catches up from the start.
    void start(const SharedSettings& settings, const QString& stationId,
               const StationHoldings& holdings = {});
    void stop();
    // This station's cards, oldest first; sent once the server has them.
    void offer(const QList<SharedCard>& cards);
    // A name correction made here now: it becomes its card number's newest.
    void offerName(const SharedName& name);
    // The class list as saved here now.
    void offerClasses(const SharedClasses& classes);

    const State& state() const { return m_state; }
    Link link() const { return m_state.link; }
    qsizetype waiting() const { return m_state.cards; }
    const QString& problem() const { return m_state.problem; }

Q_SIGNALS:
    // Cards the folder lacks, and the event's reading of cards it read
    // otherwise, in the order the server received them.
    void received(const QList<SharedCard>& cards);
    // The newest name line of card numbers changed elsewhere; lines this
    // station already holds may be among them.
    void namesReceived(const QList<SharedName>& names);
    // The event's class list, when it is not this station's.
    void classesReceived(const SharedClasses& classes);
    void stateChanged();
    void progressed(const SharedProgress& progress);
    // Something the operator should read.
    void notice(const QString& text);

private:
    QThread m_thread;
    StatementDeadline m_deadline;
    CardExchangeWorker* m_worker = nullptr;
    QTimer m_deadlineGuard;
    State m_state;
};

// Tries the settings on a thread of its own, with the statements a station
// runs; `done` gets, on the context's thread, empty text when a station
// could link, else why not.
void testSharedConnection(const SharedSettings& settings, QObject* context,
                          std::function<void(const QString& problem)> done);

} // namespace vantrell

Q_DECLARE_METATYPE(vantrell::CardExchange::State)
