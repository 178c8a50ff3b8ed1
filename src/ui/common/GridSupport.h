#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <span>

class QLabel;
class QTableView;
class QTableWidget;
class QWidget;

namespace vantrell {

// Twips (1/1440 inch) as this program's windows measure them: 15 per pixel.
inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

// The column under a point `twips` from the left edge, given each column's
// right edge: the first column whose right edge is at or beyond the point,
// else the last column.
int columnAtTwips(int twips, std::span<const int> rightEdges);

// Generic ascending order: texts that read as numbers compare as numbers and
// come before all others, which compare as text.
bool genericLess(const QString& a, const QString& b);

// A read-only grid of one-line rows without row headers, as every grid of
// the program is. Its columns can be resized by dragging a header border, and
// a cell cut short shows its whole text as a tooltip.
void setUpGrid(QTableView& grid);

// Sets the column to `width` pixels, or wider where its header's text needs
// more (a translation may be longer than the original).
void setColumnWidthForHeader(QTableView& grid, int column, int width);

// Calls `clicked` with the column under the pointer when the header is
// clicked without a drag, so that dragging a border resizes instead. The
// column is found from the columns' present right edges (columnAtTwips).
void sortOnHeaderClick(QTableView& grid, std::function<void(int column)> clicked);

// Keeps the grid's first `count` columns in view while it scrolls sideways:
// a second view of the same rows lies over them (named "frozenColumns").
// refresh() after the grid's columns change.
class FrozenColumns : public QObject
{
public:
    FrozenColumns(QTableView& grid, int count);
    void refresh();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTableView& m_grid;
    QTableView* m_frozen;
    int m_count;
};

// A hidden label for problems the operator must see in a window, in red.
QLabel* makeProblemLabel(QWidget* parent);

// Sorts the table's rows by a column, keeping rows together; `caseless`
// compares that column as text without regard to letter case.
void sortRows(QTableWidget& table, int column, bool caseless);

} // namespace vantrell
