/*
 * Reads and writes named values under one fixed key, group "1.0" of the settings store, letting
 * the default stand in for an empty value both when read and when written.
 */
#include "storage/Settings.h"

#include "storage/Registry.h"

namespace vantrell {

namespace {

const QString SettingsKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\1.0");

} // namespace

QString ReadSetting(const QString& name, const QString& defaultValue)
{
    const QString stored = RegReadString(SettingsKey, name);
    return stored.isEmpty() ? defaultValue : stored;
}

bool WriteSetting(const QString& name, const QString& defaultValue, const QString& value)
{
    return RegWriteString(SettingsKey, name, value.isEmpty() ? defaultValue : value);
}

} // namespace vantrell
