#include "print/EscPos.h"

namespace vantrell {

QByteArray escPosJob(const QImage& mono)
{
    const QImage image =
        mono.format() == QImage::Format_Mono ? mono : mono.convertToFormat(QImage::Format_Mono);
    const int rowBytes = (image.width() + 7) / 8;
    QByteArray job;
    job.reserve(16 + rowBytes * image.height() + 8 * (image.height() / EscPosBandRows + 1));
    job.append("\x1b\x40", 2); // ESC @: initialise
    for (int top = 0; top < image.height(); top += EscPosBandRows) {
        const int rows = qMin(EscPosBandRows, image.height() - top);
        // GS v 0, normal size, then width in bytes and height in dots, low byte first.
        const char header[] = {'\x1d',
                               'v',
                               '0',
                               '\0',
                               char(rowBytes & 0xff),
                               char(rowBytes >> 8),
                               char(rows & 0xff),
                               char(rows >> 8)};
        job.append(header, sizeof header);
        for (int y = top; y < top + rows; ++y) {
            job.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
            // Bits past the image's width are no dots.
            if (image.width() % 8 != 0)
                job.back() = char(uchar(job.back()) & (0xff << (8 - image.width() % 8)));
        }
    }
    job.append("\x1b\x64\x04", 3); // ESC d 4: feed past the cutter
    job.append("\x1d\x56\x01", 3); // GS V 1: partial cut
    return job;
}

} // namespace vantrell
