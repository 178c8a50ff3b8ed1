#pragma once

#include "reader/SerialDevice.h"

namespace vantrell {

// The serial devices the system lists (QSerialPortInfo), with the udev links
// that name them for good.
class SystemSerialDevices : public SerialDeviceCatalog
{
public:
    QList<SerialDevice> devices() const override;
};

} // namespace vantrell
