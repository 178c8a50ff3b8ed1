/*
 * Turns a card into the bytes a reading unit would send for it. emitFrameContentFor narrows the
 * card's fields to the frame's widths, buildEmitFrame lays them out at the EmitFrameLayout offsets
 * and sets both check bytes, and xorLineEncoding applies the wire encoding.
 */
#include "reader/EmitFrame.h"

#include "model/clsEcardTagData.h"
#include "model/EmitFrameLayout.h"

#include <algorithm>
#include <numeric>

namespace vantrell {

namespace {

namespace layout = EmitFrameLayout;

quint8 byteSum(QByteArrayView bytes)
{
    // Each step casts back to quint8, so the sum wraps modulo 256: 0xF0 plus 0x20 gives 0x10.
    return std::accumulate(bytes.begin(), bytes.end(), quint8(0),
                           [](quint8 sum, char b) { return quint8(sum + quint8(b)); });
}

void place(QByteArray& frame, qsizetype offset, QByteArrayView bytes, qsizetype length)
{
    // Copies at most length bytes: shorter input leaves the zeros the frame was built with, and
    // longer input is cut off.
    for (qsizetype i = 0; i < std::min(length, bytes.size()); ++i)
        frame[offset + i] = bytes[i];
}

} // namespace

QByteArray buildEmitFrame(const EmitFrameContent& content)
{
    QByteArray frame(layout::Size, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFF);
    for (int i = 0; i < 3; ++i)
        frame[layout::CardNumber + i] = char((content.cardNumber >> (8 * i)) & 0xFF);
    frame[layout::ProductionWeek] = char(content.productionWeek);
    frame[layout::ProductionYear] = char(content.productionYear);
    const qsizetype checked = layout::HeaderCheck - layout::CardNumber;
    // The negated sum makes the bytes from CardNumber through HeaderCheck add up to 0 modulo 256:
    // a sum of 0x37 gives 0xC9, and 0x37 + 0xC9 = 0x100.
    frame[layout::HeaderCheck] =
        char(quint8(-byteSum(QByteArrayView(frame).sliced(layout::CardNumber, checked))));

    for (int slot = 1; slot <= layout::SlotCount; ++slot) {
        const EmitPunch& punch = content.punches[size_t(slot - 1)];
        const qsizetype offset = layout::slotAt(slot);
        frame[offset] = char(punch.code);
        // Seconds go low byte first, like the card number.
        frame[offset + 1] = char(punch.seconds & 0xFF);
        frame[offset + 2] = char(punch.seconds >> 8);
    }
    place(frame, layout::TextArea, content.textArea, layout::TextAreaSize);
    for (int line = 0; line < layout::DisplayLines; ++line)
        place(frame, layout::Display + layout::DisplayLineSize * line,
              content.display[size_t(line)], layout::DisplayLineSize);

    // Sums every byte before FrameCheck, header check included, so it must be set after all other
    // fields.
    frame[layout::FrameCheck] =
        char(quint8(-byteSum(QByteArrayView(frame).first(layout::FrameCheck))));
    return frame;
}

EmitFrameContent emitFrameContentFor(const clsEcardTagData& card)
{
    EmitFrameContent content;
    // Only the low 24 bits fit the frame.
    content.cardNumber = quint32(card.EcardNo) & 0xFFFFFF;
    content.productionWeek = quint8(std::clamp(card.ProductionWeek, 0, 255));
    // The second modulo keeps negative years in 0 to 99: -1 gives 99, 2024 gives 24.
    content.productionYear = quint8(((card.ProductionYear % 100) + 100) % 100);
    for (int slot = 1; slot <= clsEcardTagData::SlotCount; ++slot) {
        const qint64 seconds = toWholeSeconds(card.ControlTime(slot));
        content.punches[slot - 1] = {quint8(card.ControlNum(slot)),
                                     quint16(std::clamp<qint64>(seconds, 0, 0xFFFF))};
    }
    content.textArea = card.EmitSystem.toLatin1();
    for (int line = 1; line <= clsEcardTagData::DisplayLineCount; ++line)
        content.display[line - 1] = card.Display(line).toLatin1();
    return content;
}

QByteArray xorLineEncoding(QByteArrayView bytes)
{
    QByteArray result(bytes.size(), Qt::Uninitialized);
    // XOR with the same key twice gives the byte back, so this both encodes and decodes.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        result[i] = char(quint8(bytes[i]) ^ EmitLineKey);
    return result;
}

} // namespace vantrell
