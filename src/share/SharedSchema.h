#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

namespace vantrell {

// The tables of the shared server, made by the first station that links.
// Stations of different versions share them, so the layout is versioned in
// vantrell_formats ('schema'; a server without that row is of layout 1):
//
//   vantrell_formats  name text PK, version int       the version of each format
//   vantrell_server   instance text                   one row; new when the rows
//                                                     start over (see below)
//   vantrell_cards    id bigserial PK, event, station, station_seq, read_time,
//                     line, identity bytea, station_id     UNIQUE (event, identity)
//   vantrell_names    version bigserial PK, event, station, card_no, line,
//                     station_id                           UNIQUE (event, line)
//   vantrell_classes  version bigserial PK, event, station, saved_at_ms, content,
//                     station_id
//
//   layout 1: without vantrell_server and the station_id columns; class
//             lists ordered by saved_at_ms, the saving station's clock.
//   layout 2: station_id is the station's generated identity (station is
//             its name, for people); class lists and names are ordered by
//             their server sequence alone.
//
// The ids and versions are the server's order of arrival; a station reads on
// from the last it has seen. Rows only ever grow, so a station whose last
// seen id is beyond the sequence is on a server that started over (restored
// from a backup): it then gives the server a new instance, and every station
// catches up from the start.
inline constexpr int SharedSchemaVersion = 2;

// How far a station has read, to tell a server that started over.
struct SharedCursors
{
    qint64 card = 0;
    qint64 name = 0;
    qint64 classes = 0;
};

// Creates or brings up to date the tables, in one transaction, and gives the
// server's instance: its instance row and its database, which a re-created
// server changes. `known` is the instance the cursors were read on. False,
// with the reason in words, when the server cannot be used: unreachable, too
// old, or made by a newer Vantrell.
bool settleSharedTables(QSqlDatabase& db, const QString& known, const SharedCursors& cursors,
                        QString* instance, QString* problem);

// Inserts and table changes take this lock: a station reading "after id n"
// then never misses a row that commits later with a smaller id.
bool takeInsertLock(QSqlQuery& query);

} // namespace vantrell
