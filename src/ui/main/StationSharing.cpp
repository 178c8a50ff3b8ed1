/*
 * Shows the state of the link to other stations in a status bar label and offers its settings
 * dialog. Each stateChanged signal of the link reruns showState, which refreshes the label.
 */
#include "ui/main/StationSharing.h"

#include "ui/windows/frmSharedSettings.h"

#include <QLabel>
#include <QMenu>

namespace vantrell {

StationSharing::StationSharing(StationLink& link, QWidget* window)
    : QObject(window), m_link(link), m_window(window)
{
    m_label = new QLabel(window);
    m_label->setObjectName(QStringLiteral("lblShared"));
    // Hidden until the link reports a status text.
    m_label->hide();
    connect(&m_link, &StationLink::stateChanged, this, &StationSharing::showState);
}

void StationSharing::addCommands(QMenu* settingsMenu)
{
    QAction* edit = settingsMenu->addAction(tr("複数ステーションの設定(&S)..."));
    edit->setObjectName(QStringLiteral("mnuSharedSettings"));
    connect(edit, &QAction::triggered, this, &StationSharing::editSettings);
}

// The new settings go to the link only when the dialog is accepted.
void StationSharing::editSettings()
{
    frmSharedSettings window(m_link.settings(), m_window);
    if (window.exec() == QDialog::Accepted)
        m_link.setSettings(window.settings());
}

void StationSharing::showState()
{
    const QString text = m_link.status();
    const CardExchange::State& state = m_link.exchange().state();
    // The label is styled as a warning when the exchange is offline or its identity is already in
    // use; otherwise the style sheet is cleared back to the default.
    const bool warn = state.link == CardExchange::Link::Offline || state.identityInUse;
    m_label->setText(text);
    m_label->setStyleSheet(
        warn ? QStringLiteral("QLabel { color: black; background: rgb(255, 200, 0); }")
             : QString());
    m_label->setToolTip(m_link.exchange().problem());
    // An empty status hides the label entirely.
    m_label->setVisible(!text.isEmpty());
}

} // namespace vantrell
