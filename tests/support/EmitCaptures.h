#pragma once

#include "model/clsEcardTagData.h"
#include "reader/EmitFrame.h"
#include "support/TestData.h"

namespace vantrell::test {

// Card 206853 of the real capture, line-encoded as a unit sends it, with its
// last slot (23, a stale 250 that the unit counts on while the card lies on
// it) at the given second. The capture has 368; controls adds punches before
// the unit's punch in slot 11, and marks puts slots after the capture's last.
inline QByteArray capturedCard206853(quint16 lastSlotSeconds,
                                     const std::vector<EmitPunch>& controls = {},
                                     const std::vector<EmitPunch>& marks = {})
{
    const QByteArray capture = readTestData(QStringLiteral("emit250/two-cards-208560-206853.bin"));
    clsEcardTagData card;
    card.ReadData(1, xorLineEncoding(capture.sliced(217, 217)));
    EmitFrameContent content = emitFrameContentFor(card);
    content.punches[22].seconds = lastSlotSeconds;
    // Slots from 11 on move back by as many controls as come in.
    std::copy_backward(content.punches.begin() + 10, content.punches.end() - int(controls.size()),
                       content.punches.end());
    std::copy(controls.begin(), controls.end(), content.punches.begin() + 10);
    std::copy(marks.begin(), marks.end(), content.punches.begin() + 23 + int(controls.size()));
    return xorLineEncoding(buildEmitFrame(content));
}

// A card as a unit sends it, line-encoded: these punches from slot 1.
inline QByteArray emitCardFrame(quint32 number, std::initializer_list<EmitPunch> punches)
{
    EmitFrameContent content;
    content.cardNumber = number;
    content.productionWeek = 12;
    content.productionYear = 14;
    std::copy(punches.begin(), punches.end(), content.punches.begin());
    return xorLineEncoding(buildEmitFrame(content));
}

// Card 4711 read for the first time: start, three controls, the finish and
// the unit's own punch, which is the slot that counts on (at the given
// second) while the card lies on the unit.
inline QByteArray firstReading4711(quint16 unitSeconds)
{
    return emitCardFrame(
        4711, {{0, 0}, {31, 310}, {32, 760}, {33, 1500}, {100, 2402}, {250, unitSeconds}});
}

// A first reading lying on the unit for six seconds from `from`, four frames
// a second.
inline QByteArray firstReading4711LyingOnTheUnit(quint16 from = 2460)
{
    QByteArray frames;
    for (quint16 seconds = from; seconds < from + 6; ++seconds)
        frames += firstReading4711(seconds).repeated(4);
    return frames;
}

} // namespace vantrell::test
