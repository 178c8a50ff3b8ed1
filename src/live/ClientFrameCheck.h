#pragma once

#include <QObject>

class QTcpSocket;

namespace vantrell {

// Closes a WebSocket whose client sends a frame without a mask, with code
// 1002, as the WebSocket protocol asks: Qt WebSockets takes such frames. It
// reads each frame's header before the WebSocket reads the frame:
//
//   byte 0: FIN | RSV1-3 | opcode (4 bits)    byte 1: MASK | length (7 bits)
//   length 126: 2 bytes of length follow, 127: 8; then a 4-byte mask key
//
// Positions count every byte the client sent since the handshake:
//
//   when                          what moves
//   bytes arrive (first slot)     the next header's position, over each header
//   the WebSocket has read        where the socket's buffer starts
class ClientFrameCheck : public QObject
{
public:
    // Watches the socket from now on; goes with it.
    static void attach(QTcpSocket* socket);

private:
    explicit ClientFrameCheck(QTcpSocket* socket);

    void arrived();
    void taken();
    void reject();

    QTcpSocket* m_socket;
    qint64 m_bufferStart = 0;
    qint64 m_nextHeader = 0;
    qint64 m_buffered = 0; // what the buffer held when last looked at
    bool m_lookAgain = false;
    bool m_firstLook = true;
};

} // namespace vantrell
