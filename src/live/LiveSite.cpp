#include "live/LiveSite.h"

#include "live/LivePages.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

namespace vantrell {

namespace {

const QByteArray Html = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray Json = QByteArrayLiteral("application/json");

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
    m_kept.clear();
}

LiveReply LiveSite::reply(const QUrl& url)
{
    // One kept answer per page, whatever else the query says.
    QString path = url.path();
    if (path == u"/screen") {
        const QStringList chosen = chosenClasses(url);
        const int count = LivePages::screenPageCount(*m_snapshot, chosen);
        const int page = std::clamp(pageOf(url, 0), 0, std::max(count - 1, 0));
        path += QStringLiteral("?page=") + QString::number(page) + QStringLiteral("&classes=") +
                chosen.join(u',');
    } else if (path.startsWith(u"/class/")) {
        const auto liveClass = m_classes.value(path.sliced(7));
        const int count = liveClass ? LivePages::classPageCount(*liveClass) : 1;
        path += QStringLiteral("?page=") + QString::number(std::clamp(pageOf(url, 1), 1, count));
    }
    if (const auto kept = m_kept.constFind(path); kept != m_kept.cend())
        return kept->reply;
    bool known = true;
    const LiveClass* shows = nullptr;
    LiveReply reply = render(path, url, shows, known);
    // Unknown paths are not kept: a client asking for many would fill memory.
    if (!known)
        return reply;
    const bool lasting = path == u"/style.css" || path == u"/live.js";
    reply.etag = "W/\"" + m_run + '-' +
                 (lasting ? QByteArrayLiteral("run")
                  : shows ? 'c' + QByteArray::number(shows->version)
                          : 's' + QByteArray::number(m_snapshot->serial)) +
                 '"';
    if (m_compress && reply.body.size() >= CompressFrom)
        reply.gzipBody = m_compress(reply.body);
    // Screens of chosen classes can be asked for in many ways; memory stays
    // bounded whatever clients ask.
    if (m_kept.size() >= MaxKept)
        m_kept.clear();
    m_kept.insert(path, {reply, shows ? m_classes.value(shows->name) : nullptr, lasting});
    return reply;
}

LiveReply LiveSite::render(const QString& path, const QUrl& url, const LiveClass*& shows,
                           bool& known)
{
    const LiveSnapshot& snapshot = *m_snapshot;
    const auto inClass = [&](QStringView prefix) -> const LiveClass* {
        if (!path.startsWith(prefix))
            return nullptr;
        const QString name = url.path().sliced(prefix.size());
        return m_classes.value(name).get();
    };
    if (path == u"/")
        return answer(200, Html, LivePages::index(snapshot));
    if (path.startsWith(u"/screen?"))
        return answer(200, Html, LivePages::screen(snapshot, chosenClasses(url), pageOf(url, 0)));
    if (const LiveClass* liveClass = inClass(u"/class/")) {
        shows = liveClass;
        return answer(200, Html, LivePages::classPage(snapshot, *liveClass, pageOf(url, 1)));
    }
    if (path == u"/api/classes")
        return answer(200, Json, LivePages::classesJson(snapshot));
    if (const LiveClass* liveClass = inClass(u"/api/class/"))
        return answer(200, Json, LivePages::classJson(snapshot, *liveClass));
    if (path == u"/api/latest")
        return answer(200, Json, LivePages::latestJson(snapshot));
    if (path == u"/api/status")
        return answer(200, Json, LivePages::statusJson(snapshot));
    if (path == u"/style.css")
        return answer(200, QByteArrayLiteral("text/css; charset=utf-8"), LivePages::styleSheet());
    if (path == u"/live.js")
        return answer(200, QByteArrayLiteral("text/javascript; charset=utf-8"),
                      LivePages::script());
    known = false;
    if (path.startsWith(u"/api/"))
        return answer(404, Json, QByteArrayLiteral("{\"error\":\"not found\"}"));
    return answer(404, Html, LivePages::notFound(snapshot));
}

} // namespace vantrell
