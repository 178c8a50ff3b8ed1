#pragma once

#include "share/CardExchange.h"
#include "share/SharedEdits.h"

#include <QSet>
#include <QSqlDatabase>
#include <QTimer>

#include <deque>

namespace vantrell {

// CardExchange's work, on its thread: one database connection, the cards
// still to send, and what the table holds.
class CardExchangeWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryMs = 2000;
    // A link that has heard nothing for this long asks the server if it is there.
    static constexpr int HealthMs = 5000;

    CardExchangeWorker();
    ~CardExchangeWorker() override;

    void start(const SharedSettings& settings, const StationHoldings& holdings);
    void stop();
    void offer(const QList<SharedCard>& cards);
    void offerName(const SharedName& name);
    void offerClasses(const SharedClasses& classes);

Q_SIGNALS:
    void received(const QList<SharedCard>& cards);
    void namesReceived(const QList<SharedName>& names);
    void classesReceived(const SharedClasses& classes);
    void stateChanged(CardExchange::Link link, const QString& problem, qsizetype waiting);

private:
    void connectToServer();
    bool fetchCards();
    bool sendCards();
    bool fetchNames();
    bool sendNames(QList<SharedName>& names, bool corrections);
    // Sends this station's class list when it is the newest, else takes the
    // event's newest.
    bool syncClasses();
    bool fetchAll();
    bool sendAll();
    void lost(const QString& problem);
    void report();

    SharedSettings m_settings;
    QString m_connection;
    CardExchange::Link m_link = CardExchange::Link::Off;
    QString m_problem;
    std::deque<SharedCard> m_outbox;
    QSet<QByteArray> m_inTable;
    qint64 m_lastId = 0;
    // Name.txt lines held at the start, stored only when new, and
    // corrections made since, which become the newest of their card number.
    QList<SharedName> m_heldNames;
    QList<SharedName> m_nameCorrections;
    qint64 m_lastNameVersion = 0;
    SharedClasses m_classes;
    QDateTime m_newestClassesSavedAt;
    // Children, so that they move to the worker's thread with it.
    QTimer m_retry{this};
    QTimer m_health{this};
    // Cards offered and announcements heard in one go are handled together.
    QTimer m_sendSoon{this};
    QTimer m_fetchSoon{this};
};

// A connection to the settings' server under the given name, not open yet.
QSqlDatabase sharedDatabase(const SharedSettings& settings, const QString& connection);

} // namespace vantrell
