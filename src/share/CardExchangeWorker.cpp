#include "share/CardExchangeWorker.h"

#include "share/SharedTables.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace vantrell {

namespace {

constexpr int FetchBatch = 2000;
constexpr int SendBatch = 200;

} // namespace

QSqlDatabase sharedDatabase(const SharedSettings& settings, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    // The password comes from ~/.pgpass or PGPASSWORD, through libpq.
    db.setConnectOptions(QStringLiteral(
        "connect_timeout=3;application_name=vantrell;options=-cclient_min_messages=warning"));
    return db;
}

CardExchangeWorker::CardExchangeWorker()
    : m_connection(QStringLiteral("vantrell-share-") + QUuid::createUuid().toString(QUuid::Id128))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CardExchangeWorker::connectToServer);
    for (QTimer* soon : {&m_sendSoon, &m_fetchSoon})
        soon->setSingleShot(true);
    connect(&m_sendSoon, &QTimer::timeout, this, [this] {
        if (m_link == CardExchange::Link::Linked && sendAll())
            report();
    });
    connect(&m_fetchSoon, &QTimer::timeout, this, [this] {
        if (m_link == CardExchange::Link::Linked && fetchAll())
            report();
    });
    m_health.setInterval(HealthMs);
    connect(&m_health, &QTimer::timeout, this, [this] {
        if (!QSqlQuery(QStringLiteral("SELECT 1"), QSqlDatabase::database(m_connection, false))
                 .isActive())
            lost(sqlErrorText(QSqlDatabase::database(m_connection, false).lastError()));
    });
}

CardExchangeWorker::~CardExchangeWorker()
{
    stop();
}

void CardExchangeWorker::start(const SharedSettings& settings, const StationHoldings& holdings)
{
    stop();
    m_settings = settings;
    m_lastId = 0;
    m_inTable.clear();
    m_outbox.assign(holdings.cards.cbegin(), holdings.cards.cend());
    m_heldNames = holdings.names;
    m_nameCorrections.clear();
    m_lastNameVersion = 0;
    m_classes = holdings.classes;
    m_newestClassesSavedAt = {};
    connectToServer();
}

void CardExchangeWorker::stop()
{
    m_retry.stop();
    m_health.stop();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_link = CardExchange::Link::Off;
    m_problem.clear();
    report();
}

void CardExchangeWorker::offer(const QList<SharedCard>& cards)
{
    for (const SharedCard& card : cards) {
        if (!m_inTable.contains(card.identity))
            m_outbox.push_back(card);
    }
    if (m_link == CardExchange::Link::Linked)
        m_sendSoon.start(0);
    report();
}

void CardExchangeWorker::offerName(const SharedName& name)
{
    m_nameCorrections.append(name);
    if (m_link == CardExchange::Link::Linked)
        m_sendSoon.start(0);
}

void CardExchangeWorker::offerClasses(const SharedClasses& classes)
{
    m_classes = classes;
    // Saved after the newest this station knows of, whatever its clock says.
    if (m_newestClassesSavedAt.isValid() && m_classes.savedAt <= m_newestClassesSavedAt)
        m_classes.savedAt = m_newestClassesSavedAt.addMSecs(1);
    if (m_link == CardExchange::Link::Linked)
        m_sendSoon.start(0);
}

void CardExchangeWorker::connectToServer()
{
    if (!m_settings.complete())
        return;
    m_link = CardExchange::Link::Connecting;
    report();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    QSqlDatabase db = sharedDatabase(m_settings, m_connection);
    if (!db.open()) {
        lost(sqlErrorText(db.lastError()));
        return;
    }
    QString problem;
    if (!createSharedTables(db, &problem)) {
        lost(problem);
        return;
    }
    QSqlDriver* driver = db.driver();
    connect(driver,
            qOverload<const QString&, QSqlDriver::NotificationSource, const QVariant&>(
                &QSqlDriver::notification),
            this, [this](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                // Other events share the server and the channel.
                if (payload.toString() == m_settings.eventName)
                    m_fetchSoon.start(0);
            });
    if (!driver->subscribeToNotification(SharedChannel)) {
        lost(sqlErrorText(driver->lastError()));
        return;
    }
    m_link = CardExchange::Link::Linked;
    m_problem.clear();
    // Cards that came while away first, so that they need not go up; names
    // the other way round, so that the server's newest settles every card
    // number; the class list is settled by its time.
    if (fetchCards() && sendCards() && sendNames(m_heldNames, false) &&
        sendNames(m_nameCorrections, true) && fetchNames() && syncClasses())
        m_health.start();
    report();
}

bool CardExchangeWorker::fetchCards()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, station, station_seq, read_time, line, identity "
                                 "FROM vantrell_cards WHERE event = ? AND id > ? "
                                 "ORDER BY id LIMIT %1")
                      .arg(FetchBatch));
    for (;;) {
        query.addBindValue(m_settings.eventName);
        query.addBindValue(m_lastId);
        if (!query.exec()) {
            lost(sqlErrorText(query, QSqlDatabase::database(m_connection, false)));
            return false;
        }
        QList<SharedCard> others;
        int rows = 0;
        while (query.next()) {
            ++rows;
            SharedCard card;
            card.id = query.value(0).toLongLong();
            card.station = query.value(1).toString();
            card.stationSeq = query.value(2).toLongLong();
            card.readTime = query.value(3).toDateTime();
            card.line = query.value(4).toString();
            card.identity = query.value(5).toByteArray();
            m_lastId = card.id;
            m_inTable.insert(card.identity);
            if (card.station != m_settings.station())
                others.append(card);
        }
        if (!others.isEmpty())
            Q_EMIT received(others);
        if (rows < FetchBatch)
            break;
    }
    // Cards another station sent first need not go up again.
    std::erase_if(m_outbox,
                  [this](const SharedCard& card) { return m_inTable.contains(card.identity); });
    return true;
}

bool CardExchangeWorker::sendCards()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    while (!m_outbox.empty()) {
        const size_t batch = std::min(m_outbox.size(), size_t(SendBatch));
        const auto insert = [&](QSqlQuery& query) {
            if (!query.prepare(QStringLiteral(
                    "INSERT INTO vantrell_cards (event, station, station_seq, read_time, line, "
                    "identity) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (event, identity) DO "
                    "NOTHING")))
                return false;
            for (size_t i = 0; i < batch; ++i) {
                const SharedCard& card = m_outbox[i];
                query.addBindValue(m_settings.eventName);
                query.addBindValue(m_settings.station());
                query.addBindValue(card.stationSeq);
                query.addBindValue(card.readTime);
                query.addBindValue(card.line);
                query.addBindValue(card.identity);
                if (!query.exec())
                    return false;
            }
            return true;
        };
        QString problem;
        if (!insertAndAnnounce(db, m_settings.eventName, insert, &problem)) {
            lost(problem);
            return false;
        }
        for (size_t i = 0; i < batch; ++i) {
            m_inTable.insert(m_outbox.front().identity);
            m_outbox.pop_front();
        }
    }
    return true;
}

bool CardExchangeWorker::fetchNames()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString problem;
    auto names = fetchNewestNames(db, m_settings.eventName, m_lastNameVersion, &problem);
    if (!names) {
        lost(problem);
        return false;
    }
    // A correction not sent yet will be the newest of its card number.
    names->removeIf([this](const SharedName& name) {
        return std::any_of(
            m_nameCorrections.cbegin(), m_nameCorrections.cend(),
            [&name](const SharedName& mine) { return mine.cardNumber == name.cardNumber; });
    });
    if (!names->isEmpty())
        Q_EMIT namesReceived(*names);
    return true;
}

bool CardExchangeWorker::sendNames(QList<SharedName>& names, bool corrections)
{
    if (names.isEmpty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString problem;
    const bool sent = insertAndAnnounce(
        db, m_settings.eventName,
        [&](QSqlQuery& query) {
            return insertNames(query, m_settings.eventName, m_settings.station(), names,
                               corrections);
        },
        &problem);
    if (!sent) {
        lost(problem);
        return false;
    }
    names.clear();
    return true;
}

bool CardExchangeWorker::syncClasses()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString problem;
    const auto newest = fetchNewestClasses(db, m_settings.eventName, &problem);
    if (!newest) {
        lost(problem);
        return false;
    }
    if (newest->savedAt.isValid())
        m_newestClassesSavedAt = std::max(m_newestClassesSavedAt, newest->savedAt);
    if (newest->savedAt.isValid() && newest->content == m_classes.content)
        return true;
    const bool oursIsNewest = m_classes.savedAt.isValid() &&
                              (!newest->savedAt.isValid() || m_classes.savedAt > newest->savedAt);
    if (!oursIsNewest) {
        if (newest->savedAt.isValid()) {
            m_classes = *newest;
            Q_EMIT classesReceived(*newest);
        }
        return true;
    }
    const bool sent = insertAndAnnounce(
        db, m_settings.eventName,
        [this](QSqlQuery& query) {
            return insertClasses(query, m_settings.eventName, m_settings.station(), m_classes);
        },
        &problem);
    if (!sent) {
        lost(problem);
        return false;
    }
    m_newestClassesSavedAt = m_classes.savedAt;
    return true;
}

bool CardExchangeWorker::fetchAll()
{
    return fetchCards() && fetchNames() && syncClasses();
}

bool CardExchangeWorker::sendAll()
{
    return sendCards() && sendNames(m_nameCorrections, true) && syncClasses();
}

void CardExchangeWorker::lost(const QString& problem)
{
    m_health.stop();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
    m_link = CardExchange::Link::Offline;
    m_problem = problem;
    report();
    m_retry.start();
}

void CardExchangeWorker::report()
{
    Q_EMIT stateChanged(m_link, m_problem, qsizetype(m_outbox.size()));
}

} // namespace vantrell
