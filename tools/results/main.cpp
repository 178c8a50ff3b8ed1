// vantrell-results: prints the rankings of a data folder, loaded exactly as
// Vantrell loads it, for staff who print or publish results from a script.
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "model/clsItem.h"
#include "model/clsResultSet.h"
#include "model/ParallelWork.h"
#include "model/StillOut.h"
#include "ResultsTool.h"
#include "storage/ProgramVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace vantrell;
using namespace vantrell::resultstool;

namespace {

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(QString field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    return u'"' + field.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Slips need Qt's GUI libraries, which take longer to load than the
// rankings take to print: a program of their own beside this one writes
// them, given the same arguments.
int handOverToSlipWriter(char* argv[])
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/vantrell-results-slips"));
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(program.constData(), argv);
    return fail(QStringLiteral("cannot start %1: %2")
                    .arg(QFile::decodeName(program), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrell-results"));
    QCommandLineParser parser;
    addOptions(parser);
    if (!parseArguments(parser))
        return Failure;
    const QString format = parser.value(QStringLiteral("format"));
    if (format == u"slips")
        return handOverToSlipWriter(argv);

    // Never freed: at exit the system takes the event back at once, where
    // freeing its hundred thousand records one by one takes longer than
    // printing them.
    static ProgramState& state = *new ProgramState;
    if (!loadFolder(state, parser.positionalArguments().constFirst()))
        return Failure;

    if (format == u"iof" || format == u"html") {
        // The same writers as the lap export's built-in component.
        BuiltInLapComponent component;
        fillLapComponent(component, state, programCaption(), currentDateTime());
        const QByteArray bytes = component.render(
            format == u"iof" ? BuiltInLapComponent::IofResultList : BuiltInLapComponent::HtmlPage);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the results"));
    }

    if (format == u"out") {
        // The runners still out, as the window lists them.
        QString text;
        for (const auto& entry : stillOutEntries(state)) {
            text += QString::number(entry->TagNo) + u'\t' + entry->RunnerName + u'\t' +
                    entry->ClubName + u'\t' + entry->ClassName + u'\n';
        }
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout)
                   ? 0
                   : fail(QStringLiteral("cannot write the list"));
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
