/*
 * Encodes text as UTF-8 bytes into a QR module grid, letting the library choose the version at
 * error correction level M. A failed encode leaves size 0 and no modules.
 */
#include "live/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace vantrell {

QrCode QrCode::encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode result;
    if (!code)
        return result;
    result.size = code->width;
    result.dark.resize(size_t(code->width) * size_t(code->width));
    // The library's data holds width × width bytes row by row, matching isDark's indexing.
    for (size_t i = 0; i < result.dark.size(); ++i)
        result.dark[i] = (code->data[i] & 1) != 0; // the low bit is the module's colour
    return result;
}

} // namespace vantrell
