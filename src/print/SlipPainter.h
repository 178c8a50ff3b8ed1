#pragma once

#include "print/SlipContent.h"

#include <QCoreApplication>
#include <QRectF>

class QFont;
class QPaintDevice;
class QPainter;

namespace vantrell {

// A text as the slip shows it, where its ink goes: for checking that nothing
// overlaps, leaves the paper or is cut short.
struct PlacedText
{
    QString text;
    QRectF ink;
};

// Draws split slips. Sizes are in points of the device, so a slip reads the
// same on a receipt printer's 203 dpi raster, a PDF and an office printer;
// Japanese text takes the system's CJK font. Long lines wrap, a name to at
// most three lines; table headings shrink to their columns.
class SlipPainter
{
    Q_DECLARE_TR_FUNCTIONS(SlipPainter)

public:
    // Lays out for a width in device pixels of `device`.
    SlipPainter(const QPaintDevice& device, qreal width);

    // The height the slip takes, in device pixels.
    qreal height(const Slip& slip) const;
    // Draws the slip with its top left corner at `at`; returns its height.
    qreal paint(QPainter& painter, const Slip& slip, QPointF at) const;
    // Every text of the slip, laid out from (0, 0).
    QList<PlacedText> texts(const Slip& slip) const;

private:
    class Layout;
    qreal layout(QPainter* painter, const Slip& slip, QPointF at,
                 QList<PlacedText>* placed = nullptr) const;

    const QPaintDevice& m_device;
    qreal m_width;
};

} // namespace vantrell
