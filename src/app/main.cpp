// Vantrell: the finish-line program of an orienteering event with EMIT cards.
#include "live/LiveSettings.h"
#include "model/ProgramState.h"
#include "storage/Registry.h"
#include "storage/Settings.h"
#include "ui/common/InterfaceLanguage.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

// "vantrell.start.debug=true" in QT_LOGGING_RULES tells when the event is
// on screen, for timing a start (bench/measure-start).
Q_LOGGING_CATEGORY(lcStart, "vantrell.start", QtWarningMsg)

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf16(vantrell::SettingsOrganization));
    QApplication::setApplicationName(QString::fromUtf16(vantrell::SettingsApplication));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantrell")));
    const QString language = vantrell::chooseInterfaceLanguage(
        QApplication::arguments(), vantrell::ReadSetting(vantrell::LanguageSetting, {}));
    vantrell::installInterfaceLanguage(app, language);

    QString error;
    const auto servePort = vantrell::serveArgument(QApplication::arguments(), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vantrell: %s\n", qUtf8Printable(error));
        return 2;
    }

    vantrell::ProgramState state;
    vantrell::MainWindowServices services;
    services.language = language;
    services.servePort = servePort;
    vantrell::frmMain window(state, std::move(services));
    window.show();
    // Drawn before the folder loads, which may open the folder dialog.
    QApplication::processEvents();
    window.SelectFolder(vantrell::ReadSetting(vantrell::LatestDataFolderSetting, QString()));
    QApplication::processEvents();
    qCDebug(lcStart, "event shown %lld ms after main", qint64(started.elapsed()));
    return QApplication::exec();
}
