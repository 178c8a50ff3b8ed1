/*
 * Shared command-line plumbing for vantrell-results and its slip writer. addOptions declares every
 * option, parseArguments checks them, and loadFolder fills a ProgramState from the data folder.
 * Every message goes out through printLine as a UTF-8 line, and fail adds the tool's prefix and
 * returns Failure. Callers run addOptions before parseArguments, and use loadFolder only after
 * parseArguments has accepted exactly one existing folder.
 */
#include "ResultsTool.h"

#include "SlipsOutput.h"
#include "storage/FolderLoader.h"
#include "storage/PathRoutines.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vantrell::resultstool {

void printLine(std::FILE* stream, const QString& text)
{
    // Appending the newline to the encoded bytes writes the text and its line break in one fwrite,
    // with no locale conversion.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString& message)
{
    printLine(stderr, QStringLiteral("vantrell-results: %1").arg(message));
    return Failure;
}

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Prints every class's ranking in a Vantrell data folder: classes in "
                       "Class.txt order, runners in ranking order. Each row holds the class, the "
                       "place, the name, the result and the club, as the result view shows them. "
                       "Or writes the split slips of the runners to a PDF file. Name databases "
                       "are looked for in the data folder, then beside this program. Nothing "
                       "in the folder is written. Load warnings go to stderr."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("format"),
         QStringLiteral("text (tab-separated, the default), csv (with a header), iof "
                        "(IOF XML 3.0 result list with split times), html (a "
                        "results page), slips (split slips as PDF, with --output) or out (the "
                        "runners still out: card, name, club, class)."),
         QStringLiteral("format"), QStringLiteral("text")});
    addSlipOptions(parser);
    parser.addPositionalArgument(QStringLiteral("DATAFOLDER"), QStringLiteral("The data folder."));
}

bool parseArguments(QCommandLineParser& parser)
{
    // parse rather than process, so a bad option is reported through fail with the tool's prefix
    // and the caller chooses the exit code.
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(parser.errorText());
        return false;
    }
    // showHelp prints the help and ends the process with exit code 0.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    const QString format = parser.value(QStringLiteral("format"));
    QString problem;
    // The checks run in order and only the first problem is reported: "--format slips" without
    // --output names the missing output even when no folder was given.
    if (format != u"text" && format != u"csv" && format != u"iof" && format != u"html" &&
        format != u"slips" && format != u"out")
        problem =
            QStringLiteral("unknown format '%1' (text, csv, iof, html, slips or out)").arg(format);
    else if (format == u"slips" && !parser.isSet(QStringLiteral("output")))
        problem = QStringLiteral("slips go to a PDF file: give --output FILE.pdf");
    else if (parser.positionalArguments().size() != 1)
        problem = QStringLiteral("give exactly one data folder");
    else if (const QString folder = parser.positionalArguments().constFirst();
             !QFileInfo(folder).isDir())
        problem = QStringLiteral("%1: no such folder").arg(folder);
    if (!problem.isEmpty()) {
        fail(problem);
        return false;
    }
    return true;
}

bool loadFolder(ProgramState& state, const QString& folder)
{
    const LoadReport report =
        loadDataFolder(state, AddPathSep(folder), QCoreApplication::applicationDirPath());
    for (const auto& warning : report.warnings)
        printLine(stderr, QStringLiteral("vantrell-results: warning: %1").arg(warning.text()));
    for (const auto& error : report.errors)
        printLine(stderr, QStringLiteral("vantrell-results: %1").arg(error.text()));
    // Warnings alone never fail the load; any error does, but only after every message has been
    // printed.
    return report.errors.isEmpty();
}

} // namespace vantrell::resultstool
