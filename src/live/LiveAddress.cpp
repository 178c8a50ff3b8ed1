/*
 * Turns the address the server listens on into the http URL, with path "/", that people are told
 * to open. A wildcard address is replaced with the first IPv4 address on an interface that is up,
 * running and not loopback.
 */
#include "live/LiveAddress.h"

#include <QNetworkInterface>
#include <QUrl>

namespace vantrell {

namespace {

QHostAddress localNetworkAddress()
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip();
        }
    }
    // With no such interface the loopback address is used, which only this machine can reach.
    return QHostAddress(QHostAddress::LocalHost);
}

} // namespace

QString liveAddress(const QHostAddress& bound, quint16 port)
{
    // Any, AnyIPv4 and AnyIPv6 name no host a phone could reach, so they are swapped for a real
    // address.
    const bool everywhere = bound == QHostAddress::Any || bound == QHostAddress::AnyIPv4 ||
                            bound == QHostAddress::AnyIPv6;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost((everywhere ? localNetworkAddress() : bound).toString());
    url.setPort(port);
    url.setPath(QStringLiteral("/"));
    return url.toString();
}

} // namespace vantrell
