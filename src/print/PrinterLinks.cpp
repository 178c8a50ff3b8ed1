#include "print/PrinterLinks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vantrell {

namespace {

speed_t termiosSpeed(int baudRate)
{
    switch (baudRate) {
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

// How often a job waits to see its last bytes acknowledged.
constexpr int AcknowledgeCheckMs = 10;

// The bytes the system still holds for the peer: not sent yet, or sent and
// not acknowledged. -1 when it cannot tell.
int unacknowledged(qintptr socket)
{
    int left = 0;
    return ::ioctl(int(socket), SIOCOUTQ, &left) == 0 ? left : -1;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

DevicePrinterLink::DevicePrinterLink(QString path, int baudRate, int timeoutMs)
    : m_path(std::move(path)), m_baudRate(baudRate), m_timeoutMs(timeoutMs)
{}

bool DevicePrinterLink::send(const QByteArray& job, QString* error)
{
    // A device that goes away mid-job answers with an error, not a signal
    // that would end the program.
    sigset_t pipe;
    ::sigemptyset(&pipe);
    ::sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // A plain file (a test print, or a spool another program empties) gets
    // each slip after the last and is made when missing; a device is never
    // made: a printer unplugged must fail, not fill a file in /dev.
    const QByteArray path = m_path.toLocal8Bit();
    struct stat info
    {};
    const bool plainFile = ::stat(path.constData(), &info) == 0
                               ? S_ISREG(info.st_mode)
                               : !m_path.startsWith(QLatin1String("/dev/"));
    // Not blocking: a printer that is off must not hold the queue for ever.
    const int fd =
        ::open(path.constData(),
               O_WRONLY | O_NOCTTY | O_NONBLOCK | (plainFile ? O_APPEND | O_CREAT : 0), 0644);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(m_path, systemError());
        return false;
    }
    if (::isatty(fd)) {
        termios settings{};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::cfsetospeed(&settings, termiosSpeed(m_baudRate));
            ::cfsetispeed(&settings, termiosSpeed(m_baudRate));
            ::tcsetattr(fd, TCSANOW, &settings);
        }
    }
    qsizetype sent = 0;
    bool ok = true;
    while (sent < job.size()) {
        pollfd ready{fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, m_timeoutMs);
        if (polled == 0) {
            *error =
                QCoreApplication::translate(
                    "PrintText",
                    "%1: プリンターがデータを受け取らなくなりました（電源が切れたか、用紙切れ？）")
                    .arg(m_path);
            ok = false;
            break;
        }
        const ssize_t written =
            polled < 0 ? -1 : ::write(fd, job.constData() + sent, size_t(job.size() - sent));
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            *error = QStringLiteral("%1: %2").arg(m_path, systemError());
            ok = false;
            break;
        }
        sent += written;
    }
    ::close(fd);
    return ok;
}

TcpPrinterLink::TcpPrinterLink(QString host, quint16 port, int timeoutMs)
    : m_host(std::move(host)), m_port(port), m_timeoutMs(timeoutMs)
{}

bool TcpPrinterLink::send(const QByteArray& job, QString* error)
{
    const QString printer = QStringLiteral("%1:%2").arg(m_host).arg(m_port);
    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    if (!socket.waitForConnected(m_timeoutMs)) {
        *error = QStringLiteral("%1: %2").arg(printer, socket.errorString());
        return false;
    }
    socket.write(job);
    // Every wait must see progress: a printer that stops reading fails the
    // job after one timeout.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(m_timeoutMs)) {
            *error = QCoreApplication::translate(
                         "PrintText", "%1: プリンターがデータを受け取らなくなりました（%2）")
                         .arg(printer, socket.errorString());
            socket.abort();
            return false;
        }
    }
    // Handed to the system is not printed: a printer that stopped reading
    // leaves the slip in the send queue, which a close would drop without
    // a word. Sent means acknowledged by the printer, byte for byte.
    const qintptr descriptor = socket.socketDescriptor();
    QElapsedTimer stalled;
    stalled.start();
    for (int left = unacknowledged(descriptor), before = left; left > 0;
         before = left, left = unacknowledged(descriptor)) {
        if (left < before) {
            stalled.start();
        } else if (stalled.hasExpired(m_timeoutMs)) {
            *error = QCoreApplication::translate(
                         "PrintText",
                         "%1: プリンターがスリップを最後まで受け取りませんでした（%2 バイト残り）")
                         .arg(printer)
                         .arg(left);
            socket.abort();
            return false;
        }
        QThread::msleep(AcknowledgeCheckMs);
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState &&
        !socket.waitForDisconnected(m_timeoutMs)) {
        *error = QCoreApplication::translate(
                     "PrintText", "%1: プリンターがスリップを最後まで受け取りませんでした")
                     .arg(printer);
        socket.abort();
        return false;
    }
    return true;
}

} // namespace vantrell
