#pragma once

#include <QString>

namespace vantrell {

// The [Shared] settings: the PostgreSQL server through which the finish
// stations of one event exchange their cards. The password is never stored
// here; libpq takes it from ~/.pgpass or PGPASSWORD.
struct SharedSettings
{
    bool share = false;
    QString host;
    int port = 5432;
    QString database = QStringLiteral("vantrell");
    QString user;
    QString eventName;
    QString stationName; // empty: the computer's name

    // The station as the other stations see it.
    QString station() const;
    // Everything the link needs is there.
    bool complete() const { return share && !host.isEmpty() && !eventName.isEmpty(); }

    static SharedSettings load();
    // False when the settings store could not be written.
    bool save() const;
};

} // namespace vantrell
