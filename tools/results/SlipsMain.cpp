// vantrell-results-slips: the split slips of vantrell-results as a PDF file.
// vantrell-results hands --format slips over to it with all its arguments.
#include "ResultsTool.h"
#include "SlipsOutput.h"

#include <QGuiApplication>

using namespace vantrell;
using namespace vantrell::resultstool;

int main(int argc, char* argv[])
{
    // Fonts, hence a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrell-results"));
    QCommandLineParser parser;
    addOptions(parser);
    if (!parseArguments(parser))
        return Failure;
    if (parser.value(QStringLiteral("format")) != u"slips")
        return fail(QStringLiteral("this program writes slips only: give --format slips"));

    ProgramState state;
    if (!loadFolder(state, parser.positionalArguments().constFirst()))
        return Failure;
    QString error;
    if (!writeSlips(state, parser, &error))
        return fail(error);
    return 0;
}
