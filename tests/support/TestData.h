#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vantrell::test {

// Day counts lose bits when whole days are subtracted; compare times to this.
inline constexpr double Millisecond = 1.0 / 86400000;

inline QString testDataPath(const QString& relative)
{
    return QStringLiteral(VANTRELL_TEST_DATA_DIR "/") + relative;
}

// The whole file; an empty array when it cannot be read (the test then fails
// on its own expectations).
inline QByteArray readTestData(const QString& relative)
{
    QFile file(testDataPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vantrell::test
