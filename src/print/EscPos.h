#pragma once

#include <QByteArray>
#include <QImage>

namespace vantrell {

// ESC/POS for receipt printers: the slip goes as a raster image, so no text
// needs the printer's code pages. Initialise (ESC @), the image in bands of
// GS v 0 (one bit per dot, 1 prints, leftmost dot in the high bit), a few
// lines of feed, then a partial cut (GS V 1).
QByteArray escPosJob(const QImage& mono);

// Rows per GS v 0 command: printers with small buffers take tall images in
// bands.
inline constexpr int EscPosBandRows = 256;

} // namespace vantrell
