/*
 * A flat table model over a snapshot of a result set's runners, with rank, name, result and club
 * columns. showResultSet replaces the snapshot inside a model reset. runnerAt and rowOf map
 * between rows and runners. Runner data is read on each data() call, so the shown text follows the
 * runner objects the rows point to.
 */
#include "ui/main/ResultTableModel.h"

#include <algorithm>

#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"

namespace vantrell {

namespace {

// Order gives the column indexes 0 to 3. ColumnCount is 4.
enum Column
{
    RankColumn,
    NameColumn,
    ResultColumn,
    ClubColumn,
    ColumnCount
};

} // namespace

void ResultTableModel::showResultSet(const clsResultSet* set)
{
    // The reset tells attached views to drop every old row before the list changes.
    beginResetModel();
    m_runners.clear();
    if (set) {
        m_runners.reserve(size_t(set->Count()));
        // The result set is indexed from 1 to Count inclusive.
        for (qsizetype i = 1; i <= set->Count(); ++i)
            m_runners.push_back(set->Item(i));
    }
    endResetModel();
}

std::shared_ptr<clsRunnerData> ResultTableModel::runnerAt(int row) const
{
    // Rows outside the snapshot give a null pointer.
    return row >= 0 && row < int(m_runners.size()) ? m_runners[size_t(row)] : nullptr;
}

int ResultTableModel::rowOf(const std::shared_ptr<clsRunnerData>& runner) const
{
    const auto found = std::find(m_runners.begin(), m_runners.end(), runner);
    // First match by pointer identity. A null runner, or one not shown, gives -1.
    return runner && found != m_runners.end() ? int(found - m_runners.begin()) : -1;
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_runners.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_runners.size()))
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Rank and result are right-aligned, and the other columns left-aligned.
        const bool right = index.column() == RankColumn || index.column() == ResultColumn;
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    const clsRunnerData& runner = *m_runners[size_t(index.row())];
    switch (index.column()) {
    case RankColumn:
        // The data keeps its reference mark; the window speaks its language.
        return runner.IsRefer() && !runner.Rank().isEmpty() ? tr("参考") : runner.Rank();
    case NameColumn:
        return runner.RunnerName();
    case ResultColumn:
        return runner.Result();
    case ClubColumn:
        return runner.ClubName();
    }
    return {};
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // QT_TR_NOOP only marks the texts for translation. tr() at lookup time gives them in the
    // current language.
    static const char* const headers[] = {QT_TR_NOOP("順位"), QT_TR_NOOP("名前"),
                                          QT_TR_NOOP("記録"), QT_TR_NOOP("所属")};
    // Sections outside 0 to 3 get no header text.
    return section >= 0 && section < ColumnCount ? tr(headers[section]) : QVariant();
}

} // namespace vantrell
