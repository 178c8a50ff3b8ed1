// Courses and entries from IOF XML 3.0 files: the IOF's own examples, and
// small files shaped as the schema allows.
#include "storage/CourseImport.h"
#include "storage/EntryImport.h"
#include "storage/FolderLoader.h"
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// Reads a file from the test data's iof folder; when it cannot be opened the check fails and
// readAll gives an empty array.
QByteArray fixture(const char* name)
{
    QFile file(test::testDataPath(QStringLiteral("iof/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A CourseData file of one race; `courses` are its Course elements.
QByteArray courseData(const QString& courses, const QString& more = {})
{
    // Wraps the courses in a CourseData root with the IOF 3.0 namespace and iofVersion; `more` is
    // placed before them inside RaceCourseData, where the cases put Control definitions and class
    // assignments.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\" "
                           "iofVersion=\"3.0\"><RaceCourseData>") +
            more + courses + QStringLiteral("</RaceCourseData></CourseData>"))
        .toUtf8();
}

// A course: "S" and "F" are the start and finish, "x:ID" a control of type x.
QString course(const QString& name, const QStringList& controls)
{
    // Each entry becomes one CourseControl, in the order given: "S" and "F" become Start and
    // Finish controls named S and F, "x:ID" sets type x on control ID, "*ID" is an untyped control
    // with a Score of 10, and anything else an untyped control.
    QString xml = QStringLiteral("<Course><Name>%1</Name>").arg(name);
    for (const QString& control : controls) {
        if (control == u"S" || control == u"F") {
            xml +=
                QStringLiteral("<CourseControl type=\"%1\"><Control>%2</Control></CourseControl>")
                    .arg(control == u"S" ? QStringLiteral("Start") : QStringLiteral("Finish"),
                         control);
        } else if (control.contains(u':')) {
            xml +=
                QStringLiteral("<CourseControl type=\"%1\"><Control>%2</Control></CourseControl>")
                    .arg(control.section(u':', 0, 0), control.section(u':', 1));
        } else if (control.startsWith(u'*')) {
            xml += QStringLiteral("<CourseControl><Control>%1</Control><Score>10</Score>"
                                  "</CourseControl>")
                       .arg(control.sliced(1));
        } else {
            xml +=
                QStringLiteral("<CourseControl><Control>%1</Control></CourseControl>").arg(control);
        }
    }
    return xml + QStringLiteral("</Course>");
}

// One note that says `noted`, or none when nothing is to be noted.
void expectNote(const QStringList& notes, const char* noted)
{
    // A null `noted` requires no note at all; otherwise exactly one note is required, and it must
    // contain the UTF-8 text.
    if (!noted) {
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(notes.size(), 1) << notes.join(u'\n').toStdString();
    EXPECT_TRUE(notes[0].contains(QString::fromUtf8(noted))) << notes[0].toStdString();
}

// Splits the Class.txt text made with `finish` as the finish code into lines, skipping the empty
// piece after the closing CRLF.
QStringList classLines(const CourseImport& import, qint32 finish = 100)
{
    return classFileText(import, finish).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TEST(CourseImport, CoursesBecomeClassesInCourseOrder)
{
    // fifty is start, the 50 codes 31 to 80 and finish; fortyNine takes its first 50 entries,
    // start and 31 to 79, and adds the finish. A class line holds 50 codes at most, so 49 controls
    // plus the finish fit and 50 do not.
    QStringList fifty{QStringLiteral("S")};
    for (int i = 0; i < 50; ++i)
        fifty.append(QString::number(31 + i));
    QStringList fortyNine = fifty.mid(0, 50);
    fifty.append(QStringLiteral("F"));
    fortyNine.append(QStringLiteral("F"));
    // Each course becomes one Class.txt line of name, 0, its control codes and the finish code;
    // start and finish controls give no code. Crossing points, also when only their Control
    // definition says so, map exchanges, a second start and a code that is no whole number are
    // left out with a note; a score course and a 50-control course give no line. Twin courses keep
    // both lines with a note, a comma in a name turns full-width, and a single assigned class
    // replaces the course name.
    const struct
    {
        const char* what;
        QByteArray file;
        QStringList lines; // Class.txt, finish 100
        const char* noted; // nothing: no note
    } cases[] = {
        {"IOF example, step 4",
         fixture("CourseData_Individual_Step4.xml"),
         {QStringLiteral("A,0,31,32,33,31,34,35,31,100,100"),
          QStringLiteral("B,0,31,34,35,31,32,33,31,100,100")},
         nullptr},
        {"IOF example, relay",
         fixture("CourseData_Relay_Step4.xml"),
         {QStringLiteral("A,0,31,32,100,100"), QStringLiteral("B,0,31,33,100,100"),
          QStringLiteral("C,0,31,100,100")},
         nullptr},
        {"crossing point",
         courseData(
             course(u"M21"_qs, {u"S"_qs, u"31"_qs, u"CrossingPoint:X1"_qs, u"32"_qs, u"F"_qs})),
         {QStringLiteral("M21,0,31,32,100")},
         "通過点"},
        {"crossing point by its control",
         courseData(course(u"M21"_qs, {u"S"_qs, u"31"_qs, u"77"_qs, u"F"_qs}),
                    u"<Control type=\"CrossingPoint\"><Id>77</Id></Control>"_qs),
         {QStringLiteral("M21,0,31,100")},
         "通過点"},
        {"map exchange",
         courseData(
             course(u"M21"_qs, {u"S"_qs, u"31"_qs, u"MapExchange:MX"_qs, u"32"_qs, u"F"_qs})),
         {QStringLiteral("M21,0,31,32,100")},
         "地図交換"},
        {"second start",
         courseData(course(u"M21"_qs, {u"S"_qs, u"31"_qs, u"Start:S2"_qs, u"32"_qs, u"F"_qs})),
         {QStringLiteral("M21,0,31,32,100")},
         "途中のスタート"},
        {"code not a whole number",
         courseData(course(u"M21"_qs, {u"S"_qs, u"31a"_qs, u"32"_qs, u"F"_qs})),
         {QStringLiteral("M21,0,32,100")},
         "「31a」"},
        {"score course",
         courseData(course(u"Score"_qs, {u"S"_qs, u"*31"_qs, u"*32"_qs, u"F"_qs})),
         {},
         "スコア"},
        {"51 controls", courseData(course(u"Long"_qs, fifty)), {}, "50 個あります"},
        {"49 controls", courseData(course(u"Long"_qs, fortyNine)), {u"Long,0"_qs}, nullptr},
        {"twin courses",
         courseData(course(u"A"_qs, {u"S"_qs, u"31"_qs, u"F"_qs}) +
                    course(u"B"_qs, {u"S"_qs, u"31"_qs, u"F"_qs})),
         {u"A,0,31,100"_qs, u"B,0,31,100"_qs},
         "同じコントロール"},
        {"comma in a name",
         courseData(course(u"H21, E"_qs, {u"S"_qs, u"31"_qs, u"F"_qs})),
         {u"H21， E,0,31,100"_qs},
         "全角"},
        {"one class on the course",
         courseData(course(u"1"_qs, {u"S"_qs, u"31"_qs, u"F"_qs}),
                    u"<ClassCourseAssignment><ClassName>W21</ClassName><CourseName>1</CourseName>"
                    "</ClassCourseAssignment>"_qs),
         {u"W21,0,31,100"_qs},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto data = readIofCourseData(c.file, &error);
        ASSERT_TRUE(data) << error.toStdString();
        ASSERT_EQ(data->races.size(), 1u);
        // importCourses works on one race at a time; each file here holds one.
        const CourseImport import = importCourses(data->races[0]);
        QStringList lines = classLines(import);
        // The 49-control line is checked by its shape: 51 commas mean 52 fields, the name, 0, 49
        // codes and the finish; it is then cut to "Long,0" to compare with the case.
        if (qstrcmp(c.what, "49 controls") == 0) {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0].count(u','), 51); // start, 49 controls, finish
            lines = {lines[0].section(u',', 0, 1)};
        }
        EXPECT_EQ(lines, c.lines);
        expectNote(import.notes, c.noted);
    }
}

TEST(CourseImport, AssignedClassesAreListedAndTwinsCanBeOneClass)
{
    QString error;
    const auto data = readIofCourseData(fixture("CourseData_Individual_Step2.xml"), &error);
    ASSERT_TRUE(data) << error.toStdString();
    CourseImport import = importCourses(data->races[0]);
    ASSERT_EQ(import.classes.size(), 2u);
    EXPECT_EQ(import.classes[0].assignedClasses, (QStringList{u"Men Open"_qs, u"Women Open"_qs}));

    const QString twins =
        QString::fromUtf8(courseData(course(u"A"_qs, {u"S"_qs, u"31"_qs, u"F"_qs}) +
                                     course(u"B"_qs, {u"S"_qs, u"32"_qs, u"F"_qs}) +
                                     course(u"C"_qs, {u"S"_qs, u"31"_qs, u"F"_qs})));
    import = importCourses(readIofCourseData(twins.toUtf8(), &error)->races[0]);
    // Courses with identical controls are reported as twins, A and C here, not B; mergeTwins joins
    // them into one class named "A / C" that stands ahead of B, and these lines use 90 as finish
    // code.
    ASSERT_EQ(import.twins.size(), 1u);
    EXPECT_EQ(import.twins[0], (QStringList{u"A"_qs, u"C"_qs}));
    mergeTwins(import);
    EXPECT_EQ(classLines(import, 90), (QStringList{u"A / C,0,31,90"_qs, u"B,0,32,90"_qs}));
}

TEST(IofXml, ReadsAnyEncodingAndNamespaceAndRefusesWhatIsNotIof30)
{
    // The body shared by the cases; the prefixed case turns each "<" in it into "<iof:", then
    // "<iof:/" into "</iof:", so closing tags carry the prefix as well.
    const QString course = QStringLiteral(
        "<RaceCourseData><Course><Name>Été 女子</Name><CourseControl type=\"Start\"><Control>S"
        "</Control></CourseControl><CourseControl><Control>31</Control></CourseControl>"
        "</Course></RaceCourseData>");
    const QString root =
        QStringLiteral("<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\">%1"
                       "</CourseData>")
            .arg(course);
    // Writes an XML declaration naming the encoding, then the body encoded with it; each body is
    // cut down to characters its encoding has, so "Été" is replaced for Shift_JIS and " 女子"
    // dropped for ISO-8859-1.
    const auto declared = [&](const char* encoding, const QString& body) {
        QStringEncoder encoder(encoding);
        return QByteArray(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                              .arg(QString::fromLatin1(encoding))
                              .toLatin1()) +
               QByteArray(encoder.encode(body));
    };
    // Little-endian UTF-16 with its byte-order mark written ahead of the text.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The accepted files each hold one race with one course of two controls, start and 31; the
    // refused ones are an older IOF version, another list type, a document with a DTD, text that
    // is no XML and a file cut 20 bytes short, each with its own message.
    const struct
    {
        const char* what;
        QByteArray file;
        const char* refused; // nothing: read
    } cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + root.toUtf8(), nullptr},
        {"UTF-16 with a mark", utf16.encode(root), nullptr},
        {"Shift_JIS", declared("Shift_JIS", QString(root).replace(u"Été"_qs, u"夏"_qs)), nullptr},
        {"ISO-8859-1", declared("ISO-8859-1", QString(root).replace(u" 女子"_qs, QString())),
         nullptr},
        {"prefixed namespace",
         QStringLiteral("<iof:CourseData xmlns:iof=\"http://www.orienteering.org/datastandard/"
                        "3.0\">%1</iof:CourseData>")
             .arg(QString(course).replace(u"<"_qs, u"<iof:"_qs).replace(u"<iof:/"_qs, u"</iof:"_qs))
             .toUtf8(),
         nullptr},
        {"IOF 2.0.3",
         "<CourseData><IOFVersion version=\"2.0.3\"/><Course><CourseName>A</CourseName></Course>"
         "</CourseData>",
         "IOF XML 3.0 ではありません"},
        {"another list",
         "<ResultList xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">"
         "<Event><Name>E</Name></Event></ResultList>",
         "ResultList です"},
        {"a DTD",
         "<?xml version=\"1.0\"?><!DOCTYPE CourseData [<!ENTITY x \"xxxxxxxx\">]>"
         "<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\"><RaceCourseData>"
         "<Course><Name>&x;</Name></Course></RaceCourseData></CourseData>",
         "DTD"},
        {"not XML", "Class.txt,0,31", "XML として読めません"},
        {"cut short", root.toUtf8().chopped(20), "XML として読めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto data = readIofCourseData(c.file, &error);
        // A file is read exactly when no refusal is expected, and a refusal leaves its reason in
        // error.
        EXPECT_EQ(data.has_value(), c.refused == nullptr) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refused))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(data && data->races.size() == 1 && data->races[0].courses.size() == 1);
        EXPECT_EQ(data->races[0].courses[0].controls.size(), 2u);
        // The name must come through in every accepted encoding without a replacement character.
        EXPECT_FALSE(data->races[0].courses[0].name.contains(QChar::ReplacementCharacter));
    }
}

// An EntryList of the given PersonEntry elements.
QByteArray entryList(const QString& entries)
{
    // Wraps PersonEntry elements in an EntryList root with the IOF 3.0 namespace and iofVersion.
    return (QStringLiteral("<EntryList xmlns=\"http://www.orienteering.org/datastandard/3.0\" "
                           "iofVersion=\"3.0\">") +
            entries + QStringLiteral("</EntryList>"))
        .toUtf8();
}

// Builds one PersonEntry in class H21. Club and card are left out when empty, and a non-empty
// cardSystem becomes the card's punchingSystem attribute; club text goes in unescaped, so a case
// can pass entities such as &quot;.
QString personEntry(const QString& family, const QString& given, const QString& club,
                    const QString& card, const QString& cardSystem = {})
{
    QString xml = QStringLiteral("<PersonEntry><Person><Name><Family>%1</Family><Given>%2</Given>"
                                 "</Name></Person>")
                      .arg(family, given);
    if (!club.isEmpty())
        xml += QStringLiteral("<Organisation><Name>%1</Name></Organisation>").arg(club);
    if (!card.isEmpty())
        xml += cardSystem.isEmpty()
                   ? QStringLiteral("<ControlCard>%1</ControlCard>").arg(card)
                   : QStringLiteral("<ControlCard punchingSystem=\"%1\">%2</ControlCard>")
                         .arg(cardSystem, card);
    return xml + QStringLiteral("<Class><Name>H21</Name></Class></PersonEntry>");
}

TEST(EntryImport, EntriesBecomeNameDatabaseLines)
{
    // Each kept entry becomes card, "Family Given", club and class. Leading zeros are dropped, so
    // 0206853 gives 206853, and a comma or double quote turns full-width with a note. No card, a
    // card that is no number, or only a card of a system the import does not take gives no line
    // and a note. Of two cards, the preferred system's 67890 is taken over 12345; a card given
    // twice keeps only A One; characters outside Shift_JIS are kept but noted.
    const struct
    {
        const char* what;
        QString entries;
        QStringList lines; // after the header
        const char* noted;
    } cases[] = {
        {"name and club",
         personEntry(u"Wood"_qs, u"George"_qs, u"OK Linnea"_qs, u"794021"_qs),
         {u"794021,Wood George,OK Linnea,H21"_qs},
         nullptr},
        {"leading zeros",
         personEntry(u"山田"_qs, u"太郎"_qs, {}, u"0206853"_qs),
         {u"206853,山田 太郎,,H21"_qs},
         nullptr},
        {"comma and quote",
         personEntry(u"Smith, J"_qs, u"Q"_qs, u"Club &quot;Q&quot;"_qs, u"5"_qs),
         {u"5,Smith， J Q,Club ＂Q＂,H21"_qs},
         "全角"},
        {"no card", personEntry(u"Martin"_qs, u"Edgar"_qs, {}, {}), {}, "カード番号がありません"},
        {"another system only",
         personEntry(u"Howell"_qs, u"G"_qs, {}, u"54345"_qs, u"SI"_qs),
         {},
         "SI 54345"},
        {"EMIT preferred",
         personEntry(u"West"_qs, u"Mary"_qs, {}, u"12345"_qs, u"SI"_qs)
             .replace(u"</ControlCard>"_qs,
                      u"</ControlCard><ControlCard punchingSystem=\"Emit\">67890</ControlCard>"_qs),
         {u"67890,West Mary,,H21"_qs},
         nullptr},
        {"one card twice",
         personEntry(u"A"_qs, u"One"_qs, {}, u"7"_qs) +
             personEntry(u"B"_qs, u"Two"_qs, {}, u"7"_qs),
         {u"7,A One,,H21"_qs},
         "A One"},
        {"not in the code page",
         personEntry(u"Zoë"_qs, u"😀"_qs, {}, u"8"_qs),
         {u"8,Zoë 😀,,H21"_qs},
         "Shift_JIS"},
        {"not a number", personEntry(u"C"_qs, u"Three"_qs, {}, u"12a"_qs), {}, "12a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto entries = readIofEntries(entryList(c.entries), &error);
        ASSERT_TRUE(entries) << error.toStdString();
        const EntryImport import = importEntries(*entries);
        // The first line must be the database header; written counts the entry lines after it.
        QStringList lines = import.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeFirst(), entryDatabaseHeader());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(import.written, lines.size());
        expectNote(import.notes, c.noted);
    }
}

TEST(EntryImport, EveryListKindLoadsAsANameDatabase)
{
    // The IOF examples of entry, competitor and start lists all import. Written as the data
    // folder's Database3.csv, each text loads with no warnings as the only name file, with
    // DataCount equal to written and a listed card resolving to its runner's name and club.
    const struct
    {
        const char* file;
        int written;
        qint32 card;
        const char16_t* name;
        const char16_t* club;
    } cases[] = {
        {"EntryList1.xml", 2, 794021, u"Wood George", u"OC Back and Forth"},
        {"EntryList2.xml", 8, 59476, u"Fisher Penny", u"Forest Vagabonds"},
        {"CompetitorList.xml", 2, 67890, u"West Mary", u"Unintentional Navigators"},
        {"StartList1.xml", 3, 299482, u"Martin Edgar", u"Bushmen OC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        const auto entries = readIofEntries(fixture(c.file), &error);
        ASSERT_TRUE(entries) << error.toStdString();
        const EntryImport import = importEntries(*entries);
        EXPECT_EQ(import.written, c.written);
        test::TempFolder folder, program;
        ASSERT_TRUE(writeEntryDatabase(folder.file(databaseFileName(3)), import.text, &error));
        ProgramState state;
        const LoadReport report = loadDataFolder(state, folder.path(), program.path());
        EXPECT_TRUE(report.warnings.isEmpty());
        ASSERT_EQ(state.NameFiles.size(), 1u);
        EXPECT_TRUE(state.NameFiles.front()->FileName.endsWith(u"Database3.csv"));
        EXPECT_EQ(state.NameFiles.front()->DataCount, c.written);
        const auto* entry = state.NameIndex.Find(QString::number(c.card));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ((*entry)->RunnerName, QString::fromUtf16(c.name));
        EXPECT_EQ((*entry)->ClubName, QString::fromUtf16(c.club));
    }
}

TEST(EntryImport, FiveThousandEntriesTakeWellUnderASecond)
{
    QString entries;
    // 5000 entries with Japanese family names and cards 100001 to 105000.
    for (int i = 1; i <= 5000; ++i)
        entries += personEntry(QStringLiteral("走者%1").arg(i), u"太郎"_qs, u"OLC"_qs,
                               QString::number(100000 + i));
    const QByteArray file = entryList(entries);
    // The clock covers reading and importing but not building the file; the 500 ms bound is half
    // the second the name allows.
    QElapsedTimer clock;
    clock.start();
    QString error;
    const auto read = readIofEntries(file, &error);
    ASSERT_TRUE(read);
    const EntryImport import = importEntries(*read);
    EXPECT_EQ(import.written, 5000);
    EXPECT_LT(clock.elapsed(), 500);
}

} // namespace
