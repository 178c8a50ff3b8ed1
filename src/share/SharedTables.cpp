#include "share/SharedTables.h"

#include "share/SharedIdentity.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vantrell {

namespace {

// Inserts and table creation take this lock: a station reading "after id n"
// then never misses a row that commits later with a smaller id.
constexpr qint64 InsertLock = 0x56414e5452454c4c; // "VANTRELL"

bool takeLock(QSqlQuery& query)
{
    return query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(InsertLock));
}

} // namespace

QString sqlErrorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty()
               ? QCoreApplication::translate("SharedTables", "データベースのエラー（詳細不明）")
               : text;
}

QString sqlErrorText(const QSqlQuery& query, const QSqlDatabase& db)
{
    return sqlErrorText(query.lastError().isValid() ? query.lastError() : db.lastError());
}

namespace {

constexpr int RekeyBatch = 500;

// The identity format of the server's card rows: the format row, or 1 for a
// server filled before formats were stored. 0 on failure.
int storedIdentityVersion(QSqlQuery& query)
{
    if (!query.exec(
            QStringLiteral("SELECT version FROM vantrell_formats WHERE name = 'card_identity'")))
        return 0;
    return query.next() ? query.value(0).toInt() : 1;
}

// Gives every card row the identity of the current format. Rows that become
// the same card (a near-copy that an older station took for a new reading)
// collapse into the first that arrived.
bool rekeyCards(QSqlQuery& query)
{
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, event, line FROM vantrell_cards ORDER BY id")))
        return false;
    QList<qint64> duplicates;
    QList<std::pair<qint64, QByteArray>> rekeyed;
    QSet<std::pair<QString, QByteArray>> seen;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const QByteArray identity = sharedIdentityOfLine(query.value(2).toString());
        if (identity.isEmpty())
            continue; // no card: left as it is
        const std::pair card{query.value(1).toString(), identity};
        if (seen.contains(card)) {
            duplicates.append(id);
        } else {
            seen.insert(card);
            rekeyed.append({id, identity});
        }
    }
    // Duplicates go first: a kept row's new identity may be a dropped row's old one.
    for (const qint64 id : duplicates) {
        if (!query.prepare(QStringLiteral("DELETE FROM vantrell_cards WHERE id = ?")))
            return false;
        query.addBindValue(id);
        if (!query.exec())
            return false;
    }
    for (qsizetype from = 0; from < rekeyed.size(); from += RekeyBatch) {
        const qsizetype rows = std::min<qsizetype>(RekeyBatch, rekeyed.size() - from);
        QStringList values(rows, QStringLiteral("(?::bigint, ?::bytea)"));
        if (!query.prepare(QStringLiteral("UPDATE vantrell_cards AS c SET identity = v.identity "
                                          "FROM (VALUES %1) AS v(id, identity) WHERE c.id = v.id")
                               .arg(values.join(u','))))
            return false;
        for (qsizetype i = from; i < from + rows; ++i) {
            query.addBindValue(rekeyed[i].first);
            query.addBindValue(rekeyed[i].second);
        }
        if (!query.exec())
            return false;
    }
    return true;
}

// Brings the card rows to this station's identity format; refuses a server
// whose rows are of a newer one, since they could not be matched.
bool settleIdentityFormat(QSqlQuery& query, QString* problem)
{
    const int stored = storedIdentityVersion(query);
    if (stored == 0)
        return false;
    if (stored > SharedIdentityVersion) {
        *problem =
            QCoreApplication::translate(
                "SharedTables", "サーバーのカードは新しい版の Vantrell のものです"
                                "（形式 %1、この版は %2）。このステーションを更新してください")
                .arg(stored)
                .arg(SharedIdentityVersion);
        return false;
    }
    if (stored == SharedIdentityVersion)
        return true;
    if (!rekeyCards(query) ||
        !query.prepare(QStringLiteral("INSERT INTO vantrell_formats (name, version) VALUES "
                                      "('card_identity', ?) ON CONFLICT (name) DO UPDATE SET "
                                      "version = EXCLUDED.version")))
        return false;
    query.addBindValue(SharedIdentityVersion);
    return query.exec();
}

} // namespace

bool createSharedTables(QSqlDatabase& db, QString* problem)
{
    static const char* const tables[] = {
        "CREATE TABLE IF NOT EXISTS vantrell_cards ("
        " id bigserial PRIMARY KEY,"
        " event text NOT NULL,"
        " station text NOT NULL,"
        " station_seq bigint NOT NULL,"
        " read_time timestamp,"
        " line text NOT NULL,"
        " identity bytea NOT NULL,"
        " UNIQUE (event, identity))",
        "CREATE TABLE IF NOT EXISTS vantrell_names ("
        " version bigserial PRIMARY KEY,"
        " event text NOT NULL,"
        " station text NOT NULL,"
        " card_no integer NOT NULL,"
        " line text NOT NULL,"
        " UNIQUE (event, line))",
        "CREATE TABLE IF NOT EXISTS vantrell_classes ("
        " version bigserial PRIMARY KEY,"
        " event text NOT NULL,"
        " station text NOT NULL,"
        " saved_at_ms bigint NOT NULL,"
        " content text NOT NULL)",
        // The version of each shared format the rows are in.
        "CREATE TABLE IF NOT EXISTS vantrell_formats ("
        " name text PRIMARY KEY,"
        " version integer NOT NULL)",
    };
    problem->clear();
    QSqlQuery query(db);
    // Stations starting together must not create them twice, nor re-key
    // while another inserts.
    bool done = db.transaction() && takeLock(query);
    for (const char* table : tables)
        done = done && query.exec(QString::fromLatin1(table));
    done = done && settleIdentityFormat(query, problem) && db.commit();
    if (!done) {
        if (problem->isEmpty())
            *problem = sqlErrorText(query, db);
        db.rollback();
    }
    return done;
}

bool insertAndAnnounce(QSqlDatabase& db, const QString& eventName,
                       const std::function<bool(QSqlQuery&)>& insert, QString* problem)
{
    QSqlQuery query(db);
    bool done = db.transaction() && takeLock(query) && insert(query);
    // Delivered to the listening stations when the transaction commits.
    if (done) {
        done = query.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
        query.addBindValue(SharedChannel);
        query.addBindValue(eventName);
        done = done && query.exec();
    }
    if (!done) {
        *problem = sqlErrorText(query, db);
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *problem = sqlErrorText(db.lastError());
        return false;
    }
    return true;
}

bool insertNames(QSqlQuery& query, const QString& eventName, const QString& station,
                 const QList<SharedName>& names, bool corrections)
{
    const QString onConflict =
        corrections ? QStringLiteral("DO UPDATE SET version = "
                                     "nextval(pg_get_serial_sequence('vantrell_names', 'version')),"
                                     " station = EXCLUDED.station")
                    : QStringLiteral("DO NOTHING");
    if (!query.prepare(QStringLiteral("INSERT INTO vantrell_names (event, station, card_no, line) "
                                      "VALUES (?, ?, ?, ?) ON CONFLICT (event, line) ") +
                       onConflict))
        return false;
    for (const SharedName& name : names) {
        query.addBindValue(eventName);
        query.addBindValue(station);
        query.addBindValue(name.cardNumber);
        query.addBindValue(name.line);
        if (!query.exec())
            return false;
    }
    return true;
}

std::optional<QList<SharedName>> fetchNewestNames(QSqlDatabase& db, const QString& eventName,
                                                  qint64& lastVersion, QString* problem)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT DISTINCT ON (card_no) version, station, card_no, line "
                                 "FROM vantrell_names WHERE event = ? AND version > ? "
                                 "ORDER BY card_no, version DESC"));
    query.addBindValue(eventName);
    query.addBindValue(lastVersion);
    if (!query.exec()) {
        *problem = sqlErrorText(query, db);
        return std::nullopt;
    }
    QList<SharedName> names;
    while (query.next()) {
        lastVersion = std::max(lastVersion, query.value(0).toLongLong());
        names.append(
            {query.value(2).toInt(), query.value(3).toString(), query.value(1).toString()});
    }
    return names;
}

bool insertClasses(QSqlQuery& query, const QString& eventName, const QString& station,
                   const SharedClasses& classes)
{
    if (!query.prepare(
            QStringLiteral("INSERT INTO vantrell_classes "
                           "(event, station, saved_at_ms, content) VALUES (?, ?, ?, ?)")))
        return false;
    query.addBindValue(eventName);
    query.addBindValue(station);
    query.addBindValue(classes.savedAt.toMSecsSinceEpoch());
    query.addBindValue(classes.content);
    return query.exec();
}

std::optional<SharedClasses> fetchNewestClasses(QSqlDatabase& db, const QString& eventName,
                                                QString* problem)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT station, saved_at_ms, content FROM vantrell_classes "
                       "WHERE event = ? ORDER BY saved_at_ms DESC, version DESC LIMIT 1"));
    query.addBindValue(eventName);
    if (!query.exec()) {
        *problem = sqlErrorText(query, db);
        return std::nullopt;
    }
    SharedClasses newest;
    if (query.next()) {
        newest.station = query.value(0).toString();
        newest.savedAt = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
        newest.content = query.value(2).toString();
    }
    return newest;
}

} // namespace vantrell
