#include "live/GuardedTcpServer.h"

#include "live/ClientFrameCheck.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

namespace vantrell {

namespace {

// Written by hand only to refuse: every request is read by Qt HttpServer.
void refuse(QTcpSocket* socket, const char* statusLine)
{
    socket->write(statusLine);
    socket->write("\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

// Watches one connection until it is closed or becomes a WebSocket.
//
//   state        timer running   ends with
//   new          request         a first byte (starts the request deadline)
//   requesting   request         the first byte of the answer
//   answered     idle            the next request's first byte
//   WebSocket    none            the WebSocket's own pings
class ConnectionGuard : public QObject
{
public:
    ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits,
                    std::shared_ptr<GuardedTcpServer::OpenConnections> open)
        : QObject(socket), m_socket(socket), m_address(socket->peerAddress()),
          m_maxRequestBytes(limits.maxRequestBytes), m_open(std::move(open))
    {
        ++m_open->total;
        ++m_open->perAddress[m_address];
        for (QTimer* timer : {&m_request, &m_idle}) {
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, m_socket, &QTcpSocket::abort);
        }
        m_request.setInterval(limits.requestMs);
        m_idle.setInterval(limits.idleMs);
        m_request.start();
        // Connected before the HTTP server's own slot, so this sees the
        // bytes first.
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::bytesArrived);
        connect(socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::bytesSent);
    }

    // Goes with its socket, also once a WebSocket has it.
    ~ConnectionGuard() override
    {
        --m_open->total;
        if (--m_open->perAddress[m_address] <= 0)
            m_open->perAddress.remove(m_address);
    }

    static ConnectionGuard* of(QTcpSocket* socket)
    {
        for (QObject* child : socket->children()) {
            if (auto* guard = dynamic_cast<ConnectionGuard*>(child))
                return guard;
        }
        return nullptr;
    }

    void upgrade()
    {
        disconnect(m_socket, nullptr, this, nullptr);
        m_request.stop();
        m_idle.stop();
        // Once the HTTP server has handed the socket over, which drops every
        // reader of it: the check then reads frames before the WebSocket.
        QTimer::singleShot(0, this, [this] { ClientFrameCheck::attach(m_socket); });
    }

    bool http10() const { return m_http10; }

private:
    void bytesArrived()
    {
        // The read buffer holds at most the limit; a request that fills it
        // without being answered is too large.
        if (m_socket->bytesAvailable() >= m_maxRequestBytes) {
            upgrade();
            refuse(m_socket, "HTTP/1.1 413 Content Too Large");
            return;
        }
        if (!m_request.isActive()) {
            m_request.start();
            m_idle.stop();
            m_requestLine.clear();
        }
        readRequestLine();
    }

    // The HTTP server reads all that has arrived each time, so what is here
    // now is new; the request line is gathered until its end.
    void readRequestLine()
    {
        constexpr qsizetype MaxLine = 8 * 1024;
        if (m_requestLine.endsWith('\n') || m_requestLine.size() > MaxLine)
            return;
        m_requestLine += m_socket->peek(MaxLine);
        if (const qsizetype end = m_requestLine.indexOf('\n'); end >= 0) {
            m_requestLine.truncate(end + 1);
            m_http10 = m_requestLine.trimmed().endsWith(" HTTP/1.0");
        }
    }

    void bytesSent()
    {
        // An answer is under way: the request was whole. A slow reader has
        // the idle time to take it.
        m_request.stop();
        m_idle.start();
    }

    QTcpSocket* m_socket;
    QHostAddress m_address;
    qint64 m_maxRequestBytes;
    std::shared_ptr<GuardedTcpServer::OpenConnections> m_open;
    QTimer m_request;
    QTimer m_idle;
    QByteArray m_requestLine;
    bool m_http10 = false;
};

} // namespace

GuardedTcpServer::GuardedTcpServer(ConnectionLimits limits, QObject* parent)
    : QTcpServer(parent), m_limits(limits)
{}

void GuardedTcpServer::upgraded(QTcpSocket* socket)
{
    if (ConnectionGuard* guard = ConnectionGuard::of(socket))
        guard->upgrade();
}

bool GuardedTcpServer::isHttp10(QTcpSocket* socket)
{
    const ConnectionGuard* guard = ConnectionGuard::of(socket);
    return guard && guard->http10();
}

qint64 GuardedTcpServer::raiseOpenFileLimit(qint64 wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < rlim_t(wanted)) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(wanted)
                                                         : std::min(rlim_t(wanted), limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur == RLIM_INFINITY ? wanted : qint64(limit.rlim_cur);
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const char* refusal = nullptr;
    if (m_open->total >= m_limits.maxConnections)
        refusal = "HTTP/1.1 503 Service Unavailable";
    else if (m_open->perAddress.value(socket->peerAddress()) >= m_limits.maxPerAddress)
        refusal = "HTTP/1.1 429 Too Many Requests";
    if (refusal) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        refuse(socket, refusal);
        return;
    }
    socket->setReadBufferSize(m_limits.maxRequestBytes);
    new ConnectionGuard(socket, m_limits, m_open);
    addPendingConnection(socket);
}

} // namespace vantrell
