#pragma once

#include <QByteArray>

namespace vantrell {

// The bytes as a gzip stream (RFC 1952), for Content-Encoding: gzip. Empty
// when zlib fails, which only running out of memory makes it do.
QByteArray gzip(const QByteArray& bytes);

} // namespace vantrell
