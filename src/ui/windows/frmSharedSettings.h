#pragma once

#include "share/SharedSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vantrell {

// The event's shared server (PostgreSQL): host, port, database, user, the
// event and this station's name, and a connection test. OK stores them under
// [Shared]; the password stays in ~/.pgpass or PGPASSWORD.
class frmSharedSettings : public QDialog
{
    Q_OBJECT

public:
    frmSharedSettings(const SharedSettings& settings, QWidget* parent = nullptr);

    // What the window shows; after OK, what was stored.
    SharedSettings settings() const;

    void accept() override;

private:
    void testConnection();

    SharedSettings m_settings;
    QCheckBox* m_chkShare = nullptr;
    QLineEdit* m_txtHost = nullptr;
    QSpinBox* m_spnPort = nullptr;
    QLineEdit* m_txtDatabase = nullptr;
    QLineEdit* m_txtUser = nullptr;
    QLineEdit* m_txtEvent = nullptr;
    QLineEdit* m_txtStation = nullptr;
    QPushButton* m_cmdTest = nullptr;
    QLabel* m_lblTest = nullptr;
};

} // namespace vantrell
