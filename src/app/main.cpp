// Vantrell: the finish-line program of an orienteering event with EMIT cards.
#include "desk/HeadlessStation.h"
#include "desk/StopSignals.h"
#include "live/LiveSettings.h"
#include "model/ProgramState.h"
#include "storage/Registry.h"
#include "storage/Settings.h"
#include "storage/InterfaceLanguage.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>
#include <cstring>

// "vantrell.start.debug=true" in QT_LOGGING_RULES tells when the event is
// on screen, for timing a start (bench/measure-start).
Q_LOGGING_CATEGORY(lcStart, "vantrell.start", QtWarningMsg)

namespace {

const char* const HeadlessOption = "--headless";

void nameApplication(QCoreApplication& app, const QString& language)
{
    QCoreApplication::setOrganizationName(QString::fromUtf16(vantrell::SettingsOrganization));
    QCoreApplication::setApplicationName(QString::fromUtf16(vantrell::SettingsApplication));
    vantrell::installInterfaceLanguage(app, language);
}

// The value of "--name VALUE" or "--name=VALUE"; empty without one.
QString argumentValue(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(name + u'='))
            return arguments[i].mid(name.size() + 1);
    }
    return {};
}

void sayToStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

// A station without a screen: no display server, no window, ever. Drawing
// slips for receipt printers still needs fonts, hence a GUI application on
// the platform that draws into memory only.
int runHeadless(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    nameApplication(app, vantrell::chooseInterfaceLanguage(
                             arguments, vantrell::ReadSetting(vantrell::LanguageSetting, {})));

    QString error;
    vantrell::StationServices services;
    services.servePort = vantrell::serveArgument(arguments, &error);
    if (!error.isEmpty()) {
        sayToStandardError(QStringLiteral("vantrell: ") + error);
        return 2;
    }
    QString folder = argumentValue(arguments, QStringLiteral("--folder"));
    if (folder.isEmpty())
        folder = vantrell::ReadSetting(vantrell::LatestDataFolderSetting, QString());

    vantrell::ProgramState state;
    vantrell::HeadlessStation station(state, std::move(services), sayToStandardError);
    if (!station.start(folder, QCoreApplication::applicationDirPath()))
        return 2;
    vantrell::StopSignals stop;
    bool saved = true;
    QObject::connect(&stop, &vantrell::StopSignals::stopRequested, &app, [&](int signal) {
        sayToStandardError(
            QStringLiteral("vantrell: %1").arg(QString::fromLocal8Bit(strsignal(signal))));
        saved = station.finish();
        QCoreApplication::quit();
    });
    QGuiApplication::exec();
    return saved ? 0 : 1;
}

int runWindow(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantrell")));
    const QString language = vantrell::chooseInterfaceLanguage(
        QApplication::arguments(), vantrell::ReadSetting(vantrell::LanguageSetting, {}));
    nameApplication(app, language);

    QString error;
    const auto servePort = vantrell::serveArgument(QApplication::arguments(), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vantrell: %s\n", qUtf8Printable(error));
        return 2;
    }

    vantrell::ProgramState state;
    vantrell::MainWindowServices services;
    services.language = language;
    services.station.servePort = servePort;
    vantrell::frmMain window(state, std::move(services));
    window.show();
    // Drawn before the folder loads, which may open the folder dialog.
    QApplication::processEvents();
    window.SelectFolder(vantrell::ReadSetting(vantrell::LatestDataFolderSetting, QString()));
    QApplication::processEvents();
    qCDebug(lcStart, "event shown %lld ms after main", qint64(started.elapsed()));
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // The results server's thread watches a socket per phone. GLib's event
    // loop keeps socket watches in lists that each write walks; Qt's own
    // does not, and a crowd of 2,000 got its pages three times faster.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], HeadlessOption) == 0)
            return runHeadless(argc, argv);
    }
    return runWindow(argc, argv);
}
