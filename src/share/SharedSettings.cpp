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
    return stationName.isEmpty() ? QSysInfo::machineHostName() : stationName;
}

SharedSettings SharedSettings::load()
{
    SharedSettings settings;
    settings.share = read("Share") == u"1";
    settings.host = read("Host");
    bool ok = false;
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
    const std::pair<const char*, QString> values[] = {
        {"Share", share ? QStringLiteral("1") : QStringLiteral("0")},
        {"Host", host},
        {"Port", QString::number(port)},
        {"Database", database},
        {"User", user},
        {"EventName", eventName},
        {"StationName", stationName},
    };
    bool ok = true;
    for (const auto& [name, value] : values)
        ok = RegWriteString(SharedKey, QString::fromLatin1(name), value) && ok;
    return ok;
}

} // namespace vantrell
