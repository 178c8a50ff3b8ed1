#include "live/GuardedTcpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <memory>

namespace vantrell {

namespace {

// Written by hand only to refuse: every request is read by Qt HttpServer.
void refuse(QTcpSocket* socket, const char* statusLine)
{
    socket->write(statusLine);
    socket->write("\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

class ConnectionGuard : public QObject
{
public:
    ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits,
                    std::shared_ptr<int> openCount)
        : QObject(socket), m_socket(socket), m_maxRequestBytes(limits.maxRequestBytes),
          m_openCount(std::move(openCount))
    {
        ++*m_openCount;
        m_idle.setSingleShot(true);
        m_idle.setInterval(limits.idleMs);
        m_idle.start();
        connect(&m_idle, &QTimer::timeout, this, [this] {
            if (!upgraded())
                m_socket->abort();
        });
        // Connected before the HTTP server's own slot, so this sees the
        // bytes first.
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::checkSize);
        connect(socket, &QTcpSocket::bytesWritten, &m_idle, qOverload<>(&QTimer::start));
    }

    // Goes with its socket, also once a WebSocket has it.
    ~ConnectionGuard() override { --*m_openCount; }

private:
    // Once a WebSocket, the socket belongs to it.
    bool upgraded() const { return qobject_cast<QWebSocket*>(m_socket->parent()) != nullptr; }

    void checkSize()
    {
        // The read buffer holds at most the limit; a request that fills it
        // without being answered is too large.
        if (!upgraded() && m_socket->bytesAvailable() >= m_maxRequestBytes) {
            disconnect(m_socket, nullptr, this, nullptr);
            refuse(m_socket, "HTTP/1.1 413 Content Too Large");
        }
    }

    QTcpSocket* m_socket;
    qint64 m_maxRequestBytes;
    std::shared_ptr<int> m_openCount;
    QTimer m_idle;
};

} // namespace

GuardedTcpServer::GuardedTcpServer(ConnectionLimits limits, QObject* parent)
    : QTcpServer(parent), m_limits(limits)
{}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (*m_open >= m_limits.maxConnections) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        refuse(socket, "HTTP/1.1 503 Service Unavailable");
        return;
    }
    socket->setReadBufferSize(m_limits.maxRequestBytes);
    new ConnectionGuard(socket, m_limits, m_open);
    addPendingConnection(socket);
}

} // namespace vantrell
