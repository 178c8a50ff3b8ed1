#include "reader/PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace vantrell {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_error = systemError();
        close();
        return;
    }
    m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
    // Opened and closed once, so that the controlling side sees a hang-up
    // until a reader opens the device: a new terminal that was never opened
    // does not, and what was sent to it before the reader came would be lost.
    const int slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (slave >= 0)
        ::close(slave);
    // Raw from the start, so that no byte is translated even before the
    // reader configures the line.
    termios settings{};
    if (tcgetattr(m_master, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(m_master, TCSANOW, &settings);
    }
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::readerAttached() const
{
    // The controlling side sees a hang-up while nobody has the device open.
    pollfd fd{m_master, POLLOUT, 0};
    return m_master >= 0 && poll(&fd, 1, 0) >= 0 && !(fd.revents & POLLHUP);
}

bool PseudoTerminal::write(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = systemError();
            return false;
        }
        done += n;
    }
    return true;
}

void PseudoTerminal::close()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

} // namespace vantrell
