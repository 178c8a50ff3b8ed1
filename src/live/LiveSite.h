#pragma once

#include "live/LiveSnapshot.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <memory>

namespace vantrell {

struct LiveReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

// The results server's address space: every path answers from the current
// snapshot, never from the file system. Pages are rendered when first asked
// for and kept until the next snapshot.
class LiveSite
{
public:
    LiveSite();

    void setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot);
    const LiveSnapshot& snapshot() const { return *m_snapshot; }

    LiveReply reply(const QUrl& url);

private:
    LiveReply render(const QString& path, const QUrl& url, bool& known);

    std::shared_ptr<const LiveSnapshot> m_snapshot;
    QHash<QString, const LiveClass*> m_classes;
    QHash<QString, LiveReply> m_rendered;
};

} // namespace vantrell
