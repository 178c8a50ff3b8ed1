#pragma once

#include "model/EmitFrameLayout.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace vantrell {

// The reading unit's line encoding: every byte on the wire is XORed with this.
inline constexpr quint8 EmitLineKey = 0xDF;

struct EmitPunch
{
    quint8 code = 0;
    quint16 seconds = 0;
};

// What a reading unit sends for one card, before the line encoding.
struct EmitFrameContent
{
    quint32 cardNumber = 0; // 24 bits
    quint8 productionWeek = 0;
    quint8 productionYear = 0; // two digits
    std::array<EmitPunch, EmitFrameLayout::SlotCount> punches{};
    QByteArray textArea;                                           // up to TextAreaSize bytes
    std::array<QByteArray, EmitFrameLayout::DisplayLines> display; // up to DisplayLineSize each
};

class clsEcardTagData;

// What a reading unit would send for the card: number, production week and
// two-digit year, punches in whole seconds, text area and display lines.
EmitFrameContent emitFrameContentFor(const clsEcardTagData& card);

// The 217-byte frame with both check bytes set so that the header and the
// whole frame each sum to a multiple of 256.
QByteArray buildEmitFrame(const EmitFrameContent& content);

// Applies (or removes) the line encoding.
QByteArray xorLineEncoding(QByteArrayView bytes);

} // namespace vantrell
