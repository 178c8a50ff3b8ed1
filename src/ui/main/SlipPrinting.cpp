/*
 * Connects the slip printing service to the main window: print and reprint menu commands, a modal
 * settings dialog, and a warning bar. The bar follows the service's slip queue: each change of the
 * queue reruns showState, which shows the bar only while the queue reports a problem. The print
 * command prints the runner that the caller's callback returns, and does nothing when that is
 * null.
 */
#include "ui/main/SlipPrinting.h"

#include "model/clsRunnerData.h"
#include "ui/windows/frmPrintSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vantrell {

SlipPrinting::SlipPrinting(SlipService& service, QWidget* window)
    : QObject(window), m_service(service), m_window(window)
{
    // Connected before the bar exists, but showState only runs once the queue emits, which is
    // after the constructor has finished.
    connect(&m_service.queue(), &SlipQueue::changed, this, &SlipPrinting::showState);

    m_bar = new QWidget(window);
    m_bar->setObjectName(QStringLiteral("barPrint"));
    m_bar->setStyleSheet(
        QStringLiteral("QWidget#barPrint { background: rgb(255, 200, 0); }"
                       "QLabel { color: black; font-weight: bold; padding: 4px; }"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_lblProblem = new QLabel(m_bar);
    m_lblProblem->setObjectName(QStringLiteral("lblPrintProblem"));
    m_lblProblem->setWordWrap(true);
    // Clearing the queue goes straight to SlipQueue::clear; any change it causes reaches showState
    // through the changed signal.
    auto* clear = new QPushButton(tr("印刷待ちを消去"), m_bar);
    clear->setObjectName(QStringLiteral("cmdClearSlips"));
    connect(clear, &QPushButton::clicked, &m_service.queue(), &SlipQueue::clear);
    auto* layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addWidget(m_lblProblem, 1);
    layout->addWidget(clear);
    // Stays hidden until showState finds a problem.
    m_bar->hide();
}

SlipPrinting::~SlipPrinting() = default;

void SlipPrinting::addCommands(QMenu* printMenu, QMenu* settingsMenu, RunnerSource selected)
{
    QAction* print = printMenu->addAction(tr("スリップ印刷(&P)"));
    print->setObjectName(QStringLiteral("mnuPrintSlip"));
    // The callback is asked at click time, so the print uses whatever runner is selected then.
    connect(print, &QAction::triggered, this, [this, selected] {
        if (const auto runner = selected())
            this->print(runner);
    });
    QAction* again = printMenu->addAction(tr("再印刷(&A)"));
    again->setObjectName(QStringLiteral("mnuPrintAgain"));
    again->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(again, &QAction::triggered, &m_service, &SlipService::printAgain);
    QAction* edit = settingsMenu->addAction(tr("印刷の設定(&P)..."));
    edit->setObjectName(QStringLiteral("mnuPrintSettings"));
    connect(edit, &QAction::triggered, this, &SlipPrinting::editSettings);
}

// The service's settings change only when the dialog is accepted; cancelling leaves them as they
// were.
void SlipPrinting::editSettings()
{
    frmPrintSettings window(m_service.settings(), m_window);
    if (window.exec() == QDialog::Accepted)
        m_service.setSettings(window.settings());
}

// The text is set even when there is no problem, but the bar is only visible while the problem
// string is non-empty.
void SlipPrinting::showState()
{
    const QString problem = m_service.queue().problem();
    m_lblProblem->setText(tr("スリップを印刷できません（待ち %1 枚）: %2")
                              .arg(m_service.queue().waiting())
                              .arg(problem));
    m_bar->setVisible(!problem.isEmpty());
}

} // namespace vantrell
