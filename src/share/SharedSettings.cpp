/*
 * Loads and saves the shared-link settings as trimmed strings under one settings key. load keeps
 * the struct's defaults where the stored port or database cannot be used, and save writes every
 * field back in one call.
 */
#include "share/SharedSettings.h"

#include "storage/Registry.h"

#include <QSysInfo>

namespace vantrell {

namespace {

const QString SharedKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Shared");

QString read(const char* name)
{
    return RegReadString(SharedKey, QString::fromLatin1(name)).trimmed();
}

} // namespace

QString SharedSettings::station() const
{
    // An empty station name falls back to the host name on each call, so renaming the computer
    // renames the station.
    return stationName.isEmpty() ? QSysInfo::machineHostName() : stationName;
}

SharedSettings SharedSettings::load()
{
    SharedSettings settings;
    settings.share = read("Share") == u"1";
    settings.host = read("Host");
    bool ok = false;
    // A missing or non-numeric port, or one outside 1..65535 such as 70000, leaves the default
    // 5432.
    const int port = read("Port").toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        settings.port = port;
    if (const QString database = read("Database"); !database.isEmpty())
        settings.database = database;
    settings.user = read("User");
    settings.eventName = read("EventName");
    settings.stationName = read("StationName");
    return settings;
}

bool SharedSettings::save() const
{
    return RegWriteValues(SharedKey, {
                                         {"Share", regFlag(share)},
                                         {"Host", host},
                                         {"Port", QString::number(port)},
                                         {"Database", database},
                                         {"User", user},
                                         {"EventName", eventName},
                                         {"StationName", stationName},
                                     });
}

} // namespace vantrell
