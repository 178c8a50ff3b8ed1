/*
 * Runs a LiveHttpServer on a thread of its own and passes each call to it as a queued call on that
 * thread. Creating, limiting, listening, stopping and deleting block until the server thread has
 * finished, while publish only queues the snapshot and returns. m_context is the object moved to
 * the thread so the server can be made and deleted there, and m_port keeps the bound port on the
 * caller's side.
 */
#include "live/LiveServer.h"

#include "live/LiveHttpServer.h"

#include <QMetaObject>

namespace vantrell {

LiveServer::LiveServer(ConnectionLimits limits, QObject* parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("live results"));
    m_context.moveToThread(&m_thread);
    m_thread.start();
    // Made on its own thread: the server's WebSocket handshakes belong to
    // the thread that creates it.
    QMetaObject::invokeMethod(
        &m_context, [this, limits] { m_server = new LiveHttpServer(limits); },
        Qt::BlockingQueuedConnection);
}

LiveServer::~LiveServer()
{
    // The server is deleted on its own thread before that thread quits; quitting first would leave
    // this blocking call with no event loop to run it.
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void LiveServer::setLimits(const ConnectionLimits& limits)
{
    QMetaObject::invokeMethod(
        m_server, [this, limits] { m_server->setLimits(limits); }, Qt::BlockingQueuedConnection);
}

bool LiveServer::listen(const QHostAddress& address, quint16 port, QString* error)
{
    QString reason;
    quint16 bound = 0;
    // Blocking lets the result come back through locals captured by reference; a bound port of 0
    // counts as failure.
    QMetaObject::invokeMethod(
        m_server, [&] { bound = m_server->start(address, port, &reason); },
        Qt::BlockingQueuedConnection);
    m_port = bound;
    if (error)
        *error = reason;
    return bound != 0;
}

void LiveServer::stop()
{
    if (m_port == 0)
        return;
    QMetaObject::invokeMethod(
        m_server, [this] { m_server->stop(); }, Qt::BlockingQueuedConnection);
    m_port = 0;
}

void LiveServer::publish(std::shared_ptr<const LiveSnapshot> snapshot)
{
    // Not blocking, so the window thread never waits; the snapshot is moved into the queued call
    // and kept alive by it.
    QMetaObject::invokeMethod(m_server, [server = m_server, snapshot = std::move(snapshot)] {
        server->setSnapshot(snapshot);
    });
}

int LiveServer::webSocketCount() const
{
    return m_server->webSocketCount();
}

} // namespace vantrell
