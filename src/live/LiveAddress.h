#pragma once

#include <QHostAddress>
#include <QString>

namespace vantrell {

// The address people at the arena open: the bound address, or for a server
// on every interface the machine's first address on the local network.
QString liveAddress(const QHostAddress& bound, quint16 port);

} // namespace vantrell
