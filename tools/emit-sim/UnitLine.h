#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QSerialPort;

namespace vantrell {
class PseudoTerminal;
}

namespace vantrell::sim {

// The line the simulated unit sends on: a new pseudo-terminal, or a real
// serial device set up as a reading unit's line (9600 baud, 8N2).
class UnitLine
{
public:
    ~UnitLine();

    static std::unique_ptr<UnitLine> openPseudoTerminal(QString* error);
    static std::unique_ptr<UnitLine> openDevice(const QString& path, QString* error);

    // The device a reader opens.
    QString path() const;
    // Whether a reader has the line open (always true for a real device).
    bool readerAttached() const;

    // Sends the bytes; paced ones go out no faster than a unit sends them
    // (9600 baud, 11 bits per byte).
    bool send(QByteArrayView bytes, bool paced, QString* error);

private:
    UnitLine() = default;

    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<QSerialPort> m_port;
    QString m_path;
};

// Seconds one byte takes on the unit's line.
inline constexpr double ByteSeconds = 11.0 / 9600.0;

} // namespace vantrell::sim
