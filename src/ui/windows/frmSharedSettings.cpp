/*
 * Edits SharedSettings for the shared event server. The constructor fills one widget per field.
 * settings() reads them back over a copy of m_settings, so fields without a widget are kept. The
 * test button sends the fields as currently typed to testSharedConnection, without saving them.
 * accept() requires a host and an event name when sharing is on, then stores and saves the
 * settings.
 */
#include "ui/windows/frmSharedSettings.h"

#include "share/CardExchange.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace vantrell {

frmSharedSettings::frmSharedSettings(const SharedSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("複数ステーションの設定"));
    m_chkShare = new QCheckBox(tr("他のステーションとカードを共有する"), this);
    m_chkShare->setObjectName(QStringLiteral("chkShare"));
    m_chkShare->setChecked(settings.share);
    // Every text field is built the same way: a line edit parented to the dialog, with the given
    // object name.
    const auto field = [this](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_txtHost = field("txtHost", settings.host);
    m_txtHost->setPlaceholderText(QStringLiteral("192.168.1.10"));
    m_spnPort = new QSpinBox(this);
    m_spnPort->setObjectName(QStringLiteral("spnPort"));
    m_spnPort->setRange(1, 65535);
    m_spnPort->setValue(settings.port);
    m_txtDatabase = field("txtDatabase", settings.database);
    m_txtUser = field("txtUser", settings.user);
    m_txtUser->setPlaceholderText(tr("（ログイン名）"));
    m_txtEvent = field("txtEvent", settings.eventName);
    m_txtStation = field("txtStation", settings.stationName);
    // The placeholder is the station() of a default SharedSettings, which shows the name in use
    // while the field is left empty.
    m_txtStation->setPlaceholderText(SharedSettings{}.station());

    m_cmdTest = new QPushButton(tr("接続テスト"), this);
    m_cmdTest->setObjectName(QStringLiteral("cmdTest"));
    connect(m_cmdTest, &QPushButton::clicked, this, &frmSharedSettings::testConnection);
    m_lblTest = new QLabel(this);
    m_lblTest->setObjectName(QStringLiteral("lblTest"));
    m_lblTest->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmSharedSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmSharedSettings::reject);

    auto* form = new QFormLayout(this);
    form->addRow(m_chkShare);
    form->addRow(tr("サーバー"), m_txtHost);
    form->addRow(tr("ポート"), m_spnPort);
    form->addRow(tr("データベース"), m_txtDatabase);
    form->addRow(tr("ユーザー"), m_txtUser);
    form->addRow(tr("大会名"), m_txtEvent);
    form->addRow(tr("このステーションの名前"), m_txtStation);
    form->addRow(m_cmdTest, m_lblTest);
    // No password field exists, so the password is never part of the stored settings.
    form->addRow(new QLabel(tr("パスワードは ~/.pgpass か環境変数 PGPASSWORD に置きます。"), this));
    form->addRow(buttons);
}

SharedSettings frmSharedSettings::settings() const
{
    SharedSettings settings = m_settings;
    settings.share = m_chkShare->isChecked();
    settings.host = m_txtHost->text().trimmed();
    settings.port = m_spnPort->value();
    settings.database = m_txtDatabase->text().trimmed();
    settings.user = m_txtUser->text().trimmed();
    settings.eventName = m_txtEvent->text().trimmed();
    settings.stationName = m_txtStation->text().trimmed();
    return settings;
}

void frmSharedSettings::testConnection()
{
    // The button stays disabled until the callback reports back, so only one test runs at a time.
    m_cmdTest->setEnabled(false);
    m_lblTest->setText(tr("接続しています..."));
    // An empty problem string in the callback means the connection worked; otherwise the label
    // shows the problem text.
    testSharedConnection(settings(), this, [this](const QString& problem) {
        m_cmdTest->setEnabled(true);
        m_lblTest->setText(problem.isEmpty() ? tr("接続できました")
                                             : tr("接続できません: %1").arg(problem));
    });
}

void frmSharedSettings::accept()
{
    const SharedSettings chosen = settings();
    // With sharing off, an empty host or event name is accepted and stored as is.
    if (chosen.share && (chosen.host.isEmpty() || chosen.eventName.isEmpty())) {
        QMessageBox::warning(this, windowTitle(), tr("サーバーと大会名を入力してください"));
        return;
    }
    m_settings = chosen;
    // Kept for this run even when the store cannot take them.
    if (!m_settings.save())
        QMessageBox::warning(this, windowTitle(), tr("設定を保存できません"));
    // The dialog closes even when the save failed.
    QDialog::accept();
}

} // namespace vantrell
