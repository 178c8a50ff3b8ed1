#include "live/LiveHttpServer.h"

#include "storage/ProgramVersion.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

namespace vantrell {

namespace {

constexpr qint64 MaxWebSocketMessage = 1024;
// A page that stopped reading its WebSocket is dropped rather than queued for.
constexpr qint64 MaxWebSocketBacklog = 64 * 1024;

using Status = QHttpServerResponder::StatusCode;

// A WebSocket that has not answered this many pings in a row is closed.
constexpr int MaxMissedPings = 2;
// How long a closed WebSocket may take to answer the close before it is cut.
constexpr int CloseGraceMs = 5'000;
constexpr char MissedPings[] = "missedPings";

// "Vantrell/1.07": which program answers, for whoever debugs the network.
const QByteArray ServerName = QStringLiteral("Vantrell/%1.%2")
                                  .arg(ProgramVersionMajor)
                                  .arg(ProgramVersionMinor, 2, 10, QLatin1Char('0'))
                                  .toLatin1();

// Pages may load only what this server gives and talk only to it, and no
// other site may frame them.
const QByteArray SecurityPolicy = QByteArrayLiteral(
    "default-src 'none'; style-src 'self'; script-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");

void respond(QHttpServerResponder& responder, const LiveReply& reply, bool withBody, bool close)
{
    responder.writeStatusLine(static_cast<Status>(reply.status));
    responder.writeHeader(QByteArrayLiteral("Server"), ServerName);
    if (close)
        responder.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    responder.writeHeader(QByteArrayLiteral("Content-Length"),
                          QByteArray::number(reply.body.size()));
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    responder.writeHeader(QByteArrayLiteral("X-Content-Type-Options"),
                          QByteArrayLiteral("nosniff"));
    responder.writeHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    responder.writeHeader(QByteArrayLiteral("Content-Security-Policy"), SecurityPolicy);
    if (withBody)
        responder.writeBody(reply.body);
    else
        responder.writeBody(QByteArray());
}

} // namespace

LiveHttpServer::LiveHttpServer(ConnectionLimits limits, QObject* parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this,
            &LiveHttpServer::acceptWebSockets);
    m_pingTimer.setInterval(limits.pingMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &LiveHttpServer::pingWebSockets);
}

quint16 LiveHttpServer::start(const QHostAddress& address, quint16 port, QString* error)
{
    stop();
    // Each connection is an open file; the usual 1,024 would not hold a crowd.
    GuardedTcpServer::raiseOpenFileLimit(m_limits.maxConnections + 256);
    auto* listener = new GuardedTcpServer(m_limits, this);
    if (!listener->listen(address, port)) {
        if (error)
            *error = listener->errorString();
        delete listener;
        return 0;
    }
    m_listener = listener;
    bind(listener);
    m_pingTimer.start();
    return listener->serverPort();
}

void LiveHttpServer::stop()
{
    m_pingTimer.stop();
    for (const auto& socket : std::as_const(m_webSockets)) {
        if (socket)
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    m_webSockets.clear();
    m_webSocketCount = 0;
    // Open connections go with the listener that made them.
    delete m_listener;
    m_listener = nullptr;
}

void LiveHttpServer::setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot)
{
    m_site.setSnapshot(std::move(snapshot));
    for (const auto& socket : std::as_const(m_webSockets)) {
        if (socket)
            tell(socket);
    }
}

void LiveHttpServer::tell(QWebSocket* socket)
{
    if (socket->bytesToWrite() > MaxWebSocketBacklog) {
        socket->abort();
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("serial"), qint64(m_site.snapshot().serial)}})
            .toJson(QJsonDocument::Compact)));
}

bool LiveHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Qt HttpServer takes over a WebSocket handshake that was handled
    // without an answer; one it was refused goes to missingHandler().
    if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) ==
        0) {
        if (request.url().path() != u"/live")
            return false;
        GuardedTcpServer::upgraded(socket);
        return true;
    }
    // HTTP/1.0 and a client that says it is done get the connection closed
    // once answered.
    const bool close =
        GuardedTcpServer::isHttp10(socket) ||
        request.value(QByteArrayLiteral("connection")).compare("close", Qt::CaseInsensitive) == 0;
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        // Nothing here changes data.
        responder.writeStatusLine(Status::MethodNotAllowed);
        responder.writeHeader(QByteArrayLiteral("Server"), ServerName);
        responder.writeHeader(QByteArrayLiteral("Allow"), QByteArrayLiteral("GET, HEAD"));
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArrayLiteral("0"));
        responder.writeBody(QByteArray());
        return true;
    }
    respond(responder, m_site.reply(request.url()), method == QHttpServerRequest::Method::Get,
            close);
    if (close)
        socket->disconnectFromHost();
    return true;
}

void LiveHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(Status::NotFound);
}

void LiveHttpServer::acceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            break;
        m_webSockets.removeIf([](const auto& open) { return open.isNull(); });
        if (socket->requestUrl().path() != u"/live" || m_webSockets.size() >= MaxWebSockets) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket.release()->deleteLater();
            continue;
        }
        QWebSocket* open = socket.release();
        open->setParent(this);
        open->setMaxAllowedIncomingMessageSize(MaxWebSocketMessage);
        open->setMaxAllowedIncomingFrameSize(MaxWebSocketMessage);
        open->setProperty(MissedPings, 0);
        // Any sign of life counts as an answer.
        const auto alive = [open] { open->setProperty(MissedPings, 0); };
        connect(open, &QWebSocket::pong, open, alive);
        connect(open, &QWebSocket::textMessageReceived, open, alive);
        connect(open, &QWebSocket::disconnected, open, &QObject::deleteLater);
        connect(open, &QObject::destroyed, this, [this] { --m_webSocketCount; });
        m_webSockets.append(open);
        ++m_webSocketCount;
    }
}

void LiveHttpServer::pingWebSockets()
{
    for (const auto& socket : std::as_const(m_webSockets)) {
        if (!socket)
            continue;
        const int missed = socket->property(MissedPings).toInt();
        if (missed >= MaxMissedPings) {
            // Closed politely, and cut if the other side says nothing.
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
            QTimer::singleShot(CloseGraceMs, socket, &QWebSocket::abort);
            continue;
        }
        socket->setProperty(MissedPings, missed + 1);
        socket->ping();
    }
}

} // namespace vantrell
