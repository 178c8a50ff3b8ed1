/*
 * Keeps card lines that could not yet be written in a queue of path and line pairs. Every append
 * adds to the back of that queue and then calls retry, so a new line never overtakes an older one
 * of the same log. retry groups the queue by log and hands each log's lines to appendTextLines in
 * one call. It removes them only when that call succeeds. The pending queries and
 * dropPendingExcept let a caller store other logs' lines elsewhere.
 */
#include "storage/CardLogWriter.h"

#include "storage/TextFile.h"

namespace vantrell {

bool CardLogWriter::append(const QString& path, const QString& line)
{
    m_pending.push_back({path, line});
    return retry();
}

bool CardLogWriter::append(const QString& path, const QStringList& lines)
{
    for (const QString& line : lines)
        m_pending.push_back({path, line});
    return retry();
}

QStringList CardLogWriter::pendingLines() const
{
    QStringList lines;
    for (const Pending& pending : m_pending)
        lines.append(pending.line);
    return lines;
}

QStringList CardLogWriter::pendingLinesExcept(const QString& path) const
{
    QStringList lines;
    for (const Pending& pending : m_pending) {
        if (pending.path != path)
            lines.append(pending.line);
    }
    return lines;
}

void CardLogWriter::dropPendingExcept(const QString& path)
{
    std::erase_if(m_pending, [&path](const Pending& pending) { return pending.path != path; });
    // The error is cleared only when nothing at all remains; lines still kept for `path` leave the
    // last error standing.
    if (m_pending.empty())
        m_lastError.clear();
}

bool CardLogWriter::retry()
{
    // Each log's lines in one write, whole or not at all, in reading order;
    // a log that fails keeps its lines and the others are still written.
    QStringList paths;
    // Paths in order of their first pending line: with lines for A, B, A the logs are tried A then
    // B, and A gets both of its lines in one write.
    for (const Pending& pending : m_pending) {
        if (!paths.contains(pending.path))
            paths.append(pending.path);
    }
    bool all = true;
    for (const QString& path : paths) {
        QStringList lines;
        for (const Pending& pending : m_pending) {
            if (pending.path == path)
                lines.append(pending.line);
        }
        QString error;
        if (appendTextLines(path, lines, QString(), &error)) {
            std::erase_if(m_pending,
                          [&path](const Pending& pending) { return pending.path == path; });
        } else {
            m_lastError = error;
            all = false;
        }
    }
    if (all)
        m_lastError.clear();
    return all;
}

} // namespace vantrell
