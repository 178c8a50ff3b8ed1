/*
 * Orders serial device paths so that port numbers stay stable, and resolves a port number to a
 * device. A port resolves to a settings override first. Failing that, Windows uses the COM name
 * itself and other systems use the n-th ordered device.
 */
#include "reader/SerialPortNames.h"

#include "storage/PathRoutines.h"
#include "storage/Registry.h"

#include <algorithm>
#include <tuple>

namespace vantrell {

namespace {

struct DeviceSortKey
{
    bool notUsb;
    QString stem;
    qlonglong number;
    QString name;

    // Tuples compare member by member, so the full name only decides between keys that tie on
    // group, stem and number, such as "ttyS02" and "ttyS2".
    auto tied() const { return std::tie(notUsb, stem, number, name); }
    bool operator<(const DeviceSortKey& other) const { return tied() < other.tied(); }
};

DeviceSortKey sortKey(const QString& device)
{
    const QString name = GetFileName(device);
    qsizetype digits = name.size();
    // Steps back over trailing digits: for "ttyS10" this stops at 4, giving stem "ttyS" and number
    // 10. A name with no trailing digits gets an empty suffix, which toLongLong turns into 0.
    while (digits > 0 && name[digits - 1].isDigit())
        --digits;
    const bool usb = name.startsWith(u"ttyUSB") || name.startsWith(u"ttyACM");
    // USB devices store false here, and false sorts before true, so they come first.
    return {!usb, name.first(digits), name.sliced(digits).toLongLong(), name};
}

} // namespace

QStringList orderSerialDevices(QStringList devices)
{
    // The stable sort keeps the given order among equal keys.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const QString& a, const QString& b) { return sortKey(a) < sortKey(b); });
    return devices;
}

QString serialDeviceForPort(int port, const QStringList& orderedDevices)
{
    // Any port outside 1 to SerialPortCount resolves to nothing.
    if (port < 1 || port > SerialPortCount)
        return {};
    const QString portName = QStringLiteral("COM%1").arg(port);
    const QString configured = RegReadString(PortsKeyPath, portName);
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    Q_UNUSED(orderedDevices);
    return portName;
#else
    // With two ordered devices, port 3 gives an empty string.
    return port <= orderedDevices.size() ? orderedDevices[port - 1] : QString();
#endif
}

} // namespace vantrell
