/*
 * Shows the runners still out in a table. StillOutModel holds the rows, and StillOutFilter narrows
 * them to the class and club picked in two combo boxes. A full reload rebuilds the rows and the
 * combo lists from the desk's state on stillOutChanged. cardsHandled only removes the rows of
 * filed cards. Printing and CSV export both use the rows the filter lets through. The toggle
 * button passes a runner's tag to the desk to mark it withdrawn or not.
 */
#include "ui/windows/frmStillOut.h"

#include "model/StillOut.h"
#include "storage/FileDialog.h"
#include "storage/TextFile.h"
#include "ui/common/GridSupport.h"
#include "ui/windows/StillOutModel.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <optional>

namespace vantrell {

namespace {

// Rows whose class and club match the chosen ones; an empty choice is any.
class StillOutFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Each new choice replaces both earlier ones, and invalidateFilter() makes the proxy test
    // every source row again.
    void setChoice(const std::optional<QString>& className, const std::optional<QString>& club)
    {
        m_className = className;
        m_club = club;
        invalidateFilter();
    }

protected:
    // The row is a StillOutModel row, because filterAcceptsRow is given source rows and
    // setSourceModel is given only m_model.
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        const auto& entry = static_cast<const StillOutModel*>(sourceModel())->entry(row);
        // An empty optional lets every row through, while a set optional matches exactly, so a
        // choice of "" keeps only rows with an empty name.
        return (!m_className || entry->ClassName == *m_className) &&
               (!m_club || entry->ClubName == *m_club);
    }

private:
    // None: any.
    std::optional<QString> m_className;
    std::optional<QString> m_club;
};

} // namespace

frmStillOut::frmStillOut(FinishDesk& desk, FileDialog& saveDialog, QWidget* parent)
    : QDialog(parent), m_desk(desk), m_saveDialog(saveDialog)
{
    setObjectName(QStringLiteral("frmStillOut"));
    setWindowTitle(tr("未帰還者"));
    m_model = new StillOutModel(this);
    m_filter = new StillOutFilter(this);
    m_filter->setSourceModel(m_model);

    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblStillOutCount"));
    QFont big = m_lblCount->font();
    // The count label is drawn 1.4 times the normal font size and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_lblCount->setFont(big);
    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboStillOutClass"));
    m_cboClub = new QComboBox(this);
    m_cboClub->setObjectName(QStringLiteral("cboStillOutClub"));
    for (QComboBox* box : {m_cboClass, m_cboClub}) {
        box->setMinimumContentsLength(12);
        // Either combo changing re-runs applyFilters, which reads both.
        connect(box, &QComboBox::currentIndexChanged, this, &frmStillOut::applyFilters);
    }
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_lblCount);
    filters->addStretch();
    filters->addWidget(new QLabel(tr("クラス"), this));
    filters->addWidget(m_cboClass);
    filters->addWidget(new QLabel(tr("所属"), this));
    filters->addWidget(m_cboClub);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblStillOut"));
    m_table->setModel(m_filter);
    setUpGrid(*m_table);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* withdraw = new QPushButton(tr("棄権／取消"), this);
    withdraw->setObjectName(QStringLiteral("cmdWithdraw"));
    withdraw->setToolTip(tr("選んだ走者を棄権（出走しない）とします。棄権の走者では取り消します"));
    connect(withdraw, &QPushButton::clicked, this, &frmStillOut::toggleWithdrawn);
    auto* print = new QPushButton(tr("印刷..."), this);
    print->setObjectName(QStringLiteral("cmdPrintStillOut"));
    connect(print, &QPushButton::clicked, this, &frmStillOut::printList);
    auto* save = new QPushButton(tr("CSV で保存..."), this);
    save->setObjectName(QStringLiteral("cmdSaveStillOut"));
    connect(save, &QPushButton::clicked, this, &frmStillOut::saveCsv);
    auto* close = new QPushButton(tr("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withdraw);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // Read cards update the rows one by one, while stillOutChanged rebuilds the whole list.
    connect(&m_desk, &FinishDesk::cardsHandled, this, &frmStillOut::cardsHandled);
    connect(&m_desk, &FinishDesk::stillOutChanged, this, &frmStillOut::reload);
    reload();
}

void frmStillOut::reload()
{
    m_model->setEntries(stillOutEntries(m_desk.state(), true));
    fillFilters();
    showCount();
}

void frmStillOut::cardsHandled(const QList<CardArrival>& arrivals)
{
    // Only the rows of the cards go: the list is not made again per card.
    for (const CardArrival& arrival : arrivals) {
        // Cards that were not filed are skipped, so they leave the list unchanged.
        if (arrival.filed())
            m_model->cardRead(arrival.runner->TagData()->EcardNo);
    }
    showCount();
}

void frmStillOut::fillFilters()
{
    QSet<QString> classes;
    QSet<QString> clubs;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        classes.insert(m_model->entry(row)->ClassName);
        clubs.insert(m_model->entry(row)->ClubName);
    }
    for (auto [box, values] : {std::pair{m_cboClass, &classes}, std::pair{m_cboClub, &clubs}}) {
        // The text of the current choice is remembered before clear() drops it; index 0 is the
        // "all" entry, which is remembered as empty.
        const QString chosen = box->currentIndex() > 0 ? box->currentText() : QString();
        QStringList sorted(values->begin(), values->end());
        sorted.sort();
        // The blocker stops clear() and addItems() from calling applyFilters on every change; the
        // filter is applied once after both boxes are refilled.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(tr("（すべて）"));
        box->addItems(sorted);
        // indexOf gives -1 for a choice no longer present, and adding 1 gives index 0, "all"; a
        // choice found at position 2 becomes index 3, after the "all" entry.
        box->setCurrentIndex(std::max(0, int(sorted.indexOf(chosen)) + 1));
    }
    applyFilters();
}

void frmStillOut::applyFilters()
{
    // An empty class or club is a choice too.
    const auto choice = [](const QComboBox* box) {
        // Index 0 is "all" and gives no choice, while any other entry gives its text, even an
        // empty one.
        return box->currentIndex() > 0 ? std::optional(box->currentText()) : std::nullopt;
    };
    static_cast<StillOutFilter*>(m_filter)->setChoice(choice(m_cboClass), choice(m_cboClub));
    showCount();
}

void frmStillOut::showCount()
{
    // The number comes from the model, so changing the filters does not change it.
    m_lblCount->setText(tr("未帰還 %1 人").arg(m_model->outCount()));
}

QStringList frmStillOut::shownRows() const
{
    QStringList rows;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        QStringList cells;
        // Only the columns before Status are taken, so the status column is left out of these rows
        // and of the CSV.
        for (int column = 0; column < StillOutModel::Status; ++column)
            cells.append(m_filter->index(row, column).data().toString());
        rows.append(cells.join(u'\t'));
    }
    return rows;
}

void frmStillOut::toggleWithdrawn()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    // The table shows proxy rows, so the index is mapped to the model's own row before the entry
    // is looked up.
    const auto entry = m_model->entry(m_filter->mapToSource(current).row());
    QString error;
    // The flag passed is the opposite of the runner's current Withdrawn value, so the same button
    // both withdraws and restores.
    if (!m_desk.markWithdrawn(entry->TagNo, !entry->Withdrawn, &error))
        QMessageBox::warning(this, windowTitle(),
                             tr("棄権を Name.txt に保存できません: %1").arg(error));
}

void frmStillOut::printList()
{
    // The count label, escaped, becomes the printed heading.
    QString html = QStringLiteral("<h2>%1</h2><table border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"3\"><tr>")
                       .arg(m_lblCount->text().toHtmlEscaped());
    // Unlike shownRows, the printout has every column, status included.
    for (int column = 0; column < StillOutModel::ColumnCount; ++column)
        html += QStringLiteral("<th>%1</th>")
                    .arg(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    html += QStringLiteral("</tr>");
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < StillOutModel::ColumnCount; ++column)
            html += QStringLiteral("<td>%1</td>")
                        .arg(m_filter->index(row, column).data().toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The HTML is built first, and a cancelled print dialog simply discards it.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

void frmStillOut::saveCsv()
{
    m_saveDialog.setFileName(QStringLiteral("still-out.csv"));
    // The save dialog opens in the data folder, or in the home folder when no data folder is set.
    m_saveDialog.setDirectory(m_desk.state().DataFolder.isEmpty() ? QDir::homePath()
                                                                  : m_desk.state().DataFolder);
    const QString path = ShowFileDialog(m_saveDialog, FileDialogMode::SaveWithOverwritePrompt,
                                        tr("未帰還者の保存"), tr("CSV (*.csv)|*.csv"));
    if (path.isEmpty())
        return;
    // Read back by the same tools as the name databases.
    QString text = tr("カード,名前,所属,クラス") + QStringLiteral("\r\n");
    for (const QString& row : shownRows())
        text += QString(row).replace(u'\t', u',') + QStringLiteral("\r\n");
    bool lossless = true;
    QByteArray bytes = encodeAnsi(text, &lossless);
    // When the legacy encoding cannot hold every character, the file is written as UTF-8 with a
    // fixed three-byte prefix instead.
    if (!lossless)
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        QMessageBox::warning(this, windowTitle(), tr("保存できません: %1").arg(file.errorString()));
}

} // namespace vantrell
