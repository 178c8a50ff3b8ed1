/*
 * Renders a LapDocument in two forms: an IOF XML 3.0 result list and a single HTML page. Both walk
 * the classes and runners in document order. Both take each runner's status, position, split times
 * and run time from lapOutcome, so the two outputs agree. The HTML ranking table also shows the
 * rank and result texts as stored.
 */
#include "lap/ResultWriters.h"

#include "lap/LapOutcome.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

namespace vantrell {

namespace {

// Declared as the root's default namespace. The child elements below are written with plain names,
// which that declaration places in the same namespace.
const QString IofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

QString iofStatus(LapOutcome::Status status)
{
    switch (status) {
    case LapOutcome::Status::OK:
        return QStringLiteral("OK");
    case LapOutcome::Status::MissingPunch:
        return QStringLiteral("MissingPunch");
    case LapOutcome::Status::DidNotFinish:
        return QStringLiteral("DidNotFinish");
    case LapOutcome::Status::Disqualified:
        return QStringLiteral("Disqualified");
    case LapOutcome::Status::NotCompeting:
        return QStringLiteral("NotCompeting");
    }
    // Reached only for a value outside the enumeration, which then reads as OK.
    return QStringLiteral("OK");
}

QString isoDateTime(const QDateTime& value)
{
    // The time is written as the QDateTime holds it, with no time zone or fraction of a second.
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString clock(qint64 seconds)
{
    return formatHNnSs(secondsToDateTime(seconds));
}

} // namespace

QByteArray writeIofResultList(const LapDocument& document, const QString& creator,
                              const QDateTime& createTime)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(IofNamespace);
    xml.writeStartElement(IofNamespace, QStringLiteral("ResultList"));
    xml.writeAttribute(QStringLiteral("iofVersion"), QStringLiteral("3.0"));
    xml.writeAttribute(QStringLiteral("createTime"), isoDateTime(createTime));
    xml.writeAttribute(QStringLiteral("creator"), creator);
    xml.writeAttribute(QStringLiteral("status"), QStringLiteral("Complete"));

    xml.writeStartElement(QStringLiteral("Event"));
    xml.writeTextElement(QStringLiteral("Name"), document.eventName);
    xml.writeStartElement(QStringLiteral("StartTime"));
    xml.writeTextElement(QStringLiteral("Date"),
                         toQDateTime(document.eventDate).date().toString(Qt::ISODate));
    xml.writeEndElement();
    xml.writeEndElement();

    for (const auto& lapClass : document.classes) {
        xml.writeStartElement(QStringLiteral("ClassResult"));
        xml.writeStartElement(QStringLiteral("Class"));
        xml.writeTextElement(QStringLiteral("Name"), lapClass.name);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Course"));
        xml.writeTextElement(QStringLiteral("NumberOfControls"),
                             QString::number(std::max(0, lapClass.controlCount)));
        xml.writeEndElement();

        for (const auto& runner : lapClass.runners) {
            const LapOutcome outcome = lapOutcome(document, lapClass, runner);
            xml.writeStartElement(QStringLiteral("PersonResult"));
            xml.writeStartElement(QStringLiteral("Person"));
            xml.writeStartElement(QStringLiteral("Name"));
            // A name in exactly two parts is split; any other name comes out whole in Family, with
            // an empty Given.
            const auto [family, given] = splitPersonName(runner.name);
            xml.writeTextElement(QStringLiteral("Family"), family);
            xml.writeTextElement(QStringLiteral("Given"), given);
            xml.writeEndElement();
            xml.writeEndElement();
            // Organisation appears only for a runner with a club.
            if (!runner.club.isEmpty()) {
                xml.writeStartElement(QStringLiteral("Organisation"));
                xml.writeTextElement(QStringLiteral("Name"), runner.club);
                xml.writeEndElement();
            }
            xml.writeStartElement(QStringLiteral("Result"));
            // StartTime is always written. FinishTime and Time appear only when the last leg has a
            // time, and Position only when the rank is a number.
            xml.writeTextElement(QStringLiteral("StartTime"), isoDateTime(outcome.start));
            if (outcome.finish)
                xml.writeTextElement(QStringLiteral("FinishTime"), isoDateTime(*outcome.finish));
            if (outcome.seconds)
                xml.writeTextElement(QStringLiteral("Time"), QString::number(*outcome.seconds));
            if (outcome.position)
                xml.writeTextElement(QStringLiteral("Position"),
                                     QString::number(*outcome.position));
            xml.writeTextElement(QStringLiteral("Status"), iofStatus(outcome.status));
            for (const auto& split : outcome.splits) {
                xml.writeStartElement(QStringLiteral("SplitTime"));
                // An unpunched control keeps its code but has status Missing and no Time.
                if (!split.seconds)
                    xml.writeAttribute(QStringLiteral("status"), QStringLiteral("Missing"));
                xml.writeTextElement(QStringLiteral("ControlCode"), QString::number(split.code));
                if (split.seconds)
                    xml.writeTextElement(QStringLiteral("Time"), QString::number(*split.seconds));
                xml.writeEndElement();
            }
            // ControlCard appears only when an e-card number is stored.
            if (!runner.ecard.isEmpty()) {
                xml.writeStartElement(QStringLiteral("ControlCard"));
                xml.writeAttribute(QStringLiteral("punchingSystem"), QStringLiteral("Emit"));
                xml.writeCharacters(runner.ecard);
                xml.writeEndElement();
            }
            xml.writeEndElement(); // Result
            xml.writeEndElement(); // PersonResult
        }
        xml.writeEndElement(); // ClassResult
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray writeHtmlResults(const LapDocument& document)
{
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html;
    // The three arguments fill %1 (both the title and the heading), %2 and %3 in one pass; "100%"
    // in the CSS has no digit after it and is left alone. The lang attribute comes from
    // translating "ja", so it follows the interface's language.
    html +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%3\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>%1</title>\n<style>\n"
                       "body{font-family:sans-serif;margin:0 auto;max-width:48em;padding:0 .5em}\n"
                       "table{border-collapse:collapse;width:100%;margin:.5em 0}\n"
                       "th,td{border-bottom:1px solid #ccc;padding:.25em .4em;text-align:left}\n"
                       "th{background:#c0e0c0}td.n{text-align:right;white-space:nowrap}\n"
                       "nav a{display:inline-block;margin:0 .6em .3em 0}\n"
                       "details{margin:.2em 0}summary{cursor:pointer}\n"
                       "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>%2</p>\n<nav>")
            .arg(escaped(document.eventName),
                 toQDateTime(document.eventDate).date().toString(Qt::ISODate),
                 //: The page's language code.
                 QCoreApplication::translate("ResultWriters", "ja"));
    // Anchors are numbered from 1 in class order, matching the section ids written below: class
    // index 0 links to #class-1.
    for (size_t c = 0; c < document.classes.size(); ++c)
        html += QStringLiteral("<a href=\"#class-%1\">%2</a>")
                    .arg(c + 1)
                    .arg(escaped(document.classes[c].name));
    html += QStringLiteral("</nav>\n");

    for (size_t c = 0; c < document.classes.size(); ++c) {
        const auto& lapClass = document.classes[c];
        // The first arg(c + 1) fills %1. The second call fills %2 to %6 with the class name and
        // four headings in one pass, so a % sequence in a class name is not replaced again.
        html +=
            QStringLiteral("<section id=\"class-%1\">\n<h2>%2</h2>\n<table>\n"
                           "<tr><th>%3</th><th>%4</th><th>%5</th><th>%6</th></tr>\n")
                .arg(c + 1)
                .arg(escaped(lapClass.name), QCoreApplication::translate("ResultWriters", "順位"),
                     QCoreApplication::translate("ResultWriters", "名前"),
                     QCoreApplication::translate("ResultWriters", "記録"),
                     QCoreApplication::translate("ResultWriters", "所属"));
        for (const auto& runner : lapClass.runners) {
            // The page speaks the interface's language, its reference mark too.
            const QString rank = runner.rank == u"参考"
                                     ? QCoreApplication::translate("ResultWriters", "参考")
                                     : runner.rank;
            // Every text cell is HTML-escaped, the translated rank too.
            html += QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td><td class=\"n\">%3</td>"
                                   "<td>%4</td></tr>\n")
                        .arg(escaped(rank), escaped(runner.name), escaped(runner.result),
                             escaped(runner.club));
        }
        html += QStringLiteral("</table>\n");

        // A second pass over the same runners adds a collapsed split table per runner below the
        // class's ranking.
        for (const auto& runner : lapClass.runners) {
            const LapOutcome outcome = lapOutcome(document, lapClass, runner);
            html += QStringLiteral("<details><summary>%1 %2</summary>\n<table>\n"
                                   "<tr><th>#</th><th>%3</th><th>%4</th><th>%5</th></tr>\n")
                        .arg(escaped(runner.name), escaped(runner.result),
                             QCoreApplication::translate("ResultWriters", "コード"),
                             QCoreApplication::translate("ResultWriters", "通過"),
                             QCoreApplication::translate("ResultWriters", "区間"));
            // Each row's leg time counts from the last punched control, so previous starts at 0
            // and moves only on a punched row. Example: splits of 120, none and 400 seconds and a
            // run of 500 give legs of 120, blank, 280 and 100.
            std::optional<qint64> previous = 0;
            const auto row = [&](const QString& number, const QString& code,
                                 std::optional<qint64> at) {
                // An unpunched control shows - for its time and leaves its leg blank.
                const QString leg = at && previous ? clock(*at - *previous) : QString();
                html +=
                    QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td><td class=\"n\">%3</td>"
                                   "<td class=\"n\">%4</td></tr>\n")
                        .arg(number, code, at ? clock(*at) : QStringLiteral("-"), leg);
                if (at)
                    previous = at;
            };
            for (size_t s = 0; s < outcome.splits.size(); ++s)
                row(QString::number(s + 1), QString::number(outcome.splits[s].code),
                    outcome.splits[s].seconds);
            // The finish row uses the whole run's time; a runner without a finish gets - there.
            row(QStringLiteral("F"), QCoreApplication::translate("ResultWriters", "フィニッシュ"),
                outcome.seconds);
            html += QStringLiteral("</table></details>\n");
        }
        html += QStringLiteral("</section>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The page is built as a QString and encoded as UTF-8, matching its meta charset.
    return html.toUtf8();
}

} // namespace vantrell
