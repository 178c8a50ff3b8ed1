#pragma once

// Clients of the results server as a crowd of phones: each from an address
// of its own on loopback (127.1.x.y), as phones on the arena network come
// from addresses of their own.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace vantrell::test {

// The i-th phone's address; all of 127.0.0.0/8 is loopback on Linux.
inline QHostAddress crowdAddress(int i)
{
    return QHostAddress(
        quint32((127u << 24) | (1u << 16) | quint32(i / 250) << 8 | quint32(i % 250 + 1)));
}

// A WebSocket on "/live" over a plain socket bound to a source address, which
// QWebSocket cannot do. Answers pings as a browser does.
//
//   frame: | FIN,opcode | MASK,len7 | [len16] | [mask key, 4] | payload |
class CrowdWebSocket : public QObject
{
public:
    enum Opcode : quint8
    {
        Text = 0x1,
        Close = 0x8,
        Ping = 0x9,
        Pong = 0xA
    };

    CrowdWebSocket(const QHostAddress& from, quint16 port)
    {
        m_socket.bind(from);
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_socket.write("GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                           "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n");
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, &CrowdWebSocket::read);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    bool isOpen() const { return m_open && m_socket.state() == QAbstractSocket::ConnectedState; }
    // The close code the server sent, 0 before any.
    int closeCode() const { return m_closeCode; }
    int pings() const { return m_pings; }
    qint64 bytesRead() const { return m_bytesRead; }

    void send(Opcode opcode, const QByteArray& payload, bool masked = true)
    {
        QByteArray frame;
        frame.append(char(0x80 | opcode));
        const char mask = masked ? char(0x80) : char(0);
        if (payload.size() < 126) {
            frame.append(char(mask | payload.size()));
        } else { // up to 64 KiB
            frame.append(char(mask | 126));
            frame.append(char(payload.size() >> 8));
            frame.append(char(payload.size() & 0xff));
        }
        if (masked)
            frame.append(QByteArray(4, '\0')); // a zero key leaves the payload as it is
        m_socket.write(frame + payload);
    }

    std::function<void(const QByteArray&)> onText;
    bool answerPings = true; // false: a phone gone to sleep

private:
    void read()
    {
        const QByteArray bytes = m_socket.readAll();
        m_bytesRead += bytes.size();
        m_buffer += bytes;
        if (!m_open) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_open = m_buffer.startsWith("HTTP/1.1 101");
            m_buffer.remove(0, end + 4);
        }
        while (m_buffer.size() >= 2) {
            const quint8 opcode = quint8(m_buffer[0]) & 0x0f;
            qsizetype length = quint8(m_buffer[1]) & 0x7f;
            qsizetype header = 2;
            if (length == 126) {
                if (m_buffer.size() < 4)
                    return;
                length = quint8(m_buffer[2]) << 8 | quint8(m_buffer[3]);
                header = 4;
            } else if (length == 127) {
                if (m_buffer.size() < 10)
                    return;
                length = 0;
                for (int i = 2; i < 10; ++i)
                    length = length << 8 | quint8(m_buffer[i]);
                header = 10;
            }
            if (m_buffer.size() < header + length)
                return;
            const QByteArray payload = m_buffer.mid(header, length);
            m_buffer.remove(0, header + length);
            if (opcode == Text && onText) {
                onText(payload);
            } else if (opcode == Ping) {
                ++m_pings;
                if (answerPings)
                    send(Pong, payload);
            } else if (opcode == Close) {
                m_closeCode =
                    payload.size() >= 2 ? quint8(payload[0]) << 8 | quint8(payload[1]) : 1005;
                send(Close, payload.left(2));
                m_socket.disconnectFromHost();
            }
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_open = false;
    int m_closeCode = 0;
    int m_pings = 0;
    qint64 m_bytesRead = 0;
};

// Asks for a page again and again from its address, a new connection each
// time; counts answers by status.
class CrowdPoller : public QObject
{
public:
    CrowdPoller(const QHostAddress& from, quint16 port, QByteArray path, int pauseMs = 100)
        : m_from(from), m_port(port), m_path(std::move(path)), m_pauseMs(pauseMs)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            m_socket.write("GET " + m_path +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        });
        connect(&m_socket, &QTcpSocket::readyRead, this,
                [this] { m_answer += m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
            (m_answer.startsWith("HTTP/1.1 200") ? answered : failed) += 1;
            m_answer.clear();
            QTimer::singleShot(m_pauseMs, this, &CrowdPoller::ask);
        });
        ask();
    }

    ~CrowdPoller() override { m_socket.disconnect(this); }

    int answered = 0;
    int failed = 0;

private:
    void ask()
    {
        m_socket.abort();
        m_socket.bind(m_from);
        m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    }

    QHostAddress m_from;
    quint16 m_port;
    QByteArray m_path;
    int m_pauseMs;
    QTcpSocket m_socket;
    QByteArray m_answer;
};

// What a phone with a class page open does, as the page's script does it:
// listens on "/live", and when its class is named fetches the page again
// over its kept-alive connection, with If-None-Match and gzip.
class CrowdPhone : public QObject
{
public:
    CrowdPhone(const QHostAddress& from, quint16 port, QString className)
        : m_webSocket(from, port), m_className(std::move(className)),
          m_path("/class/" + QUrl::toPercentEncoding(m_className)), m_from(from), m_port(port)
    {
        connect(&m_page, &QTcpSocket::readyRead, this, &CrowdPhone::read);
        connect(&m_page, &QTcpSocket::disconnected, this, [this] {
            // The server closes an idle connection; the next fetch opens one.
            m_answer.clear();
            if (m_busy) {
                ++failed;
                m_busy = false;
                fetch();
            }
        });
        m_webSocket.onText = [this](const QByteArray& message) { heard(message); };
        fetch();
    }

    // The socket's end must not call back into members already gone.
    ~CrowdPhone() override { m_page.disconnect(this); }

    qint64 bytesRead() const { return m_bytesRead + m_webSocket.bytesRead(); }
    bool loaded() const { return m_loaded; }
    bool listening() const { return m_webSocket.isOpen(); }
    const QString& className() const { return m_className; }

    // Each fetch: how long the answer took, in ms, and its status.
    std::vector<double> fetchMs;
    int notModified = 0;
    int failed = 0;
    // Called when a fetch that a message asked for is in.
    std::function<void()> onFresh;

private:
    void heard(const QByteArray& message)
    {
        const QJsonValue classes = QJsonDocument::fromJson(message).object().value(u"classes");
        if (classes.isNull() || classes.toArray().contains(QJsonValue(m_className))) {
            m_fresh = true;
            fetch();
        }
    }

    void fetch()
    {
        if (m_busy) {
            m_again = true;
            return;
        }
        if (m_page.state() == QAbstractSocket::UnconnectedState) {
            m_page.bind(m_from);
            m_page.connectToHost(QHostAddress::LocalHost, m_port);
        }
        m_busy = true;
        m_clock.start();
        m_page.write("GET " + m_path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\n" +
                     (m_etag.isEmpty() ? QByteArray() : "If-None-Match: " + m_etag + "\r\n") +
                     "\r\n");
    }

    void read()
    {
        const QByteArray bytes = m_page.readAll();
        m_bytesRead += bytes.size();
        m_answer += bytes;
        const qsizetype end = m_answer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qint64 length = 0;
        QByteArray etag;
        for (const QByteArray& line : m_answer.left(end).split('\n')) {
            const QByteArray lower = line.toLower();
            if (lower.startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
            else if (lower.startsWith("etag:"))
                etag = line.mid(5).trimmed();
        }
        if (m_answer.size() < end + 4 + length)
            return;
        const bool ok = m_answer.startsWith("HTTP/1.1 200");
        notModified += m_answer.startsWith("HTTP/1.1 304");
        failed += !ok && !m_answer.startsWith("HTTP/1.1 304");
        if (!etag.isEmpty())
            m_etag = etag;
        m_answer.remove(0, end + 4 + length);
        fetchMs.push_back(double(m_clock.nsecsElapsed()) / 1e6);
        m_loaded = true;
        m_busy = false;
        if (m_fresh && !m_again && onFresh) {
            m_fresh = false;
            onFresh();
        }
        if (m_again) {
            m_again = false;
            fetch();
        }
    }

    CrowdWebSocket m_webSocket;
    QString m_className;
    QByteArray m_path;
    QHostAddress m_from;
    quint16 m_port;
    QTcpSocket m_page;
    QByteArray m_answer;
    QByteArray m_etag;
    QElapsedTimer m_clock;
    qint64 m_bytesRead = 0;
    bool m_busy = false;
    bool m_again = false;
    bool m_fresh = false;
    bool m_loaded = false;
};

} // namespace vantrell::test
