/*
 * Checks how serial device paths are ordered and mapped to port numbers. The system's list is
 * sorted with the USB adapters (ttyACM, ttyUSB) ahead of the ttyS ports. A string stored under
 * PortsKeyPath for a port name takes precedence over that order, but only for its own port.
 */
#include "reader/SerialPortNames.h"
#include "storage/Registry.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(SerialPortNames, UsbAdaptersComeFirstInNaturalOrder)
{
    const QStringList system{
        QStringLiteral("/dev/ttyS10"),  QStringLiteral("/dev/ttyS2"),
        QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB10"),
        QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyS0"),
    };
    // Expected order: ttyACM0 and the ttyUSB devices come first, then ttyS. Within a prefix, 1
    // comes before 10 and 2 before 10, so the numeric part is compared as a number and not as
    // text.
    EXPECT_EQ(orderSerialDevices(system),
              (QStringList{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1"),
                           QStringLiteral("/dev/ttyUSB10"), QStringLiteral("/dev/ttyS0"),
                           QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10")}));
}

TEST(SerialPortNames, SettingOverridesTheSystemOrder)
{
    const QStringList devices{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS0")};
    // Port numbers are 1-based indices into the list. Port 3 is past the two devices, and 0 and 16
    // are out of range, so all three give an empty string.
    EXPECT_EQ(serialDeviceForPort(1, devices), u"/dev/ttyUSB0");
    EXPECT_EQ(serialDeviceForPort(2, devices), u"/dev/ttyS0");
    EXPECT_EQ(serialDeviceForPort(3, devices), u"");
    EXPECT_EQ(serialDeviceForPort(0, devices), u"");
    EXPECT_EQ(serialDeviceForPort(16, devices), u"");

    // An entry named COM2 replaces only port 2's device, and port 1 still comes from the list.
    RegWriteString(PortsKeyPath, QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(serialDeviceForPort(2, devices), u"/dev/ttyUSB7");
    EXPECT_EQ(serialDeviceForPort(1, devices), u"/dev/ttyUSB0");
    // The COM2 entry is set back to an empty string at the end, so the override does not carry
    // over into later tests that use the same registry.
    RegWriteString(PortsKeyPath, QStringLiteral("COM2"), QString());
}

} // namespace
