#pragma once

#include "share/SharedEdits.h"
#include "share/SharedSettings.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <functional>

namespace vantrell {

class CardExchangeWorker;

// The link of one finish station to the event's PostgreSQL server: its own
// cards, name corrections and class lists go up (also those made while the
// server was away), the other stations' come down as the server announces
// them (LISTEN/NOTIFY), and a station that starts late catches up from the
// tables. All database work runs on a thread of its own; nothing here ever
// waits for the server.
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

    explicit CardExchange(QObject* parent = nullptr);
    ~CardExchange() override;

    // (Re)connects with these settings, sends what the server lacks of the
    // holdings and catches up from the start.
    void start(const SharedSettings& settings, const StationHoldings& holdings = {});
    void stop();
    // This station's cards, oldest first; sent once the server has them.
    void offer(const QList<SharedCard>& cards);
    // A name correction made here now: it becomes its card number's newest.
    void offerName(const SharedName& name);
    // The class list as saved here now.
    void offerClasses(const SharedClasses& classes);

    Link link() const { return m_link; }
    qsizetype waiting() const { return m_waiting; }
    const QString& problem() const { return m_problem; }

Q_SIGNALS:
    // Cards of other stations, in the order the server received them.
    void received(const QList<SharedCard>& cards);
    // The newest name line of card numbers changed elsewhere; lines this
    // station already holds may be among them.
    void namesReceived(const QList<SharedName>& names);
    // A newer class list than this station's.
    void classesReceived(const SharedClasses& classes);
    void stateChanged();

private:
    QThread m_thread;
    CardExchangeWorker* m_worker = nullptr;
    Link m_link = Link::Off;
    qsizetype m_waiting = 0;
    QString m_problem;
};

// Tries the settings on a thread of its own; `done` gets, on the context's
// thread, empty text when the server could be reached, else why not.
void testSharedConnection(const SharedSettings& settings, QObject* context,
                          std::function<void(const QString& problem)> done);

} // namespace vantrell
