#pragma once

#include "print/SlipContent.h"

#include <QImage>
#include <QList>

class QPagedPaintDevice;

namespace vantrell {

// The slip as a receipt printer's raster: `widthDots` wide at 203 dpi, one
// bit per dot (Format_Mono, 1 for ink), with a small margin at its foot.
QImage renderSlipImage(const Slip& slip, int widthDots);

// Prints the slips on a page device (a QPrinter for a printer or a PDF file):
// on a roll, one page per slip of that slip's length; on A4, columns of 80 mm
// slips. False when the device cannot be painted on.
bool printSlips(QPagedPaintDevice& device, const QList<Slip>& slips, SlipPaper paper);

} // namespace vantrell
