// The results server over real sockets on 127.0.0.1: status codes, escaping,
// paths that try to leave the site, and clients that take too much.
#include "live/LiveServer.h"
#include "storage/ProgramVersion.h"
#include "support/CrowdClients.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::crowdAddress;
using vantrell::test::CrowdPoller;
using vantrell::test::CrowdWebSocket;

namespace {

// Builds a one-class snapshot: class M21 holding a single runner placed 1 on card 101. Both the
// snapshot serial and the class version take the given serial, so snapshots built with different
// serials carry a class whose version differs.
std::shared_ptr<const LiveSnapshot> snapshotWith(const QString& runnerName, quint64 serial)
{
    auto snapshot = std::make_shared<LiveSnapshot>();
    snapshot->eventName = QStringLiteral("大会");
    snapshot->serial = serial;
    auto liveClass = std::make_shared<LiveClass>();
    liveClass->name = QStringLiteral("M21");
    liveClass->version = serial;
    LiveRunner runner;
    runner.place = QStringLiteral("1");
    runner.name = runnerName;
    runner.card = QStringLiteral("101");
    runner.result = QStringLiteral("0:31:00");
    liveClass->runners.append(runner);
    snapshot->classes.append(liveClass);
    return snapshot;
}

// Holds what one request through QNetworkAccessManager returned. Header names are stored
// lower-cased and header() lower-cases its argument, so header("Content-Type") finds a stored
// "content-type".
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    QHash<QByteArray, QByteArray> headers;
};

// Each test calls start() before anything else, because m_server stays null until then and url(),
// request() and exchange() all read its port.
class LiveServerTest : public ::testing::Test
{
protected:
    // Port 0 lets the system pick a free port, which port() reports afterwards. Serial 1 is
    // published at once with a runner name that is a script tag, so every test starts with hostile
    // text in M21. A failed ASSERT here leaves only this helper, not the calling test.
    void start(ConnectionLimits limits = {})
    {
        m_server = std::make_unique<LiveServer>(limits);
        QString error;
        ASSERT_TRUE(m_server->listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        m_server->publish(snapshotWith(QStringLiteral("<script>alert(1)</script>"), 1));
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->port()).arg(path));
    }

    // HEAD goes through head() and every other method through sendCustomRequest, which sends the
    // verb as given (POST, PUT, DELETE and so on). The status reads as 0 when no HTTP status came
    // back.
    Answer request(const QByteArray& method, const QString& path)
    {
        QNetworkRequest request(url(path));
        QNetworkReply* reply = method == "HEAD" ? m_network.head(request)
                                                : m_network.sendCustomRequest(request, method);
        // The spy is attached only after the request is issued, so isFinished() covers a reply
        // that has already finished and would otherwise leave the spy waiting the full 5 s.
        QSignalSpy done(reply, &QNetworkReply::finished);
        EXPECT_TRUE(reply->isFinished() || done.wait(5000)) << path.toStdString();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        // The reply belongs to m_network; deleteLater frees it the next time the event loop runs.
        reply->deleteLater();
        return answer;
    }

    // Bytes written as they are; what comes back until the server closes
    // the connection or the time is up.
    QByteArray exchange(const QByteArray& bytes, int timeoutMs = 5000)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        EXPECT_TRUE(socket.waitForConnected(3000));
        socket.write(bytes);
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        // Reads in 50 ms slices until the peer closes or the timeout passes.
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
            socket.waitForReadyRead(50);
            answer += socket.readAll();
            // A complete 404 header block ends the loop early instead of waiting for a close. Its
            // body may still be partial at that point, which the path test tolerates because it
            // checks only the headers.
            if (answer.contains("\r\n\r\n") && answer.startsWith("HTTP/1.1 404"))
                break;
        }
        // Picks up any bytes that arrived after the last read in the loop.
        return answer + socket.readAll();
    }

    std::unique_ptr<LiveServer> m_server;
    QNetworkAccessManager m_network;
};

// A null contentType marks the rows that must be refused with 405; for those rows Allow must list
// exactly "GET, HEAD".
TEST_F(LiveServerTest, AnswersReadOnlyRequests)
{
    start();
    const struct
    {
        const char* method;
        const char* path;
        int status;
        const char* contentType;
    } cases[] = {
        {"GET", "/", 200, "text/html; charset=utf-8"},
        {"GET", "/class/M21", 200, "text/html; charset=utf-8"},
        {"GET", "/class/W99", 404, "text/html; charset=utf-8"},
        {"GET", "/screen", 200, "text/html; charset=utf-8"},
        {"GET", "/api/class/M21", 200, "application/json"},
        {"GET", "/api/nothing", 404, "application/json"},
        {"GET", "/live.js", 200, "text/javascript; charset=utf-8"},
        {"POST", "/", 405, nullptr},
        {"PUT", "/class/M21", 405, nullptr},
        {"DELETE", "/api/class/M21", 405, nullptr},
    };
    for (const auto& c : cases) {
        const Answer answer = request(c.method, QString::fromLatin1(c.path));
        EXPECT_EQ(answer.status, c.status) << c.method << ' ' << c.path;
        if (c.contentType)
            EXPECT_EQ(answer.header("Content-Type"), QByteArray(c.contentType)) << c.path;
        else
            EXPECT_EQ(answer.header("Allow"), QByteArrayLiteral("GET, HEAD")) << c.path;
    }
    // A HEAD request must send no body but report the same Content-Length as the matching GET. The
    // same headers restrict scripts to the site's own origin, forbid framing, and carry no CORS
    // grant.
    const Answer head = request("HEAD", QStringLiteral("/class/M21"));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(head.header("Content-Length"),
              request("GET", QStringLiteral("/class/M21")).header("Content-Length"));
    EXPECT_TRUE(head.header("Content-Security-Policy").contains("script-src 'self'"));
    EXPECT_TRUE(head.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
    EXPECT_TRUE(head.header("Access-Control-Allow-Origin").isEmpty());
}

// start() put the script-tag name into M21. The HTML page must show it entity-escaped, while the
// JSON must carry it unchanged for the client to handle.
TEST_F(LiveServerTest, HostileNamesArriveAsText)
{
    start();
    const Answer page = request("GET", QStringLiteral("/class/M21"));
    EXPECT_FALSE(page.body.contains("<script>alert"));
    EXPECT_TRUE(page.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    const Answer json = request("GET", QStringLiteral("/api/class/M21"));
    // Path taken: top-level object, then "runners", then the first element, then that element's
    // "name".
    const QJsonObject runner =
        QJsonDocument::fromJson(json.body).object()[u"runners"].toArray()[0].toObject();
    EXPECT_EQ(runner[u"name"].toString(), QStringLiteral("<script>alert(1)</script>"));
}

// The raw socket sends each path byte for byte. Every attempt must get a 404 whose Content-Length
// equals that of an ordinary missing page. That shows the answer is the same not-found page, not
// file content or some other error.
TEST_F(LiveServerTest, PathsNeverReachTheFileSystem)
{
    start();
    // Each answer is the site's own page for a path it does not have.
    const QByteArray missingLength =
        request("GET", QStringLiteral("/nope")).header("Content-Length");
    // If this were empty, the check below would only look for an empty Content-Length value.
    ASSERT_FALSE(missingLength.isEmpty());
    for (const char* path :
         {"/../../../../etc/passwd", "/class/..%2F..%2F..%2Fetc%2Fpasswd",
          "/%2e%2e/%2e%2e/etc/passwd", "//etc/passwd", "/live.js/../../etc/passwd"}) {
        const QByteArray answer =
            exchange(QByteArray("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n", 2000);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << path << ": " << answer.left(40).data();
        EXPECT_TRUE(answer.contains("\r\nContent-Length: " + missingLength + "\r\n"))
            << path << ": " << answer.left(300).data();
    }
}

// The filler header is 1 << 20 = 1,048,576 bytes. The server must answer 413 in under 5 s, half
// the time exchange allows, and the next ordinary request must still get 200.
TEST_F(LiveServerTest, OversizedRequestIsRefusedAndOthersStillServed)
{
    start();
    const QByteArray huge =
        "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(1 << 20, 'a') + "\r\n\r\n";
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = exchange(huge, 10000);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(60).data();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(request("GET", QStringLiteral("/")).status, 200);
}

// With requestMs at 300, two stalled connections must not hold up a third client.
TEST_F(LiveServerTest, HalfRequestsAreCutOffWhileOthersAreServed)
{
    ConnectionLimits limits;
    limits.requestMs = 300;
    start(limits);

    // Half a request, never finished; and a connection that sends nothing.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, m_server->port());
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, m_server->port());
    ASSERT_TRUE(slow.waitForConnected(3000) && silent.waitForConnected(3000));
    slow.write("GET / HTTP/1.1\r\nHost:");
    QElapsedTimer clock;
    clock.start();
    // Meanwhile another client is served at once.
    EXPECT_EQ(request("GET", QStringLiteral("/api/status")).status, 200);
    EXPECT_LT(clock.elapsed(), 250);
    // waitForDisconnected returns false when the socket is already unconnected, so the state check
    // covers a close that happened earlier.
    for (QTcpSocket* socket : {&slow, &silent})
        EXPECT_TRUE(socket->waitForDisconnected(3000) ||
                    socket->state() == QAbstractSocket::UnconnectedState);
    // The 250 ms floor shows the stalled sockets were closed by the time limit and not straight
    // away.
    EXPECT_GE(clock.elapsed(), 250);
}

// The crowdAddress(0) machine opens 60 sockets against a 40-connection limit. Twenty other
// addresses poll a class page meanwhile and must see no failures. Any reply beginning with 429
// counts toward turnedAway, which must end above zero.
TEST_F(LiveServerTest, OneMachineCannotShutThePagesOff)
{
    ConnectionLimits limits;
    limits.requestMs = 500;
    limits.maxConnections = 40; // the attacker alone could fill it
    start(limits);
    // A slowloris machine: 60 connections with half a request each, opened
    // again whenever one is closed.
    const QHostAddress attacker = crowdAddress(0);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    int turnedAway = 0;
    const auto attack = [&] {
        // Only sockets the server has closed are reopened, so the machine keeps up to 60 attempts
        // in flight.
        for (auto& socket : held) {
            if (socket->state() != QAbstractSocket::UnconnectedState)
                continue;
            // Replacing the unique_ptr deletes the closed socket. Connections made with s as their
            // context object are removed along with it.
            socket = std::make_unique<QTcpSocket>();
            QTcpSocket* s = socket.get();
            QObject::connect(s, &QTcpSocket::connected, s,
                             [s] { s->write("GET / HTTP/1.1\r\nHost:"); });
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, &turnedAway] {
                // Only a read chunk that begins with a 429 status line is counted; any other data
                // is read and dropped.
                turnedAway += s->readAll().startsWith("HTTP/1.1 429") ? 1 : 0;
            });
            // Every socket binds the same source address, so the server sees all 60 as one
            // machine.
            s->bind(attacker);
            s->connectToHost(QHostAddress::LocalHost, m_server->port());
        }
    };
    for (int i = 0; i < 60; ++i)
        held.push_back(std::make_unique<QTcpSocket>());
    QTimer attacking;
    QObject::connect(&attacking, &QTimer::timeout, attack);
    attacking.start(20);
    // The direct call opens all 60 sockets before the timer's first 20 ms tick.
    attack();

    // Twenty phones, each from its own address, keep being served.
    std::vector<std::unique_ptr<CrowdPoller>> phones;
    for (int i = 1; i <= 20; ++i)
        phones.push_back(std::make_unique<CrowdPoller>(crowdAddress(i), m_server->port(),
                                                       QByteArrayLiteral("/class/M21"), 50));
    // qWait runs the event loop, so the timer, the socket slots and the pollers all make progress
    // during these 3 s.
    QTest::qWait(3000);
    int answered = 0, failed = 0;
    for (const auto& phone : phones) {
        answered += phone->answered;
        failed += phone->failed;
    }
    EXPECT_EQ(failed, 0);
    // More than 200 answers in total means more than 10 for each of the 20 phones over 3 s.
    EXPECT_GT(answered, 20 * 10);
    EXPECT_GT(turnedAway, 0) << "the machine holds no more than its share";
}

// With idleMs and requestMs at 200 and pingMs at 300, a WebSocket answering pings must stay open
// far beyond the idle limit. One that ignores pings must be closed with GoingAway.
TEST_F(LiveServerTest, WebSocketsOutliveTheIdleLimitWhileTheyAnswerPings)
{
    ConnectionLimits limits;
    limits.idleMs = 200;
    limits.requestMs = 200;
    limits.pingMs = 300;
    start(limits);
    CrowdWebSocket awake(crowdAddress(1), m_server->port());
    CrowdWebSocket asleep(crowdAddress(2), m_server->port());
    asleep.answerPings = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return awake.isOpen() && asleep.isOpen(); }, 3000));

    // Masked frames of every length form, and pongs, keep it open.
    for (const int length : {5, 126, 300})
        awake.send(CrowdWebSocket::Text, QByteArray(length, 'x'));
    // The 2 s wait is ten times the idle limit. At one ping every 300 ms, at least 4 pings should
    // have arrived.
    QTest::qWait(2000);
    EXPECT_TRUE(awake.isOpen()) << "a WebSocket is not an idle HTTP connection";
    EXPECT_GE(awake.pings(), 4);
    // A frame without a mask is a protocol error.
    awake.send(CrowdWebSocket::Text, "unmasked", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !awake.isOpen(); }, 2000));
    EXPECT_EQ(awake.closeCode(), int(QWebSocketProtocol::CloseCodeProtocolError));
    // Two pings unanswered: closed with a close frame, not cut.
    EXPECT_FALSE(asleep.isOpen());
    EXPECT_EQ(asleep.closeCode(), int(QWebSocketProtocol::CloseCodeGoingAway));
}

// The request is HTTP/1.0 with no Host header. It must be answered and closed well before
// exchange's 5 s timeout. The Server header is the program caption with " Ver." replaced by "/",
// so "Name Ver.2" would become "Name/2".
TEST_F(LiveServerTest, Http10IsAnsweredAndClosedAndTheServerNamesItself)
{
    start();
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = exchange("GET /api/status HTTP/1.0\r\n\r\n", 5000);
    EXPECT_LT(clock.elapsed(), 2000) << "closed once answered";
    EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n")) << answer.data();
    const QByteArray server =
        "\r\nServer: " +
        programCaption().replace(QStringLiteral(" Ver."), QStringLiteral("/")).toLatin1();
    EXPECT_TRUE(answer.contains(server + "\r\n")) << answer.data();
    // Serial 1 is the snapshot start() published.
    EXPECT_TRUE(answer.endsWith("{\"serial\":1}"));
}

// The class is copied and given 201 identical runners (the original plus 200 appended), so the
// page repeats heavily and should compress well.
TEST_F(LiveServerTest, UnchangedPagesCostA304AndPagesTravelCompressed)
{
    auto snapshot = std::make_shared<LiveSnapshot>(*snapshotWith(QStringLiteral("走者"), 1));
    auto big = std::make_shared<LiveClass>(*snapshot->classes.first());
    for (int i = 0; i < 200; ++i)
        big->runners.append(big->runners.first());
    snapshot->classes = {big};
    start();
    // This replaces start()'s snapshot; the short wait lets the event loop run before the first
    // request.
    m_server->publish(snapshot);
    QTest::qWait(50);

    // Connection: close makes exchange end when the server closes, not at its timeout.
    const QByteArray plain =
        exchange("GET /class/M21 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Brotli is preferred and gzip offered at q=0.8; the test expects gzip back, with the same
    // ETag as the plain answer.
    const QByteArray zipped = exchange("GET /class/M21 HTTP/1.1\r\nHost: x\r\nConnection: "
                                       "close\r\nAccept-Encoding: br, gzip;q=0.8\r\n\r\n");
    // Looks only at the header block. Lines split on '\n' keep their '\r', which trimmed()
    // removes. Names compare case-insensitively, and a missing header gives an empty array.
    const auto header = [](const QByteArray& answer, const char* name) {
        for (const QByteArray& line : answer.left(answer.indexOf("\r\n\r\n")).split('\n')) {
            if (line.toLower().startsWith(QByteArray(name).toLower() + ':'))
                return line.mid(qsizetype(qstrlen(name)) + 1).trimmed();
        }
        return QByteArray();
    };
    const QByteArray etag = header(plain, "ETag");
    ASSERT_TRUE(etag.startsWith("W/\"")) << plain.left(400).data();
    EXPECT_TRUE(header(plain, "Content-Encoding").isEmpty());
    EXPECT_EQ(header(zipped, "Content-Encoding"), "gzip");
    EXPECT_EQ(header(zipped, "ETag"), etag);
    const qint64 plainLength = header(plain, "Content-Length").toLongLong();
    const qint64 zippedLength = header(zipped, "Content-Length").toLongLong();
    // The compressed body must be less than a fifth of the plain length.
    EXPECT_LT(zippedLength * 5, plainLength) << "a ranking compresses well";
    // The body starts with the two gzip magic bytes.
    EXPECT_TRUE(zipped.mid(zipped.indexOf("\r\n\r\n") + 4).startsWith("\x1f\x8b"));
    // What a browser makes of it is the page itself.
    EXPECT_EQ(request("GET", QStringLiteral("/class/M21")).body,
              plain.mid(plain.indexOf("\r\n\r\n") + 4));

    // Sending back the ETag of an unchanged page must give 304 with nothing after the blank line.
    const QByteArray again = exchange("GET /class/M21 HTTP/1.1\r\nHost: x\r\nConnection: "
                                      "close\r\nIf-None-Match: " +
                                      etag + "\r\n\r\n");
    EXPECT_TRUE(again.startsWith("HTTP/1.1 304")) << again.data();
    EXPECT_TRUE(again.endsWith("\r\n\r\n")) << "no body";

    // Once the class changes, the old version is no longer current.
    m_server->publish(snapshotWith(QStringLiteral("走者"), 2));
    QTest::qWait(50);
    EXPECT_TRUE(exchange("GET /class/M21 HTTP/1.1\r\nHost: x\r\nConnection: "
                         "close\r\nIf-None-Match: " +
                         etag + "\r\n\r\n")
                    .startsWith("HTTP/1.1 200"));
}

// Three idle sockets fill a 3-connection limit, so a fourth must get 503. Closing one must make
// room again.
TEST_F(LiveServerTest, ConnectionsBeyondTheLimitAreTurnedAway)
{
    ConnectionLimits limits;
    limits.maxConnections = 3;
    start(limits);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, m_server->port());
        ASSERT_TRUE(held.back()->waitForConnected(3000));
    }
    // Gives the server time to accept all three sockets before the fourth arrives.
    QTest::qWait(50);
    const QByteArray turnedAway = exchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n", 2000);
    EXPECT_TRUE(turnedAway.startsWith("HTTP/1.1 503")) << turnedAway.left(80).data();

    // A place that comes free is taken again.
    held.pop_back();
    QTest::qWait(100);
    EXPECT_TRUE(exchange("GET /api/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 2000)
                    .startsWith("HTTP/1.1 200"));
}

// The client's connected signal can fire before the server has counted the socket, so
// webSocketCount is polled for up to 50 × 10 ms.
TEST_F(LiveServerTest, WebSocketHearsOfEveryNewSnapshot)
{
    start();
    QWebSocket socket;
    QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
    QSignalSpy connected(&socket, &QWebSocket::connected);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(m_server->port())));
    ASSERT_TRUE(connected.wait(3000));
    for (int tries = 0; tries < 50 && m_server->webSocketCount() == 0; ++tries)
        QTest::qWait(10);
    ASSERT_EQ(m_server->webSocketCount(), 1);

    const auto second = snapshotWith(QStringLiteral("走者"), 2);
    m_server->publish(second);
    ASSERT_TRUE(messages.wait(2000));
    // M21's version changed from 1 to 2, so it is the only class named.
    EXPECT_EQ(messages.last().first().toString(),
              QStringLiteral("{\"classes\":[\"M21\"],\"serial\":2}"));

    // A snapshot that shares M21 and adds W21 names only W21.
    auto next = std::make_shared<LiveSnapshot>(*second);
    next->serial = 3;
    auto w21 = std::make_shared<LiveClass>();
    w21->name = QStringLiteral("W21");
    next->classes.append(w21);
    m_server->publish(next);
    ASSERT_TRUE(messages.wait(2000));
    EXPECT_EQ(messages.last().first().toString(),
              QStringLiteral("{\"classes\":[\"W21\"],\"serial\":3}"));
    EXPECT_EQ(request("GET", QStringLiteral("/api/status")).body, QByteArray("{\"serial\":3}"));

    // A message past the limit closes the socket: the server never buffers
    // what a client sends without bound.
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    // A message of 64 × 1024 = 65,536 characters must exceed the server's limit and close the
    // socket with CloseCodeTooMuchData.
    socket.sendTextMessage(QString(64 * 1024, u'x'));
    ASSERT_TRUE(disconnected.wait(3000));
    EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    for (int tries = 0; tries < 50 && m_server->webSocketCount() > 0; ++tries)
        QTest::qWait(10);
    EXPECT_EQ(m_server->webSocketCount(), 0);

    // Only "/live" is a WebSocket.
    QWebSocket other;
    QSignalSpy closed(&other, &QWebSocket::disconnected);
    // Any path other than /live must be refused, so this socket ends up disconnected.
    other.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/elsewhere").arg(m_server->port())));
    EXPECT_TRUE(closed.wait(3000));
}

} // namespace
