/*
 * Lays out a split slip from top to bottom and, depending on the call, only measures it, draws it,
 * or records where each text lands. height, paint and texts all run the same pass through a
 * Layout, which advances a running y and draws only when it has a painter. Because of this, a
 * measured height always matches what paint then draws. Sizes are given in points and converted
 * through the device's dpi.
 */
#include "print/SlipPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <array>
#include <utility>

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
constexpr int MaxNameLines = 3;
const QString PartGap = QStringLiteral("   ");

} // namespace

// One pass over the slip, top to bottom: measures, and draws when there is a
// painter, and notes where each text went when asked.
class SlipPainter::Layout
{
public:
    // A null painter only measures, and a null list records nothing; at is the top left corner
    // where the pass starts.
    Layout(const QPaintDevice& device, qreal width, QPainter* painter, QPointF at,
           QList<PlacedText>* placed)
        : m_device(device), m_width(width), m_painter(painter), m_left(at.x()), m_y(at.y()),
          m_placed(placed)
    {}

    qreal y() const { return m_y; }

    // Text across the slip, wrapped at word boundaries or, in a word longer
    // than the line, anywhere; past `maxLines` the last line ends in "…".
    void text(const QString& text, const QFont& font, Qt::Alignment align, int maxLines = 0)
    {
        const QFontMetricsF metrics(font, &m_device);
        // Lines come from wrap, and each is trimmed so that the spaces where a break falls are not
        // drawn.
        const QList<LineRange> wrapped = wrap(text, font);
        QStringList lines;
        for (const auto& [start, length] : wrapped)
            lines.append(text.mid(start, length).trimmed());
        // Past the limit, the first maxLines - 1 lines stay and the last line holds all the
        // remaining text, elided to the width. For example, five wrapped lines with a limit of
        // three keep lines one and two, then draw the text from line three onward cut short with
        // an ellipsis.
        if (maxLines > 0 && lines.size() > maxLines) {
            const qsizetype lastStart = wrapped[maxLines - 1].first;
            lines.resize(maxLines - 1);
            lines.append(
                metrics.elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, m_width));
        }
        for (const QString& line : lines) {
            cell(line, font, QRectF(m_left, m_y, m_width, metrics.height()), align);
            m_y += metrics.height();
        }
    }

    qsizetype lineCount(const QString& text, const QFont& font) const
    {
        // Uses the same wrapping as text, so a caller can choose a font before drawing.
        return wrap(text, font).size();
    }

    // Parts kept whole, as many on a line as fit.
    void parts(const QStringList& parts, const QFont& font)
    {
        const QFontMetricsF metrics(font, &m_device);
        QString line;
        for (const QString& part : parts) {
            // Empty parts, such as a missing place, leave no extra gap.
            if (part.isEmpty())
                continue;
            const QString longer = line.isEmpty() ? part : line + PartGap + part;
            // A part that does not fit after the current line starts a new line; a part too wide
            // for the slip on its own is left to text to wrap.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > m_width) {
                text(line, font, Qt::AlignLeft);
                line = part;
            } else {
                line = longer;
            }
        }
        text(line, font, Qt::AlignLeft);
    }

    // A row of the split table; headings shrink to fit their columns.
    void row(const std::array<QString, 6>& cells, const std::array<QFont, 6>& fonts,
             bool shrinkToFit = false)
    {
        // The row is as tall as its tallest font, so a bold cell lines up with the plain ones.
        qreal height = 0;
        for (const QFont& font : fonts)
            height = qMax(height, QFontMetricsF(font, &m_device).height());
        qreal x = m_left;
        for (size_t c = 0; c < cells.size(); ++c) {
            // The six ColumnShares add up to 1, so the cells span exactly the slip's width.
            const qreal width = m_width * ColumnShares[c];
            QFont font = fonts[c];
            // A gap to the next column: right-aligned numbers never touch it.
            const qreal room = width - QFontMetricsF(font, &m_device).averageCharWidth() / 2;
            const qreal needed = QFontMetricsF(font, &m_device).horizontalAdvance(cells[c]);
            // A heading too wide for its room shrinks in proportion: 40 pixels of room for a
            // 50-pixel heading scales 7 pt down to 5.6 pt. Rows called without shrinkToFit never
            // shrink.
            if (shrinkToFit && needed > room)
                font.setPointSizeF(font.pointSizeF() * room / needed);
            cell(cells[c], font, QRectF(x, m_y, width, height),
                 c < 2 ? Qt::AlignLeft : Qt::AlignRight);
            x += width;
        }
        m_y += height;
    }

    // Converts points to device pixels: at 203 dpi, 2 pt is 2 * 203 / 72 = 5.64 pixels.
    void gap(qreal points) { m_y += points * m_device.logicalDpiY() / 72.0; }

    void rule()
    {
        // The gaps are taken whether or not anything is drawn, so measuring and drawing end at the
        // same y.
        gap(2);
        if (m_painter) {
            // Flat ends: the rule ends where the text does.
            m_painter->setPen(
                QPen(Qt::black, m_device.logicalDpiY() / 72.0, Qt::SolidLine, Qt::FlatCap));
            m_painter->drawLine(QPointF(m_left, m_y), QPointF(m_left + m_width, m_y));
        }
        gap(2);
    }

private:
    // Where each line starts in the text, and its length.
    using LineRange = std::pair<qsizetype, qsizetype>;

    QList<LineRange> wrap(const QString& text, const QFont& font) const
    {
        // QTextLayout takes a non-const device, hence the const_cast; the layout here only
        // measures.
        QTextLayout layout(text, font, const_cast<QPaintDevice*>(&m_device));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QList<LineRange> lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Each line is given the slip's width before its range is read, and that width is what
            // makes it break.
            line.setLineWidth(m_width);
            lines.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        return lines;
    }

    void cell(const QString& text, const QFont& font, const QRectF& box, Qt::Alignment align)
    {
        if (text.isEmpty())
            return;
        if (m_painter) {
            m_painter->setFont(font);
            m_painter->drawText(box, align | Qt::AlignVCenter, text);
        }
        if (m_placed) {
            const qreal width = QFontMetricsF(font, &m_device).horizontalAdvance(text);
            // The recorded ink is the text's advance, placed by its alignment inside the box and
            // given the box's full height.
            const qreal x = align & Qt::AlignRight     ? box.right() - width
                            : align & Qt::AlignHCenter ? box.center().x() - width / 2
                                                       : box.left();
            m_placed->append({text, QRectF(x, box.top(), width, box.height())});
        }
    }

    const QPaintDevice& m_device;
    qreal m_width;
    QPainter* m_painter;
    qreal m_left;
    qreal m_y;
    QList<PlacedText>* m_placed;
};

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

QList<PlacedText> SlipPainter::texts(const Slip& slip) const
{
    QList<PlacedText> placed;
    layout(nullptr, slip, {}, &placed);
    return placed;
}

qreal SlipPainter::layout(QPainter* painter, const Slip& slip, QPointF at,
                          QList<PlacedText>* placed) const
{
    Layout slipLayout(m_device, m_width, painter, at, placed);
    if (!slip.eventName.isEmpty())
        slipLayout.text(slip.eventName, slipFont(9, true), Qt::AlignHCenter, MaxNameLines);
    // A name that takes more than two lines takes smaller type first.
    QFont nameFont = slipFont(12, true);
    // The name is measured at 12 pt first; a name that needs three or more lines drops to 10 pt
    // and is still capped at three lines.
    if (slipLayout.lineCount(slip.runnerName, nameFont) > 2)
        nameFont = slipFont(10, true);
    slipLayout.text(slip.runnerName, nameFont, Qt::AlignLeft, MaxNameLines);
    if (!slip.clubName.isEmpty())
        slipLayout.text(slip.clubName, slipFont(9), Qt::AlignLeft, MaxNameLines);
    slipLayout.parts({tr("カード %1").arg(slip.cardNumber), tr("クラス %1").arg(slip.className)},
                     slipFont(9));
    slipLayout.rule();
    QString place;
    // A reference run never shows a place; when there is neither a reference nor a place, the line
    // holds only the result and the time behind.
    if (slip.reference)
        place = tr("参考");
    else if (!slip.place.isEmpty())
        place = tr("%1位").arg(slip.place);
    slipLayout.parts({slip.result, place, slip.behind}, slipFont(12, true));
    slipLayout.rule();

    // Six columns of times must fit a 58 mm roll: smaller type there.
    const qreal widthMm = m_width / m_device.logicalDpiX() * 25.4;
    // Type size follows the slip's width in millimetres: 48 mm gives 48 / 6.6 = 7.27 pt, and 72 mm
    // or more is capped at 8 pt. Headings are one point smaller and may shrink further.
    const qreal cellPoints = qMin<qreal>(8, widthMm / 6.6);
    const QFont cell = slipFont(cellPoints);
    const QFont best = slipFont(cellPoints, true);
    const QFont head = slipFont(cellPoints - 1, true);
    slipLayout.row({tr("No"), tr("コード"), tr("区間"), tr("通過"), tr("順"), tr("差")},
                   {head, head, head, head, head, head}, true);
    for (const SlipRow& r : slip.course) {
        slipLayout.row(
            {r.label, QString::number(r.code), r.legTime, r.elapsed, r.legRank, r.loss},
            {cell, cell, r.fastestLeg ? best : cell, r.bestElapsed ? best : cell, cell, cell});
    }
    if (!slip.extra.isEmpty()) {
        // The heading over off-course punches appears only after a course; a card that fits no
        // class lists its punches without it.
        if (!slip.course.isEmpty())
            slipLayout.text(tr("コース外のパンチ"), slipFont(8), Qt::AlignLeft);
        for (const SlipRow& r : slip.extra)
            slipLayout.row(
                {QString(), QString::number(r.code), QString(), r.elapsed, QString(), QString()},
                {cell, cell, cell, cell, cell, cell});
    }
    slipLayout.rule();
    slipLayout.text(tr("読取 %1").arg(slip.readTime), slipFont(8), Qt::AlignLeft);
    if (slip.lowBattery)
        slipLayout.text(tr("電池残量が少ないカードです"), slipFont(9, true), Qt::AlignLeft);
    return slipLayout.y() - at.y();
}

} // namespace vantrell
