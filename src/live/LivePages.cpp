#include "live/LivePages.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <QUrl>

namespace vantrell::LivePages {

namespace {

QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("LivePages", text, disambiguation, n);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The page around the content: `next` is a page the screen moves on to.
QString pageStart(const LiveSnapshot& snapshot, const QString& title, const QString& bodyClass,
                  const QString& next = {})
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"") +
                   // TRANSLATOR The pages' language code.
                   tr("ja") +
                   QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n<title>") +
                   escaped(title) +
                   QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n"
                                  "<script src=\"/live.js\" defer></script>\n");
    // Without script the screen still moves on.
    if (!next.isEmpty())
        html += QStringLiteral("<noscript><meta http-equiv=\"refresh\" content=\"%1;url=%2\">"
                               "</noscript>\n")
                    .arg(ScreenSeconds)
                    .arg(escaped(next));
    html += QStringLiteral("</head>\n<body class=\"") + bodyClass +
            QStringLiteral("\" data-serial=\"") + QString::number(snapshot.serial) + u'"';
    if (!next.isEmpty())
        html += QStringLiteral(" data-next=\"") + escaped(next) +
                QStringLiteral("\" data-seconds=\"") + QString::number(ScreenSeconds) + u'"';
    html += QStringLiteral(">\n<header><a href=\"/\">") + escaped(snapshot.eventName) +
            QStringLiteral("</a></header>\n<main id=\"live\">\n");
    return html;
}

QByteArray pageEnd(QString& html)
{
    html += QStringLiteral("</main>\n<footer>") + tr("更新") + u' ' +
            QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
            QStringLiteral("</footer>\n</body>\n</html>\n");
    return html.toUtf8();
}

QString cell(const QString& text, const char* cssClass = nullptr)
{
    QString html = cssClass ? QStringLiteral("<td class=\"") + QLatin1String(cssClass) + u'"'
                            : QStringLiteral("<td");
    return html + u'>' + escaped(text) + QStringLiteral("</td>");
}

QString latestTable(const LiveSnapshot& snapshot, qsizetype count)
{
    QString html = QStringLiteral("<table class=\"latest\">\n<tr><th>") + tr("時刻") +
                   QStringLiteral("</th><th>") + tr("名前") + QStringLiteral("</th><th>") +
                   tr("クラス") + QStringLiteral("</th><th>") + tr("記録") +
                   QStringLiteral("</th><th>") + tr("順位") + QStringLiteral("</th></tr>\n");
    for (const LiveReadout& readout :
         snapshot.latest.first(std::min(count, snapshot.latest.size())))
        html += QStringLiteral("<tr>") + cell(readout.readTime, "n") + cell(readout.name) +
                cell(readout.className) + cell(readout.result, "n") + cell(readout.place, "n") +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("</table>\n");
}

QString splitsTable(const LiveRunner& runner)
{
    QString html = QStringLiteral("<table class=\"splits\">\n<tr><th>#</th><th>") + tr("コード") +
                   QStringLiteral("</th><th>") + tr("区間") + QStringLiteral("</th><th>") +
                   tr("区間順") + QStringLiteral("</th><th>") + tr("差") +
                   QStringLiteral("</th><th>") + tr("通過") + QStringLiteral("</th></tr>\n");
    for (const LiveSplit& split : runner.splits)
        html += QStringLiteral("<tr>") + cell(split.label, "n") +
                cell(QString::number(split.code), "n") +
                cell(split.legTime, split.fastestLeg ? "n best" : "n") + cell(split.legRank, "n") +
                cell(split.loss, "n") + cell(split.elapsed, split.bestElapsed ? "n best" : "n") +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("</table>\n");
}

QJsonObject runnerJson(const LiveRunner& runner)
{
    QJsonArray splits;
    for (const LiveSplit& split : runner.splits)
        splits.append(QJsonObject{{QStringLiteral("label"), split.label},
                                  {QStringLiteral("code"), split.code},
                                  {QStringLiteral("leg"), split.legTime},
                                  {QStringLiteral("legRank"), split.legRank},
                                  {QStringLiteral("loss"), split.loss},
                                  {QStringLiteral("elapsed"), split.elapsed},
                                  {QStringLiteral("fastestLeg"), split.fastestLeg},
                                  {QStringLiteral("bestElapsed"), split.bestElapsed}});
    return {{QStringLiteral("place"), runner.place},   {QStringLiteral("name"), runner.name},
            {QStringLiteral("club"), runner.club},     {QStringLiteral("card"), runner.card},
            {QStringLiteral("result"), runner.result}, {QStringLiteral("splits"), splits}};
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Where each page of the arena screen starts: a class and its first row.
struct ScreenStart
{
    qsizetype classIndex;
    qsizetype row;
};

QList<ScreenStart> screenStarts(const LiveSnapshot& snapshot)
{
    QList<ScreenStart> starts;
    for (qsizetype c = 0; c < snapshot.classes.size(); ++c) {
        const qsizetype rows = snapshot.classes[c]->runners.size();
        for (qsizetype row = 0; row == 0 || row < rows; row += ScreenRows)
            starts.append({c, row});
    }
    return starts;
}

} // namespace

QString classPath(const QString& className)
{
    return QStringLiteral("/class/") + QString::fromLatin1(QUrl::toPercentEncoding(className));
}

QByteArray index(const LiveSnapshot& snapshot)
{
    QString html = pageStart(snapshot, snapshot.eventName, QStringLiteral("index"));
    html += QStringLiteral("<h1>") + escaped(snapshot.eventName) + QStringLiteral("</h1>\n<h2>") +
            tr("最新の読み取り") + QStringLiteral("</h2>\n") +
            latestTable(snapshot, snapshot.latest.size()) + QStringLiteral("<h2>") + tr("クラス") +
            QStringLiteral("</h2>\n<ul class=\"classes\">\n");
    for (const auto& liveClass : snapshot.classes)
        html += QStringLiteral("<li><a href=\"") + escaped(classPath(liveClass->name)) +
                QStringLiteral("\">") + escaped(liveClass->name) +
                QStringLiteral("</a> <span class=\"count\">") +
                tr("%n 人", nullptr, int(liveClass->runners.size())) +
                QStringLiteral("</span></li>\n");
    html += QStringLiteral("</ul>\n<p class=\"links\"><a href=\"/screen\">") +
            tr("会場スクリーン") + QStringLiteral("</a></p>\n");
    return pageEnd(html);
}

QByteArray classPage(const LiveSnapshot& snapshot, const LiveClass& liveClass)
{
    QString html = pageStart(snapshot, liveClass.name + QStringLiteral(" - ") + snapshot.eventName,
                             QStringLiteral("class"));
    html += QStringLiteral("<h1>") + escaped(liveClass.name) +
            QStringLiteral("</h1>\n<div class=\"ranking\">\n<div class=\"head\"><span>") +
            tr("順位") + QStringLiteral("</span><span>") + tr("名前") +
            QStringLiteral("</span><span>") + tr("所属") + QStringLiteral("</span><span>") +
            tr("記録") + QStringLiteral("</span></div>\n");
    for (const LiveRunner& runner : liveClass.runners) {
        html += QStringLiteral("<details id=\"card-") + escaped(runner.card) +
                QStringLiteral("\"><summary><span class=\"place\">") + escaped(runner.place) +
                QStringLiteral("</span><span class=\"name\">") + escaped(runner.name) +
                QStringLiteral("</span><span class=\"club\">") + escaped(runner.club) +
                QStringLiteral("</span><span class=\"result\">") + escaped(runner.result) +
                QStringLiteral("</span></summary>\n");
        html += runner.splits.isEmpty()
                    ? QStringLiteral("<p>") + tr("区間記録はありません") + QStringLiteral("</p>\n")
                    : splitsTable(runner);
        html += QStringLiteral("</details>\n");
    }
    if (liveClass.runners.isEmpty())
        html += QStringLiteral("<p>") + tr("まだ誰もいません") + QStringLiteral("</p>\n");
    html += QStringLiteral("</div>\n");
    return pageEnd(html);
}

int screenPageCount(const LiveSnapshot& snapshot)
{
    return int(screenStarts(snapshot).size());
}

QByteArray screen(const LiveSnapshot& snapshot, int page)
{
    const QList<ScreenStart> starts = screenStarts(snapshot);
    const int count = int(starts.size());
    page = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    const QString next =
        QStringLiteral("/screen?page=") + QString::number(count == 0 ? 0 : (page + 1) % count);
    QString html = pageStart(snapshot, snapshot.eventName, QStringLiteral("screen"), next);
    html += QStringLiteral("<section class=\"board\">\n");
    if (count > 0) {
        const ScreenStart start = starts[page];
        const LiveClass& liveClass = *snapshot.classes[start.classIndex];
        const qsizetype pages =
            std::max<qsizetype>(1, (liveClass.runners.size() + ScreenRows - 1) / ScreenRows);
        html += QStringLiteral("<h1>") + escaped(liveClass.name) +
                QStringLiteral(" <small>%1 / %2</small></h1>\n<table>\n")
                    .arg(start.row / ScreenRows + 1)
                    .arg(pages);
        const qsizetype end = std::min(start.row + ScreenRows, liveClass.runners.size());
        for (qsizetype r = start.row; r < end; ++r) {
            const LiveRunner& runner = liveClass.runners[r];
            html += QStringLiteral("<tr>") + cell(runner.place, "n") + cell(runner.name) +
                    cell(runner.club) + cell(runner.result, "n") + QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    } else {
        html += QStringLiteral("<h1>") + tr("まだ成績はありません") + QStringLiteral("</h1>\n");
    }
    html += QStringLiteral("</section>\n<aside>\n<h2>") + tr("最新の読み取り") +
            QStringLiteral("</h2>\n") + latestTable(snapshot, 6) + QStringLiteral("</aside>\n");
    return pageEnd(html);
}

QByteArray notFound(const LiveSnapshot& snapshot)
{
    QString html = pageStart(snapshot, snapshot.eventName, QStringLiteral("missing"));
    html += QStringLiteral("<h1>") + tr("ページが見つかりません") +
            QStringLiteral("</h1>\n<p><a href=\"/\">") + tr("クラス一覧へ") +
            QStringLiteral("</a></p>\n");
    return pageEnd(html);
}

QByteArray classesJson(const LiveSnapshot& snapshot)
{
    QJsonArray classes;
    for (const auto& liveClass : snapshot.classes)
        classes.append(QJsonObject{
            {QStringLiteral("name"), liveClass->name},
            {QStringLiteral("runners"), qint64(liveClass->runners.size())},
            {QStringLiteral("url"), QStringLiteral("/api") + classPath(liveClass->name)}});
    return json({{QStringLiteral("event"), snapshot.eventName},
                 {QStringLiteral("serial"), qint64(snapshot.serial)},
                 {QStringLiteral("classes"), classes}});
}

QByteArray classJson(const LiveSnapshot& snapshot, const LiveClass& liveClass)
{
    QJsonArray runners;
    for (const LiveRunner& runner : liveClass.runners)
        runners.append(runnerJson(runner));
    return json({{QStringLiteral("event"), snapshot.eventName},
                 {QStringLiteral("serial"), qint64(snapshot.serial)},
                 {QStringLiteral("class"), liveClass.name},
                 {QStringLiteral("runners"), runners}});
}

QByteArray latestJson(const LiveSnapshot& snapshot)
{
    QJsonArray latest;
    for (const LiveReadout& readout : snapshot.latest)
        latest.append(QJsonObject{{QStringLiteral("time"), readout.readTime},
                                  {QStringLiteral("card"), readout.card},
                                  {QStringLiteral("name"), readout.name},
                                  {QStringLiteral("club"), readout.club},
                                  {QStringLiteral("class"), readout.className},
                                  {QStringLiteral("result"), readout.result},
                                  {QStringLiteral("place"), readout.place}});
    return json(
        {{QStringLiteral("serial"), qint64(snapshot.serial)}, {QStringLiteral("latest"), latest}});
}

QByteArray statusJson(const LiveSnapshot& snapshot)
{
    return json({{QStringLiteral("serial"), qint64(snapshot.serial)}});
}

} // namespace vantrell::LivePages
