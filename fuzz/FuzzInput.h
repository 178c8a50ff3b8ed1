#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Fuzz input as text: UTF-8 when the bytes are UTF-8, else one character per byte.
inline QString fuzzText(const uint8_t* data, size_t size)
{
    const auto bytes = reinterpret_cast<const char*>(data);
    const QString utf8 = QString::fromUtf8(bytes, qsizetype(size));
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes, qsizetype(size))
                                                      : utf8;
}

// Stops the run when a property does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (false)
