/*
 * Gives the secondary-window tests a temporary data folder, loaded into a ProgramState, plus
 * helpers that read table grids back as text and drive them with the mouse. load must run before a
 * window is opened, since the windows take m_state as it stands.
 */
#pragma once

#include "model/ProgramState.h"
#include "storage/FolderLoader.h"
#include "support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrell::test {

// An event loaded from a temporary data folder, for the secondary windows.
class WindowFixture : public ::testing::Test
{
protected:
    void load(const QByteArray& classes, const QByteArray& cards,
              const QByteArray& database = QByteArray())
    {
        m_data.write(QStringLiteral("Class.txt"), classes);
        m_data.write(QStringLiteral("Ecard.txt"), cards);
        // An empty database argument writes no Database.csv at all, rather than an empty one.
        if (!database.isEmpty())
            m_data.write(QStringLiteral("Database.csv"), database);
        loadDataFolder(m_state, m_data.path(), m_data.path());
    }

    // Each row becomes its cells joined with '|', an absent item giving an empty cell; for example
    // cells "812", "[812]" and "0,31" give "812|[812]|0,31".
    static QStringList rows(const QTableWidget& grid)
    {
        QStringList rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.columnCount(); ++column)
                cells.append(grid.item(row, column) ? grid.item(row, column)->text() : QString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    static QStringList headers(const QTableWidget& grid)
    {
        QStringList headers;
        for (int column = 0; column < grid.columnCount(); ++column)
            headers.append(grid.horizontalHeaderItem(column)
                               ? grid.horizontalHeaderItem(column)->text()
                               : QString());
        return headers;
    }

    // A mouse click in the header row, `twips` from the grid's left edge.
    static void clickHeaderAt(QTableWidget& grid, int twips)
    {
        QWidget* header = grid.horizontalHeader()->viewport();
        // Converts twips to pixels at 15 twips per pixel: 900 twips gives x = 60, at half the
        // header's height.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(twips / 15, header->height() / 2));
    }

    // Drags in the header row with the button held, as the operator resizes.
    static void dragHeader(QTableWidget& grid, int fromX, int toX)
    {
        QWidget* header = grid.horizontalHeader()->viewport();
        const int y = header->height() / 2;
        // Events are sent straight to the header viewport, with the global position mapped from
        // the local one.
        const auto send = [header, y](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPointF at(x, y);
            QMouseEvent event(type, at, header->mapToGlobal(at), Qt::LeftButton, buttons, {});
            QApplication::sendEvent(header, &event);
        };
        send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
        // Moves one pixel at a time so the header sees every step of the drag, then sends the end
        // point and a release with no button held.
        for (int x = fromX; x != toX; x += toX > fromX ? 1 : -1)
            send(QEvent::MouseMove, x, Qt::LeftButton);
        send(QEvent::MouseMove, toX, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
    }

    static void doubleClickRow(QTableWidget& grid, int row)
    {
        const QPoint cell = grid.visualRect(grid.model()->index(row, 0)).center();
        // An item view takes a double-click only where the button went down.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    }

    TempFolder m_data;
    ProgramState m_state;
};

// Card lines: number and codes, punched a minute apart.
inline QByteArray cardLine(int number, const std::vector<int>& codes, int minute = 0)
{
    // Builds a line such as "06/12/06 10:01:00, Card No. (812), (2005,Week 12), 0, 00:10:00, 31,
    // 00:11:00;" followed by CRLF. The minute is zero-padded to two digits, and code i gets the
    // time 00:(10+i):00.
    QByteArray line = QByteArrayLiteral("06/12/06 10:%1:00, Card No. (%2), (2005,Week 12)");
    line = QString::fromLatin1(line).arg(minute, 2, 10, QLatin1Char('0')).arg(number).toLatin1();
    for (size_t i = 0; i < codes.size(); ++i)
        line += ", " + QByteArray::number(codes[i]) +
                ", 00:" + QByteArray::number(10 + int(i)).rightJustified(2, '0') + ":00";
    return line + ";\r\n";
}

} // namespace vantrell::test
