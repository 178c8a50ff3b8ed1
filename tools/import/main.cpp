// vantrell-import: prepares an event's data folder from the files of a
// course-setting program (IOF XML 3.0 CourseData) and of an entry system
// (EntryList, CompetitorList or StartList).
//   vantrell-import courses [--finish-code N] [--race N] [--merge-twins] [--replace] FILE FOLDER
//   vantrell-import entries [--database N] [--replace] FILE FOLDER
// Exit 0 with the report on standard output; 2 with a message on standard
// error when the file cannot be read or would replace a file.
#include "storage/ClassFile.h"
#include "storage/CourseImport.h"
#include "storage/EntryImport.h"
#include "storage/FolderLoader.h"
#include "storage/PathRoutines.h"
#include "storage/TextFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace vantrell;

namespace {

// The single code for every error; success returns 0.
constexpr int Failure = 2;

void printLine(std::FILE* stream, const QString& text)
{
    // Appends the newline and writes in one call, in the local 8-bit encoding.
    std::fputs(qPrintable(text + u'\n'), stream);
}

int fail(const QString& message)
{
    printLine(stderr, QStringLiteral("vantrell-import: ") + message);
    return Failure;
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> numberOption(const QCommandLineParser& parser, const QString& name, int low,
                                int high, int fallback)
{
    // An absent option gives fallback even when that lies outside low to high. --race relies on
    // this, using 0 for "not given" while its range starts at 1.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt rejects fractions and text, so --race 1.5 fails like --race 0.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Reads the CourseData, chooses one race, refuses to replace the class file without --replace,
// writes it, then reports each class on standard output.
int importCourseFile(const QCommandLineParser& parser, const QByteArray& bytes,
                     const QString& folder)
{
    const auto finishCode = numberOption(parser, QStringLiteral("finish-code"), 1, 255, 100);
    if (!finishCode)
        return fail(QStringLiteral("--finish-code wants a code from 1 to 255"));
    QString error;
    const auto data = readIofCourseData(bytes, &error);
    if (!data)
        return fail(error);
    if (data->races.empty())
        return fail(QStringLiteral("the file holds no race (RaceCourseData)"));
    // The upper bound is the race count, so --race 3 in a file of two races fails.
    const auto race = numberOption(parser, QStringLiteral("race"), 1, int(data->races.size()), 0);
    // Without --race, a file of several races fails with a numbered list of them. A file of one
    // race needs no choice.
    if (!race || (*race == 0 && data->races.size() > 1)) {
        QStringList races;
        for (size_t i = 0; i < data->races.size(); ++i)
            races.append(QStringLiteral("  %1: %2 (%3 courses)")
                             .arg(i + 1)
                             .arg(data->races[i].name)
                             .arg(data->races[i].courses.size()));
        return fail(QStringLiteral("choose one of the races with --race N:\n") + races.join(u'\n'));
    }
    // No --race gives 0, and max(1, 0) − 1 = 0 picks the only race. --race 2 gives index 1.
    const IofRace& chosen = data->races[size_t(std::max(1, *race) - 1)];

    // folder already ends with a separator, added in main, so plain concatenation forms the path.
    const QString path = folder + ClassFileName;
    // The check comes before any conversion, so a refusal writes nothing.
    if (QFileInfo::exists(path) && !parser.isSet(QStringLiteral("replace")))
        return fail(QStringLiteral("%1 exists; --replace replaces it").arg(path));

    CourseImport import = importCourses(chosen);
    if (parser.isSet(QStringLiteral("merge-twins")))
        mergeTwins(import);
    const QString text = classFileText(import, *finishCode);
    if (!writeClassFile(folder, encodeAnsi(text), {}, &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));

    // Assigned classes, when there are any, follow the course in parentheses.
    for (const ImportedClass& imported : import.classes) {
        QString line = QStringLiteral("%1: course %2").arg(imported.name, imported.course);
        if (!imported.assignedClasses.isEmpty())
            line += QStringLiteral(" (classes %1)").arg(imported.assignedClasses.join(u", "));
        printLine(stdout, line);
    }
    for (const QString& note : import.notes)
        printLine(stdout, QStringLiteral("note: ") + note);
    printLine(stdout,
              QStringLiteral("%1: %2 classes written").arg(path).arg(import.classes.size()));
    return 0;
}

int importEntryFile(const QCommandLineParser& parser, const QByteArray& bytes,
                    const QString& folder)
{
    // 0 (the default) names Database.csv, and 1 to 9 name DatabaseN.csv.
    const auto database = numberOption(parser, QStringLiteral("database"), 0, 9, 0);
    if (!database)
        return fail(QStringLiteral("--database wants a number from 0 to 9"));
    QString error;
    const auto entries = readIofEntries(bytes, &error);
    if (!entries)
        return fail(error);
    // folder ends with a separator, so the database name is simply appended.
    const QString path = folder + databaseFileName(*database);
    if (QFileInfo::exists(path) && !parser.isSet(QStringLiteral("replace")))
        return fail(QStringLiteral("%1 exists; --replace replaces it").arg(path));
    const EntryImport import = importEntries(*entries);
    if (!writeEntryDatabase(path, import.text, &error))
        return fail(error);
    for (const QString& note : import.notes)
        printLine(stdout, QStringLiteral("note: ") + note);
    // Reports the entries written against all entries read. The notes above are printed first.
    printLine(stdout, QStringLiteral("%1: %2 of %3 entries written")
                          .arg(path)
                          .arg(import.written)
                          .arg(entries->size()));
    return 0;
}

} // namespace

// Checks the arguments, reads the whole input file, checks the folder, then hands both to the
// importer for the chosen kind.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrell-import"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares a data folder: courses → Class.txt, entries → DatabaseN.csv."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("courses or entries"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("an IOF XML 3.0 file"));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the data folder"));
    parser.addOptions({
        {QStringLiteral("finish-code"), QStringLiteral("The finish unit's code (default 100)."),
         QStringLiteral("N")},
        {QStringLiteral("race"), QStringLiteral("The race of a file of several, from 1."),
         QStringLiteral("N")},
        {QStringLiteral("merge-twins"),
         QStringLiteral("Courses with the same controls become one class \"A / B\".")},
        {QStringLiteral("database"),
         QStringLiteral("Database.csv for 0 (the default), DatabaseN.csv for 1 to 9."),
         QStringLiteral("N")},
        {QStringLiteral("replace"), QStringLiteral("Replace the file that is there.")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // The help text is printed and the program returns 0 rather than calling showHelp.
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(stdout, parser.helpText());
        return 0;
    }
    const QStringList arguments = parser.positionalArguments();
    // Exactly three positionals, the first being courses or entries; anything else prints the
    // usage.
    if (arguments.size() != 3 || (arguments[0] != u"courses" && arguments[0] != u"entries"))
        return fail(QStringLiteral("usage: vantrell-import courses|entries [options] FILE FOLDER"));
    // The input file is read before the folder is checked, so a file error is reported first.
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(arguments[1], file.errorString()));
    const QByteArray bytes = file.readAll();
    if (!QFileInfo(arguments[2]).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(arguments[2]));
    // An absolute path with a trailing separator, to which both importers append file names.
    const QString folder = AddPathSep(QDir(arguments[2]).absolutePath());
    return arguments[0] == u"courses" ? importCourseFile(parser, bytes, folder)
                                      : importEntryFile(parser, bytes, folder);
}
