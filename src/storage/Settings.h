#pragma once

#include <QString>

namespace vantrell {

// The program's remembered values.
inline const QString LatestDataFolderSetting = QStringLiteral("LatestDataFolder");
inline const QString ComPortSetting = QStringLiteral("ComPort");
// "ja" or "en"; empty: the system's language decides.
inline const QString LanguageSetting = QStringLiteral("Language");

// The stored value, or the default when it is missing or empty.
QString ReadSetting(const QString& name, const QString& defaultValue);

// Stores the value, or the default when the value is empty. False when the
// settings store could not be written.
bool WriteSetting(const QString& name, const QString& defaultValue, const QString& value);

} // namespace vantrell
