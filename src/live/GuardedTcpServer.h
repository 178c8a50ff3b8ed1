#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace vantrell {

// What the clients of the results server may take. The defaults let 2,000
// phones on the arena network each hold a page and its WebSocket, while one
// machine cannot take more than a browser needs.
struct ConnectionLimits
{
    int maxConnections = 5000;
    // Connections from one address; beyond it a client is turned away with 429.
    int maxPerAddress = 16;
    // A request larger than this (headers and body) is refused with 413.
    qint64 maxRequestBytes = 16 * 1024;
    // A request must be whole this long after its first byte (and a new
    // connection must have sent one): half requests hold no place for long.
    int requestMs = 5'000;
    // A connection that neither sends a request nor reads its answer for this
    // long is closed.
    int idleMs = 15'000;
    // A WebSocket is pinged this often and closed when two pings go unanswered.
    int pingMs = 20'000;
};

// The listening socket of the results server: refuses connections beyond the
// limits and watches each one for oversized, slow and idle requests. A
// connection upgraded to a WebSocket is left to the WebSocket's own pings.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit GuardedTcpServer(ConnectionLimits limits, QObject* parent = nullptr);

    int openConnections() const { return m_open->total; }

    // The socket now carries a WebSocket: no request deadlines any more.
    static void upgraded(QTcpSocket* socket);
    // Whether the socket's current request came as HTTP/1.0, which gets its
    // connection closed once answered.
    static bool isHttp10(QTcpSocket* socket);

    // Raises the process's limit on open files towards `wanted`, as far as the
    // system allows: each connection is one. Returns the limit now in force.
    static qint64 raiseOpenFileLimit(qint64 wanted);

    struct OpenConnections
    {
        int total = 0;
        QHash<QHostAddress, int> perAddress;
    };

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    ConnectionLimits m_limits;
    // Shared with each connection's guard, which may outlive this server.
    std::shared_ptr<OpenConnections> m_open = std::make_shared<OpenConnections>();
};

} // namespace vantrell
