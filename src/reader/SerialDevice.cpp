/*
 * Gives serial devices an identity that survives replugging and finds them again by it.
 * identifySerialDevice picks the most stable identity the facts offer, with serialDeviceAt's
 * location-based identity as the fallback; locateSerialDevice later matches that identity against
 * a fresh device list or, for a location identity, checks the filesystem.
 */
#include "reader/SerialDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vantrell {

namespace {

const QString PathPrefix = QStringLiteral("path:");

QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

SerialDevice identifySerialDevice(const SerialDeviceFacts& facts)
{
    const QString name = QFileInfo(facts.location).fileName();
    // The file name stands in only for the label; device.description keeps the empty value.
    const QString description = facts.description.isEmpty() ? name : facts.description;
    SerialDevice device = serialDeviceAt(facts.location);
    device.description = facts.description;
    device.serialNumber = facts.serialNumber;
    // A serial number beats the by-path link, which beats the by-id link; with none of them the
    // identity stays the location one from serialDeviceAt.
    if (!facts.serialNumber.isEmpty()) {
        // Vendor 0x12, product 0xab and serial A1 give usb:0012:00ab:A1.
        device.identity = QStringLiteral("usb:%1:%2:%3")
                              .arg(hex4(facts.vendorId), hex4(facts.productId), facts.serialNumber);
        device.label = QStringLiteral("%1 %2").arg(description, facts.serialNumber);
    } else if (!facts.byPathLink.isEmpty()) {
        device.identity = QStringLiteral("by-path:") + facts.byPathLink;
        device.label = QStringLiteral("%1 (%2)").arg(description, facts.byPathLink);
    } else if (!facts.byIdLink.isEmpty()) {
        device.identity = QStringLiteral("by-id:") + facts.byIdLink;
        device.label = facts.byIdLink;
    }
    return device;
}

QString serialDeviceDetails(const SerialDevice& device)
{
    QStringList lines{device.location};
    if (!device.description.isEmpty())
        lines.append(device.description);
    if (!device.serialNumber.isEmpty())
        lines.append(QStringLiteral("S/N %1").arg(device.serialNumber));
    return lines.join(u'\n');
}

SerialDevice serialDeviceAt(const QString& location)
{
    // Identity is the location with the path: prefix; description and serial number stay empty.
    return {location, PathPrefix + location, location, {}, {}};
}

QString serialLinkTo(const QString& location, const QString& linkFolder)
{
    // The canonical path resolves links; a location that does not exist gives an empty path and no
    // match.
    const QString target = QFileInfo(location).canonicalFilePath();
    if (target.isEmpty())
        return {};
    // QDir::System is needed because the links lead to device files, which Files alone does not
    // list.
    const QFileInfoList links = QDir(linkFolder).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.fileName();
    }
    return {};
}

QString locateSerialDevice(const SerialDevice& device, const QList<SerialDevice>& listed)
{
    // A location identity is checked on the filesystem, so a device the catalog does not list can
    // still be found.
    if (device.identity.startsWith(PathPrefix)) {
        const QString location = device.identity.sliced(PathPrefix.size());
        return QFileInfo::exists(location) ? location : QString();
    }
    // The first listed device with an equal identity wins.
    for (const SerialDevice& candidate : listed) {
        if (candidate.identity == device.identity)
            return candidate.location;
    }
    return {};
}

} // namespace vantrell
