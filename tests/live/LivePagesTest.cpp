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

// The text holds a tag, double quotes and an already-escaped entity. Escaping it once turns
// "&amp;" into "&amp;amp;", so the checks can tell single escaping from none and from double.
const QString Hostile = QStringLiteral("<script>alert(\"x\")</script>&amp;");

// Builds one class with a hostile name, version 5 and the given number of runners, plus an empty
// W21, and one latest readout. Each runner's card is 100 + i, which the paging tests rely on.
std::shared_ptr<const LiveSnapshot> sampleSnapshot(int runners = 3)
{
    auto snapshot = std::make_shared<LiveSnapshot>();
    snapshot->eventName = QStringLiteral("春の大会 ") + Hostile;
    snapshot->serial = 7;
    auto hostile = std::make_shared<LiveClass>();
    hostile->name = QStringLiteral("M21 / <b>E</b>");
    hostile->version = 5;
    hostile->updated = QStringLiteral("10:20:31");
    for (int i = 1; i <= runners; ++i) {
        LiveRunner runner;
        runner.place = QString::number(i);
        runner.name = i == 1 ? Hostile : QStringLiteral("走者 %1").arg(i);
        // Runner 3's name gets NUL, BEL and the C1 control U+0085, with "end" after them.
        if (i == 3)
            runner.name += QString(QChar(0)) + QChar(0x07) + QChar(0x85) + u"end"_qs;
        // The club carries both kinds of quote, so the HTML must escape each.
        runner.club = QStringLiteral("\"club\" '%1'").arg(i);
        runner.card = QString::number(100 + i);
        runner.result = QStringLiteral("0:3%1:00").arg(i);
        // The fields are code, leg seconds, elapsed seconds, leg rank, loss, fastest leg and best
        // elapsed. Here 252 s is a 4:12 leg ranked first with no loss.
        runner.splits.append({31, 252, 252, 1, 0, true, true});
        // A missed leg at the finish has no leg time, a rank of 0 and no loss, yet still has 3725
        // s elapsed, which is 1:02:05.
        runner.splits.append({100, LiveSplit::NoTime, 3725, 0, LiveSplit::NoTime, false, false});
        hostile->runners.append(runner);
    }
    auto empty = std::make_shared<LiveClass>();
    empty->name = QStringLiteral("W21");
    snapshot->classes = {hostile, empty};
    // The latest readout is time, card, name, an empty club, class, result and place. Its name is
    // hostile too.
    snapshot->latest.append({QStringLiteral("10:20:30"), QStringLiteral("101"), Hostile, QString(),
                             hostile->name, QStringLiteral("0:31:00"), QStringLiteral("1")});
    return snapshot;
}

// Every page is rendered as UTF-8 bytes, so each test decodes it before searching the text.
QString page(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

TEST(LivePages, DataTextsAreEscapedInHtml)
{
    const auto snapshot = sampleSnapshot();
    const LiveClass& hostile = *snapshot->classes[0];
    // The index, the class page and the screen page all take the same checks.
    for (const QString& html :
         {page(LivePages::index(*snapshot)), page(LivePages::classPage(*snapshot, hostile)),
          page(LivePages::screen(*snapshot, {}, 0))}) {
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
    // Double quotes become &quot; and single quotes become &#39;.
    EXPECT_TRUE(classHtml.contains(QStringLiteral("&quot;club&quot; &#39;2&#39;")));
    // Control characters are dropped, the text around them kept.
    EXPECT_TRUE(classHtml.contains(u"走者 3end"_qs));
    // None of the three controls survives anywhere on the page.
    for (const char16_t control : {u'\0', u'\x07', u'\x85'})
        EXPECT_FALSE(classHtml.contains(QChar(control))) << int(control);
}

TEST(LivePages, JsonCarriesTheTextsExactly)
{
    const auto snapshot = sampleSnapshot();
    const QJsonObject classJson =
        QJsonDocument::fromJson(LivePages::classJson(*snapshot, *snapshot->classes[0])).object();
    // JSON keeps the texts raw; escaping belongs to the HTML only.
    EXPECT_EQ(classJson[u"class"].toString(), snapshot->classes[0]->name);
    const QJsonObject first = classJson[u"runners"].toArray()[0].toObject();
    EXPECT_EQ(first[u"name"].toString(), Hostile);
    const QJsonArray splits = first[u"splits"].toArray();
    ASSERT_EQ(splits.size(), 2);
    // The label "1" is the control's position and the finish is labelled "F".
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

    // The class list carries the event name unescaped and the snapshot's serial.
    const QJsonObject classes = QJsonDocument::fromJson(LivePages::classesJson(*snapshot)).object();
    EXPECT_EQ(classes[u"event"].toString(), QStringLiteral("春の大会 ") + Hostile);
    EXPECT_EQ(classes[u"serial"].toInteger(), 7);
    const QJsonObject listed = classes[u"classes"].toArray()[0].toObject();
    EXPECT_EQ(listed[u"runners"].toInt(), 3);
    // The space, slash and angle brackets are percent-encoded, so a class name with "/" stays a
    // single path segment.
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
    // The name is a plain span, with no link or script needed to read it.
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"name\">走者 2</span>")));
    // Leg, its rank, the loss and the elapsed time; a missed leg as dashes.
    EXPECT_TRUE(
        html.contains(QStringLiteral("<tr><td class=\"n\">1</td><td class=\"n\">31</td>"
                                     "<td class=\"n best\">4:12</td><td class=\"n\">1</td>"
                                     "<td class=\"n\">+0:00</td><td class=\"n best\">4:12</td>"
                                     "</tr>")));
    // 3725 s is shown as 1:02:05. The missed leg is shown as dashes, and the rank and loss cells
    // stay empty because the rank 0 and the loss have no value.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"n\">F</td><td class=\"n\">100</td>"
                                             "<td class=\"n\">-----</td><td class=\"n\"></td>"
                                             "<td class=\"n\"></td><td class=\"n\">1:02:05</td>"
                                             "</tr>")));
    // The script follows the class, not every change of the results.
    EXPECT_TRUE(html.contains(QStringLiteral("data-version=\"5\"")));
    // The page is tagged with the class's version 5, not the snapshot's serial 7, so the script
    // only reacts when this class changes.
    EXPECT_FALSE(html.contains(QStringLiteral("data-serial")));
    // The footer shows the class's own update time.
    EXPECT_TRUE(html.contains(QStringLiteral("<footer>更新 10:20:31</footer>")));
}

TEST(LivePages, BigClassesComeInPages)
{
    // From the cases, ClassPageRows is 100, giving 250 runners split into pages of 100, 100 and
    // 50. Runner 101 carries card 201, so card-201 opens page 2.
    const auto snapshot = sampleSnapshot(2 * LivePages::ClassPageRows + 50);
    const LiveClass& big = *snapshot->classes[0];
    // Pages are numbered from 1. Page 0 falls back to the first page and page 9 to the last.
    ASSERT_EQ(LivePages::classPageCount(big), 3);
    const struct
    {
        int page;
        int rows;
        const char* firstCard;
    } cases[] = {
        {1, 100, "card-101"}, {2, 100, "card-201"},
        {3, 50, "card-301"},  {0, 100, "card-101"}, // before the first: the first
        {9, 50, "card-301"},                        // past the last: the last
    };
    for (const auto& c : cases) {
        const QString html = page(LivePages::classPage(*snapshot, big, c.page));
        EXPECT_EQ(html.count(QStringLiteral("<details id=")), c.rows) << c.page;
        // The first card id must appear within 20 characters of the first row's tag, that is, as
        // the id of that first row.
        EXPECT_LT(html.indexOf(QString::fromLatin1(c.firstCard)),
                  html.indexOf(QStringLiteral("<details id=\"card-"), 0) + 20)
            << c.page;
        // Links to the other pages, above and below.
        EXPECT_EQ(html.count(QStringLiteral("<nav class=\"pages\">")), 2) << c.page;
        // A link to page 2 is required on every page except page 2 itself.
        EXPECT_TRUE(html.contains(QStringLiteral("?page=2\">2</a>")) || c.page == 2) << c.page;
    }
    // A class that fits on one page gets no page links.
    EXPECT_FALSE(page(LivePages::classPage(*snapshot, *snapshot->classes[1]))
                     .contains(QStringLiteral("<nav class=\"pages\">")));
}

TEST(LivePages, ScreenCyclesThroughClassesPageByPage)
{
    // ScreenRows + 1 runners fill two screen pages of the first class, and the empty W21 still
    // takes one page, which makes three.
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
        const QString html = page(LivePages::screen(*snapshot, {}, c.page));
        EXPECT_TRUE(html.contains(QString::fromLatin1(c.heading))) << c.page;
        EXPECT_TRUE(html.contains(QStringLiteral("data-next=\"%1\"").arg(QLatin1String(c.next))))
            << c.page;
        // Without script the page still moves on.
        EXPECT_TRUE(html.contains(QStringLiteral("<noscript><meta http-equiv=\"refresh\"")));
        // The latest readouts appear on every screen page.
        EXPECT_TRUE(html.contains(QStringLiteral("10:20:30"))) << "latest readouts on every page";
    }
}

TEST(LivePages, ScreenShowsChosenClassesOrTheNewestFirst)
{
    // Three classes of 25 runners (three pages each), measured at serials 3,
    // 9 and 6; and an event too big for every page in one cycle.
    const auto classOf = [](const char* name, quint64 version, int runners) {
        auto liveClass = std::make_shared<LiveClass>();
        liveClass->name = QString::fromLatin1(name);
        liveClass->version = version;
        for (int i = 1; i <= runners; ++i)
            liveClass->runners.append({QString::number(i), QStringLiteral("走者"), {}, {}, {}, {}});
        return std::shared_ptr<const LiveClass>(liveClass);
    };
    auto small = std::make_shared<LiveSnapshot>();
    small->classes = {classOf("M21", 3, 25), classOf("W21", 9, 25), classOf("M40", 6, 25)};
    // A copy of the three classes, then 30 more at version 1.
    auto big = std::make_shared<LiveSnapshot>(*small);
    for (int i = 0; i < 30; ++i)
        big->classes.append(classOf(QByteArray("H" + QByteArray::number(i)).constData(), 1, 25));

    const struct
    {
        const LiveSnapshot* snapshot;
        QStringList chosen;
        int pages;
        // With no choice, classes come newest version first: W21 (9), M40 (6), M21 (3). Chosen
        // names match regardless of case, and "X", which names no class, is dropped. When all 99
        // pages exceed the cycle, only the first page of each of the 33 classes is shown.
        QStringList headings; // of the first pages, in order
    } cases[] = {
        {small.get(), {}, 9, {"W21 <small>1", "W21 <small>2", "W21 <small>3", "M40 <small>1"}},
        {small.get(), {"m40", "M21", "X"}, 6, {"M40 <small>1", "M40 <small>2"}},
        // 99 pages would take over 16 minutes: each class's leading page.
        {big.get(), {}, 33, {"W21 <small>1 / 3", "M40 <small>1 / 3", "M21 <small>1 / 3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LivePages::screenPageCount(*c.snapshot, c.chosen), c.pages)
            << c.chosen.join(u',').toStdString();
        for (int i = 0; i < c.headings.size(); ++i)
            EXPECT_TRUE(page(LivePages::screen(*c.snapshot, c.chosen, i))
                            .contains(u"<h1>"_s + c.headings[i]))
                << c.chosen.join(u',').toStdString() << " page " << i;
    }
    // The screen moves on within the chosen classes.
    EXPECT_TRUE(
        page(LivePages::screen(*small, {"M40", "M21"}, 5))
            .contains(QStringLiteral("data-next=\"/screen?classes=M40%2CM21&amp;page=0\"")));
}

// Only the site's own paths answer. Encoded dots and slashes, a climb above the root, and the name
// of a data file all get a 404.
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
        // Only HTML 404 bodies are compared here; the JSON 404 body is not checked.
        if (c.status == 404 && reply.contentType.startsWith("text/html")) {
            EXPECT_EQ(reply.body, missing) << c.url;
        }
    }
}

TEST(LiveSite, ANewSnapshotRenewsOnlyWhatItChanged)
{
    LiveSite site;
    int compressed = 0;
    site.setCompressor([&compressed](const QByteArray& body) {
        ++compressed;
        return "z" + body;
    });
    auto snapshot = sampleSnapshot();
    site.setSnapshot(snapshot);
    const auto get = [&](const char* path) { return site.reply(QUrl(QString::fromLatin1(path))); };
    const LiveReply index = get("/");
    const LiveReply kept = get("/class/W21");
    const LiveReply changed = get("/class/M21%20%2F%20%3Cb%3EE%3C%2Fb%3E");
    EXPECT_EQ(changed.gzipBody, "z" + changed.body) << "kept compressed";
    // The status reply is small enough that no compressed body is produced.
    EXPECT_TRUE(get("/api/status").gzipBody.isEmpty()) << "too small to be worth it";
    const int compressedOnce = compressed;
    EXPECT_EQ(get("/class/W21").etag, kept.etag);
    // A repeated request for W21 reuses the cached reply: the same etag and no further
    // compression.
    EXPECT_EQ(compressed, compressedOnce) << "rendered and compressed once per version";

    // The next snapshot shares W21 and measures the other class again.
    auto next = std::make_shared<LiveSnapshot>(*snapshot);
    next->serial = 8;
    auto remeasured = std::make_shared<LiveClass>(*snapshot->classes[0]);
    remeasured->version = 8;
    next->classes[0] = remeasured;
    site.setSnapshot(next);
    EXPECT_EQ(get("/class/W21").etag, kept.etag);
    EXPECT_NE(get("/class/M21%20%2F%20%3Cb%3EE%3C%2Fb%3E").etag, changed.etag);
    // The index changes with the new serial even though only one class was measured again.
    EXPECT_NE(get("/").etag, index.etag);
    EXPECT_TRUE(get("/api/status").body.contains("\"serial\":8"));
    // A 404 reply carries no etag.
    EXPECT_TRUE(get("/class/X").etag.isEmpty()) << "unknown paths are not kept";
    // Another run of the server never takes an earlier run's version as current.
    LiveSite again;
    again.setSnapshot(next);
    // A new LiveSite gives the same class object and version a different etag from the first site.
    EXPECT_NE(again.reply(QUrl(QStringLiteral("/class/W21"))).etag, kept.etag);
}

} // namespace
