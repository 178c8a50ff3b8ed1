#pragma once

#include <QTcpServer>

#include <memory>

namespace vantrell {

// What one client of the results server may take.
struct ConnectionLimits
{
    int maxConnections = 512;
    // A request larger than this (headers and body) is refused with 413.
    qint64 maxRequestBytes = 16 * 1024;
    // A connection that neither completes a request nor reads a response for
    // this long is closed: slow clients hold no resources for long.
    int idleMs = 15'000;
};

// The listening socket of the results server: refuses connections beyond
// the limit and watches each one for oversized requests and idleness. A
// connection upgraded to a WebSocket is left alone.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit GuardedTcpServer(ConnectionLimits limits, QObject* parent = nullptr);

    int openConnections() const { return *m_open; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    ConnectionLimits m_limits;
    // Shared with each connection's guard, which may outlive this server.
    std::shared_ptr<int> m_open = std::make_shared<int>(0);
};

} // namespace vantrell
