#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace vantrell {

class clsResultSet;
class clsRunnerData;

// The ranking of one class for the result grid: rank, name, result, club.
// Row i - 1 is position i of the result set.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the runners of the set as they stand now; none clears the grid.
    void showResultSet(const clsResultSet* set);
    // The runner of a row, and the row of a runner (-1 when not shown).
    std::shared_ptr<clsRunnerData> runnerAt(int row) const;
    int rowOf(const std::shared_ptr<clsRunnerData>& runner) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::shared_ptr<clsRunnerData>> m_runners;
};

} // namespace vantrell
