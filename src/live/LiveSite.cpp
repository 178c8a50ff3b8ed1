/*
 * Maps request URLs to rendered pages and JSON from the current snapshot and keeps each answer in
 * m_kept under a normalised key. reply() builds that key from the path with a clamped page and the
 * class list, returns the kept answer if there is one, and otherwise calls render(). render() also
 * marks whether the answer follows one class, the whole snapshot or the run. setSnapshot() drops
 * only the answers the new snapshot makes stale.
 */
#include "live/LiveSite.h"

#include "live/LivePages.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

namespace vantrell {

namespace {

const QByteArray Html = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray Json = QByteArrayLiteral("application/json");
constexpr QStringView ClassPrefix = u"/class/";

// A missing or non-numeric page gives the fallback; range checks are left to the caller.
int pageOf(const QUrl& url, int fallback)
{
    bool ok = false;
    const int page = QUrlQuery(url).queryItemValue(QStringLiteral("page")).toInt(&ok);
    return ok ? page : fallback;
}

LiveReply answer(int status, const QByteArray& contentType, const QByteArray& body)
{
    LiveReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

// The value is a comma list; blank and empty names are dropped, so "A, ,B" gives A and B in the
// order given.
QStringList chosenClasses(const QUrl& url)
{
    const QString classes =
        QUrlQuery(url).queryItemValue(QStringLiteral("classes"), QUrl::FullyDecoded);
    QStringList chosen;
    for (const QString& name : classes.split(u',', Qt::SkipEmptyParts)) {
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            chosen.append(trimmed);
    }
    return chosen;
}

} // namespace

LiveSite::LiveSite()
    : m_snapshot(std::make_shared<LiveSnapshot>()),
      m_run(QByteArray::number(QRandomGenerator::global()->generate(), 36))
{}

void LiveSite::setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot)
{
    m_snapshot = std::move(snapshot);
    m_classes.clear();
    QSet<const LiveClass*> present;
    for (const auto& liveClass : m_snapshot->classes) {
        m_classes.insert(liveClass->name, liveClass);
        present.insert(liveClass.get());
    }
    // A class the new snapshot shares is unchanged, and so are its pages.
    m_kept.removeIf([&](const auto& entry) {
        const Kept& kept = entry.value();
        return !kept.lasting && (!kept.liveClass || !present.contains(kept.liveClass.get()));
    });
}

void LiveSite::setCompressor(std::function<QByteArray(const QByteArray&)> compress)
{
    m_compress = std::move(compress);
    // Kept answers were compressed, or not, by the old compressor, so none of them can be reused.
    m_kept.clear();
}

LiveReply LiveSite::reply(const QUrl& url)
{
    // One kept answer per page, whatever else the query says.
    QString path = url.path();
    if (path == u"/screen") {
        const QStringList chosen = chosenClasses(url);
        const int count = LivePages::screenPageCount(*m_snapshot, chosen);
        // Pages are clamped before keying, so page=-3 and page=99 on a four-page screen share the
        // keys of pages 0 and 3; with no pages the key uses 0.
        const int page = std::clamp(pageOf(url, 0), 0, std::max(count - 1, 0));
        path += QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&classes=") +
                chosen.join(u',');
    } else if (path.startsWith(ClassPrefix)) {
        const auto liveClass = m_classes.value(path.sliced(ClassPrefix.size()));
        // An unknown class counts as one page, giving the key "/class/X?page=1", and render() then
        // reports it unknown.
        const int count = liveClass ? LivePages::classPageCount(*liveClass) : 1;
        path += QStringLiteral("?page=") + QString::number(std::clamp(pageOf(url, 1), 1, count));
    }
    if (const auto found = m_kept.constFind(path); found != m_kept.cend())
        return found->reply;
    bool known = true;
    Kept kept;
    kept.reply = render(path, url, kept, known);
    // Unknown paths are not kept: a client asking for many would fill memory.
    if (!known)
        return kept.reply;
    LiveReply& reply = kept.reply;
    // A class at version 7 gives W/"<run>-c7", other pages W/"<run>-s<serial>", and the style
    // sheet and script W/"<run>-run".
    reply.etag = "W/\"" + m_run + '-' +
                 (kept.lasting     ? QByteArrayLiteral("run")
                  : kept.liveClass ? 'c' + QByteArray::number(kept.liveClass->version)
                                   : 's' + QByteArray::number(m_snapshot->serial)) +
                 '"';
    if (m_compress && reply.body.size() >= CompressFrom)
        reply.gzipBody = m_compress(reply.body);
    // Screens of chosen classes can be asked for in many ways; memory stays
    // bounded whatever clients ask.
    if (m_kept.size() >= MaxKept)
        m_kept.clear();
    m_kept.insert(path, kept);
    return reply;
}

LiveReply LiveSite::render(const QString& path, const QUrl& url, Kept& kept, bool& known)
{
    const LiveSnapshot& snapshot = *m_snapshot;
    // Uses url.path() because path carries the appended query; a name not in the snapshot gives
    // null and falls through.
    const auto inClass = [&](QStringView prefix) {
        return path.startsWith(prefix) ? m_classes.value(url.path().sliced(prefix.size()))
                                       : nullptr;
    };
    if (path == u"/")
        return answer(200, Html, LivePages::index(snapshot));
    if (path.startsWith(u"/screen?"))
        return answer(200, Html, LivePages::screen(snapshot, chosenClasses(url), pageOf(url, 0)));
    if (const auto liveClass = inClass(ClassPrefix)) {
        kept.liveClass = liveClass;
        return answer(200, Html, LivePages::classPage(snapshot, *liveClass, pageOf(url, 1)));
    }
    if (path == u"/api/classes")
        return answer(200, Json, LivePages::classesJson(snapshot));
    if (const auto liveClass = inClass(u"/api/class/"))
        return answer(200, Json, LivePages::classJson(snapshot, *liveClass));
    if (path == u"/api/latest")
        return answer(200, Json, LivePages::latestJson(snapshot));
    if (path == u"/api/status")
        return answer(200, Json, LivePages::statusJson(snapshot));
    if (path == u"/style.css") {
        kept.lasting = true;
        return answer(200, QByteArrayLiteral("text/css; charset=utf-8"), LivePages::styleSheet());
    }
    if (path == u"/live.js") {
        kept.lasting = true;
        return answer(200, QByteArrayLiteral("text/javascript; charset=utf-8"),
                      LivePages::script());
    }
    // Reached when no branch matched, including a class name the snapshot does not hold.
    known = false;
    if (path.startsWith(u"/api/"))
        return answer(404, Json, QByteArrayLiteral("{\"error\":\"not found\"}"));
    return answer(404, Html, LivePages::notFound(snapshot));
}

} // namespace vantrell
