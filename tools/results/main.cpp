// vantrell-results: prints the rankings of a data folder, loaded exactly as
// Vantrell loads it, for staff who print or publish results from a script.
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "model/clsResultSet.h"
#include "model/ParallelWork.h"
#include "SlipsOutput.h"
#include "storage/FolderLoader.h"
#include "storage/PathRoutines.h"
#include "storage/ProgramVersion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace vantrell;

namespace {

constexpr int Failure = 2;

void printLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString& message)
{
    printLine(stderr, QStringLiteral("vantrell-results: %1").arg(message));
    return Failure;
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(QString field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    return u'"' + field.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

int main(int argc, char* argv[])
{
    // Slips need fonts, hence a GUI application, but never a screen; the
    // rankings start faster without either.
    const bool slips = std::any_of(argv, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "slips") == 0 || std::strcmp(argument, "--format=slips") == 0;
    });
    if (slips && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto app = slips ? std::make_unique<QGuiApplication>(argc, argv)
                           : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrell-results"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints every class's ranking in a Vantrell data folder: classes in "
                       "Class.txt order, runners in ranking order. Each row holds the class, the "
                       "place, the name, the result and the club, as the result view shows them. "
                       "Or writes the split slips of the runners to a PDF file. Name databases "
                       "are looked for in the data folder, then beside this program. Nothing "
                       "in the folder is written. Load warnings go to stderr."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("format"),
                      QStringLiteral("text (tab-separated, the default), csv (with a header), iof "
                                     "(IOF XML 3.0 result list with split times), html (a "
                                     "results page) or slips (split slips as PDF, with --output)."),
                      QStringLiteral("format"), QStringLiteral("text")});
    addSlipOptions(parser);
    parser.addPositionalArgument(QStringLiteral("DATAFOLDER"), QStringLiteral("The data folder."));

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    const QString format = parser.value(QStringLiteral("format"));
    if (format != u"text" && format != u"csv" && format != u"iof" && format != u"html" &&
        format != u"slips")
        return fail(
            QStringLiteral("unknown format '%1' (text, csv, iof, html or slips)").arg(format));
    if (format == u"slips" && !parser.isSet(QStringLiteral("output")))
        return fail(QStringLiteral("slips go to a PDF file: give --output FILE.pdf"));
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("give exactly one data folder"));
    const QString folder = parser.positionalArguments().constFirst();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(folder));

    // Never freed: at exit the system takes the event back at once, where
    // freeing its hundred thousand records one by one takes longer than
    // printing them.
    static ProgramState& state = *new ProgramState;
    const LoadReport report =
        loadDataFolder(state, AddPathSep(folder), QCoreApplication::applicationDirPath());
    for (const auto& warning : report.warnings)
        printLine(stderr, QStringLiteral("vantrell-results: warning: %1").arg(warning.text()));
    if (!report.errors.isEmpty()) {
        for (const auto& error : report.errors)
            printLine(stderr, QStringLiteral("vantrell-results: %1").arg(error.text()));
        return Failure;
    }

    if (format == u"slips") {
        QString error;
        if (!writeSlips(state, parser, &error))
            return fail(error);
        return 0;
    }

    if (format == u"iof" || format == u"html") {
        // The same writers as the lap export's built-in component.
        BuiltInLapComponent component;
        fillLapComponent(component, state, programCaption(), currentDateTime());
        const QByteArray bytes = component.render(
            format == u"iof" ? BuiltInLapComponent::IofResultList : BuiltInLapComponent::HtmlPage);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the results"));
    }

    const bool csv = format == u"csv";
    if (csv)
        std::fputs("Class,Rank,Name,Result,Club\n", stdout);
    // Each class's rows are made on their own, on every core, and written
    // in class order.
    const auto classes = state.Classes.items();
    std::vector<QByteArray> rows(classes.size());
    runInParallel(
        qsizetype(classes.size()),
        [csv, &classes, &rows](qsizetype c) {
            const auto& classData = classes[size_t(c)];
            const auto& set = classData->ResultSet();
            QString text;
            for (qsizetype i = 1; i <= set->Count(); ++i) {
                const auto& runner = set->Item(i);
                const QString row[] = {classData->ClassName, runner->Rank(), runner->RunnerName(),
                                       runner->Result(), runner->ClubName()};
                for (const QString& field : row) {
                    if (&field != row)
                        text += csv ? u',' : u'\t';
                    text += csv ? csvField(field) : field;
                }
                text += u'\n';
            }
            rows[size_t(c)] = text.toUtf8();
        },
        1);
    for (const QByteArray& bytes : rows)
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout)
               ? 0
               : fail(QStringLiteral("cannot write the results"));
}
