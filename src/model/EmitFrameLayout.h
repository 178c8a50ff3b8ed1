#pragma once

#include <QtGlobal>

namespace vantrell::EmitFrameLayout {

// The frame an EMIT 250 reading unit sends for a card, once the line
// encoding is taken off; every reader of it takes its offsets from here.
//
//   offset  bytes  content
//   ------  -----  ------------------------------------------------------
//      0      2    FF FF                        frame start
//      2      3    card number                  little-endian, 24 bits
//      5      1    (not used)
//      6      1    production week
//      7      1    production year              two digits
//      8      1    (not used)
//      9      1    header check                 bytes 2 to 9 sum to 0 mod 256
//     10    150    50 slots of 3 bytes:
//                    +0  control code
//                    +1  seconds since the card was cleared, little-endian
//    160     32    text area
//    192     24    3 display lines of 8 bytes
//    216      1    frame check                  bytes 0 to 216 sum to 0 mod 256
//
// The header (bytes 0 to 9) is what a search for a frame start looks at.

inline constexpr qsizetype Size = 217;
inline constexpr qsizetype HeaderSize = 10;
inline constexpr qsizetype CardNumber = 2;
inline constexpr qsizetype ProductionWeek = 6;
inline constexpr qsizetype ProductionYear = 7;
inline constexpr qsizetype HeaderCheck = 9;
inline constexpr qsizetype Slots = 10;
inline constexpr int SlotCount = 50;
inline constexpr qsizetype SlotBytes = 3;
inline constexpr qsizetype SlotCodeBytes = 1;
inline constexpr qsizetype TextArea = 160;
inline constexpr qsizetype TextAreaSize = 32;
inline constexpr qsizetype Display = 192;
inline constexpr int DisplayLines = 3;
inline constexpr qsizetype DisplayLineSize = 8;
inline constexpr qsizetype FrameCheck = 216;

// Where slot 1 to SlotCount starts.
constexpr qsizetype slotAt(int slot)
{
    return Slots + SlotBytes * (slot - 1);
}

// The card number of a frame, any container of bytes.
template <typename Bytes> qint32 cardNumber(const Bytes& frame)
{
    const auto byte = [&frame](qsizetype offset) { return qint32(quint8(frame[offset])); };
    return byte(CardNumber) | byte(CardNumber + 1) << 8 | byte(CardNumber + 2) << 16;
}

} // namespace vantrell::EmitFrameLayout
