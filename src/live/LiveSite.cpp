#include "live/LiveSite.h"

#include "live/LivePages.h"

#include <QUrlQuery>

namespace vantrell {

namespace {

const QByteArray Html = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray Json = QByteArrayLiteral("application/json");

} // namespace

LiveSite::LiveSite() : m_snapshot(std::make_shared<LiveSnapshot>()) {}

void LiveSite::setSnapshot(std::shared_ptr<const LiveSnapshot> snapshot)
{
    m_snapshot = std::move(snapshot);
    m_rendered.clear();
    m_classes.clear();
    for (const auto& liveClass : m_snapshot->classes)
        m_classes.insert(liveClass->name, liveClass.get());
}

LiveReply LiveSite::reply(const QUrl& url)
{
    QString path = url.path();
    if (path == u"/screen") {
        // One cached page per screen page, whatever else the query says.
        const int count = LivePages::screenPageCount(*m_snapshot);
        const int page = QUrlQuery(url).queryItemValue(QStringLiteral("page")).toInt();
        path += u'?' + QString::number(count == 0 ? 0 : std::clamp(page, 0, count - 1));
    }
    if (const auto cached = m_rendered.constFind(path); cached != m_rendered.cend())
        return *cached;
    bool known = true;
    LiveReply reply = render(path, url, known);
    // Unknown paths are not kept: a client asking for many would fill memory.
    if (known)
        m_rendered.insert(path, reply);
    return reply;
}

LiveReply LiveSite::render(const QString& path, const QUrl& url, bool& known)
{
    const LiveSnapshot& snapshot = *m_snapshot;
    const auto inClass = [&](QStringView prefix) -> const LiveClass* {
        return path.startsWith(prefix) ? m_classes.value(path.sliced(prefix.size())) : nullptr;
    };
    if (path == u"/")
        return {200, Html, LivePages::index(snapshot)};
    if (path.startsWith(u"/screen?")) {
        const int page = QUrlQuery(url).queryItemValue(QStringLiteral("page")).toInt();
        return {200, Html, LivePages::screen(snapshot, page)};
    }
    if (const LiveClass* liveClass = inClass(u"/class/"))
        return {200, Html, LivePages::classPage(snapshot, *liveClass)};
    if (path == u"/api/classes")
        return {200, Json, LivePages::classesJson(snapshot)};
    if (const LiveClass* liveClass = inClass(u"/api/class/"))
        return {200, Json, LivePages::classJson(snapshot, *liveClass)};
    if (path == u"/api/latest")
        return {200, Json, LivePages::latestJson(snapshot)};
    if (path == u"/api/status")
        return {200, Json, LivePages::statusJson(snapshot)};
    if (path == u"/style.css")
        return {200, QByteArrayLiteral("text/css; charset=utf-8"), LivePages::styleSheet()};
    if (path == u"/live.js")
        return {200, QByteArrayLiteral("text/javascript; charset=utf-8"), LivePages::script()};
    known = false;
    if (path.startsWith(u"/api/"))
        return {404, Json, QByteArrayLiteral("{\"error\":\"not found\"}")};
    return {404, Html, LivePages::notFound(snapshot)};
}

} // namespace vantrell
