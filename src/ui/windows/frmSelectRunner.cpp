/*
 * A list dialog that asks which read to use. GetRunnerData fills the list with one row per read,
 * in vector order, then runs the dialog modally. It returns the read picked by a double-click or
 * by OK, kept in m_chosen.
 */
#include "ui/windows/frmSelectRunner.h"

#include "model/clsEcardTagData.h"
#include "model/clsRunnerData.h"
#include "ui/common/GridSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrell {

frmSelectRunner::frmSelectRunner(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("選択"));
    setModal(true);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    auto* command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    m_lblProblem = makeProblemLabel(this);
    // A double-click and OK both go through choose(), so both are checked the same way.
    connect(m_list1, &QListWidget::itemDoubleClicked, this, &frmSelectRunner::choose);
    connect(command1, &QPushButton::clicked, this, &frmSelectRunner::choose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list1);
    layout->addWidget(m_lblProblem);
    layout->addWidget(command1, 0, Qt::AlignRight);
    resize(720, 240);
}

std::shared_ptr<clsRunnerData>
frmSelectRunner::GetRunnerData(const std::vector<std::shared_ptr<clsRunnerData>>& runners)
{
    fill(runners);
    exec();
    return m_chosen;
}

void frmSelectRunner::fill(const std::vector<std::shared_ptr<clsRunnerData>>& runners)
{
    m_runners = runners;
    m_list1->clear();
    for (const auto& runner : m_runners)
        m_list1->addItem(runner->TagData()->RuvuziFormat());
    // Clearing the choice keeps a reused window from returning the read picked in an earlier call.
    m_chosen.reset();
}

void frmSelectRunner::choose()
{
    const int row = m_list1->currentRow();
    // A row must be current and also selected; otherwise the problem label shows and the window
    // stays open.
    if (row < 0 || !m_list1->currentItem()->isSelected()) {
        m_lblProblem->setText(tr("読み取りを一覧から選んでください"));
        m_lblProblem->show();
        return;
    }
    // The row number works as the vector index because fill() adds one row per read in vector
    // order.
    m_chosen = m_runners[size_t(row)];
    accept();
}

} // namespace vantrell
