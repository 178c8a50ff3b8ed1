/*
 * Turns a LapDocument into the namespaced, versioned XML that the header lays out, and reads such
 * XML back into a LapDocument. The writer emits the event, the optional metadata, the courses, and
 * then the classes with their runners and laps. The reader accepts the bytes only when the root
 * element has the expected name, namespace and version. It then fills the document element by
 * element and skips whatever it does not know. Both sides use the helpers below, so day fractions
 * and dates make the round trip in the same text forms.
 */
#include "lap/LapFileFormat.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vantrell {

namespace {

// Checked on read as well as written: a root in any other namespace is refused, even with the
// right element name.
const QString Namespace = QStringLiteral("urn:vantrell:lap-file");
// Written as the root's version attribute. The reader compares it for equality, so a file of
// version 2 is refused rather than read in part.
constexpr int FormatVersion = 1;

// Seventeen significant digits let any double read back to the same value, so a lap of
// 0.00347222222222222 days survives writing and reading unchanged.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

QString isoDate(DateTimeValue value)
{
    return toQDateTime(value).toString(Qt::ISODate);
}

// Takes a full date-time first and falls back to a bare date, which becomes the start of that day.
// Text that is neither gives nothing.
std::optional<DateTimeValue> fromIso(QStringView text)
{
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (parsed.isValid())
        return toDateTimeValue(parsed);
    const QDate date = QDate::fromString(text.toString(), Qt::ISODate);
    return date.isValid() ? std::optional(toDateTimeValue(date.startOfDay())) : std::nullopt;
}

} // namespace

QByteArray writeLapFile(const LapDocument& document)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(Namespace);
    xml.writeStartElement(Namespace, QStringLiteral("LapFile"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(FormatVersion));

    xml.writeStartElement(Namespace, QStringLiteral("Event"));
    xml.writeAttribute(QStringLiteral("name"), document.eventName);
    // Only the date part is kept; any time of day in eventDate is not written.
    xml.writeAttribute(QStringLiteral("date"),
                       toQDateTime(document.eventDate).date().toString(Qt::ISODate));
    xml.writeEndElement();
    // Meta is written only when a creation date is set; an application name alone does not produce
    // it.
    if (document.createDate) {
        xml.writeStartElement(Namespace, QStringLiteral("Meta"));
        xml.writeAttribute(QStringLiteral("application"), document.createApplication);
        xml.writeAttribute(QStringLiteral("created"), isoDate(*document.createDate));
        xml.writeEndElement();
    }
    for (const auto& course : document.courses) {
        xml.writeStartElement(Namespace, QStringLiteral("Course"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(course.number));
        xml.writeAttribute(QStringLiteral("controlCount"), QString::number(course.controlCount));
        for (const auto& [position, code] : course.controls) {
            xml.writeStartElement(Namespace, QStringLiteral("Control"));
            xml.writeAttribute(QStringLiteral("position"), QString::number(position));
            xml.writeAttribute(QStringLiteral("code"), QString::number(code));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    for (const auto& lapClass : document.classes) {
        xml.writeStartElement(Namespace, QStringLiteral("Class"));
        xml.writeAttribute(QStringLiteral("name"), lapClass.name);
        xml.writeAttribute(QStringLiteral("controlCount"), QString::number(lapClass.controlCount));
        xml.writeAttribute(QStringLiteral("courseNumber"), QString::number(lapClass.courseNumber));
        for (const auto& runner : lapClass.runners) {
            xml.writeStartElement(Namespace, QStringLiteral("Runner"));
            xml.writeAttribute(QStringLiteral("name"), runner.name);
            xml.writeAttribute(QStringLiteral("club"), runner.club);
            xml.writeAttribute(QStringLiteral("id"), runner.id);
            xml.writeAttribute(QStringLiteral("result"), runner.result);
            xml.writeAttribute(QStringLiteral("rank"), runner.rank);
            xml.writeAttribute(QStringLiteral("ecard"), runner.ecard);
            xml.writeAttribute(QStringLiteral("startTime"), number(runner.startTime));
            // Like the event date, the read date is written as a date only.
            if (runner.readDate)
                xml.writeAttribute(QStringLiteral("readDate"),
                                   toQDateTime(*runner.readDate).date().toString(Qt::ISODate));
            for (const auto& [leg, days] : runner.laps) {
                xml.writeStartElement(Namespace, QStringLiteral("Lap"));
                xml.writeAttribute(QStringLiteral("leg"), QString::number(leg));
                // A leg without a time carries missing="true" instead of a days attribute, which
                // is how the reader tells it from a lap of zero.
                if (days)
                    xml.writeAttribute(QStringLiteral("days"), number(*days));
                else
                    xml.writeAttribute(QStringLiteral("missing"), QStringLiteral("true"));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<LapDocument> readLapFile(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    // A missing version attribute reads as 0 and fails the check, as does a root that is not
    // LapFile in the lap namespace.
    if (!xml.readNextStartElement() || xml.name() != u"LapFile" ||
        xml.namespaceUri() != Namespace ||
        xml.attributes().value(QStringLiteral("version")).toInt() != FormatVersion)
        return std::nullopt;

    LapDocument document;
    // Both lambdas read the attributes of whatever start element the reader is on. They must run
    // before skipCurrentElement or the next readNextStartElement moves it on.
    const auto text = [&xml](const char16_t* name) {
        return xml.attributes().value(QString::fromUtf16(name)).toString();
    };
    const auto integer = [&xml](const char16_t* name) {
        return xml.attributes().value(QString::fromUtf16(name)).toInt();
    };
    // readNextStartElement returns false at the end tag of the enclosing element, so this loop and
    // each nested one stop at their parent's close.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Event") {
            document.eventName = text(u"name");
            // An unreadable or absent date falls back to 0 rather than failing the whole file.
            document.eventDate = fromIso(text(u"date")).value_or(0);
            // Skipping moves past the element's end tag, so that the next sibling is found.
            xml.skipCurrentElement();
        } else if (xml.name() == u"Meta") {
            document.createApplication = text(u"application");
            // An unparseable created attribute leaves createDate empty, so writing the document
            // again omits Meta.
            document.createDate = fromIso(text(u"created"));
            xml.skipCurrentElement();
        } else if (xml.name() == u"Course") {
            auto& course = document.courses.emplace_back();
            course.number = integer(u"number");
            course.controlCount = integer(u"controlCount");
            while (xml.readNextStartElement()) {
                if (xml.name() == u"Control")
                    course.controls[integer(u"position")] = integer(u"code");
                // Needed after each child, read or not, to leave it before looking for the next
                // sibling.
                xml.skipCurrentElement();
            }
        } else if (xml.name() == u"Class") {
            auto& lapClass = document.classes.emplace_back();
            lapClass.name = text(u"name");
            lapClass.controlCount = integer(u"controlCount");
            lapClass.courseNumber = integer(u"courseNumber");
            while (xml.readNextStartElement()) {
                // Anything inside a Class other than Runner is skipped whole.
                if (xml.name() != u"Runner") {
                    xml.skipCurrentElement();
                    continue;
                }
                auto& runner = lapClass.runners.emplace_back();
                runner.name = text(u"name");
                runner.club = text(u"club");
                runner.id = text(u"id");
                runner.result = text(u"result");
                runner.rank = text(u"rank");
                runner.ecard = text(u"ecard");
                // An absent or unparseable startTime becomes 0.0.
                runner.startTime = text(u"startTime").toDouble();
                // Without the attribute, readDate stays empty and lapOutcome then takes the event
                // date. An unparseable value also leaves it empty.
                if (xml.attributes().hasAttribute(QStringLiteral("readDate")))
                    runner.readDate = fromIso(text(u"readDate"));
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"Lap") {
                        const qint32 leg = integer(u"leg");
                        // A leg counts as a gap only when missing is exactly "true". Otherwise
                        // days is read, and an absent days gives 0.0. A repeated leg keeps the
                        // last value read.
                        if (text(u"missing") == u"true")
                            runner.laps[leg] = std::nullopt;
                        else
                            runner.laps[leg] = text(u"days").toDouble();
                    }
                    xml.skipCurrentElement();
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // Malformed or truncated XML shows up here rather than inside the loops, which simply stop
    // reading.
    if (xml.hasError())
        return std::nullopt;
    return document;
}

} // namespace vantrell
