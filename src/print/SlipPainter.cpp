#include "print/SlipPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <array>

namespace vantrell {

namespace {

QFont slipFont(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setStyleHint(QFont::SansSerif);
    // Without shaping, each character keeps the glyph of its own code, so a
    // PDF's text can be searched and copied as printed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Column widths of the split table, as shares of the slip's width.
constexpr std::array<qreal, 6> ColumnShares{0.08, 0.14, 0.21, 0.24, 0.10, 0.23};

} // namespace

SlipPainter::SlipPainter(const QPaintDevice& device, qreal width) : m_device(device), m_width(width)
{}

qreal SlipPainter::height(const Slip& slip) const
{
    return layout(nullptr, slip, {});
}

qreal SlipPainter::paint(QPainter& painter, const Slip& slip, QPointF at) const
{
    return layout(&painter, slip, at);
}

qreal SlipPainter::layout(QPainter* painter, const Slip& slip, QPointF at) const
{
    qreal y = at.y();
    const qreal left = at.x();
    const auto line = [&](const QString& text, const QFont& font, Qt::Alignment align) {
        const QFontMetricsF metrics(font, &m_device);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, m_width);
        if (painter) {
            painter->setFont(font);
            painter->drawText(QRectF(left, y, m_width, metrics.height()), align | Qt::AlignVCenter,
                              shown);
        }
        y += metrics.height();
    };
    const auto gap = [&](qreal points) { y += points * m_device.logicalDpiY() / 72.0; };
    const auto rule = [&] {
        gap(2);
        if (painter) {
            painter->setPen(QPen(Qt::black, m_device.logicalDpiY() / 72.0));
            painter->drawLine(QPointF(left, y), QPointF(left + m_width, y));
        }
        gap(2);
    };

    if (!slip.eventName.isEmpty())
        line(slip.eventName, slipFont(9, true), Qt::AlignHCenter);
    line(slip.runnerName, slipFont(12, true), Qt::AlignLeft);
    if (!slip.clubName.isEmpty())
        line(slip.clubName, slipFont(9), Qt::AlignLeft);
    line(tr("カード %1   クラス %2").arg(slip.cardNumber, slip.className), slipFont(9),
         Qt::AlignLeft);
    rule();
    QString result = slip.result;
    if (!slip.place.isEmpty())
        result += QStringLiteral("   ") + tr("%1位").arg(slip.place);
    if (!slip.behind.isEmpty())
        result += QStringLiteral("   ") + slip.behind;
    line(result, slipFont(12, true), Qt::AlignLeft);
    rule();

    // A table row: each cell in its column, in the font the cell asks for.
    const auto row = [&](const std::array<QString, 6>& cells, const std::array<QFont, 6>& fonts) {
        qreal height = 0;
        for (const QFont& font : fonts)
            height = qMax(height, QFontMetricsF(font, &m_device).height());
        qreal x = left;
        for (size_t c = 0; c < cells.size(); ++c) {
            const qreal width = m_width * ColumnShares[c];
            if (painter) {
                painter->setFont(fonts[c]);
                painter->drawText(QRectF(x, y, width, height),
                                  (c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                  cells[c]);
            }
            x += width;
        }
        y += height;
    };
    // Six columns of times must fit a 58 mm roll: smaller type there.
    const qreal widthMm = m_width / m_device.logicalDpiX() * 25.4;
    const qreal cellPoints = qMin<qreal>(8, widthMm / 6.6);
    const QFont cell = slipFont(cellPoints);
    const QFont best = slipFont(cellPoints, true);
    const QFont head = slipFont(cellPoints - 1, true);
    row({tr("No"), tr("コード"), tr("区間"), tr("通過"), tr("順"), tr("差")},
        {head, head, head, head, head, head});
    for (const SlipRow& r : slip.course) {
        row({r.label, QString::number(r.code), r.legTime, r.elapsed, r.legRank, r.loss},
            {cell, cell, r.fastestLeg ? best : cell, r.bestElapsed ? best : cell, cell, cell});
    }
    if (!slip.extra.isEmpty()) {
        if (!slip.course.isEmpty())
            line(tr("コース外のパンチ"), slipFont(8), Qt::AlignLeft);
        for (const SlipRow& r : slip.extra)
            row({QString(), QString::number(r.code), QString(), r.elapsed, QString(), QString()},
                {cell, cell, cell, cell, cell, cell});
    }
    rule();
    line(tr("読取 %1").arg(slip.readTime), slipFont(8), Qt::AlignLeft);
    if (slip.lowBattery)
        line(tr("電池残量が少ないカードです"), slipFont(9, true), Qt::AlignLeft);
    return y - at.y();
}

} // namespace vantrell
