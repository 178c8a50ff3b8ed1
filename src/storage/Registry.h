#pragma once

#include <QString>

#include <initializer_list>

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

// One value of a settings key, as stored.
struct RegValue
{
    const char* name;
    QString text;
};

// Stores the values of a settings key (the [Live], [Print] or [Shared]
// settings) in one write; false when the store could not be written.
bool RegWriteValues(const QString& keyPath, std::initializer_list<RegValue> values);

// A yes or no as stored: "1" or "0".
inline QString regFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace vantrell
