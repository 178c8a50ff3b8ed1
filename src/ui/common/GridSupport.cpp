/*
 * Helpers for read-only table views. setUpGrid fixes row height, turns off editing and wrapping,
 * and installs a viewport filter that shows cut-short cell text as a tooltip. sortOnHeaderClick
 * turns off the header's own clicks and installs a filter on the header viewport. That filter
 * tells a click from a border drag and maps the pointer's x to a column through columnAtTwips.
 * FrozenColumns lays a second view, sharing the grid's model and selection model, over the first
 * columns and keeps its widths, scroll position and geometry in step with the grid. sortRows
 * reorders a QTableWidget's cell texts in place.
 */
#include "ui/common/GridSupport.h"

#include "model/TextNumber.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <vector>

namespace vantrell {

// Linear scan over cumulative right edges. With edges {1500, 2700}: twips 1600 finds column 1,
// twips 1500 finds column 0, twips 5000 is past every edge and gives the last column, 1. An empty
// span returns -1.
int columnAtTwips(int twips, std::span<const int> rightEdges)
{
    for (size_t column = 0; column < rightEdges.size(); ++column) {
        if (twips <= rightEdges[column])
            return int(column);
    }
    return int(rightEdges.size()) - 1;
}

namespace {

// Shows the whole text of a cell that its column cuts short.
class CutCellToolTips : public QObject
{
public:
    // Parented to the grid, so the filter is deleted with it.
    explicit CutCellToolTips(QTableView& grid) : QObject(&grid), m_grid(grid) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events pass on untouched. Every tooltip event is consumed (true below), so the
        // view's own tooltip handling never runs on this viewport.
        if (event->type() != QEvent::ToolTip)
            return false;
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = m_grid.indexAt(at);
        const QString text = index.data().toString();
        // The 8 pixels allow for the cell's padding. Text needing more than the cell's visible
        // rect is treated as cut short.
        const int needed = m_grid.fontMetrics().horizontalAdvance(text) + 8;
        // An index outside any cell is invalid and hides the tooltip. Its data is an empty string
        // anyway.
        if (index.isValid() && needed > m_grid.visualRect(index).width())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, &m_grid);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QTableView& m_grid;
};

// A click on the header is a press and release close together; a press that
// moves on is the header's own, a resize at a border.
class HeaderClicks : public QObject
{
public:
    HeaderClicks(QTableView& grid, std::function<void(int)> clicked)
        : QObject(&grid), m_grid(grid), m_clicked(std::move(clicked))
    {}

    // Touches the grid only for mouse buttons: other events reach the filter
    // while the grid is being destroyed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Press position is kept in header-viewport coordinates, the same ones the release
            // uses.
            m_pressed = at;
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Below the platform's drag distance counts as a click. For example, with that
            // distance at 10, press (10,5) and release (12,6) give length 3, which is a click.
            const bool click =
                (at - *m_pressed).manhattanLength() < QApplication::startDragDistance();
            // Cleared on every release, so a release with no press before it in this viewport is
            // never taken as a click.
            m_pressed.reset();
            if (click) {
                const QHeaderView* header = m_grid.horizontalHeader();
                std::vector<int> rightEdges;
                int edge = 0;
                // Edges are summed in logical column order and converted to twips. With sizes 100
                // and 80, the edges are 1500 and 2700.
                for (int column = 0; column < header->count(); ++column)
                    rightEdges.push_back((edge += header->sectionSize(column)) * TwipsPerPixel);
                // offset() adds the header's horizontal scroll. A click at x 30 with offset 90 is
                // 120 px, or 1800 twips, which is column 1 for the edges above.
                m_clicked(columnAtTwips((at.x() + header->offset()) * TwipsPerPixel, rightEdges));
            }
        }
        // Not consuming the events lets a press that moves on still resize a section.
        return false; // the header still resizes
    }

private:
    QTableView& m_grid;
    std::function<void(int)> m_clicked;
    std::optional<QPoint> m_pressed;
};

} // namespace

void setUpGrid(QTableView& grid)
{
    grid.verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels of room.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setWordWrap(false); // patterns are long and have no spaces
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Tooltip events arrive at the viewport, not the view, so the filter goes there.
    grid.viewport()->installEventFilter(new CutCellToolTips(grid));
}

// The overlay is a child of the grid, so both the overlay and this object go away with the grid.
FrozenColumns::FrozenColumns(QTableView& grid, int count)
    : QObject(&grid), m_grid(grid), m_frozen(new QTableView(&grid)), m_count(count)
{
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setModel(grid.model());
    // Sharing the selection model makes a selection made in either view show in both.
    m_frozen->setSelectionModel(grid.selectionModel());
    // Keyboard focus stays with the grid, and the overlay is for display and mouse only.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setWordWrap(false);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    // Fixed: the overlay's widths come only from the grid, copied in refresh().
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Puts the grid's viewport beneath the overlay, so the overlay paints over the first columns'
    // cells.
    grid.viewport()->stackUnder(m_frozen);
    // Sideways scrolling by pixel, so the columns under the overlay slide smoothly beneath it.
    grid.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Only a resize of a frozen column changes the overlay.
    connect(grid.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column < m_count)
            refresh();
    });
    // Vertical scroll bars follow each other both ways. setValue with an unchanged value emits
    // nothing, so the pair does not loop.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The grid's Resize and Show events re-place the overlay (eventFilter below).
    grid.installEventFilter(this);
    refresh();
}

void FrozenColumns::refresh()
{
    // Columns at or past m_count are hidden in the overlay. A column the model adds later stays
    // visible there until refresh() runs again.
    for (int column = 0; column < m_grid.model()->columnCount(); ++column) {
        m_frozen->setColumnHidden(column, column >= m_count);
        if (column < m_count)
            m_frozen->setColumnWidth(column, m_grid.columnWidth(column));
    }
    // Aligns the overlay's rows with the grid's before it is shown.
    m_frozen->verticalScrollBar()->setValue(m_grid.verticalScrollBar()->value());
    place();
    m_frozen->show();
}

void FrozenColumns::place()
{
    int width = 0;
    // Clamped to the model's column count. With count 2 and widths 60 and 120, the overlay is 180
    // px wide.
    for (int column = 0; column < std::min(m_count, m_grid.model()->columnCount()); ++column)
        width += m_grid.columnWidth(column);
    // The overlay starts inside the grid's frame and after the vertical header, and spans the
    // header plus the viewport. It stops above the horizontal scroll bar.
    m_frozen->setGeometry(m_grid.verticalHeader()->width() + m_grid.frameWidth(),
                          m_grid.frameWidth(), width,
                          m_grid.viewport()->height() + m_grid.horizontalHeader()->height());
}

bool FrozenColumns::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        place();
    // Never consumes the grid's events. It only reacts to them.
    return false;
}

void sortOnHeaderClick(QTableView& grid, std::function<void(int column)> clicked)
{
    // The header's own section clicks are off, and clicks come only through HeaderClicks on the
    // header viewport.
    grid.horizontalHeader()->setSectionsClickable(false);
    grid.horizontalHeader()->viewport()->installEventFilter(
        new HeaderClicks(grid, std::move(clicked)));
}

void setColumnWidthForHeader(QTableView& grid, int column, int width)
{
    const QHeaderView* header = grid.horizontalHeader();
    const QString text = grid.model()->headerData(column, Qt::Horizontal).toString();
    // The text and the room a header section draws around it.
    const int margin =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    grid.setColumnWidth(column,
                        std::max(width, header->fontMetrics().horizontalAdvance(text) + margin));
}

QLabel* makeProblemLabel(QWidget* parent)
{
    // Created hidden. The caller shows it when there is a problem to report.
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblProblem"));
    label->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); font-weight: bold; }"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

bool genericLess(const QString& a, const QString& b)
{
    // Numbers first, ordered by leadingNumber: "9" is before "10", and "9" is before "abc". Two
    // non-numbers compare by QString's operator<, which is case-sensitive.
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
    // Texts are copied out row by row. A missing item reads as an empty string.
    std::vector<QStringList> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells.append(table.item(row, c) ? table.item(row, c)->text() : QString());
        rows.push_back(cells);
    }
    // A stable sort keeps rows that compare equal in their present order. `column` must be below
    // columnCount, because the row lists are indexed with it directly.
    std::stable_sort(rows.begin(), rows.end(), [column, caseless](const auto& a, const auto& b) {
        return caseless ? a[column].compare(b[column], Qt::CaseInsensitive) < 0
                        : genericLess(a[column], b[column]);
    });
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int c = 0; c < table.columnCount(); ++c) {
            // Only texts are written back, into items that already exist. Other item data stays
            // with its row position, and missing cells stay missing.
            if (QTableWidgetItem* item = table.item(row, c))
                item->setText(rows[size_t(row)][c]);
        }
    }
}

} // namespace vantrell
