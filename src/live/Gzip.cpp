/*
 * Compresses a byte array into one gzip stream in a single zlib pass, with the output buffer sized
 * up front; any zlib failure gives an empty array.
 */
#include "live/Gzip.h"

#include <zlib.h>

namespace vantrell {

namespace {

// windowBits above 15 asks zlib for a gzip header and trailer.
constexpr int GzipWindowBits = 15 + 16;
constexpr int MemoryLevel = 8;

} // namespace

QByteArray gzip(const QByteArray& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, MemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound is zlib's worst-case size for this input, so a single deflate with Z_FINISH has
    // room to end the stream, and the buffer is cut to total_out afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The stream is released before the result is checked, so the failure path frees it too.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(qsizetype(stream.total_out));
    return out;
}

} // namespace vantrell
