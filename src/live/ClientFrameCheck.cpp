/*
 * Tracks where each client frame header falls in the WebSocket connection's byte stream, and drops
 * the connection at the first unmasked frame. arrived peeks at the buffer and steps from header to
 * header. taken, queued until the WebSocket has read, moves the stream position at which the
 * buffer starts.
 */
#include "live/ClientFrameCheck.h"

#include <QTcpSocket>

#include <limits>

namespace vantrell {

namespace {

constexpr quint8 MaskBit = 0x80;
constexpr quint8 LengthBits = 0x7f;
constexpr quint8 Length16 = 126;
constexpr quint8 Length64 = 127;
constexpr qint64 MaskKeyBytes = 4;

// Reads count bytes, most significant first: 0x01 then 0x2C gives 300.
quint64 bigEndian(const QByteArray& bytes, qsizetype from, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes[from + i]);
    return value;
}

} // namespace

void ClientFrameCheck::attach(QTcpSocket* socket)
{
    new ClientFrameCheck(socket);
}

ClientFrameCheck::ClientFrameCheck(QTcpSocket* socket) : QObject(socket), m_socket(socket)
{
    connect(socket, &QTcpSocket::readyRead, this, &ClientFrameCheck::arrived);
}

void ClientFrameCheck::arrived()
{
    m_buffered = m_socket->bytesAvailable();
    const QByteArray bytes = m_socket->peek(m_buffered);
    if (m_firstLook) {
        // The WebSocket takes its handshake whole, maybe not yet: the first
        // frame follows it.
        m_firstLook = false;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        // Without a GET request that ends in a blank line, the first header is taken to be at
        // position 0.
        m_nextHeader = bytes.startsWith("GET ") && end >= 0 ? end + 4 : 0;
    }
    for (;;) {
        const qint64 at = m_nextHeader - m_bufferStart;
        // Stops when the next header, or its first two bytes, lies beyond what is buffered; the
        // rest waits for the next readyRead.
        if (at < 0 || at + 2 > m_buffered)
            break;
        const quint8 second = quint8(bytes[at + 1]);
        if (!(second & MaskBit)) {
            reject();
            return;
        }
        quint64 length = second & LengthBits;
        qint64 header = 2;
        if (length == Length16 || length == Length64) {
            const int size = length == Length16 ? 2 : 8;
            if (at + 2 + size > m_buffered)
                break;
            length = bigEndian(bytes, at + 2, size);
            header += size;
        }
        // Frames beyond the WebSocket's limit are its to refuse.
        if (length > quint64(std::numeric_limits<qint32>::max()))
            return;
        // A masked 300-byte frame with a 2-byte extended length takes 2 + 2 + 4 + 300 = 308 bytes.
        m_nextHeader += header + MaskKeyBytes + qint64(length);
    }
    // Once the WebSocket has read, the buffer starts further on.
    if (!m_lookAgain) {
        // The flag allows one queued taken per round of arrivals.
        m_lookAgain = true;
        QMetaObject::invokeMethod(this, &ClientFrameCheck::taken, Qt::QueuedConnection);
    }
}

void ClientFrameCheck::taken()
{
    m_lookAgain = false;
    const qint64 left = m_socket->bytesAvailable();
    m_bufferStart += m_buffered - left;
    m_buffered = left;
}

void ClientFrameCheck::reject()
{
    // The WebSocket never reads the frame; the client hears why, then the
    // connection ends.
    static const char ProtocolError[] = {char(0x88), 0x02, char(0x03), char(0xea)};
    // Disconnecting first stops arrived from running for bytes that come later.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->read(m_socket->bytesAvailable());
    m_socket->write(ProtocolError, sizeof ProtocolError);
    m_socket->disconnectFromHost();
}

} // namespace vantrell
