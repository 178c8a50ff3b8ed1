#pragma once

#include "live/LiveSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vantrell {

// The results server (on or off, port, address) and the timed publishing of
// result files (folder, interval). OK stores the settings under [Live].
class frmLiveSettings : public QDialog
{
    Q_OBJECT

public:
    // `dataFolder`: where the folder chooser starts while no folder is set.
    frmLiveSettings(const LiveSettings& settings, const QString& dataFolder = {},
                    QWidget* parent = nullptr);

    // What the window shows; after OK, what was stored.
    LiveSettings settings() const;

    void accept() override;

private:
    void chooseFolder();

    LiveSettings m_settings;
    QString m_dataFolder;
    QCheckBox* m_chkServe = nullptr;
    QSpinBox* m_spnPort = nullptr;
    QLineEdit* m_txtAddress = nullptr;
    QLineEdit* m_txtPublishFolder = nullptr;
    QSpinBox* m_spnPublishSeconds = nullptr;
};

} // namespace vantrell
