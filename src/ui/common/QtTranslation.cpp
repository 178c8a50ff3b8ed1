/*
 * Loads Qt's qtbase translation for the language from Qt's translations directory into a
 * translator owned by the application. On load failure it deletes the translator and returns
 * false. Otherwise it returns whether installation succeeded.
 */
#include "ui/common/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vantrell {

bool installQtTranslation(QCoreApplication& application, const QString& language)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace vantrell
