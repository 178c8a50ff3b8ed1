/*
 * Builds the live site's HTML pages and JSON answers from one LiveSnapshot, each call giving a
 * complete UTF-8 body. Pages are written front to back by the Html builder, which escapes every
 * data text. pageStart and pageEnd frame each page, and the attributes pageStart writes into body
 * are what the live script compares when deciding whether to refetch. Class pages and the arena
 * screen are split into runs of ClassPageRows and ScreenRows runners; screenPageCount and screen
 * both recompute the screen's order from the same snapshot through screenStarts. The JSON
 * functions give the same data, with times in whole seconds and null where there is none.
 */
#include "live/LivePages.h"

#include "model/CourseTimes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace vantrell::LivePages {

using namespace Qt::Literals::StringLiterals;

namespace {

// The pages speak the interface's language. The context is the one the
// translation tools give to tr() in this namespace.
constexpr char Context[] = "vantrell::LivePages";

// Texts are looked up under the fixed Context because these are free functions; n picks the plural
// form for %n.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate(Context, text, disambiguation, n);
}

// Characters no HTML text may hold: C0 controls but tab and line breaks, DEL
// and the C1 controls.
constexpr bool isControl(char16_t c)
{
    // Tested per UTF-16 unit, so surrogates and everything above U+009F pass through; U+0007 and
    // U+0085 are dropped, while tab stays.
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f);
}

// A place as the page's language says it: a reference run is "参考" in the
// results, which the English pages call "Ref.".
QString shownPlace(const QString& place)
{
    // Only the exact reference marker is translated; numeric places and any other text are shown
    // as they came.
    return place == u"参考" ? tr("参考") : place;
}

// A page written front to back into one buffer; every text from the data
// files goes through text(), which escapes it.
class Html
{
public:
    // reserve counts QChars of the page being built, not bytes of the UTF-8 result.
    explicit Html(qsizetype reserve = 4096) { m_page.reserve(reserve); }

    Html& raw(QLatin1StringView markup)
    {
        m_page += markup;
        return *this;
    }
    // Not escaped: only fixed markup and translated strings go through raw, and data texts go
    // through text().
    Html& raw(const QString& markup)
    {
        m_page += markup;
        return *this;
    }
    Html& text(QStringView text)
    {
        // plain marks where the run not yet copied begins, and each escaped or dropped character
        // flushes that run; "a<b" becomes "a", then "&lt;", then "b" at the end.
        qsizetype plain = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            QLatin1StringView entity;
            const char16_t c = text[i].unicode();
            if (isControl(c)) {
                // Dropped, as the XML writer drops them: no page may hold them.
                m_page += text.sliced(plain, i - plain);
                plain = i + 1;
                continue;
            }
            switch (c) {
            case u'&':
                entity = "&amp;"_L1;
                break;
            case u'<':
                entity = "&lt;"_L1;
                break;
            case u'>':
                entity = "&gt;"_L1;
                break;
            case u'"':
                entity = "&quot;"_L1;
                break;
            case u'\'':
                entity = "&#39;"_L1;
                break;
            default:
                // Ordinary characters stay in the pending run and are copied in bulk later.
                continue;
            }
            m_page += text.sliced(plain, i - plain);
            m_page += entity;
            plain = i + 1;
        }
        // Copies whatever follows the last special character; for text with none, this is the only
        // append.
        m_page += text.sliced(plain);
        return *this;
    }
    Html& number(qint64 value)
    {
        m_page += QString::number(value);
        return *this;
    }
    Html& split(qint64 seconds)
    {
        // A missing time shows as five dashes rather than a number.
        if (seconds == LiveSplit::NoTime)
            m_page += "-----"_L1;
        else
            appendSplit(m_page, seconds);
        return *this;
    }
    // A cell of data text.
    Html& cell(QStringView value, QLatin1StringView open = "<td>"_L1)
    {
        // The open tag is written raw, so callers can pass one with a class, such as the
        // right-aligned numeric cell.
        return raw(open).text(value).raw("</td>"_L1);
    }

    // Converted to UTF-8 once at the end, matching the charset the head declares.
    QByteArray bytes() const { return m_page.toUtf8(); }

private:
    QString m_page;
};

// What a page says about itself in its <body>, for the script that keeps
// it current: a class page follows its class's version, the others the
// snapshot's serial; `next` is the page the screen moves on to.
struct PageMark
{
    // Goes into the class attribute of body; "screen" turns on the style sheet's full-screen
    // layout.
    QLatin1StringView bodyClass;
    // When set, the page is stamped with this class's version instead of the snapshot serial.
    const LiveClass* liveClass = nullptr;
    // Empty except on the screen, where it fills both data-next and the noscript refresh.
    QString next;
};

void pageStart(Html& html, const LiveSnapshot& snapshot, const QString& title, const PageMark& mark)
{
    // The lang attribute is the translation of "ja", so a translated interface gives the page its
    // own language code.
    html.raw("<!DOCTYPE html>\n<html lang=\""_L1)
        //: The pages' language code.
        .raw(tr("ja"))
        .raw("\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
             "content=\"width=device-width, initial-scale=1\">\n<title>"_L1)
        .text(title)
        .raw("</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n"
             "<script src=\"/live.js\" defer></script>\n"_L1);
    // Without script the screen still moves on.
    if (!mark.next.isEmpty())
        html.raw("<noscript><meta http-equiv=\"refresh\" content=\""_L1)
            .number(ScreenSeconds)
            .raw(";url="_L1)
            .text(mark.next)
            .raw("\"></noscript>\n"_L1);
    html.raw("</head>\n<body class=\""_L1).raw(mark.bodyClass);
    // The script tells a class page from the others by whether data-class is present, then
    // compares data-version or data-serial with the refetched page.
    if (mark.liveClass)
        html.raw("\" data-class=\""_L1)
            .text(mark.liveClass->name)
            .raw("\" data-version=\""_L1)
            .number(qint64(mark.liveClass->version));
    else
        html.raw("\" data-serial=\""_L1).number(qint64(snapshot.serial));
    html.raw("\""_L1);
    if (!mark.next.isEmpty())
        html.raw(" data-next=\""_L1)
            .text(mark.next)
            .raw("\" data-seconds=\""_L1)
            .number(ScreenSeconds)
            .raw("\""_L1);
    // Every page opens main with id "live", the element the script replaces; pageEnd closes it.
    html.raw(">\n<header><a href=\"/\">"_L1)
        .text(snapshot.eventName)
        .raw("</a></header>\n<main id=\"live\">\n"_L1);
}

QByteArray pageEnd(Html& html, const QString& updated)
{
    // After each refetch the script copies this footer text into the page it shows.
    html.raw("</main>\n<footer>"_L1)
        .raw(tr("更新"))
        .raw(" "_L1)
        .text(updated)
        .raw("</footer>\n</body>\n</html>\n"_L1);
    return html.bytes();
}

void headings(Html& html, std::initializer_list<const char*> titles)
{
    html.raw("<tr>"_L1);
    // Titles are source texts marked with QT_TRANSLATE_NOOP and translated here, so one list
    // serves every language; "#" is passed unmarked.
    for (const char* title : titles)
        html.raw("<th>"_L1).raw(tr(title)).raw("</th>"_L1);
    html.raw("</tr>\n"_L1);
}

void latestTable(Html& html, const LiveSnapshot& snapshot, qsizetype count)
{
    html.raw("<table class=\"latest\">\n"_L1);
    headings(html, {QT_TRANSLATE_NOOP("vantrell::LivePages", "時刻"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "名前"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "クラス"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "記録"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "順位")});
    const auto n = "<td class=\"n\">"_L1;
    // count may exceed the list, since index passes its full size and the screen passes 6; first()
    // takes at most what there is.
    for (const LiveReadout& readout :
         snapshot.latest.first(std::min(count, snapshot.latest.size())))
        html.raw("<tr>"_L1)
            .cell(readout.readTime, n)
            .cell(readout.name)
            .cell(readout.className)
            .cell(readout.result, n)
            .cell(shownPlace(readout.place), n)
            .raw("</tr>\n"_L1);
    html.raw("</table>\n"_L1);
}

void splitsTable(Html& html, const LiveRunner& runner)
{
    html.raw("<table class=\"splits\">\n"_L1);
    headings(html, {"#", QT_TRANSLATE_NOOP("vantrell::LivePages", "コード"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "区間"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "区間順"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "差"),
                    QT_TRANSLATE_NOOP("vantrell::LivePages", "通過")});
    const qsizetype count = runner.splits.size();
    for (qsizetype i = 0; i < count; ++i) {
        const LiveSplit& split = runner.splits[i];
        html.raw("<tr><td class=\"n\">"_L1);
        // The last split is the finish and is labelled F instead of its number, so a course with
        // three controls reads 1, 2, 3, F.
        if (i + 1 == count)
            html.raw("F"_L1);
        else
            html.number(i + 1);
        html.raw("</td><td class=\"n\">"_L1)
            .number(split.code)
            .raw(split.fastestLeg ? "</td><td class=\"n best\">"_L1 : "</td><td class=\"n\">"_L1)
            .split(split.legTime)
            .raw("</td><td class=\"n\">"_L1);
        // A rank of zero or less leaves the cell empty.
        if (split.legRank > 0)
            html.number(split.legRank);
        html.raw("</td><td class=\"n\">"_L1);
        // A loss gets a plus sign; no loss leaves the cell empty, without dashes.
        if (split.loss != LiveSplit::NoTime)
            html.raw("+"_L1).split(split.loss);
        html.raw(split.bestElapsed ? "</td><td class=\"n best\">"_L1 : "</td><td class=\"n\">"_L1)
            .split(split.elapsed)
            .raw("</td></tr>\n"_L1);
    }
    html.raw("</table>\n"_L1);
}

QJsonValue seconds(qint64 value)
{
    // NoTime becomes JSON null, so clients need not know the sentinel.
    return value == LiveSplit::NoTime ? QJsonValue() : QJsonValue(value);
}

QJsonObject runnerJson(const LiveRunner& runner)
{
    QJsonArray splits;
    for (qsizetype i = 0; i < runner.splits.size(); ++i) {
        const LiveSplit& split = runner.splits[i];
        // The label follows the HTML table: F for the last split, numbers before it.
        splits.append(QJsonObject{
            {u"label"_s, i + 1 == runner.splits.size() ? u"F"_s : QString::number(i + 1)},
            {u"code"_s, split.code},
            {u"legSeconds"_s, seconds(split.legTime)},
            {u"legRank"_s, split.legRank > 0 ? QJsonValue(split.legRank) : QJsonValue()},
            {u"lossSeconds"_s, seconds(split.loss)},
            {u"elapsedSeconds"_s, seconds(split.elapsed)},
            {u"fastestLeg"_s, split.fastestLeg},
            {u"bestElapsed"_s, split.bestElapsed}});
    }
    return {{u"place"_s, runner.place}, {u"name"_s, runner.name},     {u"club"_s, runner.club},
            {u"card"_s, runner.card},   {u"result"_s, runner.result}, {u"splits"_s, splits}};
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Where each page of the arena screen starts: a class and its first row.
struct ScreenStart
{
    const LiveClass* liveClass;
    qsizetype row;
};

qsizetype pagesOf(qsizetype runners, qsizetype rows)
{
    // Rounds up and never gives fewer than one page: 25 runners at 10 rows is (25+9)/10 = 3 pages,
    // and an empty class still has page 1.
    return std::max<qsizetype>(1, (runners + rows - 1) / rows);
}

// Chosen classes in the order given, every page of each. By default every
// class, the newest readings first; each class's leading page only when all
// pages would take the screen longer than a cycle should.
QList<ScreenStart> screenStarts(const LiveSnapshot& snapshot, const QStringList& chosen)
{
    QList<const LiveClass*> classes;
    if (!chosen.isEmpty()) {
        // Names match case-insensitively, in the order chosen. A repeated name, or one matching a
        // class already taken, adds nothing, and unknown names are skipped.
        for (const QString& name : chosen) {
            for (const auto& liveClass : snapshot.classes) {
                if (liveClass->name.compare(name, Qt::CaseInsensitive) == 0 &&
                    !classes.contains(liveClass.get()))
                    classes.append(liveClass.get());
            }
        }
    } else {
        for (const auto& liveClass : snapshot.classes)
            classes.append(liveClass.get());
        // Newest version first; the sort is stable, so classes with equal versions keep the
        // snapshot's order.
        std::stable_sort(classes.begin(), classes.end(),
                         [](const auto* a, const auto* b) { return a->version > b->version; });
    }
    qsizetype allPages = 0;
    for (const LiveClass* liveClass : classes)
        allPages += pagesOf(liveClass->runners.size(), ScreenRows);
    // Cut to leading pages only for the default choice; an explicit choice shows every page
    // however long the cycle grows.
    const bool leadingOnly = chosen.isEmpty() && allPages > MaxScreenCycle;
    QList<ScreenStart> starts;
    for (const LiveClass* liveClass : classes) {
        const qsizetype rows = leadingOnly ? 0 : liveClass->runners.size();
        // The row == 0 test gives each class at least one start, so an empty class or leadingOnly
        // yields a single start at row 0; if ScreenRows were 10, a class of 25 runners would start
        // at rows 0, 10 and 20.
        for (qsizetype row = 0; row == 0 || row < rows; row += ScreenRows)
            starts.append({liveClass, row});
    }
    return starts;
}

QString screenPath(const QStringList& chosen, int page)
{
    QString path = u"/screen?"_s;
    // The chosen names are joined with commas and percent-encoded as one value; with no choice the
    // path carries only the page.
    if (!chosen.isEmpty())
        path +=
            u"classes="_s + QString::fromLatin1(QUrl::toPercentEncoding(chosen.join(u','))) + u'&';
    return path + u"page="_s + QString::number(page);
}

void pageLinks(Html& html, const LiveClass& liveClass, int page, int pages)
{
    // A class that fits on one page gets no page navigation.
    if (pages <= 1)
        return;
    html.raw("<nav class=\"pages\">"_L1);
    for (int p = 1; p <= pages; ++p) {
        if (p == page)
            html.raw("<strong>"_L1).number(p).raw("</strong> "_L1);
        else
            html.raw("<a href=\""_L1)
                .text(classPath(liveClass.name, p))
                .raw("\">"_L1)
                .number(p)
                .raw("</a> "_L1);
    }
    html.raw("</nav>\n"_L1);
}

} // namespace

QString classPath(const QString& className, int page)
{
    // Page 1 gets the bare path, so the first page has a single URL whether or not the class is
    // paged.
    QString path = u"/class/"_s + QString::fromLatin1(QUrl::toPercentEncoding(className));
    if (page > 1)
        path += u"?page="_s + QString::number(page);
    return path;
}

int classPageCount(const LiveClass& liveClass)
{
    return int(pagesOf(liveClass.runners.size(), ClassPageRows));
}

QByteArray index(const LiveSnapshot& snapshot)
{
    Html html;
    pageStart(html, snapshot, snapshot.eventName, {"index"_L1, nullptr, {}});
    // The event name heads the page, followed by all latest readings, then one link per class with
    // its runner count.
    html.raw("<h1>"_L1).text(snapshot.eventName).raw("</h1>\n<h2>"_L1).raw(tr("最新の読み取り"));
    html.raw("</h2>\n"_L1);
    latestTable(html, snapshot, snapshot.latest.size());
    html.raw("<h2>"_L1).raw(tr("クラス")).raw("</h2>\n<ul class=\"classes\">\n"_L1);
    for (const auto& liveClass : snapshot.classes)
        html.raw("<li><a href=\""_L1)
            .text(classPath(liveClass->name))
            .raw("\">"_L1)
            .text(liveClass->name)
            .raw("</a> <span class=\"count\">"_L1)
            .raw(tr("%n 人", nullptr, int(liveClass->runners.size())))
            .raw("</span></li>\n"_L1);
    html.raw("</ul>\n<p class=\"links\"><a href=\"/screen\">"_L1)
        .raw(tr("会場スクリーン"))
        .raw("</a></p>\n"_L1);
    return pageEnd(html, snapshot.updated);
}

QByteArray classPage(const LiveSnapshot& snapshot, const LiveClass& liveClass, int page)
{
    const int pages = classPageCount(liveClass);
    // An out-of-range page shows the nearest one: 0 shows page 1, and 9 of 3 shows page 3.
    page = std::clamp(page, 1, pages);
    // Class pages count from 1, so page 2 starts at runner index ClassPageRows.
    const qsizetype first = qsizetype(page - 1) * ClassPageRows;
    const qsizetype end = std::min(first + ClassPageRows, liveClass.runners.size());
    // Reserves room by row, since each row carries a splits table, to limit regrowth of the
    // buffer.
    Html html(4096 + (end - first) * 2048);
    pageStart(html, snapshot, liveClass.name + u" - "_s + snapshot.eventName,
              {"class"_L1, &liveClass, {}});
    html.raw("<h1>"_L1).text(liveClass.name).raw("</h1>\n"_L1);
    pageLinks(html, liveClass, page, pages);
    html.raw("<div class=\"ranking\">\n<div class=\"head\"><span class=\"place\">"_L1)
        .raw(tr("順位"))
        .raw("</span><span class=\"name\">"_L1)
        .raw(tr("名前"))
        .raw("</span><span class=\"club\">"_L1)
        .raw(tr("所属"))
        .raw("</span><span class=\"result\">"_L1)
        .raw(tr("記録"))
        .raw("</span></div>\n"_L1);
    for (qsizetype i = first; i < end; ++i) {
        const LiveRunner& runner = liveClass.runners[i];
        // The card number gives each details element a stable id, which the script uses to keep a
        // runner's splits open across refetches.
        html.raw("<details id=\"card-"_L1)
            .text(runner.card)
            .raw("\"><summary><span class=\"place\">"_L1)
            .text(shownPlace(runner.place))
            .raw("</span><span class=\"name\">"_L1)
            .text(runner.name)
            .raw("</span><span class=\"club\">"_L1)
            .text(runner.club)
            .raw("</span><span class=\"result\">"_L1)
            .text(runner.result)
            .raw("</span></summary>\n"_L1);
        if (runner.splits.isEmpty())
            html.raw("<p>"_L1).raw(tr("区間記録はありません")).raw("</p>\n"_L1);
        else
            splitsTable(html, runner);
        html.raw("</details>\n"_L1);
    }
    // pages is 1 for an empty class, so this message appears on its only page.
    if (liveClass.runners.isEmpty())
        html.raw("<p>"_L1).raw(tr("まだ誰もいません")).raw("</p>\n"_L1);
    html.raw("</div>\n"_L1);
    pageLinks(html, liveClass, page, pages);
    return pageEnd(html, liveClass.updated);
}

int screenPageCount(const LiveSnapshot& snapshot, const QStringList& chosen)
{
    // Recomputed from the snapshot and choice, so it agrees with screen() for the same arguments.
    return int(screenStarts(snapshot, chosen).size());
}

QByteArray screen(const LiveSnapshot& snapshot, const QStringList& chosen, int page)
{
    const QList<ScreenStart> starts = screenStarts(snapshot, chosen);
    const int count = int(starts.size());
    // Screen pages count from 0, unlike class pages, and out-of-range values are clamped.
    page = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    // next wraps from the last page to 0, so the screen cycles: with 3 starts, page 2 points to
    // page 0.
    const QString next = screenPath(chosen, count == 0 ? 0 : (page + 1) % count);
    Html html;
    pageStart(html, snapshot, snapshot.eventName, {"screen"_L1, nullptr, next});
    html.raw("<section class=\"board\">\n"_L1);
    if (count > 0) {
        const ScreenStart start = starts[page];
        const LiveClass& liveClass = *start.liveClass;
        // Shows which of the class's screen pages this is: if ScreenRows were 10, row 20 would
        // read "3 / n".
        html.raw("<h1>"_L1)
            .text(liveClass.name)
            .raw(" <small>"_L1)
            .number(start.row / ScreenRows + 1)
            .raw(" / "_L1)
            .number(pagesOf(liveClass.runners.size(), ScreenRows))
            .raw("</small></h1>\n<table>\n"_L1);
        const auto n = "<td class=\"n\">"_L1;
        const qsizetype end = std::min(start.row + ScreenRows, liveClass.runners.size());
        for (qsizetype r = start.row; r < end; ++r) {
            const LiveRunner& runner = liveClass.runners[r];
            html.raw("<tr>"_L1)
                .cell(shownPlace(runner.place), n)
                .cell(runner.name, "<td class=\"name\">"_L1)
                .cell(runner.club, "<td class=\"club\">"_L1)
                .cell(runner.result, n)
                .raw("</tr>\n"_L1);
        }
        html.raw("</table>\n"_L1);
    } else {
        html.raw("<h1>"_L1).raw(tr("まだ成績はありません")).raw("</h1>\n"_L1);
    }
    html.raw("</section>\n<aside>\n<h2>"_L1).raw(tr("最新の読み取り")).raw("</h2>\n"_L1);
    // The aside shows only the six newest readings, to fit beside the board.
    latestTable(html, snapshot, 6);
    html.raw("</aside>\n"_L1);
    return pageEnd(html, snapshot.updated);
}

QByteArray notFound(const LiveSnapshot& snapshot)
{
    Html html;
    // The 404 page still carries data-serial, so its script keeps it current like the index.
    pageStart(html, snapshot, snapshot.eventName, {"missing"_L1, nullptr, {}});
    html.raw("<h1>"_L1)
        .raw(tr("ページが見つかりません"))
        .raw("</h1>\n<p><a href=\"/\">"_L1)
        .raw(tr("クラス一覧へ"))
        .raw("</a></p>\n"_L1);
    return pageEnd(html, snapshot.updated);
}

QByteArray classesJson(const LiveSnapshot& snapshot)
{
    QJsonArray classes;
    // Each class's JSON URL is its page path placed under /api.
    for (const auto& liveClass : snapshot.classes)
        classes.append(QJsonObject{{u"name"_s, liveClass->name},
                                   {u"runners"_s, qint64(liveClass->runners.size())},
                                   {u"url"_s, u"/api"_s + classPath(liveClass->name)}});
    return json({{u"event"_s, snapshot.eventName},
                 {u"serial"_s, qint64(snapshot.serial)},
                 {u"classes"_s, classes}});
}

QByteArray classJson(const LiveSnapshot& snapshot, const LiveClass& liveClass)
{
    QJsonArray runners;
    for (const LiveRunner& runner : liveClass.runners)
        runners.append(runnerJson(runner));
    return json({{u"event"_s, snapshot.eventName},
                 {u"serial"_s, qint64(snapshot.serial)},
                 {u"class"_s, liveClass.name},
                 {u"runners"_s, runners}});
}

QByteArray latestJson(const LiveSnapshot& snapshot)
{
    QJsonArray latest;
    for (const LiveReadout& readout : snapshot.latest)
        latest.append(QJsonObject{{u"time"_s, readout.readTime},
                                  {u"card"_s, readout.card},
                                  {u"name"_s, readout.name},
                                  {u"club"_s, readout.club},
                                  {u"class"_s, readout.className},
                                  {u"result"_s, readout.result},
                                  {u"place"_s, readout.place}});
    return json({{u"serial"_s, qint64(snapshot.serial)}, {u"latest"_s, latest}});
}

QByteArray statusJson(const LiveSnapshot& snapshot)
{
    // Carries only the serial, the same value the pages and the other answers are stamped with.
    return json({{u"serial"_s, qint64(snapshot.serial)}});
}

} // namespace vantrell::LivePages
