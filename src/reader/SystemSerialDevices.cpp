/*
 * Builds the catalog from QSerialPortInfo::availablePorts(). For each port it gathers the
 * location, USB identifiers, description and the links under /dev/serial/by-path and
 * /dev/serial/by-id that point at it, then has identifySerialDevice turn those facts into a
 * SerialDevice.
 */
#include "reader/SystemSerialDevices.h"

#include <QSerialPortInfo>

namespace vantrell {

QList<SerialDevice> SystemSerialDevices::devices() const
{
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDeviceFacts facts;
        facts.location = info.systemLocation();
        facts.serialNumber = info.serialNumber();
        facts.vendorId = info.vendorIdentifier();
        facts.productId = info.productIdentifier();
        facts.description = info.description();
        facts.byPathLink = serialLinkTo(facts.location, QStringLiteral("/dev/serial/by-path"));
        facts.byIdLink = serialLinkTo(facts.location, QStringLiteral("/dev/serial/by-id"));
        devices.append(identifySerialDevice(facts));
    }
    return devices;
}

} // namespace vantrell
