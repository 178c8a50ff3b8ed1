#pragma once

#include <QString>
#include <QStringList>

#include <deque>

namespace vantrell {

// Appends card lines to card logs, each line in one write with its line end,
// flushed at once. A line that cannot be written is kept, and written before
// any later line of its log, on the next append or retry: a card that was
// read is never lost because its folder was gone, read-only or full for a
// while. A log that cannot be written holds up no other log.
class CardLogWriter
{
public:
    // Writes the line after everything still pending. False while anything
    // is left unwritten.
    bool append(const QString& path, const QString& line);
    bool append(const QString& path, const QStringList& lines);
    // Writes what is pending, in reading order. False while anything is left.
    bool retry();

    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }
    // The lines still to be written, in reading order.
    QStringList pendingLines() const;
    // Those of them that wait for another log than `path`, and dropping them
    // (once they are stored elsewhere).
    QStringList pendingLinesExcept(const QString& path) const;
    void dropPendingExcept(const QString& path);
    // Why the last attempt failed; empty once everything is written.
    const QString& lastError() const { return m_lastError; }

private:
    struct Pending
    {
        QString path;
        QString line;
    };
    std::deque<Pending> m_pending;
    QString m_lastError;
};

} // namespace vantrell
