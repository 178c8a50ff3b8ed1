/*
 * Turns slips into output, either as a one-bit raster for a receipt printer or as pages on a Qt
 * paged device. Both paths go through SlipPainter: they first measure a slip's height and then
 * paint it, so the raster or page is exactly as long as the drawing. The raster is drawn in colour
 * on white at 203 dpi and then thresholded to Format_Mono. On a roll, each slip gets its own page
 * of the roll's width; on A4, 80 mm slips flow into rows and columns with dashed cut lines.
 */
#include "print/SlipDocument.h"

#include "print/SlipPainter.h"

#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace vantrell {

namespace {

constexpr qreal ThermalDpi = 203;
constexpr qreal MmPerInch = 25.4;

qreal rollWidthMm(SlipPaper paper)
{
    return paper == SlipPaper::Roll58 ? 58 : 80;
}

// What a receipt roll prints on: the roll less the printer's margins.
qreal printableMm(SlipPaper paper)
{
    return paper == SlipPaper::Roll58 ? 48 : 72;
}

// A raster as wide as an 80 mm roll's print head runs to the paper's edge
// area; its text keeps 2 mm clear of both sides.
constexpr int WideRasterDots = 576;
constexpr qreal WideRasterMarginMm = 2;

} // namespace

QImage renderSlipImage(const Slip& slip, int widthDots)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    // 203 dots per inch as dots per metre is 203 / 25.4 * 1000 = 7992.1, rounded to 7992, so
    // SlipPainter's point sizes become the same dot counts the printer uses.
    const int dotsPerMeter = qRound(ThermalDpi / MmPerInch * 1000);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    // At 576 dots or more, the text is inset by ceil(2 / 25.4 * 203) = ceil(15.98) = 16 dots on
    // each side, leaving 544 dots to lay out; narrower rasters such as 384 use their full width.
    const qreal margin =
        widthDots >= WideRasterDots ? qCeil(WideRasterMarginMm / MmPerInch * ThermalDpi) : 0;
    const SlipPainter measure(probe, widthDots - 2 * margin);
    const int foot = qRound(ThermalDpi / 4); // a quarter inch to tear or cut below
    // The image height is the measured height rounded up, plus 51 blank dots (203 / 4 = 50.75,
    // rounded), and the image is filled white so undrawn dots stay blank.
    QImage image(widthDots, qCeil(measure.height(slip)) + foot, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        SlipPainter(image, widthDots - 2 * margin).paint(painter, slip, {margin, 0});
    }
    // A dot is ink where the drawing is dark; bit 1 means ink.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QImage mono(gray.size(), QImage::Format_Mono);
    // Index 0 is white and index 1 is black, and every byte starts cleared, so only the bits set
    // below print.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.setDotsPerMeterX(dotsPerMeter);
    mono.setDotsPerMeterY(dotsPerMeter);
    mono.fill(0);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* from = gray.constScanLine(y);
        uchar* to = mono.scanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            // Gray below 128 becomes ink. Dots pack eight to a byte with the leftmost dot in the
            // high bit, so dot 10 sets byte 1 with mask 0x80 >> 2 = 0x20.
            if (from[x] < 128)
                to[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return mono;
}

bool printSlips(QPagedPaintDevice& device, const QList<Slip>& slips, SlipPaper paper)
{
    const qreal dpi = device.logicalDpiY();
    const auto toPixels = [dpi](qreal mm) { return mm / MmPerInch * dpi; };
    // A roll's margin is half of what the head cannot reach: (58 - 48) / 2 = 5 mm, or (80 - 72) /
    // 2 = 4 mm. A4 keeps 10 mm all round and uses 80 mm columns.
    const qreal marginMm =
        paper == SlipPaper::A4 ? 10 : (rollWidthMm(paper) - printableMm(paper)) / 2;
    const qreal slipWidthMm = paper == SlipPaper::A4 ? 80 : printableMm(paper);

    if (paper != SlipPaper::A4) {
        // The first page's length before painting starts, the others per page.
        const auto pageFor = [&](const Slip& slip) {
            // The measured height is converted back to millimetres and the top and bottom margins
            // are added; ExactMatch stops Qt from snapping the page to a standard size.
            const qreal lengthMm =
                SlipPainter(device, toPixels(slipWidthMm)).height(slip) / dpi * MmPerInch +
                2 * marginMm;
            return QPageSize(QSizeF(rollWidthMm(paper), lengthMm), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        };
        device.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                              QPageLayout::Millimeter);
        if (!slips.isEmpty())
            device.setPageSize(pageFor(slips.front()));
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        for (qsizetype i = 0; i < slips.size(); ++i) {
            if (i > 0) {
                // The size is set before newPage so that the new page takes it.
                device.setPageSize(pageFor(slips[i]));
                device.newPage();
            }
            SlipPainter(device, toPixels(slipWidthMm)).paint(painter, slips[i], {0, 0});
        }
        return painter.end();
    }

    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                          QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF page =
        QRectF(QPointF(0, 0), QSizeF(toPixels(210 - 2 * marginMm), toPixels(297 - 2 * marginMm)));
    const qreal gapPx = toPixels(8);
    const qreal columnPx = toPixels(slipWidthMm);
    // Count the columns that fit with 8 mm gaps: (190 + 8) / (80 + 8) = 2.25 gives 2, and never
    // fewer than one.
    const int columns = qMax(1, int((page.width() + gapPx) / (columnPx + gapPx)));
    const SlipPainter slipPainter(device, columnPx);
    QPen cut(Qt::gray, dpi / 144.0, Qt::DashLine);
    int column = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    bool pageEmpty = true;
    for (const Slip& slip : slips) {
        const qreal height = slipPainter.height(slip);
        if (column == columns) {
            column = 0;
            y += rowHeight + gapPx;
            rowHeight = 0;
        }
        // A page break happens only at the start of a row that would overrun. The first slip never
        // follows a blank page, and a slip taller than the page is still drawn from the top of a
        // page.
        if (!pageEmpty && column == 0 && y + height > page.height()) {
            device.newPage();
            y = 0;
        }
        const qreal x = column * (columnPx + gapPx);
        // Cut lines run through the middle of the gaps: a horizontal line above each row except a
        // page's first, and a vertical line left of each later column, as tall as that slip.
        if (column == 0 && y > 0) {
            painter.setPen(cut);
            painter.drawLine(QPointF(0, y - gapPx / 2), QPointF(page.width(), y - gapPx / 2));
        }
        if (column > 0) {
            painter.setPen(cut);
            painter.drawLine(QPointF(x - gapPx / 2, y), QPointF(x - gapPx / 2, y + height));
        }
        painter.setPen(Qt::black);
        slipPainter.paint(painter, slip, {x, y});
        rowHeight = qMax(rowHeight, height);
        pageEmpty = false;
        ++column;
    }
    return painter.end();
}

} // namespace vantrell
