#include "ui/common/GridSupport.h"

#include "model/TextNumber.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace vantrell {

int columnAtTwips(int twips, std::span<const int> rightEdges)
{
    for (size_t column = 0; column < rightEdges.size(); ++column) {
        if (twips <= rightEdges[column])
            return int(column);
    }
    return int(rightEdges.size()) - 1;
}

void setUpGrid(QTableView& grid)
{
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setWordWrap(false); // patterns are long and have no spaces
}

QLabel* makeProblemLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblProblem"));
    label->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); font-weight: bold; }"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

bool genericLess(const QString& a, const QString& b)
{
    const bool aNumber = isNumericText(a);
    const bool bNumber = isNumericText(b);
    if (aNumber && bNumber)
        return leadingNumber(a) < leadingNumber(b);
    if (aNumber != bNumber)
        return aNumber;
    return a < b;
}

void sortRows(QTableWidget& table, int column, bool caseless)
{
    std::vector<QStringList> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells.append(table.item(row, c) ? table.item(row, c)->text() : QString());
        rows.push_back(cells);
    }
    std::stable_sort(rows.begin(), rows.end(), [column, caseless](const auto& a, const auto& b) {
        return caseless ? a[column].compare(b[column], Qt::CaseInsensitive) < 0
                        : genericLess(a[column], b[column]);
    });
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (QTableWidgetItem* item = table.item(row, c))
                item->setText(rows[size_t(row)][c]);
        }
    }
}

} // namespace vantrell
