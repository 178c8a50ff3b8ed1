// vantrell-results-slips: the split slips of vantrell-results as a PDF file.
// vantrell-results hands --format slips over to it with all its arguments.
#include "ResultsTool.h"
#include "SlipsOutput.h"
#include "storage/InterfaceLanguage.h"
#include "storage/Settings.h"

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
    const QString language = parser.value(QStringLiteral("lang"));
    if (!language.isEmpty() && language != Japanese && language != English)
        return fail(QStringLiteral("--lang takes ja or en, not %1").arg(language));
    // As the window chooses: the option, the window's setting, the system's.
    if (!installInterfaceLanguage(app,
                                  chooseInterfaceLanguage(QCoreApplication::arguments(),
                                                          ReadSetting(LanguageSetting, QString()))))
        return fail(QStringLiteral("the translation for the language is missing"));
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
