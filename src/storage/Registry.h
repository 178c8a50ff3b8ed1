#pragma once

#include <QString>

namespace vantrell {

// The program's settings store: QSettings in its native format for
// organisation "Brenwick", application "Vantrell". A key path below
// "SOFTWARE\Brenwick\Vantrell\" names a group, so "SOFTWARE\Brenwick\Vantrell\1.0"
// is the group "1.0".
inline constexpr char16_t SettingsOrganization[] = u"Brenwick";
inline constexpr char16_t SettingsApplication[] = u"Vantrell";

// The stored text up to its first zero character; empty when never written.
QString RegReadString(const QString& keyPath, const QString& valueName);

// Stores the text; false when the store could not be written.
bool RegWriteString(const QString& keyPath, const QString& valueName, const QString& value);

} // namespace vantrell
