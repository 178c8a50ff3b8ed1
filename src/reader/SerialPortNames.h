#pragma once

#include <QString>
#include <QStringList>

namespace vantrell {

// The reader offers ports 1 to 15.
inline constexpr int SerialPortCount = 15;

// Settings key of the port overrides: value "COMn" names the device of port n.
inline const QString PortsKeyPath = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Ports");

// The system's serial devices in the order ports are numbered: USB adapters
// (ttyUSB*, ttyACM*) first, then the rest, each group in natural name order
// (ttyS2 before ttyS10).
QStringList orderSerialDevices(QStringList devices);

// The device of port n: the "COMn" override in the settings, else the n-th of
// the ordered system devices; empty when there is none.
QString serialDeviceForPort(int port, const QStringList& orderedDevices);

} // namespace vantrell
