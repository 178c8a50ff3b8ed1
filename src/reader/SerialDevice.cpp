#include "reader/SerialDevice.h"

#include <QDir>
#include <QFileInfo>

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
    const QString description = facts.description.isEmpty() ? name : facts.description;
    if (!facts.serialNumber.isEmpty())
        return {facts.location,
                QStringLiteral("usb:%1:%2:%3")
                    .arg(hex4(facts.vendorId), hex4(facts.productId), facts.serialNumber),
                QStringLiteral("%1 %2").arg(description, facts.serialNumber)};
    if (!facts.byPathLink.isEmpty())
        return {facts.location, QStringLiteral("by-path:") + facts.byPathLink,
                QStringLiteral("%1 (%2)").arg(description, facts.byPathLink)};
    if (!facts.byIdLink.isEmpty())
        return {facts.location, QStringLiteral("by-id:") + facts.byIdLink, facts.byIdLink};
    return serialDeviceAt(facts.location);
}

SerialDevice serialDeviceAt(const QString& location)
{
    return {location, PathPrefix + location, location};
}

QString serialLinkTo(const QString& location, const QString& linkFolder)
{
    const QString target = QFileInfo(location).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const QFileInfoList links = QDir(linkFolder).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.fileName();
    }
    return {};
}

QString locateSerialDevice(const SerialDevice& device, const QList<SerialDevice>& listed)
{
    if (device.identity.startsWith(PathPrefix)) {
        const QString location = device.identity.sliced(PathPrefix.size());
        return QFileInfo::exists(location) ? location : QString();
    }
    for (const SerialDevice& candidate : listed) {
        if (candidate.identity == device.identity)
            return candidate.location;
    }
    return {};
}

} // namespace vantrell
