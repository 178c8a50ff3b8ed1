#pragma once

#include "live/GuardedTcpServer.h"
#include "live/LiveSite.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTimer>

#include <atomic>

class QWebSocket;

namespace vantrell {

// The HTTP side of the results server, on the server's thread: GET and HEAD
// of the site's paths, and the WebSockets that hear of every new snapshot.
class LiveHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    static constexpr int MaxWebSockets = 4000;

    explicit LiveHttpServer(ConnectionLimits limits, QObject* parent = nullptr);

    void setLimits(const ConnectionLimits& limits)
    {
        m_limits = limits;
        m_pingTimer.setInterval(limits.pingMs);
    }
    quint16 start(const QHostAddress& address, quint16 port, QString* error);
    void stop();
    void setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot);
    int webSocketCount() const { return m_webSocketCount; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void acceptWebSockets();
    void pingWebSockets();

    ConnectionLimits m_limits;
    GuardedTcpServer* m_listener = nullptr;
    LiveSite m_site;
    QList<QPointer<QWebSocket>> m_webSockets;
    std::atomic<int> m_webSocketCount = 0;
    QTimer m_pingTimer;
};

} // namespace vantrell
