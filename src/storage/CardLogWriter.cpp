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

bool CardLogWriter::retry()
{
    while (!m_pending.empty()) {
        // Lines waiting for the same file go in one write, whole or not at all.
        const QString path = m_pending.front().path;
        QStringList lines;
        for (auto it = m_pending.cbegin(); it != m_pending.cend() && it->path == path; ++it)
            lines.append(it->line);
        if (!appendTextLines(path, lines, QString(), &m_lastError))
            return false;
        m_pending.erase(m_pending.begin(), m_pending.begin() + lines.size());
    }
    m_lastError.clear();
    return true;
}

} // namespace vantrell
