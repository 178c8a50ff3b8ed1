#pragma once

// Clients of the results server as a crowd of phones: each from an address
// of its own on loopback (127.1.x.y), as phones on the arena network come
// from addresses of their own.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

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

    void send(Opcode opcode, const QByteArray& payload, bool masked = true)
    {
        QByteArray frame;
        frame.append(char(0x80 | opcode));
        frame.append(char((masked ? 0x80 : 0) | payload.size())); // short payloads only
        if (masked)
            frame.append(QByteArray(4, '\0')); // a zero key leaves the payload as it is
        m_socket.write(frame + payload);
    }

    std::function<void(const QByteArray&)> onText;
    bool answerPings = true; // false: a phone gone to sleep

private:
    void read()
    {
        m_buffer += m_socket.readAll();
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

} // namespace vantrell::test
