/*
 * Parses the bytes of an IOF XML 3.0 file in one forward pass of a QXmlStreamReader. openIofRoot
 * checks the root, then nested forEachChild calls walk the elements, reading the wanted ones into
 * plain structs and skipping every other one whole so the reader stays in step. For course data,
 * the kinds of each race's Control definitions are gathered first and handed to the course
 * controls that give no type. Entry lists gather people from single entries, relay teams and class
 * starts, with team and class values filling in what a runner lacks. finish turns any reader error
 * left at the end into the message.
 */
#include "storage/IofXml.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace vantrell {

namespace {

// Gives the messages below a translation context of their own.
struct IofText
{
    Q_DECLARE_TR_FUNCTIONS(IofText)
};

const QString IofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

// Positions the reader on the root element and checks that it is IOF XML
// 3.0 of one of the expected kinds; false with the reason otherwise.
bool openIofRoot(QXmlStreamReader& reader, const QStringList& roots, QString* error)
{
    // Reads past the prolog up to the first start element; a DTD token ends the read at once.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD) {
            // Entities a DTD declares would be expanded by the reader.
            *error = IofText::tr("DTD のある XML は読みません");
            return false;
        }
        if (reader.isStartElement())
            break;
    }
    // An empty document, or a syntax error before the root, leaves the loop without a start
    // element.
    if (reader.hasError() || !reader.isStartElement()) {
        *error = IofText::tr("XML として読めません: %1").arg(reader.errorString());
        return false;
    }
    const QString version = reader.attributes().value(QLatin1StringView("iofVersion")).toString();
    // Accepted when either the root is in the IOF 3.0 namespace or its iofVersion starts with
    // "3."; only a root with neither is refused.
    if (reader.namespaceUri() != IofNamespace && !version.startsWith(u"3.")) {
        *error =
            IofText::tr("IOF XML 3.0 ではありません（IOF XML 2.0.3 などの古い形式は読めません）");
        return false;
    }
    // The root's local name must be one of the kinds asked for: an EntryList given to
    // readIofCourseData is refused, and the message names both the kind found and the kinds
    // wanted.
    if (!roots.contains(reader.name().toString())) {
        *error = IofText::tr("%1 です。%2 のファイルを選んでください")
                     .arg(reader.name().toString(), roots.join(u", "));
        return false;
    }
    return true;
}

bool finish(QXmlStreamReader& reader, QString* error)
{
    // Called after the walk. readNextStartElement also returns false on an error, so a malformed
    // file ends the walk early and is reported here with the line where the reader stopped.
    if (!reader.hasError())
        return true;
    *error = IofText::tr("XML として読めません（%1 行目）: %2")
                 .arg(reader.lineNumber())
                 .arg(reader.errorString());
    return false;
}

// Reads the children of the element the reader is on, calling `child` with
// each child element's local name; `child` reads it whole or skips it.
template <typename Child> void forEachChild(QXmlStreamReader& reader, Child child)
{
    // readNextStartElement returns false at the current element's end tag, which ends the loop
    // there. A handler that neither reads nor skips its child would make that child's children
    // look like siblings.
    while (reader.readNextStartElement())
        child(reader.name());
}

// An element's text on one line: a line break or tab inside a name would
// split the line of Class.txt or of a name database it goes into.
QString text(QXmlStreamReader& reader)
{
    // simplified() trims the text and turns every run of whitespace into one space;
    // SkipChildElements drops the text of nested elements instead of failing on them.
    return reader.readElementText(QXmlStreamReader::SkipChildElements).simplified();
}

IofCourseControl::Kind kindOf(QStringView type, IofCourseControl::Kind fallback)
{
    using Kind = IofCourseControl::Kind;
    static const std::pair<const char16_t*, Kind> kinds[] = {
        {u"Start", Kind::Start},
        {u"Control", Kind::Control},
        {u"Finish", Kind::Finish},
        {u"CrossingPoint", Kind::CrossingPoint},
        {u"EndOfMarkedRoute", Kind::EndOfMarkedRoute},
        {u"MapExchange", Kind::MapExchange},
    };
    for (const auto& [name, kind] : kinds) {
        if (type == QStringView(name))
            return kind;
    }
    // An empty or unrecognised type gives the fallback.
    return fallback;
}

IofCourse readCourse(QXmlStreamReader& reader,
                     const QHash<QString, IofCourseControl::Kind>& controlKinds)
{
    IofCourse course;
    forEachChild(reader, [&](QStringView name) {
        if (name == u"Name") {
            course.name = text(reader);
        } else if (name == u"CourseFamily") {
            course.family = text(reader);
        } else if (name == u"CourseControl") {
            IofCourseControl control;
            // A copy: the reader reuses what its views point into.
            const QString type = reader.attributes().value(QLatin1StringView("type")).toString();
            // Only an explicit type on the CourseControl takes precedence over the race's Control
            // definition.
            const bool typed = !type.isEmpty();
            control.kind = kindOf(type, IofCourseControl::Kind::Control);
            // A mapExchange="true" attribute overrides any type, even "Finish".
            if (reader.attributes().value(QLatin1StringView("mapExchange")) == u"true")
                control.kind = IofCourseControl::Kind::MapExchange;
            forEachChild(reader, [&](QStringView part) {
                // Only the first Control child sets the id; a Score with any text marks the
                // control as scored.
                if (part == u"Control" && control.id.isEmpty())
                    control.id = text(reader);
                else if (part == u"Score")
                    control.scored = !text(reader).isEmpty();
                else
                    reader.skipCurrentElement();
            });
            // A control defined as a crossing point is one on every course.
            if (!typed && controlKinds.contains(control.id))
                control.kind = controlKinds.value(control.id);
            course.controls.push_back(control);
        } else {
            reader.skipCurrentElement();
        }
    });
    return course;
}

IofRace readRace(QXmlStreamReader& reader)
{
    IofRace race;
    // Kinds of the Control elements read so far in this race, keyed by Id, so a Course uses the
    // definitions that come before it in the file.
    QHash<QString, IofCourseControl::Kind> controlKinds;
    forEachChild(reader, [&](QStringView name) {
        if (name == u"Control") {
            // A copy: the reader reuses what its views point into.
            const QString type = reader.attributes().value(QLatin1StringView("type")).toString();
            QString id;
            forEachChild(reader, [&](QStringView part) {
                if (part == u"Id")
                    id = text(reader);
                else
                    reader.skipCurrentElement();
            });
            // Untyped definitions are not recorded, so their course controls keep the Control
            // kind.
            if (!type.isEmpty())
                controlKinds.insert(id, kindOf(type, IofCourseControl::Kind::Control));
        } else if (name == u"Course") {
            race.courses.push_back(readCourse(reader, controlKinds));
        } else if (name == u"ClassCourseAssignment") {
            QString className, courseName;
            forEachChild(reader, [&](QStringView part) {
                if (part == u"ClassName")
                    className = text(reader);
                else if (part == u"CourseName")
                    courseName = text(reader);
                else
                    reader.skipCurrentElement();
            });
            // Kept even when a name is missing, with an empty string in its place.
            race.classCourses.emplace_back(className, courseName);
        } else {
            reader.skipCurrentElement();
        }
    });
    return race;
}

// The entry's card, an EMIT card when it has several; one of another
// punching system only as `otherCard`.
void takeCard(QXmlStreamReader& reader, IofEntry& entry)
{
    const QString system =
        reader.attributes().value(QLatin1StringView("punchingSystem")).toString();
    const QString card = text(reader);
    // An empty card element is ignored and keeps what was taken before.
    if (card.isEmpty())
        return;
    // A card with no system counts as EMIT. An explicit Emit card replaces any earlier card; a
    // card with no system only fills an empty one. So "1" (no system) then "2" (Emit) gives 2, and
    // "2" (Emit) then "1" (no system) also gives 2.
    if (system.isEmpty() || system.compare(u"Emit", Qt::CaseInsensitive) == 0) {
        if (entry.card.isEmpty() || !system.isEmpty())
            entry.card = card;
    } else if (entry.otherCard.isEmpty()) {
        entry.otherCard = system + u' ' + card;
    }
}

void readPersonName(QXmlStreamReader& reader, IofEntry& entry)
{
    // For Family the last value read wins; Given values are joined with single spaces, so "A" then
    // "B" give "A B".
    forEachChild(reader, [&](QStringView part) {
        if (part != u"Name") {
            reader.skipCurrentElement();
            return;
        }
        forEachChild(reader, [&](QStringView field) {
            if (field == u"Family")
                entry.family = text(reader);
            else if (field == u"Given")
                entry.given +=
                    (entry.given.isEmpty() ? QString() : QStringLiteral(" ")) + text(reader);
            else
                reader.skipCurrentElement();
        });
    });
}

QString nameOf(QXmlStreamReader& reader)
{
    QString name;
    forEachChild(reader, [&](QStringView part) {
        // Takes the first Name whose text is not empty and skips the rest.
        if (part == u"Name" && name.isEmpty())
            name = text(reader);
        else
            reader.skipCurrentElement();
    });
    return name;
}

// A PersonEntry, Competitor or PersonStart; `className` from its ClassStart.
IofEntry readEntry(QXmlStreamReader& reader, const QString& className)
{
    IofEntry entry;
    // The class of an enclosing ClassStart comes first; the entry's own Class element only fills
    // an empty one.
    entry.className = className;
    const auto part = [&](QStringView name) {
        if (name == u"Person")
            readPersonName(reader, entry);
        else if (name == u"Organisation" && entry.club.isEmpty())
            entry.club = nameOf(reader);
        else if (name == u"ControlCard")
            takeCard(reader, entry);
        else if (name == u"Class" && entry.className.isEmpty())
            entry.className = nameOf(reader);
        else
            reader.skipCurrentElement();
    };
    // The children of Start go through the same handler, so a ControlCard or Class held inside
    // Start is read as the entry's own.
    forEachChild(reader, [&](QStringView name) {
        if (name == u"Start") // a start list keeps the card with the start
            forEachChild(reader, part);
        else
            part(name);
    });
    return entry;
}

// The runners of a relay team (TeamEntry or TeamStart): each with the
// team's club and class unless their own are given.
void readTeam(QXmlStreamReader& reader, const QString& className, std::vector<IofEntry>& entries)
{
    // Entries pushed from this index on belong to this team and get its defaults below.
    const size_t first = entries.size();
    // teamClass starts as the ClassStart's name, which the team's own Class element does not
    // replace.
    QString teamClub, teamName, teamClass = className;
    forEachChild(reader, [&](QStringView name) {
        if (name == u"TeamEntryPerson" || name == u"TeamMemberStart")
            entries.push_back(readEntry(reader, {}));
        else if (name == u"Organisation" && teamClub.isEmpty())
            teamClub = nameOf(reader);
        else if (name == u"Name")
            teamName = text(reader);
        else if (name == u"Class" && teamClass.isEmpty())
            teamClass = nameOf(reader);
        else
            reader.skipCurrentElement();
    });
    for (size_t i = first; i < entries.size(); ++i) {
        if (entries[i].club.isEmpty())
            entries[i].club = teamClub.isEmpty() ? teamName : teamClub;
        if (entries[i].className.isEmpty())
            entries[i].className = teamClass;
    }
}

} // namespace

std::optional<IofCourseData> readIofCourseData(const QByteArray& bytes, QString* error)
{
    QXmlStreamReader reader(bytes);
    if (!openIofRoot(reader, {QStringLiteral("CourseData")}, error))
        return std::nullopt;
    IofCourseData data;
    // Walked before finish, so a cut-off or malformed file returns nothing rather than partial
    // data.
    QStringList raceNames; // an event of several races names them in its Event
    forEachChild(reader, [&](QStringView name) {
        if (name == u"Event") {
            forEachChild(reader, [&](QStringView part) {
                if (part == u"Race")
                    raceNames.append(nameOf(reader));
                else
                    reader.skipCurrentElement();
            });
        } else if (name == u"RaceCourseData") {
            data.races.push_back(readRace(reader));
        } else {
            reader.skipCurrentElement();
        }
    });
    if (!finish(reader, error))
        return std::nullopt;
    // Race names pair with RaceCourseData elements by position: races past the last name keep an
    // empty name, and surplus names are dropped.
    for (size_t i = 0; i < data.races.size() && i < size_t(raceNames.size()); ++i)
        data.races[i].name = raceNames[qsizetype(i)];
    return data;
}

std::optional<std::vector<IofEntry>> readIofEntries(const QByteArray& bytes, QString* error)
{
    QXmlStreamReader reader(bytes);
    if (!openIofRoot(reader,
                     {QStringLiteral("EntryList"), QStringLiteral("CompetitorList"),
                      QStringLiteral("StartList")},
                     error))
        return std::nullopt;
    std::vector<IofEntry> entries;
    forEachChild(reader, [&](QStringView name) {
        if (name == u"PersonEntry" || name == u"Competitor") {
            // Top-level entries have no class context; only their own Class element gives them
            // one.
            entries.push_back(readEntry(reader, {}));
        } else if (name == u"TeamEntry") {
            readTeam(reader, {}, entries);
        } else if (name == u"ClassStart") {
            // Filled only once the Class child is read, so a PersonStart or TeamStart that comes
            // before it gets an empty class unless its own element names one.
            QString className;
            forEachChild(reader, [&](QStringView part) {
                if (part == u"Class")
                    className = nameOf(reader);
                else if (part == u"PersonStart")
                    entries.push_back(readEntry(reader, className));
                else if (part == u"TeamStart")
                    readTeam(reader, className, entries);
                else
                    reader.skipCurrentElement();
            });
        } else {
            reader.skipCurrentElement();
        }
    });
    if (!finish(reader, error))
        return std::nullopt;
    return entries;
}

} // namespace vantrell
