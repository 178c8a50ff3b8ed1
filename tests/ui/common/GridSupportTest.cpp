/*
 * Tests three grid helpers. columnAtTwips maps a horizontal position in twips to a column by its
 * right edges. genericLess orders strings with numeric ones first, by value. sortRows reorders a
 * QTableWidget's rows by one column and carries each row's other cells along.
 */
#include "ui/common/GridSupport.h"
#include "support/QtPrinters.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(GridSupport, ColumnUnderThePointerByRightEdges)
{
    // Edges are inclusive: 750 falls in column 0 and 751 in column 1, and a position past the last
    // edge (9000) stays in the last column, 3.
    const int edges[] = {750, 1950, 3450, 4650};
    const std::pair<int, int> cases[] = {{0, 0},    {750, 0},  {751, 1},  {800, 1},
                                         {1950, 1}, {3450, 2}, {3500, 3}, {9000, 3}};
    for (const auto& [twips, column] : cases)
        EXPECT_EQ(columnAtTwips(twips, edges), column) << twips;
}

TEST(GridSupport, GenericOrderPutsNumbersFirstInNumericOrder)
{
    QStringList values{QStringLiteral("b"), QStringLiteral("1000"), QStringLiteral("80"),
                       QStringLiteral("A"), QStringLiteral("900"),  QString()};
    // The result has 80, 900 and 1000 in numeric order, where text order would put "1000" first.
    // The empty string comes after the numbers and before the letters.
    std::stable_sort(values.begin(), values.end(), genericLess);
    EXPECT_EQ(values,
              (QStringList{QStringLiteral("80"), QStringLiteral("900"), QStringLiteral("1000"),
                           QString(), QStringLiteral("A"), QStringLiteral("b")}));
}

TEST(GridSupport, SortKeepsRowsTogether)
{
    QTableWidget table(3, 2);
    const char* cells[3][2] = {{"30", "c"}, {"4", "B"}, {"100", "a"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table.setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
    // Column 0 is ordered by number (4, 30, 100), and each row's letter moves with it.
    sortRows(table, 0, false);
    EXPECT_EQ(table.item(0, 0)->text(), u"4");
    EXPECT_EQ(table.item(0, 1)->text(), u"B");
    EXPECT_EQ(table.item(2, 0)->text(), u"100");
    sortRows(table, 1, true);
    EXPECT_EQ(table.item(0, 1)->text(), u"a");
    // The row that comes first by column 1 brings its column-0 value "100" along.
    EXPECT_EQ(table.item(0, 0)->text(), u"100");
}

} // namespace
