#pragma once

#include "model/clsItem.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace vantrell {

// The runners still out as rows: card, name, club, class and, for those
// marked as not starting, "棄権". Ordered by card number, so that a card read
// takes its row away without the list being made again.
class StillOutModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Card,
        Name,
        Club,
        ClassName,
        Status,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<std::shared_ptr<clsItem>> entries);
    void cardRead(qint32 cardNumber);
    const std::shared_ptr<clsItem>& entry(int row) const { return m_entries[size_t(row)]; }
    // Not marked as not starting.
    int outCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::shared_ptr<clsItem>> m_entries;
};

} // namespace vantrell
