#include "live/LiveHttpServer.h"

#include "live/Gzip.h"
#include "storage/ProgramVersion.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpSocket>
#include <QWebSocket>

namespace vantrell {

namespace {

constexpr qint64 MaxWebSocketMessage = 1024;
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

// Whether the client takes gzip: "gzip" among its encodings, not with q=0.
bool acceptsGzip(const QByteArray& acceptEncoding)
{
    for (const QByteArray& item : acceptEncoding.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        if (parts.first().trimmed().compare("gzip", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray quality = parts.size() > 1 ? parts[1].trimmed() : QByteArray();
        return !quality.startsWith("q=") || quality.mid(2).toDouble() > 0;
    }
    return false;
}

// Whether If-None-Match names the answer's version (or is "*").
bool stillCurrent(const QByteArray& ifNoneMatch, const QByteArray& etag)
{
    if (etag.isEmpty() || ifNoneMatch.isEmpty())
        return false;
    const QByteArray opaque = etag.startsWith("W/") ? etag.mid(2) : etag;
    for (const QByteArray& item : ifNoneMatch.split(',')) {
        const QByteArray tag = item.trimmed();
        if (tag == "*" || (tag.startsWith("W/") ? tag.mid(2) : tag) == opaque)
            return true;
    }
    return false;
}

void commonHeaders(QHttpServerResponder& responder, const LiveReply& reply, bool close)
{
    responder.writeHeader(QByteArrayLiteral("Server"), ServerName);
    if (close)
        responder.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    // Asked again each time; an unchanged page then costs a 304.
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    if (!reply.etag.isEmpty())
        responder.writeHeader(QByteArrayLiteral("ETag"), reply.etag);
    if (!reply.gzipBody.isEmpty())
        responder.writeHeader(QByteArrayLiteral("Vary"), QByteArrayLiteral("Accept-Encoding"));
}

void respond(QHttpServerResponder& responder, const QHttpServerRequest& request,
             const LiveReply& reply, bool withBody, bool close)
{
    if (stillCurrent(request.value(QByteArrayLiteral("if-none-match")), reply.etag)) {
        responder.writeStatusLine(Status::NotModified);
        commonHeaders(responder, reply, close);
        responder.writeBody(QByteArray());
        return;
    }
    const bool compressed = !reply.gzipBody.isEmpty() &&
                            acceptsGzip(request.value(QByteArrayLiteral("accept-encoding")));
    const QByteArray& body = compressed ? reply.gzipBody : reply.body;
    responder.writeStatusLine(static_cast<Status>(reply.status));
    commonHeaders(responder, reply, close);
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    if (compressed)
        responder.writeHeader(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("gzip"));
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeHeader(QByteArrayLiteral("X-Content-Type-Options"),
                          QByteArrayLiteral("nosniff"));
    responder.writeHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    responder.writeHeader(QByteArrayLiteral("Content-Security-Policy"), SecurityPolicy);
    responder.writeBody(withBody ? body : QByteArray());
}

// The classes whose pages a snapshot changed: new, changed or gone. Null
// when there are so many that every page had better look.
QJsonValue changedClasses(const LiveSnapshot& before, const LiveSnapshot& after)
{
    constexpr qsizetype MaxNamed = 32;
    QSet<const LiveClass*> kept;
    for (const auto& liveClass : before.classes)
        kept.insert(liveClass.get());
    QSet<const LiveClass*> still;
    QStringList names;
    for (const auto& liveClass : after.classes) {
        still.insert(liveClass.get());
        if (!kept.contains(liveClass.get()))
            names.append(liveClass->name);
    }
    for (const auto& liveClass : before.classes) {
        if (!still.contains(liveClass.get()) && !names.contains(liveClass->name))
            names.append(liveClass->name);
    }
    if (names.size() > MaxNamed || before.eventName != after.eventName)
        return QJsonValue();
    return QJsonArray::fromStringList(names);
}

} // namespace

LiveHttpServer::LiveHttpServer(ConnectionLimits limits, QObject* parent)
    : QAbstractHttpServer(parent), m_limits(limits)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this,
            &LiveHttpServer::acceptWebSockets);
    m_pingTimer.setInterval(limits.pingMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &LiveHttpServer::pingWebSockets);
    m_site.setCompressor(gzip);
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
    // Pages fetch themselves again only when their own class is named.
    const QByteArray message =
        QJsonDocument(QJsonObject{
                          {QStringLiteral("serial"), qint64(snapshot->serial)},
                          {QStringLiteral("classes"), changedClasses(m_site.snapshot(), *snapshot)},
                      })
            .toJson(QJsonDocument::Compact);
    m_site.setSnapshot(std::move(snapshot));
    const QString text = QString::fromUtf8(message);
    for (const auto& socket : std::as_const(m_webSockets)) {
        if (!socket)
            continue;
        // A page that stopped reading is dropped rather than queued for.
        if (socket->bytesToWrite() > MaxWebSocketBacklog)
            socket->abort();
        else
            socket->sendTextMessage(text);
    }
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
    respond(responder, request, m_site.reply(request.url()),
            method == QHttpServerRequest::Method::Get, close);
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
