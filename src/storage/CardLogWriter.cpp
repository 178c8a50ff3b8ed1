#include "storage/CardLogWriter.h"

#include "storage/TextFile.h"

namespace vantrell {

bool CardLogWriter::append(const QString& path, const QString& line)
{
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
        const Pending& next = m_pending.front();
        if (!appendTextLines(next.path, {next.line}, QString(), &m_lastError))
            return false;
        m_pending.pop_front();
    }
    m_lastError.clear();
    return true;
}

} // namespace vantrell
