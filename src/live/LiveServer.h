#pragma once

#include "live/GuardedTcpServer.h"
#include "live/LiveSnapshot.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <memory>

namespace vantrell {

class LiveHttpServer;

// The results server for the arena network: read-only pages and JSON from
// the latest snapshot, and a WebSocket ("/live") that tells pages when the
// results changed. It runs on a thread of its own; the window thread only
// hands it snapshots and never waits for a client.
class LiveServer : public QObject
{
    Q_OBJECT

public:
    explicit LiveServer(ConnectionLimits limits = {}, QObject* parent = nullptr);
    ~LiveServer() override;

    // For the next listen().
    void setLimits(const ConnectionLimits& limits);
    // Listens on the address and port (0: any free port); false with the
    // reason when it cannot.
    bool listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
    void stop();
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }

    // Served from now on; pages that are open hear of it at once.
    void publish(std::shared_ptr<const LiveSnapshot> snapshot);

    // Clients on a WebSocket now; for the status line and for tests.
    int webSocketCount() const;

private:
    QThread m_thread;
    QObject m_context; // lives on the server's thread
    LiveHttpServer* m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace vantrell
