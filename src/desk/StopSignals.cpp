#include "desk/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrell {

namespace {

// [0] is written by the handler, [1] read by the event loop.
int signalSockets[2] = {-1, -1};

void onSignal(int signal)
{
    const char number = char(signal);
    // Nothing else is safe in a handler; a full socket loses only a repeat.
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &number, 1);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals()
{
    for (const int signal : {SIGTERM, SIGINT})
        std::signal(signal, SIG_DFL);
    for (int& socket : signalSockets) {
        if (socket >= 0)
            ::close(std::exchange(socket, -1));
    }
}

void StopSignals::readSignal()
{
    char number = 0;
    if (::read(signalSockets[1], &number, 1) == 1)
        Q_EMIT stopRequested(int(number));
}

} // namespace vantrell
