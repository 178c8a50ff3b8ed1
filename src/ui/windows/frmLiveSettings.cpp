/*
 * Edits a LiveSettings value. The constructor copies each field into a checkbox, spin box or line
 * edit. settings() reads the widgets back over a copy of the stored struct, so fields this window
 * does not show pass through unchanged. accept() checks the address and the folder, keeps the
 * result in m_settings, saves it and closes. chooseFolder fills the folder field from a directory
 * chooser.
 */
#include "ui/windows/frmLiveSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace vantrell {

frmLiveSettings::frmLiveSettings(const LiveSettings& settings, const QString& dataFolder,
                                 QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dataFolder(dataFolder)
{
    setWindowTitle(tr("ライブ結果の設定"));
    m_chkServe = new QCheckBox(tr("会場のネットワークに成績を公開する"), this);
    m_chkServe->setObjectName(QStringLiteral("chkServe"));
    m_chkServe->setChecked(settings.serve);
    m_spnPort = new QSpinBox(this);
    m_spnPort->setObjectName(QStringLiteral("spnPort"));
    // QSpinBox clamps a stored port outside 1..65535 to the nearest end, so settings() never
    // returns port 0.
    m_spnPort->setRange(1, 65535);
    m_spnPort->setValue(settings.port);
    m_txtAddress = new QLineEdit(settings.address, this);
    m_txtAddress->setObjectName(QStringLiteral("txtAddress"));
    // Left empty, the address passes accept() unchecked.
    m_txtAddress->setPlaceholderText(tr("（すべてのネットワーク）"));

    m_txtPublishFolder = new QLineEdit(settings.publishFolder, this);
    m_txtPublishFolder->setObjectName(QStringLiteral("txtPublishFolder"));
    auto* browse = new QPushButton(tr("参照..."), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    connect(browse, &QPushButton::clicked, this, &frmLiveSettings::chooseFolder);
    auto* folder = new QHBoxLayout;
    folder->addWidget(m_txtPublishFolder, 1);
    folder->addWidget(browse);
    m_spnPublishSeconds = new QSpinBox(this);
    m_spnPublishSeconds->setObjectName(QStringLiteral("spnPublishSeconds"));
    // Zero shows the special text instead of a number, and accept() asks for a folder only when
    // the interval is above zero.
    m_spnPublishSeconds->setRange(0, 3600);
    m_spnPublishSeconds->setSuffix(tr(" 秒ごと"));
    m_spnPublishSeconds->setSpecialValueText(tr("書き出さない"));
    m_spnPublishSeconds->setValue(settings.publishSeconds);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmLiveSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmLiveSettings::reject);

    auto* form = new QFormLayout(this);
    form->addRow(m_chkServe);
    form->addRow(tr("ポート"), m_spnPort);
    form->addRow(tr("アドレス"), m_txtAddress);
    form->addRow(tr("結果ファイルの書き出し先"), folder);
    form->addRow(tr("書き出し間隔"), m_spnPublishSeconds);
    form->addRow(buttons);
}

LiveSettings frmLiveSettings::settings() const
{
    // Starting from m_settings keeps any LiveSettings field that has no widget here.
    LiveSettings settings = m_settings;
    settings.serve = m_chkServe->isChecked();
    settings.port = m_spnPort->value();
    // Trimming makes an address of spaces count as empty, so it skips the IP check in accept().
    settings.address = m_txtAddress->text().trimmed();
    settings.publishFolder = m_txtPublishFolder->text().trimmed();
    settings.publishSeconds = m_spnPublishSeconds->value();
    return settings;
}

void frmLiveSettings::chooseFolder()
{
    const QString chosen = m_txtPublishFolder->text().trimmed();
    // The chooser opens at the typed folder, or at the data folder while the field is blank.
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("結果ファイルの書き出し先"), chosen.isEmpty() ? m_dataFolder : chosen);
    // A cancelled chooser returns an empty string, which leaves the typed folder as it was.
    if (!folder.isEmpty())
        m_txtPublishFolder->setText(folder);
}

void frmLiveSettings::accept()
{
    const LiveSettings chosen = settings();
    if (!chosen.address.isEmpty() && QHostAddress(chosen.address).isNull()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("アドレス %1 は IP アドレスではありません").arg(chosen.address));
        // Returning without QDialog::accept() keeps the window open for a correction.
        return;
    }
    if (chosen.publishSeconds > 0 && chosen.publishFolder.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), tr("書き出し先のフォルダを指定してください"));
        return;
    }
    m_settings = chosen;
    // Kept for this run even when the store cannot take them.
    if (!m_settings.save())
        QMessageBox::warning(this, windowTitle(), tr("設定を保存できません"));
    // The dialog closes even after a failed save.
    QDialog::accept();
}

} // namespace vantrell
