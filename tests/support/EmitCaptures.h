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

} // namespace vantrell::test
