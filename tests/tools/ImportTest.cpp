// vantrell-import as an organiser runs it: the report, the files it writes,
// and a clear refusal with status 2.
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"
#include "support/TestData.h"
#include "support/ToolRun.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

using vantrell::test::Finished;

// Runs the import tool through the shared runTool helper, with its path from the VANTRELL_IMPORT
// macro.
Finished import(const QStringList& arguments)
{
    return vantrell::test::runTool(QStringLiteral(VANTRELL_IMPORT), arguments);
}

// Path of a named file in the iof folder of the test data.
QString example(const char* name)
{
    return test::testDataPath(QStringLiteral("iof/") + QString::fromLatin1(name));
}

TEST(ImportCommand, WritesClassesAndDatabasesAndReports)
{
    TempFolder folder;
    Finished run =
        import({QStringLiteral("courses"), QStringLiteral("--finish-code"), QStringLiteral("90"),
                example("CourseData_Individual_Step2.xml"), folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(u"A: course A (classes Men Open, Women Open)"))
        << run.output.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Class.txt")),
              "A,0,31,32,33,31,34,35,31,100,90\r\nB,0,31,34,35,31,32,33,31,100,90\r\n");

    // A second run into the same folder writes entries to database 2, so the file is Database2.csv
    // in the ANSI encoding.
    run = import({QStringLiteral("entries"), QStringLiteral("--database"), QStringLiteral("2"),
                  example("EntryList1.xml"), folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(u"2 of 3 entries written")) << run.output.toStdString();
    // Three entries are read and two written; the skipped one, which has no card, must still
    // appear by name in the report.
    EXPECT_TRUE(run.output.contains(u"Martin Edgar")) << "the entry without a card is listed";
    EXPECT_TRUE(
        folder.read(QStringLiteral("Database2.csv"))
            .startsWith(encodeAnsi(u"Ｅカード番号,氏名,所属,クラス\r\n794021,Wood George")));
}

TEST(ImportCommand, RefusesClearlyWithStatusTwo)
{
    TempFolder folder;
    folder.write(QStringLiteral("Class.txt"), "Old,0,31,100\r\n");
    // A course file holding two RaceCourseData elements, so a race must be chosen.
    folder.write(QStringLiteral("two-races.xml"),
                 "<CourseData xmlns=\"http://www.orienteering.org/datastandard/3.0\">"
                 "<RaceCourseData/><RaceCourseData/></CourseData>");
    const struct
    {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{QStringLiteral("courses"), example("CourseData_Individual_Step4.xml"), folder.path()},
         "--replace"},
        {{QStringLiteral("courses"), example("EntryList1.xml"), folder.path()}, "EntryList"},
        {{QStringLiteral("entries"), example("IOF.xsd"), folder.path()}, "IOF XML 3.0"},
        {{QStringLiteral("courses"), folder.file(QStringLiteral("missing.xml")), folder.path()},
         "missing.xml"},
        {{QStringLiteral("courses"), QStringLiteral("--replace"),
          folder.file(QStringLiteral("two-races.xml")), folder.path()},
         "--race"},
        {{QStringLiteral("courses"), QStringLiteral("--finish-code"), QStringLiteral("0"),
          example("CourseData_Individual_Step4.xml"), folder.path()},
         "--finish-code"},
        {{QStringLiteral("lists"), example("EntryList1.xml"), folder.path()}, "usage"},
    };
    // Every case must exit with status 2, name its cause in the error text and print nothing on
    // standard output.
    for (const auto& c : cases) {
        const Finished run = import(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << run.errors.toStdString();
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
    }
    // Class.txt was written before the cases ran, and no refused import may change it.
    EXPECT_EQ(folder.read(QStringLiteral("Class.txt")), "Old,0,31,100\r\n") << "left as it was";
}

} // namespace
