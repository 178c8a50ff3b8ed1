#include "share/CardExchangeWorker.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace vantrell {

namespace {

const QString Channel = QStringLiteral("vantrell_cards");
// Inserts take this lock so that rows become visible in the order of their
// ids: a station reading "after id n" then never misses one.
constexpr qint64 InsertLock = 0x56414e5452454c4c; // "VANTRELL"
constexpr int FetchBatch = 2000;
constexpr int SendBatch = 200;

QString errorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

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
    db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=vantrell"));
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
        if (m_link == CardExchange::Link::Linked && send())
            report();
    });
    connect(&m_fetchSoon, &QTimer::timeout, this, [this] {
        if (m_link == CardExchange::Link::Linked && fetchNew())
            report();
    });
    m_health.setInterval(HealthMs);
    connect(&m_health, &QTimer::timeout, this, [this] {
        if (!QSqlQuery(QStringLiteral("SELECT 1"), QSqlDatabase::database(m_connection, false))
                 .isActive())
            lost(QSqlDatabase::database(m_connection, false).lastError().text());
    });
}

CardExchangeWorker::~CardExchangeWorker()
{
    stop();
}

void CardExchangeWorker::start(const SharedSettings& settings)
{
    stop();
    m_settings = settings;
    m_lastId = 0;
    m_inTable.clear();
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
        lost(errorText(db.lastError()));
        return;
    }
    if (!createTable())
        return;
    QSqlDriver* driver = db.driver();
    connect(driver,
            qOverload<const QString&, QSqlDriver::NotificationSource, const QVariant&>(
                &QSqlDriver::notification),
            this, [this](const QString&, QSqlDriver::NotificationSource, const QVariant& payload) {
                // Other events share the server and the channel.
                if (payload.toString() == m_settings.eventName)
                    m_fetchSoon.start(0);
            });
    if (!driver->subscribeToNotification(Channel)) {
        lost(errorText(driver->lastError()));
        return;
    }
    m_link = CardExchange::Link::Linked;
    m_problem.clear();
    // What came while away first, then what this station has that the table lacks.
    if (fetchNew() && send())
        m_health.start();
    report();
}

bool CardExchangeWorker::createTable()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // Stations starting together must not create it twice.
    const bool done =
        db.transaction() &&
        query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(InsertLock)) &&
        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vantrell_cards ("
                                  " id bigserial PRIMARY KEY,"
                                  " event text NOT NULL,"
                                  " station text NOT NULL,"
                                  " station_seq bigint NOT NULL,"
                                  " read_time timestamp,"
                                  " line text NOT NULL,"
                                  " identity bytea NOT NULL,"
                                  " UNIQUE (event, identity))")) &&
        db.commit();
    if (!done) {
        const QString problem =
            errorText(query.lastError().isValid() ? query.lastError() : db.lastError());
        db.rollback();
        lost(problem);
    }
    return done;
}

bool CardExchangeWorker::fetchNew()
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
            lost(errorText(query.lastError()));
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

bool CardExchangeWorker::send()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    while (!m_outbox.empty()) {
        const size_t batch = std::min(m_outbox.size(), size_t(SendBatch));
        QSqlQuery query(db);
        bool done = db.transaction() &&
                    query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(InsertLock));
        if (done)
            done = query.prepare(QStringLiteral(
                "INSERT INTO vantrell_cards (event, station, station_seq, read_time, line, "
                "identity) "
                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (event, identity) DO NOTHING"));
        for (size_t i = 0; done && i < batch; ++i) {
            const SharedCard& card = m_outbox[i];
            query.addBindValue(m_settings.eventName);
            query.addBindValue(m_settings.station());
            query.addBindValue(card.stationSeq);
            query.addBindValue(card.readTime);
            query.addBindValue(card.line);
            query.addBindValue(card.identity);
            done = query.exec();
        }
        // Delivered to the listening stations when the batch commits.
        QSqlQuery notify(db);
        done = done && notify.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
        if (done) {
            notify.addBindValue(Channel);
            notify.addBindValue(m_settings.eventName);
            done = notify.exec();
            if (!done)
                query = std::move(notify);
        }
        if (!done) {
            const QString problem =
                errorText(query.lastError().isValid() ? query.lastError() : db.lastError());
            db.rollback();
            lost(problem);
            return false;
        }
        if (!db.commit()) {
            lost(errorText(db.lastError()));
            return false;
        }
        for (size_t i = 0; i < batch; ++i) {
            m_inTable.insert(m_outbox.front().identity);
            m_outbox.pop_front();
        }
    }
    return true;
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
