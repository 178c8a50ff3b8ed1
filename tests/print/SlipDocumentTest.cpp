// Slips on A4, through the real PDF writer and poppler's rasteriser: the
// cut lines an operator cuts along are on the sheet.
#include "print/SlipDocument.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

constexpr int Dpi = 100;

Slip shortSlip(int card)
{
    Slip slip;
    slip.runnerName = QStringLiteral("走者 %1").arg(card);
    slip.cardNumber = QString::number(card);
    slip.className = QStringLiteral("M21");
    slip.result = QStringLiteral("0:40:02");
    for (int i = 1; i <= 3; ++i)
        slip.course.append({QString::number(i), 30 + i, QStringLiteral("1:00"),
                            QStringLiteral("%1:00").arg(i), QStringLiteral("1"), QString(), false,
                            false});
    return slip;
}

// The first page of the slips printed on A4, as poppler draws it in grey.
QImage a4Page(const TempFolder& folder, int slips)
{
    const QString pdf = folder.file(QStringLiteral("a4.pdf"));
    {
        QPdfWriter writer(pdf);
        QList<Slip> list;
        for (int card = 1; card <= slips; ++card)
            list.append(shortSlip(card));
        EXPECT_TRUE(printSlips(writer, list, SlipPaper::A4));
    }
    QProcess poppler;
    poppler.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-gray"),
                   QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf,
                   folder.file(QStringLiteral("page"))});
    EXPECT_TRUE(poppler.waitForFinished(20000));
    EXPECT_EQ(poppler.exitCode(), 0) << poppler.readAllStandardError().toStdString();
    return QImage(folder.file(QStringLiteral("page.pgm")));
}

// Whether anything is drawn within these millimetres of the sheet.
bool inked(const QImage& page, double left, double top, double right, double bottom)
{
    const auto pixels = [](double mm) { return int(mm * Dpi / 25.4); };
    for (int y = pixels(top); y < pixels(bottom); ++y) {
        for (int x = pixels(left); x < pixels(right); ++x) {
            if (qGray(page.pixel(x, y)) < 220)
                return true;
        }
    }
    return false;
}

TEST(SlipDocument, A4SlipsAreSeparatedByCutLines)
{
    // Columns of 80 mm from the 10 mm margin, 8 mm apart: two to a row. Only
    // a cut line crosses the gap between them, or the sheet right of them.
    TempFolder folder;
    const struct
    {
        int slips;
        bool betweenColumns;
        bool betweenRows;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        const QImage page = a4Page(folder, c.slips);
        ASSERT_FALSE(page.isNull()) << c.slips;
        EXPECT_EQ(inked(page, 91, 12, 97, 40), c.betweenColumns) << c.slips << " slips";
        EXPECT_EQ(inked(page, 182, 10, 198, 287), c.betweenRows) << c.slips << " slips";
    }
}

} // namespace
