/*
 * Lets a guard thread cut off a server call that has gone quiet. The link thread records the
 * connection's socket and brackets its calls with Calls. The guard's enforce or endNow shuts that
 * socket down and leaves a flag for takeEnded. Every member is read and written under one mutex.
 */
#include "share/StatementDeadline.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sys/socket.h>
#include <utility>

namespace vantrell {

void StatementDeadline::watch(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    int socket = -1;
    // The driver names the handle's type after libpq's struct.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 ||
                             qstrcmp(handle.typeName(), "PGconn*") == 0)) {
        // A null connection inside a matching handle leaves the socket at -1, so nothing is
        // watched.
        if (PGconn* connection = *static_cast<PGconn* const*>(handle.data()))
            socket = PQsocket(connection);
    }
    const QMutexLocker lock(&m_mutex);
    m_socket = socket;
}

void StatementDeadline::forget()
{
    const QMutexLocker lock(&m_mutex);
    m_socket = -1;
}

StatementDeadline::Calls::Calls(StatementDeadline& deadline) : m_deadline(deadline)
{
    const QMutexLocker lock(&m_deadline.m_mutex);
    m_deadline.m_busy = true;
    // Each new Calls restarts the clock, so the deadline counts from the start of the latest call.
    m_deadline.m_since.start();
}

StatementDeadline::Calls::~Calls()
{
    const QMutexLocker lock(&m_deadline.m_mutex);
    m_deadline.m_busy = false;
}

void StatementDeadline::progress()
{
    const QMutexLocker lock(&m_mutex);
    m_since.start();
}

bool StatementDeadline::enforce()
{
    const QMutexLocker lock(&m_mutex);
    if (!m_busy || m_socket < 0 || !m_since.hasExpired(DeadlineMs))
        return false;
    // The waiting call sees the connection end; the link closes it.
    ::shutdown(m_socket, SHUT_RDWR);
    // Clearing the socket keeps a later enforce or endNow from shutting down the same descriptor
    // number again after the link has closed and reused it.
    m_socket = -1;
    m_ended = true;
    return true;
}

void StatementDeadline::endNow()
{
    const QMutexLocker lock(&m_mutex);
    if (m_busy && m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        m_socket = -1;
        m_ended = true;
    }
}

bool StatementDeadline::takeEnded()
{
    const QMutexLocker lock(&m_mutex);
    return std::exchange(m_ended, false);
}

} // namespace vantrell
