/*
 * Holds the runners still out as a table model, kept sorted by card number so that cardRead can
 * find a card by binary search and remove only its row. setEntries replaces the whole list with a
 * model reset, so views reload all of it.
 */
#include "ui/windows/StillOutModel.h"

#include <QBrush>

#include <algorithm>

namespace vantrell {

void StillOutModel::setEntries(std::vector<std::shared_ptr<clsItem>> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void StillOutModel::cardRead(qint32 cardNumber)
{
    // Requires m_entries in ascending TagNo order, which the list given to setEntries must already
    // have; a card that is not listed, or has already been read, changes nothing.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), cardNumber,
                                     [](const auto& entry, qint32 n) { return entry->TagNo < n; });
    if (at == m_entries.end() || (*at)->TagNo != cardNumber)
        return;
    const int row = int(at - m_entries.begin());
    // Only the first row with that card is removed; if two rows hold card 512, a second read
    // removes the other one.
    beginRemoveRows({}, row, row);
    m_entries.erase(at);
    endRemoveRows();
}

int StillOutModel::outCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto& entry) { return !entry->Withdrawn; }));
}

int StillOutModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int StillOutModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StillOutModel::data(const QModelIndex& index, int role) const
{
    const clsItem& item = *m_entries[size_t(index.row())];
    // Withdrawn rows are greyed in every column, which is why this check comes before the role
    // check.
    if (role == Qt::ForegroundRole && item.Withdrawn)
        return QBrush(Qt::gray);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Card:
        return QString::number(item.TagNo);
    case Name:
        return item.RunnerName;
    case Club:
        return item.ClubName;
    case ClassName:
        return item.ClassName;
    case Status:
        return item.Withdrawn ? tr("棄権") : QString();
    }
    return {};
}

QVariant StillOutModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Card:
        return tr("カード");
    case Name:
        return tr("名前");
    case Club:
        return tr("所属");
    case ClassName:
        return tr("クラス");
    case Status:
        return tr("状態");
    }
    return {};
}

} // namespace vantrell
