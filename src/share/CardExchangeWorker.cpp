/*
 * Keeps one station's cards, names and class list in step with the shared tables, on the
 * exchange's worker thread. The folder holds every known card in arrival order, m_folderIndex maps
 * identity to position, m_inTable records identities the table has, and m_outbox lists folder
 * positions still to send. start() resets everything from the holdings and calls
 * connectToServer(), which settles the tables, takes the identity lock, subscribes, then fetches,
 * sends and syncs. After that, notifications, offers and a health timer trigger more work. Any
 * failure goes through lost(), which closes the connection and schedules a retry with growing
 * delay; report() publishes the state and progress after each change.
 */
#include "share/CardExchangeWorker.h"

#include "share/SharedSchema.h"
#include "share/StatementDeadline.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace vantrell {

namespace {

// FetchBatch is the number of rows read per page; SendBatch is the number of cards inserted per
// insertAndAnnounce call.
constexpr int FetchBatch = 2000;
constexpr int SendBatch = 200;

} // namespace

// Registers a named QPSQL connection without opening it. The caller must later call removeDatabase
// for that name.
QSqlDatabase sharedDatabase(const SharedSettings& settings, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    // The password comes from ~/.pgpass or PGPASSWORD, through libpq.
    // Keepalives find a server whose host or network went away; the
    // server's timeouts end a statement it cannot finish; one it does not
    // answer at all is ended by the StatementDeadline.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=3;keepalives=1;keepalives_idle=5;keepalives_interval=2;"
                       "keepalives_count=2;application_name=vantrell;"
                       "options='-c client_min_messages=warning -c statement_timeout=3000 "
                       "-c lock_timeout=3000'"));
    return db;
}

// A random connection name keeps this worker's connection apart from test connections and from
// other workers.
CardExchangeWorker::CardExchangeWorker(StatementDeadline& deadline)
    : m_deadline(deadline),
      m_connection(QStringLiteral("vantrell-share-") + QUuid::createUuid().toString(QUuid::Id128))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CardExchangeWorker::connectToServer);
    for (QTimer* soon : {&m_sendSoon, &m_fetchSoon})
        soon->setSingleShot(true);
    connect(&m_sendSoon, &QTimer::timeout, this, [this] {
        const StatementDeadline::Calls calls(m_deadline);
        // A timer that fires after the link dropped does nothing; the retry path covers that case.
        if (m_state.link == CardExchange::Link::Linked && sendAll())
            report();
    });
    connect(&m_fetchSoon, &QTimer::timeout, this, [this] {
        const StatementDeadline::Calls calls(m_deadline);
        if (m_state.link == CardExchange::Link::Linked && fetchAll())
            report();
    });
    m_health.setInterval(HealthMs);
    connect(&m_health, &QTimer::timeout, this, [this] {
        const StatementDeadline::Calls calls(m_deadline);
        if (checkHealth())
            report();
    });
}

CardExchangeWorker::~CardExchangeWorker()
{
    stop();
}

void CardExchangeWorker::start(const SharedSettings& settings, const QString& stationId,
                               const StationHoldings& holdings)
{
    // Stopping first closes any previous connection and clears the state before the new settings
    // are applied.
    stop();
    m_settings = settings;
    m_sender = {settings.eventName, settings.station(), stationId};
    m_retryMs = FirstRetryMs;
    m_folder.clear();
    m_folderIndex.clear();
    m_inTable.clear();
    for (const SharedCard& card : holdings.cards)
        addToFolder(card);
    m_instance = holdings.serverInstance;
    m_lastId = 0;
    // Until the server says otherwise, what it had at the last run.
    m_cardsOnServer = std::min<qsizetype>(holdings.cardsOnServer, qsizetype(m_folder.size()));
    m_outbox.clear();
    for (size_t i = size_t(m_cardsOnServer); i < m_folder.size(); ++i)
        m_outbox.push_back(i);
    m_nameLines.clear();
    for (const SharedName& name : holdings.names)
        m_nameLines.insert(name.cardNumber, name.line);
    // Corrections are inserted after the held names, so a correction wins for its card number.
    for (const SharedName& name : holdings.nameCorrections)
        m_nameLines.insert(name.cardNumber, name.line);
    m_heldNames = holdings.names;
    m_nameCorrections = holdings.nameCorrections;
    m_correctionsSent = 0;
    m_lastNameVersion = 0;
    m_classes = holdings.classes;
    m_classes.version = holdings.classesVersion;
    // An edit counts only when the list has a save time.
    m_classesEdited = holdings.classesEdited && holdings.classes.savedAt.isValid();
    m_classesSavedWhileLinked = false;
    connectToServer();
}

void CardExchangeWorker::addToFolder(const SharedCard& card)
{
    // A card is added at most once per identity. Because the folder only grows, a stored position
    // always stays valid.
    if (m_folderIndex.contains(card.identity))
        return;
    m_folderIndex.insert(card.identity, m_folder.size());
    m_folder.push_back(card);
}

void CardExchangeWorker::stop()
{
    m_retry.stop();
    m_health.stop();
    m_deadline.forget();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_holdsIdentity = false;
    m_state = {};
    report();
}

void CardExchangeWorker::offer(const QList<SharedCard>& cards)
{
    for (const SharedCard& card : cards) {
        // Known cards are skipped. A card the table already has joins the folder but not the
        // outbox.
        if (m_folderIndex.contains(card.identity))
            continue;
        addToFolder(card);
        if (!m_inTable.contains(card.identity))
            m_outbox.push_back(m_folder.size() - 1);
    }
    if (m_state.link == CardExchange::Link::Linked)
        m_sendSoon.start(0);
    report();
}

void CardExchangeWorker::offerName(const SharedName& name)
{
    m_nameLines.insert(name.cardNumber, name.line);
    m_nameCorrections.append(name);
    if (m_state.link == CardExchange::Link::Linked)
        m_sendSoon.start(0);
    report();
}

void CardExchangeWorker::offerClasses(const SharedClasses& classes)
{
    // The version of the list this edit was based on is kept, so syncClasses can tell whether the
    // event's list changed since then.
    const qint64 base = m_classes.version;
    m_classes = classes;
    m_classes.version = base;
    m_classesEdited = true;
    // Saved while linked: it is the event's, whatever came before.
    m_classesSavedWhileLinked = m_state.link == CardExchange::Link::Linked;
    if (m_classesSavedWhileLinked)
        m_sendSoon.start(0);
    report();
}

void CardExchangeWorker::connectToServer()
{
    // With incomplete settings nothing happens, and no retry is scheduled either.
    if (!m_settings.complete())
        return;
    m_state.link = CardExchange::Link::Connecting;
    report();
    m_deadline.forget();
    m_deadline.takeEnded();
    // The old registration must go before sharedDatabase adds the same name again.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    QSqlDatabase db = sharedDatabase(m_settings, m_connection);
    if (!db.open()) {
        lost(sqlErrorText(db.lastError()));
        return;
    }
    m_deadline.watch(db);
    const StatementDeadline::Calls calls(m_deadline);
    QString instance;
    QString problem;
    // The known instance and the progress markers go to the server side. If a different instance
    // comes back, startOver is called next.
    if (!settleSharedTables(db, m_instance, {m_lastId, m_lastNameVersion, m_classes.version},
                            &instance, &problem)) {
        lost(problem);
        return;
    }
    if (instance != m_instance)
        startOver(instance);
    holdIdentity(db);
    QSqlDriver* driver = db.driver();
    // Notifications for other events are ignored. A matching payload asks for a fetch on the next
    // event-loop pass.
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
    m_state.link = CardExchange::Link::Linked;
    m_state.problem.clear();
    m_state.retrySeconds = 0;
    // Cards first, so that those that came while away need not go up; from
    // the start of the table, every card the folder lacks comes, whoever read
    // it. Names the other way round, so that the server's newest settles
    // every card number.
    const bool fromTheStart = m_lastId == 0;
    if (fetchCards()) {
        if (fromTheStart)
            queueUnsentCards();
        // The chain stops at the first failure, which has already called lost(). The retry delay
        // is reset and the health timer started only when every step succeeds.
        if (sendCards() && sendNames(m_heldNames, false) && sendNames(m_nameCorrections, true) &&
            fetchNames() && syncClasses()) {
            m_retryMs = FirstRetryMs;
            m_health.start();
        }
    }
    report();
}

// For a new server instance, everything is treated as unsent: the table record and the versions
// are cleared, and every name line known here is queued to go up again.
void CardExchangeWorker::startOver(const QString& instance)
{
    m_instance = instance;
    m_lastId = 0;
    m_inTable.clear();
    m_cardsOnServer = 0;
    m_lastNameVersion = 0;
    m_heldNames.clear();
    for (auto it = m_nameLines.cbegin(); it != m_nameLines.cend(); ++it)
        m_heldNames.append({it.key(), it.value(), {}});
    // Whatever list this station had of another server, its own is compared
    // with this one's as a list of unknown age.
    if (m_classes.version != 0)
        m_classesEdited = m_classes.savedAt.isValid();
    m_classes.version = 0;
}

void CardExchangeWorker::holdIdentity(QSqlDatabase& db)
{
    // Held while the connection lives: a second station under the same
    // identity cannot take it.
    QSqlQuery query(db);
    // pg_try_advisory_lock takes a lock keyed on two hashtext values that belongs to the session.
    // It returns false when another session already holds it.
    query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?), hashtext(?))"));
    query.addBindValue(m_sender.eventName);
    query.addBindValue(m_sender.stationId);
    // On failure m_holdsIdentity is left as it was.
    if (!query.exec() || !query.next())
        return; // a broken link, which the next call finds
    m_holdsIdentity = query.value(0).toBool();
    m_state.identityInUse = !m_holdsIdentity;
}

void CardExchangeWorker::queueUnsentCards()
{
    // The outbox is rebuilt as every folder card the table lacks, in folder order.
    m_outbox.clear();
    m_cardsOnServer = 0;
    for (size_t i = 0; i < m_folder.size(); ++i) {
        if (!m_inTable.contains(m_folder[i].identity))
            m_outbox.push_back(i);
    }
}

bool CardExchangeWorker::fetchCards()
{
    // The false argument fetches the named connection without trying to open it.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, station, station_seq, read_time, line, identity "
                                 "FROM vantrell_cards WHERE event = ? AND id > ? "
                                 "ORDER BY id LIMIT %1")
                      .arg(FetchBatch));
    // Pages through the rows by id, each page starting after the last id seen. The loop ends on a
    // short page: 4500 rows come as pages of 2000, 2000 and 500.
    for (;;) {
        query.addBindValue(m_settings.eventName);
        query.addBindValue(m_lastId);
        if (!query.exec()) {
            lost(sqlErrorText(query, QSqlDatabase::database(m_connection, false)));
            return false;
        }
        // Each page that returns reports progress to the deadline.
        m_deadline.progress();
        QList<SharedCard> news;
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
            // A card the folder lacks, or read here too but first at another
            // station: the server's reading is the event's.
            const auto at = m_folderIndex.constFind(card.identity);
            if (at == m_folderIndex.cend()) {
                addToFolder(card);
                news.append(card);
            } else if (m_folder[*at].line != card.line) {
                m_folder[*at].line = card.line;
                news.append(card);
            }
        }
        if (!news.isEmpty())
            Q_EMIT received(news);
        if (rows < FetchBatch)
            break;
    }
    // Cards another station sent first need not go up again.
    std::erase_if(m_outbox, [this](size_t i) { return m_inTable.contains(m_folder[i].identity); });
    return true;
}

bool CardExchangeWorker::sendCards()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    while (!m_outbox.empty()) {
        // An outbox of 450 cards goes up in batches of 200, 200 and 50.
        const size_t batch = std::min(m_outbox.size(), size_t(SendBatch));
        // The prepared insert runs once per card. ON CONFLICT makes a card the table already has a
        // silent no-op, not a failure.
        const auto insert = [&](QSqlQuery& query) {
            if (!query.prepare(QStringLiteral(
                    "INSERT INTO vantrell_cards (event, station, station_id, station_seq, "
                    "read_time, line, identity) VALUES (?, ?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT (event, identity) DO NOTHING")))
                return false;
            for (size_t i = 0; i < batch; ++i) {
                const SharedCard& card = m_folder[m_outbox[i]];
                query.addBindValue(m_sender.eventName);
                query.addBindValue(m_sender.station);
                query.addBindValue(m_sender.stationId);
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
        m_deadline.progress();
        // Entries leave the outbox only after their batch succeeded, so a failed batch is sent
        // again in full after reconnecting.
        for (size_t i = 0; i < batch; ++i) {
            m_inTable.insert(m_folder[m_outbox.front()].identity);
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
    for (const SharedName& name : std::as_const(*names))
        m_nameLines.insert(name.cardNumber, name.line);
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
        [&](QSqlQuery& query) { return insertNames(query, m_sender, names, corrections); },
        &problem);
    if (!sent) {
        lost(problem);
        return false;
    }
    // Only a successful send counts corrections as sent and empties the list; on failure it stays
    // for the next link.
    if (corrections)
        m_correctionsSent += names.size();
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
    // When the server has no list, ours goes up if it was ever saved; otherwise there is nothing
    // to do.
    if (newest->version == 0)
        return !m_classes.savedAt.isValid() || sendClasses();
    // Identical content only adopts the server's version and clears the edit mark.
    if (newest->content == m_classes.content) {
        m_classes.version = newest->version;
        m_classesEdited = false;
        return true;
    }
    // Without a local edit, the server's list is taken whenever its version differs from ours.
    if (!m_classesEdited) {
        if (newest->version != m_classes.version)
            takeClasses(*newest);
        return true;
    }
    // Edited here while away: kept when the event's list has not changed
    // since this station had it; else the newer of the two.
    if (newest->version == m_classes.version)
        return sendClasses();
    // Both lists changed, so the later save time wins. When the times are equal, the server's list
    // is taken.
    const bool oursIsNewer = m_classes.savedAt > newest->savedAt;
    const QLocale locale;
    Q_EMIT notice(tr("クラス一覧が食い違っていました: このステーションで %1 に保存した一覧と、"
                     "%2 で %3 に保存した一覧。新しい %4 の一覧を使います")
                      .arg(locale.toString(m_classes.savedAt.toLocalTime(), QLocale::ShortFormat),
                           newest->station,
                           locale.toString(newest->savedAt.toLocalTime(), QLocale::ShortFormat),
                           oursIsNewer ? m_sender.station : newest->station));
    if (oursIsNewer)
        return sendClasses();
    takeClasses(*newest);
    return true;
}

bool CardExchangeWorker::sendClasses()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString problem;
    std::optional<qint64> version;
    const bool sent = insertAndAnnounce(
        db, m_settings.eventName,
        [&](QSqlQuery& query) {
            version = insertClasses(query, m_sender, m_classes);
            return version.has_value();
        },
        &problem);
    if (!sent) {
        lost(problem);
        return false;
    }
    m_classes.version = *version;
    m_classesEdited = false;
    m_classesSavedWhileLinked = false;
    return true;
}

void CardExchangeWorker::takeClasses(const SharedClasses& classes)
{
    m_classes = classes;
    m_classesEdited = false;
    Q_EMIT classesReceived(classes);
}

bool CardExchangeWorker::fetchAll()
{
    // Class sync is skipped while a save made while linked is pending, so the server's list cannot
    // replace it before sendAll sends it.
    return fetchCards() && fetchNames() && (m_classesSavedWhileLinked || syncClasses());
}

bool CardExchangeWorker::sendAll()
{
    return sendCards() && sendNames(m_nameCorrections, true) &&
           (!m_classesSavedWhileLinked || sendClasses());
}

// Returns true only when the identity lock was newly taken, so report runs only for that change or
// after a failure.
bool CardExchangeWorker::checkHealth()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QSqlQuery alive(QStringLiteral("SELECT 1"), db);
    if (!alive.isActive()) {
        lost(sqlErrorText(alive, db));
        return false;
    }
    if (m_holdsIdentity)
        return false;
    // Its last holder may have been this station's own connection before,
    // which the server had not ended yet.
    holdIdentity(db);
    return m_holdsIdentity;
}

void CardExchangeWorker::lost(const QString& problem)
{
    m_health.stop();
    m_deadline.forget();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
    m_holdsIdentity = false;
    m_state.link = CardExchange::Link::Offline;
    // If the deadline ended a statement, its message replaces the driver's error text.
    m_state.problem =
        m_deadline.takeEnded()
            ? tr("サーバーが %1 秒以上応答しません").arg(StatementDeadline::DeadlineMs / 1000)
            : problem;
    m_state.identityInUse = false;
    // The delay is rounded up to whole seconds, so 1500 ms shows as 2.
    m_state.retrySeconds = (m_retryMs + 999) / 1000;
    m_retry.start(m_retryMs);
    // Each failure doubles the next delay, capped at LastRetryMs.
    m_retryMs = std::min(m_retryMs * 2, LastRetryMs);
    report();
}

void CardExchangeWorker::report()
{
    m_state.cards = qsizetype(m_outbox.size());
    m_state.names = m_nameCorrections.size();
    m_state.classes = m_classesEdited ? 1 : 0;
    Q_EMIT stateChanged(m_state);

    // m_cardsOnServer counts only the unbroken run of folder cards from the front that the table
    // has. With cards A, B and C where A and C are in the table, it stays at 1.
    while (m_cardsOnServer < qsizetype(m_folder.size()) &&
           m_inTable.contains(m_folder[size_t(m_cardsOnServer)].identity))
        ++m_cardsOnServer;
    SharedProgress progress;
    progress.serverInstance = m_instance;
    progress.cardsOnServer = m_cardsOnServer;
    progress.nameCorrectionsSent = m_correctionsSent;
    progress.classesVersion = m_classes.version;
    progress.classesContent = m_classes.content;
    progress.classesEdited = m_classesEdited;
    Q_EMIT progressed(progress);
}

} // namespace vantrell
