#pragma once

#include <QString>

class QCoreApplication;

namespace vantrell {

// Installs Qt's own translation (file dialogs, message box buttons) for the
// interface language; false when it is not installed on this system.
bool installQtTranslation(QCoreApplication& application, const QString& language);

} // namespace vantrell
