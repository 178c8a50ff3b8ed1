// The served pages and JSON: complete without script, every data text
// escaped, and no path that leads anywhere but the snapshot.
#include "live/LivePages.h"
#include "live/LiveSite.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantrell;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString Hostile = QStringLiteral("<script>alert(\"x\")</script>&amp;");

std::shared_ptr<const LiveSnapshot> sampleSnapshot(int runners = 3)
{
    auto snapshot = std::make_shared<LiveSnapshot>();
    snapshot->eventName = QStringLiteral("春の大会 ") + Hostile;
    snapshot->serial = 7;
    auto hostile = std::make_shared<LiveClass>();
    hostile->name = QStringLiteral("M21 / <b>E</b>");
    for (int i = 1; i <= runners; ++i) {
        LiveRunner runner;
        runner.place = QString::number(i);
        runner.name = i == 1 ? Hostile : QStringLiteral("走者 %1").arg(i);
        if (i == 3)
            runner.name += QString(QChar(0)) + QChar(0x07) + QChar(0x85) + u"end"_qs;
        runner.club = QStringLiteral("\"club\" '%1'").arg(i);
        runner.card = QString::number(100 + i);
        runner.result = QStringLiteral("0:3%1:00").arg(i);
        runner.splits.append({31, 252, 252, 1, 0, true, true});
        runner.splits.append({100, LiveSplit::NoTime, 3725, 0, LiveSplit::NoTime, false, false});
        hostile->runners.append(runner);
    }
    auto empty = std::make_shared<LiveClass>();
    empty->name = QStringLiteral("W21");
    snapshot->classes = {hostile, empty};
    snapshot->latest.append({QStringLiteral("10:20:30"), QStringLiteral("101"), Hostile, QString(),
                             hostile->name, QStringLiteral("0:31:00"), QStringLiteral("1")});
    return snapshot;
}

QString page(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

TEST(LivePages, DataTextsAreEscapedInHtml)
{
    const auto snapshot = sampleSnapshot();
    const LiveClass& hostile = *snapshot->classes[0];
    for (const QString& html :
         {page(LivePages::index(*snapshot)), page(LivePages::classPage(*snapshot, hostile)),
          page(LivePages::screen(*snapshot, 0))}) {
        EXPECT_FALSE(html.contains(QStringLiteral("<script>alert")));
        EXPECT_FALSE(html.contains(QStringLiteral("<b>E</b>")));
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"
                                                 "&amp;amp;")));
        EXPECT_FALSE(html.contains(QStringLiteral("'1'"))) << "single quotes escaped too";
        // The only scripts are the program's own.
        EXPECT_EQ(html.count(QStringLiteral("<script")), 1);
        EXPECT_TRUE(html.contains(QStringLiteral("<script src=\"/live.js\" defer></script>")));
    }
    const QString classHtml = page(LivePages::classPage(*snapshot, hostile));
    EXPECT_TRUE(classHtml.contains(QStringLiteral("&quot;club&quot; &#39;2&#39;")));
    // Control characters are dropped, the text around them kept.
    EXPECT_TRUE(classHtml.contains(u"走者 3end"_qs));
    for (const char16_t control : {u'\0', u'\x07', u'\x85'})
        EXPECT_FALSE(classHtml.contains(QChar(control))) << int(control);
}

TEST(LivePages, JsonCarriesTheTextsExactly)
{
    const auto snapshot = sampleSnapshot();
    const QJsonObject classJson =
        QJsonDocument::fromJson(LivePages::classJson(*snapshot, *snapshot->classes[0])).object();
    EXPECT_EQ(classJson[u"class"].toString(), snapshot->classes[0]->name);
    const QJsonObject first = classJson[u"runners"].toArray()[0].toObject();
    EXPECT_EQ(first[u"name"].toString(), Hostile);
    const QJsonArray splits = first[u"splits"].toArray();
    ASSERT_EQ(splits.size(), 2);
    EXPECT_EQ(splits[0].toObject(), (QJsonObject{{u"label"_s, u"1"_s},
                                                 {u"code"_s, 31},
                                                 {u"legSeconds"_s, 252},
                                                 {u"legRank"_s, 1},
                                                 {u"lossSeconds"_s, 0},
                                                 {u"elapsedSeconds"_s, 252},
                                                 {u"fastestLeg"_s, true},
                                                 {u"bestElapsed"_s, true}}));
    // What a missed control leaves out is null, not zero.
    EXPECT_EQ(splits[1].toObject(), (QJsonObject{{u"label"_s, u"F"_s},
                                                 {u"code"_s, 100},
                                                 {u"legSeconds"_s, QJsonValue()},
                                                 {u"legRank"_s, QJsonValue()},
                                                 {u"lossSeconds"_s, QJsonValue()},
                                                 {u"elapsedSeconds"_s, 3725},
                                                 {u"fastestLeg"_s, false},
                                                 {u"bestElapsed"_s, false}}));

    const QJsonObject classes = QJsonDocument::fromJson(LivePages::classesJson(*snapshot)).object();
    EXPECT_EQ(classes[u"event"].toString(), QStringLiteral("春の大会 ") + Hostile);
    EXPECT_EQ(classes[u"serial"].toInteger(), 7);
    const QJsonObject listed = classes[u"classes"].toArray()[0].toObject();
    EXPECT_EQ(listed[u"runners"].toInt(), 3);
    EXPECT_EQ(listed[u"url"].toString(),
              QStringLiteral("/api/class/M21%20%2F%20%3Cb%3EE%3C%2Fb%3E"));

    const QJsonObject latest = QJsonDocument::fromJson(LivePages::latestJson(*snapshot)).object();
    EXPECT_EQ(latest[u"latest"].toArray()[0].toObject()[u"name"].toString(), Hostile);
}

TEST(LivePages, ClassPageReadsWithoutScript)
{
    const auto snapshot = sampleSnapshot();
    const QString html = page(LivePages::classPage(*snapshot, *snapshot->classes[0]));
    // Rows and their splits are in the page itself; <details> opens them.
    EXPECT_EQ(html.count(QStringLiteral("<details id=\"card-")), 3);
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"name\">走者 2</span>")));
    // Leg, its rank, the loss and the elapsed time; a missed leg as dashes.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<tr><td class=\"n\">1</td><td class=\"n\">31</td>"
                                     "<td class=\"n best\">4:12</td><td class=\"n\">1</td>"
                                     "<td class=\"n\">+0:00</td><td class=\"n best\">4:12</td>"
                                     "</tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"n\">F</td><td class=\"n\">100</td>"
                                             "<td class=\"n\">-----</td><td class=\"n\"></td>"
                                             "<td class=\"n\"></td><td class=\"n\">1:02:05</td>"
                                             "</tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("data-serial=\"7\"")));
}

TEST(LivePages, ScreenCyclesThroughClassesPageByPage)
{
    const auto snapshot = sampleSnapshot(LivePages::ScreenRows + 1);
    // Two pages of the first class, one (empty) of the second.
    ASSERT_EQ(LivePages::screenPageCount(*snapshot), 3);
    const struct
    {
        int page;
        const char* heading;
        const char* next;
    } cases[] = {
        {0, "1 / 2", "/screen?page=1"},
        {1, "2 / 2", "/screen?page=2"},
        {2, "1 / 1", "/screen?page=0"},
        {9, "1 / 1", "/screen?page=0"}, // past the end: the last page
    };
    for (const auto& c : cases) {
        const QString html = page(LivePages::screen(*snapshot, c.page));
        EXPECT_TRUE(html.contains(QString::fromLatin1(c.heading))) << c.page;
        EXPECT_TRUE(html.contains(QStringLiteral("data-next=\"%1\"").arg(QLatin1String(c.next))))
            << c.page;
        // Without script the page still moves on.
        EXPECT_TRUE(html.contains(QStringLiteral("<noscript><meta http-equiv=\"refresh\"")));
        EXPECT_TRUE(html.contains(QStringLiteral("10:20:30"))) << "latest readouts on every page";
    }
}

TEST(LiveSite, PathsAnswerFromTheSnapshotOnly)
{
    LiveSite site;
    site.setSnapshot(sampleSnapshot());
    const struct
    {
        const char* url;
        int status;
        const char* contentType;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/class/M21%20%2F%20%3Cb%3EE%3C%2Fb%3E", 200, "text/html; charset=utf-8"},
        {"/class/W21", 200, "text/html; charset=utf-8"},
        {"/class/X99", 404, "text/html; charset=utf-8"},
        {"/screen?page=1", 200, "text/html; charset=utf-8"},
        {"/api/classes", 200, "application/json"},
        {"/api/class/W21", 200, "application/json"},
        {"/api/class/nope", 404, "application/json"},
        {"/api/latest", 200, "application/json"},
        {"/api/status", 200, "application/json"},
        {"/live.js", 200, "text/javascript; charset=utf-8"},
        {"/style.css", 200, "text/css; charset=utf-8"},
        {"/../../../../etc/passwd", 404, "text/html; charset=utf-8"},
        {"/class/..%2F..%2F..%2Fetc%2Fpasswd", 404, "text/html; charset=utf-8"},
        {"/%2e%2e/%2e%2e/etc/passwd", 404, "text/html; charset=utf-8"},
        {"/Ecard.txt", 404, "text/html; charset=utf-8"},
    };
    // A path that is not the site's gets the site's own page for it.
    const QByteArray missing = LivePages::notFound(*sampleSnapshot());
    for (const auto& c : cases) {
        const LiveReply reply = site.reply(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(reply.status, c.status) << c.url;
        EXPECT_EQ(reply.contentType, QByteArray(c.contentType)) << c.url;
        if (c.status == 404 && reply.contentType.startsWith("text/html")) {
            EXPECT_EQ(reply.body, missing) << c.url;
        }
    }
}

TEST(LiveSite, ANewSnapshotReplacesEveryRenderedPage)
{
    LiveSite site;
    auto snapshot = sampleSnapshot();
    site.setSnapshot(snapshot);
    EXPECT_TRUE(site.reply(QUrl(QStringLiteral("/api/status"))).body.contains("\"serial\":7"));
    auto next = std::make_shared<LiveSnapshot>(*snapshot);
    next->serial = 8;
    site.setSnapshot(next);
    EXPECT_TRUE(site.reply(QUrl(QStringLiteral("/api/status"))).body.contains("\"serial\":8"));
    EXPECT_TRUE(page(site.reply(QUrl(QStringLiteral("/class/W21"))).body)
                    .contains(QStringLiteral("data-serial=\"8\"")));
}

} // namespace
