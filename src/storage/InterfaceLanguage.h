#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace vantrell {

// The interface is Japanese, its source language, or English.
inline const QString Japanese = QStringLiteral("ja");
inline const QString English = QStringLiteral("en");

// The language to start in: "--lang ja|en" on the command line, else the
// stored setting, else the system's: Japanese for ja, English for the rest.
QString chooseInterfaceLanguage(const QStringList& arguments, const QString& setting,
                                const QLocale& system = QLocale::system());

// Installs the program's translation for the language (none for Japanese)
// and Qt's own (file dialogs, message box buttons). False when a translation
// the language needs is missing.
bool installInterfaceLanguage(QCoreApplication& application, const QString& language);

} // namespace vantrell
