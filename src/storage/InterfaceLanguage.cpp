/*
 * Picks the interface language from the command line, the stored setting or the system locale, and
 * installs the matching translators. The program's own translation is looked for beside the
 * installation first, then in the built-in resources. Qt's own translation is installed for any
 * language but English, and the default locale is set to match.
 */
#include "storage/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantrell {

namespace {

bool install(QCoreApplication& application, const QString& name, const QString& folder)
{
    // Parented to the application so that an installed translator lives as long as it does; one
    // that fails to load or install is deleted here.
    auto* translator = new QTranslator(&application);
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool known(const QString& language)
{
    return language == Japanese || language == English;
}

} // namespace

QString chooseInterfaceLanguage(const QStringList& arguments, const QString& setting,
                                const QLocale& system)
{
    // An unknown value is passed over and the scan goes on, so a later valid "--lang" still
    // counts; "--lang=en" gives "en", the text after the seven characters of "--lang=".
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--lang" && i + 1 < arguments.size() && known(arguments[i + 1]))
            return arguments[i + 1];
        if (argument.startsWith(u"--lang=") && known(argument.sliced(7)))
            return argument.sliced(7);
    }
    if (known(setting))
        return setting;
    return system.language() == QLocale::Japanese ? Japanese : English;
}

bool installInterfaceLanguage(QCoreApplication& application, const QString& language)
{
    // Qt's dialogs name months and file types in the default locale's
    // language: it follows the choice where the system's locale differs (C).
    const QLocale::Language wanted = language == Japanese ? QLocale::Japanese : QLocale::English;
    if (QLocale().language() != wanted)
        QLocale::setDefault(
            QLocale(wanted, language == Japanese ? QLocale::Japan : QLocale::AnyTerritory));
    bool complete = true;
    // An installed translation may be newer than the one built in.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vantrell/translations");
    const QString name = QStringLiteral("vantrell_") + language;
    if (language != Japanese)
        complete = install(application, name, installed) ||
                   install(application, name, QStringLiteral(":/i18n"));
    // Qt's English needs no translation.
    if (language != English)
        complete = install(application, QStringLiteral("qtbase_") + language,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                   complete;
    return complete;
}

} // namespace vantrell
