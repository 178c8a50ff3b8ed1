#pragma once

#include "share/CardExchange.h"
#include "share/SharedEdits.h"
#include "share/SharedTables.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QTimer>

#include <deque>
#include <vector>

namespace vantrell {

class StatementDeadline;

// CardExchange's work, on its thread: one database connection, what the
// station's folder holds, and what the server holds of it.
class CardExchangeWorker : public QObject
{
    Q_OBJECT

public:
    // Retries wait longer after each failure, up to the last.
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LastRetryMs = 30000;
    // A link that has heard nothing for this long asks the server if it is there.
    static constexpr int HealthMs = 2000;

    explicit CardExchangeWorker(StatementDeadline& deadline);
    ~CardExchangeWorker() override;

    void start(const SharedSettings& settings, const QString& stationId,
               const StationHoldings& holdings);
    void stop();
    void offer(const QList<SharedCard>& cards);
    void offerName(const SharedName& name);
    void offerClasses(const SharedClasses& classes);

Q_SIGNALS:
    void received(const QList<SharedCard>& cards);
    void namesReceived(const QList<SharedName>& names);
    void classesReceived(const SharedClasses& classes);
    void stateChanged(const CardExchange::State& state);
    void progressed(const SharedProgress& progress);
    void notice(const QString& text);

private:
    void connectToServer();
    // Forgets what the server held: it is another one, or started over.
    void startOver(const QString& instance);
    bool fetchCards();
    bool sendCards();
    bool fetchNames();
    bool sendNames(QList<SharedName>& names, bool corrections);
    // Settles this station's class list against the event's newest.
    bool syncClasses();
    bool sendClasses();
    void takeClasses(const SharedClasses& classes);
    bool fetchAll();
    bool sendAll();
    bool checkHealth();
    void holdIdentity(QSqlDatabase& db);
    void lost(const QString& problem);
    void report();
    void addToFolder(const SharedCard& card);
    void queueUnsentCards();

    StatementDeadline& m_deadline;
    SharedSettings m_settings;
    SharedSender m_sender;
    QString m_connection;
    CardExchange::State m_state;
    int m_retryMs = FirstRetryMs;
    bool m_holdsIdentity = false;

    // The folder's cards in log order, with where each is; those the server
    // lacks wait in the outbox, as places in m_folder.
    std::vector<SharedCard> m_folder;
    QHash<QByteArray, size_t> m_folderIndex;
    std::deque<size_t> m_outbox;
    QSet<QByteArray> m_inTable;
    qsizetype m_cardsOnServer = 0;
    qint64 m_lastId = 0;
    QString m_instance;

    // The newest Name.txt line of each card number, sent again when the
    // server starts over; corrections made since the start become the newest.
    QHash<qint32, QString> m_nameLines;
    QList<SharedName> m_heldNames;
    QList<SharedName> m_nameCorrections;
    qint64 m_correctionsSent = 0;
    qint64 m_lastNameVersion = 0;

    SharedClasses m_classes; // version: the server's this station last had
    bool m_classesEdited = false;
    bool m_classesSavedWhileLinked = false;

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
