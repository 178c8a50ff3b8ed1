/*
 * Brings a PostgreSQL server's shared tables to this station's layout and card identity format,
 * and names the server instance being talked to. settleSharedTables does all of it in one
 * transaction, under the same advisory lock that takeInsertLock takes. It checks the server's
 * version, reads the stored layout, creates or extends the tables, and rekeys card rows whose
 * identity format is older. It then records the formats and reads or renews the instance row. Any
 * failure rolls the whole back and leaves a problem text. The instance string joins the row's
 * value with the database's oid and is compared with the caller's known string.
 */
#include "share/SharedSchema.h"

#include "share/SharedIdentity.h"
#include "share/SharedTables.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace vantrell {

namespace {

// This is the key of a transaction-scoped advisory lock. Every station uses the same key, so table
// changes and inserts from different stations take turns.
constexpr qint64 InsertLock = 0x56414e5452454c4c; // "VANTRELL"
// ON CONFLICT, ADD COLUMN IF NOT EXISTS and pg_sequence_last_value.
constexpr int OldestServer = 100000;
// This is the number of rows per UPDATE when rekeying. Each row binds two values, so 500 rows make
// 1000 placeholders in one statement.
constexpr int RekeyBatch = 500;

// Gives the first column of the first row as a number. It returns nullopt when the statement fails
// and 0 when it returns no row.
std::optional<qint64> single(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        return std::nullopt;
    return query.next() ? query.value(0).toLongLong() : 0;
}

// The identity format of the server's card rows: the format row, or 1 for a
// server filled before formats were stored. 0 on failure.
int storedIdentityVersion(QSqlQuery& query)
{
    // The formats table exists by now, because settleSharedTables creates it before calling here.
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
    // Forward-only because the rows are read once, in id order, so the first arrival of each card
    // is the one kept.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, event, line FROM vantrell_cards ORDER BY id")))
        return false;
    QList<qint64> duplicates;
    QList<std::pair<qint64, QByteArray>> rekeyed;
    QSet<std::pair<QString, QByteArray>> seen;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        // The identity is recomputed from the stored line in this station's format; the identity
        // column is not read.
        const QByteArray identity = sharedIdentityOfLine(query.value(2).toString());
        if (identity.isEmpty())
            continue; // no card: left as it is
        // Identity is unique per event, so duplicates are looked for within one event only. The
        // same card in two events stays as two rows.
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
    // For example, 1200 rows to rekey make three statements of 500, 500 and 200 rows.
    for (qsizetype from = 0; from < rekeyed.size(); from += RekeyBatch) {
        const qsizetype rows = std::min<qsizetype>(RekeyBatch, rekeyed.size() - from);
        // The casts give the placeholders their types, so the join on id compares bigints and the
        // assignment gets bytea.
        QStringList values(rows, QStringLiteral("(?::bigint, ?::bytea)"));
        if (!query.prepare(QStringLiteral("UPDATE vantrell_cards AS c SET identity = v.identity "
                                          "FROM (VALUES %1) AS v(id, identity) WHERE c.id = v.id")
                               .arg(values.join(u','))))
            return false;
        // Values are bound in placeholder order: id, then identity, row by row.
        for (qsizetype i = from; i < from + rows; ++i) {
            query.addBindValue(rekeyed[i].first);
            query.addBindValue(rekeyed[i].second);
        }
        if (!query.exec())
            return false;
    }
    return true;
}

// This is an upsert, so the same call records a format on first settle and raises an older one
// later.
bool setFormat(QSqlQuery& query, const char* name, int version)
{
    if (!query.prepare(QStringLiteral("INSERT INTO vantrell_formats (name, version) VALUES "
                                      "(?, ?) ON CONFLICT (name) DO UPDATE SET "
                                      "version = EXCLUDED.version")))
        return false;
    query.addBindValue(QString::fromLatin1(name));
    query.addBindValue(version);
    return query.exec();
}

// Brings the card rows to this station's identity format; refuses a server
// whose rows are of a newer one, since they could not be matched.
bool settleIdentityFormat(QSqlQuery& query, QString* problem)
{
    const int stored = storedIdentityVersion(query);
    // The query failed and problem stays empty, so the caller reports the SQL error instead.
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
    // Only an older format gets here. Rekeying and the new format row both run inside the caller's
    // transaction, so a failure keeps neither.
    return rekeyCards(query) && setFormat(query, "card_identity", SharedIdentityVersion);
}

// The layout the server's tables are in: 0 when there are none yet.
std::optional<int> storedLayout(QSqlQuery& query)
{
    // This always returns one row. The subselect is NULL when there is no schema row, and
    // to_regclass tells whether the cards table exists.
    if (!query.exec(
            QStringLiteral("SELECT (SELECT version FROM vantrell_formats WHERE name = 'schema'), "
                           "to_regclass('vantrell_cards') IS NOT NULL")) ||
        !query.next())
        return std::nullopt;
    // A stored schema version wins. Otherwise an existing cards table means layout 1, and no table
    // means a fresh server (0).
    if (!query.value(0).isNull())
        return query.value(0).toInt();
    return query.value(1).toBool() ? 1 : 0;
}

bool createLayout(QSqlQuery& query)
{
    // Every statement uses IF NOT EXISTS, so running the whole list brings any older layout up to
    // this one without knowing which layout it was.
    static const char* const statements[] = {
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
        // Layout 2.
        "ALTER TABLE vantrell_cards ADD COLUMN IF NOT EXISTS station_id text NOT NULL DEFAULT ''",
        "ALTER TABLE vantrell_names ADD COLUMN IF NOT EXISTS station_id text NOT NULL DEFAULT ''",
        "ALTER TABLE vantrell_classes ADD COLUMN IF NOT EXISTS station_id text NOT NULL "
        "DEFAULT ''",
        "CREATE TABLE IF NOT EXISTS vantrell_server (instance text NOT NULL)",
    };
    for (const char* statement : statements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return false;
    }
    return true;
}

// The instance row, made or renewed: renewed when the cursors, read on this
// same instance, are beyond what the server ever handed out.
std::optional<QString> instanceRow(QSqlQuery& query, const QString& known,
                                   const SharedCursors& cursors)
{
    if (!query.exec(QStringLiteral("SELECT instance, (SELECT oid FROM pg_database WHERE datname "
                                   "= current_database()) FROM vantrell_server")))
        return std::nullopt;
    QString row;
    QString database;
    if (query.next()) {
        row = query.value(0).toString();
        database = query.value(1).toString();
    }
    // Gives the last value the column's serial sequence handed out, or 0 when the sequence was
    // never used, since coalesce replaces the NULL.
    const auto lastOf = [&query](const char* table, const char* column) {
        return single(query, QStringLiteral("SELECT coalesce(pg_sequence_last_value("
                                            "pg_get_serial_sequence('%1', '%2')::regclass), 0)")
                                 .arg(QString::fromLatin1(table), QString::fromLatin1(column)));
    };
    // No row yet means a new server, so an instance is made.
    bool renew = row.isEmpty();
    // Cursors are compared only when the known string names this same row and database; otherwise
    // they belong to another server.
    if (!renew && row + u'/' + database == known) {
        const auto card = lastOf("vantrell_cards", "id");
        const auto name = lastOf("vantrell_names", "version");
        const auto classes = lastOf("vantrell_classes", "version");
        if (!card || !name || !classes)
            return std::nullopt;
        // For example, a station whose card cursor is 120 meets a server whose card sequence last
        // gave 80. The server no longer has what the station saw, so a fresh instance makes the
        // station start over.
        renew = cursors.card > *card || cursors.name > *name || cursors.classes > *classes;
    }
    if (renew) {
        const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Deleting before inserting keeps the table at a single row.
        if (!query.exec(QStringLiteral("DELETE FROM vantrell_server")) ||
            !query.prepare(QStringLiteral("INSERT INTO vantrell_server (instance) VALUES (?)")))
            return std::nullopt;
        query.addBindValue(fresh);
        if (!query.exec())
            return std::nullopt;
        row = fresh;
        // The oid came from the same select as the row, so it is empty only when there was no row;
        // it is fetched on its own then.
        if (database.isEmpty()) {
            const auto oid = single(query, QStringLiteral("SELECT oid FROM pg_database WHERE "
                                                          "datname = current_database()"));
            if (!oid)
                return std::nullopt;
            database = QString::number(*oid);
        }
    }
    // Joining the row with the database's oid means a copy of the table in another database gives
    // a different string.
    return row + u'/' + database;
}

} // namespace

bool takeInsertLock(QSqlQuery& query)
{
    // The lock is held until the transaction ends, so it only guards work done inside an open
    // transaction.
    return query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(InsertLock));
}

bool settleSharedTables(QSqlDatabase& db, const QString& known, const SharedCursors& cursors,
                        QString* instance, QString* problem)
{
    problem->clear();
    QSqlQuery query(db);
    const auto server = single(query, QStringLiteral("SHOW server_version_num"));
    // For example, 90624 reports as 9.6. A failed SHOW gives no version message, and done becomes
    // false below, so the SQL error is reported.
    if (server && *server < OldestServer) {
        *problem =
            QCoreApplication::translate(
                "SharedTables",
                "PostgreSQL %1.%2 は古すぎます。PostgreSQL 10 以降のサーバーを使ってください")
                .arg(*server / 10000)
                .arg(*server / 100 % 100);
        return false;
    }
    // Stations starting together must not create the tables twice, nor change
    // them while another inserts.
    bool done = server && db.transaction() && takeInsertLock(query) &&
                query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vantrell_formats ("
                                          "name text PRIMARY KEY, version integer NOT NULL)"));
    // The formats table is created before this, since storedLayout and storedIdentityVersion read
    // it.
    const std::optional<int> layout = done ? storedLayout(query) : std::nullopt;
    // A newer layout is refused before anything is created or altered.
    if (layout && *layout > SharedSchemaVersion) {
        *problem = QCoreApplication::translate(
                       "SharedTables",
                       "サーバーの表は新しい版の Vantrell のものです（版 %1、この版は %2）。"
                       "このステーションを更新してください")
                       .arg(*layout)
                       .arg(SharedSchemaVersion);
        done = false;
    }
    // Order matters: the tables must exist before card rows are rekeyed, and the schema row is
    // written only after the identity format is settled.
    done = done && layout && createLayout(query) && settleIdentityFormat(query, problem) &&
           setFormat(query, "schema", SharedSchemaVersion);
    std::optional<QString> settled = done ? instanceRow(query, known, cursors) : std::nullopt;
    // The commit can fail too, and then nothing is kept.
    done = settled && db.commit();
    if (!done) {
        // A version message set above is kept; otherwise the SQL error text is reported.
        if (problem->isEmpty())
            *problem = sqlErrorText(query, db);
        db.rollback();
        return false;
    }
    *instance = *settled;
    return true;
}

} // namespace vantrell
