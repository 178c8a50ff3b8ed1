#pragma once

#include <QList>
#include <QString>

namespace vantrell {

// A serial device as the system lists it.
struct SerialDevice
{
    QString location;     // what is opened, for example /dev/ttyUSB0
    QString identity;     // what stays the same when it is plugged in again
    QString label;        // how the operator knows it
    QString description;  // the USB description, when known
    QString serialNumber; // the USB serial number, when known
};

// The seam over the system's list of serial devices.
class SerialDeviceCatalog
{
public:
    virtual ~SerialDeviceCatalog() = default;
    virtual QList<SerialDevice> devices() const = 0;
};

// What the system tells of a device, for its identity.
struct SerialDeviceFacts
{
    QString location;
    QString serialNumber;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString description;
    QString byPathLink; // name of its link in /dev/serial/by-path (the USB socket)
    QString byIdLink;   // name of its link in /dev/serial/by-id
};

// The identity of a device: its USB serial number where it has one, else the
// USB socket it is plugged into, else its by-id name, else its location. A
// device found by none of these is only its location.
SerialDevice identifySerialDevice(const SerialDeviceFacts& facts);

// The device named in full, for a tooltip: its location, then what USB tells
// of it.
QString serialDeviceDetails(const SerialDevice& device);

// The identity of a device the catalog does not list (a named link, a
// pseudo-terminal): whatever is at that location.
SerialDevice serialDeviceAt(const QString& location);

// The name of the link in linkFolder that leads to the device; empty when none.
QString serialLinkTo(const QString& location, const QString& linkFolder);

// Where the device with this identity is now: a listed device, or a location
// that exists; empty when it is not there.
QString locateSerialDevice(const SerialDevice& device, const QList<SerialDevice>& listed);

} // namespace vantrell
