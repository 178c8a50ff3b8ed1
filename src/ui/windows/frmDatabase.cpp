/*
 * Shows the entries of one name database in a four-column grid (card number, name, club, read
 * mark) and opens the card window for an entry whose card has been read. setFileData resets every
 * entry's OptionData to an empty list of weak runner references, files each of the program's
 * runners under the entry with its card number, and then fills one row per entry. readsOf turns
 * that list back into the runners still alive. A double-click runs openReadCard, which picks the
 * runner and opens frmEcardInfo, passing on nameStored and slip printing. setFileData has to run
 * before any double-click, since openReadCard uses m_file.
 */
#include "ui/windows/frmDatabase.h"

#include "ui/common/GridSupport.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmSelectRunner.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrell {

namespace {

constexpr int ColumnTwips[] = {750, 1200, 1500, 1200};
// Fixed sort boundaries: the columns' right edges at their opening widths.

// The entry's reads, not owning them: an entry is held by its runners.
using Reads = std::vector<std::weak_ptr<clsRunnerData>>;

} // namespace

frmDatabase::frmDatabase(const ProgramState& state,
                         std::function<void(const clsRunnerData&)> nameStored, QWidget* parent)
    : QDialog(parent), m_state(state), m_nameStored(std::move(nameStored))
{
    setWindowTitle(tr("データベース情報"));
    setModal(true);
    m_grdMain = new QTableWidget(0, 4, this);
    m_grdMain->setObjectName(QStringLiteral("grdMain"));
    m_grdMain->setHorizontalHeaderLabels({tr("Ｅカード"), tr("氏名"), tr("所属"), QString()});
    setUpGrid(*m_grdMain);
    // Each width is given in twips and turned into pixels for the current screen.
    for (int column = 0; column < 4; ++column)
        m_grdMain->setColumnWidth(column, twipsToPixels(ColumnTwips[column]));
    // Six-digit card numbers need more than the nominal width in most fonts.
    m_grdMain->setColumnWidth(
        0, std::max(m_grdMain->columnWidth(0),
                    m_grdMain->fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 12));
    // After a sort the current row is selected again as a whole, so the highlight covers the row
    // the cursor is on.
    sortOnHeaderClick(*m_grdMain, [this](int column) {
        sortRows(*m_grdMain, column, false);
        if (m_grdMain->currentRow() >= 0)
            m_grdMain->selectRow(m_grdMain->currentRow());
    });
    // The row and column of the signal are not used; openReadCard reads the current row, which the
    // double-click has just set.
    connect(m_grdMain, &QTableWidget::cellDoubleClicked, this, &frmDatabase::openReadCard);

    auto* command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    connect(command1, &QPushButton::clicked, this, &frmDatabase::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grdMain);
    layout->addWidget(command1, 0, Qt::AlignRight);
    resize(380, 480);
}

void frmDatabase::setFileData(std::shared_ptr<clsFile> file)
{
    m_file = std::move(file);
    // Every entry gets a fresh, empty Reads first, so reads from an earlier call are dropped and
    // the any_cast to Reads& below cannot fail.
    m_file->Items.forEach(
        [](const std::shared_ptr<clsItem>& entry) { entry->OptionData = Reads(); });
    // Several runners with the same card number all land on one entry; a runner whose card number
    // has no entry is skipped.
    for (const auto& runner : m_state.Runners) {
        if (const auto* entry = m_file->Items.Find(runner->EcardNo()))
            std::any_cast<Reads&>((*entry)->OptionData).push_back(runner);
    }

    const auto entries = m_file->Items.items();
    m_grdMain->setRowCount(int(entries.size()));
    for (int row = 0; row < int(entries.size()); ++row) {
        const clsItem& entry = *entries[size_t(row)];
        // The card number cell is later used to look the entry up again, so it has to hold the
        // same text Find accepts.
        const QString cells[] = {QString::number(entry.TagNo), entry.RunnerName, entry.ClubName,
                                 readsOf(entry).empty() ? QString() : tr("読み込み済み")};
        for (int column = 0; column < 4; ++column)
            m_grdMain->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!entries.empty())
        m_grdMain->setCurrentCell(0, 0);
}

std::vector<std::shared_ptr<clsRunnerData>> frmDatabase::readsOf(const clsItem& entry)
{
    std::vector<std::shared_ptr<clsRunnerData>> runners;
    // The pointer form of any_cast gives null instead of throwing when OptionData holds no Reads,
    // so such an entry has no reads.
    if (const auto* reads = std::any_cast<Reads>(&entry.OptionData)) {
        for (const auto& read : *reads) {
            // Runners that no longer exist are skipped.
            if (auto runner = read.lock())
                runners.push_back(std::move(runner));
        }
    }
    return runners;
}

void frmDatabase::openReadCard()
{
    const int row = m_grdMain->currentRow();
    if (row < 0 || !m_grdMain->item(row, 0))
        return;
    // The entry is found by the card number text, not the row index, because sorting reorders the
    // rows.
    const auto* entry = m_file->Items.Find(m_grdMain->item(row, 0)->text());
    if (!entry)
        return;
    const auto reads = readsOf(**entry);
    std::shared_ptr<clsRunnerData> runner;
    // With one read the card opens at once, with two or more the user picks one, and with none, or
    // no pick, nothing opens.
    if (reads.size() == 1) {
        runner = reads.front();
    } else if (reads.size() >= 2) {
        frmSelectRunner select;
        runner = select.GetRunnerData(reads);
    }
    if (!runner)
        return;
    frmEcardInfo info(m_state, m_nameStored, this);
    info.setRunnerData(runner);
    if (m_printSlip)
        info.setSlipPrinting(m_printSlip);
    info.exec();
}

} // namespace vantrell
