#pragma once

#include <QString>

namespace vantrell {

// The version comes from the build (project version in CMake).
inline constexpr int ProgramVersionMajor = VANTRELL_VERSION_MAJOR;
inline constexpr int ProgramVersionMinor = VANTRELL_VERSION_MINOR;

// "Vantrell Ver." + major + "." + minor as two digits: "Vantrell Ver.1.07".
inline QString programCaption(int major = ProgramVersionMajor, int minor = ProgramVersionMinor)
{
    return QStringLiteral("Vantrell Ver.%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

} // namespace vantrell
