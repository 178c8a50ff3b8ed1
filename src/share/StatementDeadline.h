#pragma once

#include <QElapsedTimer>
#include <QMutex>

class QSqlDatabase;

namespace vantrell {

// Ends a call to the server that gets no answer. libpq waits on its socket
// without a timeout of its own, and a stopped server's system still
// acknowledges every packet, so neither keepalives nor the server's
// statement timeout end that wait. The link's thread marks its calls; a
// guard on another thread shuts the socket down once a call runs past the
// deadline, and the call fails at once with a broken connection.
//
//   member            link thread            guard thread
//   m_socket          set on open/close      read, shut down
//   m_busy, m_since   set around each call   read
//   all under m_mutex: the socket is never shut down after it was closed.
class StatementDeadline
{
public:
    static constexpr int DeadlineMs = 4000;

    // Link thread: the open connection's socket; forget() before closing it.
    void watch(const QSqlDatabase& db);
    void forget();

    // Link thread: marks the calls made while it lives; progress() restarts
    // the clock where a long job moves on (one batch after another).
    class Calls
    {
    public:
        explicit Calls(StatementDeadline& deadline);
        ~Calls();
        Calls(const Calls&) = delete;
        Calls& operator=(const Calls&) = delete;

    private:
        StatementDeadline& m_deadline;
    };
    void progress();

    // Guard thread: shuts the socket down when a call is past the deadline;
    // true when it did.
    bool enforce();
    // Guard thread: ends a call under way now, whatever its age.
    void endNow();
    // Link thread: whether the guard ended a call since last asked.
    bool takeEnded();

private:
    QMutex m_mutex;
    int m_socket = -1;
    bool m_busy = false;
    bool m_ended = false;
    QElapsedTimer m_since;
};

} // namespace vantrell
