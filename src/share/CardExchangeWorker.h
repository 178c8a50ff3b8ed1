#pragma once

#include "share/CardExchange.h"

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

    void start(const SharedSettings& settings);
    void stop();
    void offer(const QList<SharedCard>& cards);

Q_SIGNALS:
    void received(const QList<SharedCard>& cards);
    void stateChanged(CardExchange::Link link, const QString& problem, qsizetype waiting);

private:
    void connectToServer();
    bool createTable();
    bool fetchNew();
    bool send();
    void lost(const QString& problem);
    void report();

    SharedSettings m_settings;
    QString m_connection;
    CardExchange::Link m_link = CardExchange::Link::Off;
    QString m_problem;
    std::deque<SharedCard> m_outbox;
    QSet<QByteArray> m_inTable;
    qint64 m_lastId = 0;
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
