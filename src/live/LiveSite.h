#pragma once

#include "live/LiveSnapshot.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <functional>
#include <memory>

namespace vantrell {

struct LiveReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Weak: the same for the plain and the compressed body. Empty for
    // answers that are not kept (404).
    QByteArray etag;
    QByteArray gzipBody; // empty when not worth compressing
};

// The results server's address space: every path answers from the current
// snapshot, never from the file system. Answers are rendered when first
// asked for and kept while what they show is unchanged: a class's pages as
// long as the class, the rest until the next snapshot.
class LiveSite
{
public:
    // Bodies at least this large are also kept compressed.
    static constexpr qsizetype CompressFrom = 1024;
    // Answers kept at most.
    static constexpr qsizetype MaxKept = 4096;

    LiveSite();

    void setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot);
    const LiveSnapshot& snapshot() const { return *m_snapshot; }
    // Gzip, from the network side; without one, answers go uncompressed.
    void setCompressor(std::function<QByteArray(const QByteArray&)> compress);

    LiveReply reply(const QUrl& url);

private:
    struct Kept
    {
        LiveReply reply;
        // The class the answer shows; none: it follows the whole snapshot.
        std::shared_ptr<const LiveClass> liveClass;
        bool lasting = false; // the style sheet and the script
    };

    // Also says in `kept` what the answer follows.
    LiveReply render(const QString& path, const QUrl& url, Kept& kept, bool& known);

    std::shared_ptr<const LiveSnapshot> m_snapshot;
    QHash<QString, std::shared_ptr<const LiveClass>> m_classes;
    QHash<QString, Kept> m_kept;
    std::function<QByteArray(const QByteArray&)> m_compress;
    // Tells this run's answers from an earlier run's, whose versions restart.
    QByteArray m_run;
};

} // namespace vantrell
