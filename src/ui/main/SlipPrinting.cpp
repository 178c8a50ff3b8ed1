#include "ui/main/SlipPrinting.h"

#include "model/clsRunnerData.h"
#include "ui/windows/frmPrintSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vantrell {

SlipPrinting::SlipPrinting(const ProgramState& state, SlipQueue::PrinterFactory factory,
                           QWidget* window)
    : QObject(window), m_state(state), m_window(window), m_settings(PrintSettings::load()),
      m_factoryGiven(bool(factory))
{
    if (!factory) {
        factory = [settings = m_settings] { return makeSlipPrinter(settings); };
    }
    m_queue = std::make_unique<SlipQueue>(std::move(factory));
    connect(m_queue.get(), &SlipQueue::changed, this, &SlipPrinting::showState);

    m_bar = new QWidget(window);
    m_bar->setObjectName(QStringLiteral("barPrint"));
    m_bar->setStyleSheet(
        QStringLiteral("QWidget#barPrint { background: rgb(255, 200, 0); }"
                       "QLabel { color: black; font-weight: bold; padding: 4px; }"));
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_lblProblem = new QLabel(m_bar);
    m_lblProblem->setObjectName(QStringLiteral("lblPrintProblem"));
    m_lblProblem->setWordWrap(true);
    auto* clear = new QPushButton(tr("印刷待ちを消去"), m_bar);
    clear->setObjectName(QStringLiteral("cmdClearSlips"));
    connect(clear, &QPushButton::clicked, m_queue.get(), &SlipQueue::clear);
    auto* layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addWidget(m_lblProblem, 1);
    layout->addWidget(clear);
    m_bar->hide();
}

SlipPrinting::~SlipPrinting()
{
    // The bar may be gone already with the window.
    m_queue->disconnect(this);
}

void SlipPrinting::addCommands(QMenu* printMenu, QMenu* settingsMenu, RunnerSource selected)
{
    QAction* print = printMenu->addAction(tr("スリップ印刷(&P)"));
    print->setObjectName(QStringLiteral("mnuPrintSlip"));
    connect(print, &QAction::triggered, this, [this, selected] {
        if (const auto runner = selected())
            this->print(runner);
    });
    QAction* again = printMenu->addAction(tr("再印刷(&A)"));
    again->setObjectName(QStringLiteral("mnuPrintAgain"));
    again->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(again, &QAction::triggered, this, &SlipPrinting::printAgain);
    QAction* edit = settingsMenu->addAction(tr("印刷の設定(&P)..."));
    edit->setObjectName(QStringLiteral("mnuPrintSettings"));
    connect(edit, &QAction::triggered, this, &SlipPrinting::editSettings);
}

void SlipPrinting::cardFiled(const std::shared_ptr<clsRunnerData>& runner)
{
    m_last = runner;
    if (m_settings.autoPrint)
        print(runner);
}

void SlipPrinting::print(const std::shared_ptr<clsRunnerData>& runner)
{
    if (!runner || !runner->TagData())
        return;
    m_last = runner;
    const QString event =
        m_settings.eventName.isEmpty() ? folderEventName(m_state.DataFolder) : m_settings.eventName;
    m_queue->enqueue(buildSlip(*runner, event));
}

void SlipPrinting::printAgain()
{
    print(m_last);
}

void SlipPrinting::editSettings()
{
    frmPrintSettings window(m_settings, m_window);
    if (window.exec() != QDialog::Accepted)
        return;
    m_settings = window.settings();
    if (!m_factoryGiven) {
        m_queue->setPrinterFactory([settings = m_settings] { return makeSlipPrinter(settings); });
    }
}

void SlipPrinting::showState()
{
    const QString problem = m_queue->problem();
    m_lblProblem->setText(
        tr("スリップを印刷できません（待ち %1 枚）: %2").arg(m_queue->waiting()).arg(problem));
    m_bar->setVisible(!problem.isEmpty());
}

} // namespace vantrell
