#pragma once

#include "share/SharedEdits.h"

#include <QSqlDatabase>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace vantrell {

// The channel on which a station announces news; the payload is the event.
inline const QString SharedChannel = QStringLiteral("vantrell_cards");

// Who sends rows: the event, the station's name and its identity.
struct SharedSender
{
    QString eventName;
    QString station;
    QString stationId;
};

// Runs `insert` in one transaction under the insert lock, which makes rows
// visible in the order of their ids, and announces the event's news when it
// commits. False, with the reason, when anything failed; nothing is stored then.
bool insertAndAnnounce(QSqlDatabase& db, const QString& eventName,
                       const std::function<bool(QSqlQuery&)>& insert, QString* problem);

// Name lines. Held lines are stored only when new; a correction made now
// also becomes the card number's newest line when the same line was there.
bool insertNames(QSqlQuery& query, const SharedSender& sender, const QList<SharedName>& names,
                 bool corrections);

// The newest line of each card number changed after `lastVersion`, which
// moves on to the newest seen. Nothing, with the reason, on failure.
std::optional<QList<SharedName>> fetchNewestNames(QSqlDatabase& db, const QString& eventName,
                                                  qint64& lastVersion, QString* problem);

// The version the server gave the list; nothing on failure.
std::optional<qint64> insertClasses(QSqlQuery& query, const SharedSender& sender,
                                    const SharedClasses& classes);

// The event's newest class list in the server's order: version 0 when there is none.
std::optional<SharedClasses> fetchNewestClasses(QSqlDatabase& db, const QString& eventName,
                                                QString* problem);

// The query's error, else the connection's, never empty.
QString sqlErrorText(const QSqlQuery& query, const QSqlDatabase& db);
QString sqlErrorText(const QSqlError& error);

} // namespace vantrell
