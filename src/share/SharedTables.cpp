/*
 * Holds the SQL the stations exchange through the shared server. Writes run inside
 * insertAndAnnounce: it opens a transaction, takes the insert lock, runs the caller's insert
 * (insertNames or insertClasses) on the same query, and queues a notification carrying the event
 * before committing. Readers fetch names past a version cursor and the single newest class list.
 * Failures come back as a non-empty message, and the caller's problem pointer is written only when
 * something fails.
 */
#include "share/SharedTables.h"

#include "share/SharedSchema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vantrell {

QString sqlErrorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    // An error with empty text still yields a fixed translated message, so callers always have a
    // reason to show.
    return text.isEmpty()
               ? QCoreApplication::translate("SharedTables", "データベースのエラー（詳細不明）")
               : text;
}

QString sqlErrorText(const QSqlQuery& query, const QSqlDatabase& db)
{
    // A connection the server ended is closed by the driver without a word.
    if (!db.isOpen() && query.lastError().text().trimmed().isEmpty() &&
        db.lastError().text().trimmed().isEmpty())
        return QCoreApplication::translate("SharedTables", "サーバーとの接続が切れました");
    // Otherwise the query's error is used when it is valid, and the connection's when it is not;
    // the overload above keeps the result non-empty.
    return sqlErrorText(query.lastError().isValid() ? query.lastError() : db.lastError());
}

bool insertAndAnnounce(QSqlDatabase& db, const QString& eventName,
                       const std::function<bool(QSqlQuery&)>& insert, QString* problem)
{
    QSqlQuery query(db);
    // The steps short-circuit in order. No lock is taken if the transaction fails to start, and
    // insert runs only while the lock is held, so its rows' ids become visible in order.
    bool done = db.transaction() && takeInsertLock(query) && insert(query);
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

bool insertNames(QSqlQuery& query, const SharedSender& sender, const QList<SharedName>& names,
                 bool corrections)
{
    // With corrections, a clash on (event, line) takes a fresh version, so readers already past
    // the old one see the row again, and it records this station as the sender. Otherwise the
    // first station's row stays.
    const QString onConflict =
        corrections ? QStringLiteral("DO UPDATE SET version = "
                                     "nextval(pg_get_serial_sequence('vantrell_names', 'version')),"
                                     " station = EXCLUDED.station,"
                                     " station_id = EXCLUDED.station_id")
                    : QStringLiteral("DO NOTHING");
    if (!query.prepare(QStringLiteral("INSERT INTO vantrell_names (event, station, station_id, "
                                      "card_no, line) VALUES (?, ?, ?, ?, ?) "
                                      "ON CONFLICT (event, line) ") +
                       onConflict))
        return false;
    // One prepared statement is rebound and run for each name. The first failure stops the loop,
    // and the earlier rows are left to the caller's rollback.
    for (const SharedName& name : names) {
        query.addBindValue(sender.eventName);
        query.addBindValue(sender.station);
        query.addBindValue(sender.stationId);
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
    // DISTINCT ON keeps, for each card number, only its highest version after the cursor. If card
    // 12 has versions 7 and 9, only 9 is returned.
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
        // The cursor moves only as rows are read; an empty result leaves it unchanged.
        lastVersion = std::max(lastVersion, query.value(0).toLongLong());
        names.append(
            {query.value(2).toInt(), query.value(3).toString(), query.value(1).toString()});
    }
    return names;
}

std::optional<qint64> insertClasses(QSqlQuery& query, const SharedSender& sender,
                                    const SharedClasses& classes)
{
    if (!query.prepare(QStringLiteral(
            "INSERT INTO vantrell_classes (event, station, station_id, saved_at_ms, content) "
            "VALUES (?, ?, ?, ?, ?) RETURNING version")))
        return std::nullopt;
    query.addBindValue(sender.eventName);
    query.addBindValue(sender.station);
    query.addBindValue(sender.stationId);
    query.addBindValue(classes.savedAt.toMSecsSinceEpoch());
    query.addBindValue(classes.content);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

std::optional<SharedClasses> fetchNewestClasses(QSqlDatabase& db, const QString& eventName,
                                                QString* problem)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT station, saved_at_ms, content, version "
                                 "FROM vantrell_classes WHERE event = ? "
                                 "ORDER BY version DESC LIMIT 1"));
    query.addBindValue(eventName);
    if (!query.exec()) {
        *problem = sqlErrorText(query, db);
        return std::nullopt;
    }
    SharedClasses newest;
    // With no row, the default-built list is returned, and its version 0 tells callers the event
    // has none yet.
    if (query.next()) {
        newest.station = query.value(0).toString();
        newest.savedAt = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
        newest.content = query.value(2).toString();
        newest.version = query.value(3).toLongLong();
    }
    return newest;
}

} // namespace vantrell
