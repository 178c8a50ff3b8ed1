#include "reader/EmitFrame.h"

#include "model/clsEcardTagData.h"

#include <algorithm>
#include <numeric>

namespace vantrell {

namespace {

constexpr qsizetype HeaderCheckOffset = 9;
constexpr qsizetype FrameCheckOffset = 216;

quint8 byteSum(QByteArrayView bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), quint8(0),
                           [](quint8 sum, char b) { return quint8(sum + quint8(b)); });
}

void place(QByteArray& frame, qsizetype offset, QByteArrayView bytes, qsizetype length)
{
    for (qsizetype i = 0; i < std::min(length, bytes.size()); ++i)
        frame[offset + i] = bytes[i];
}

} // namespace

QByteArray buildEmitFrame(const EmitFrameContent& content)
{
    QByteArray frame(clsEcardTagData::FrameSize, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFF);
    frame[2] = char(content.cardNumber & 0xFF);
    frame[3] = char((content.cardNumber >> 8) & 0xFF);
    frame[4] = char((content.cardNumber >> 16) & 0xFF);
    frame[6] = char(content.productionWeek);
    frame[7] = char(content.productionYear);
    frame[HeaderCheckOffset] = char(quint8(-byteSum(QByteArrayView(frame).sliced(2, 7))));

    for (size_t i = 0; i < content.punches.size(); ++i) {
        const qsizetype offset = 10 + 3 * qsizetype(i);
        frame[offset] = char(content.punches[i].code);
        frame[offset + 1] = char(content.punches[i].seconds & 0xFF);
        frame[offset + 2] = char(content.punches[i].seconds >> 8);
    }
    place(frame, 160, content.textArea, 32);
    for (size_t line = 0; line < content.display.size(); ++line)
        place(frame, 192 + 8 * qsizetype(line), content.display[line], 8);

    frame[FrameCheckOffset] = char(quint8(-byteSum(QByteArrayView(frame).first(FrameCheckOffset))));
    return frame;
}

EmitFrameContent emitFrameContentFor(const clsEcardTagData& card)
{
    EmitFrameContent content;
    content.cardNumber = quint32(card.EcardNo) & 0xFFFFFF;
    content.productionWeek = quint8(std::clamp(card.ProductionWeek, 0, 255));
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
    for (qsizetype i = 0; i < bytes.size(); ++i)
        result[i] = char(quint8(bytes[i]) ^ EmitLineKey);
    return result;
}

} // namespace vantrell
