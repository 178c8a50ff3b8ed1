// The card-line parser fed arbitrary text: it never fails loudly, the bytes
// of a line parse as its text does, and a line it accepts formats to a line
// that parses back to itself.
#include "FuzzInput.h"
#include "model/clsEcardTagData.h"

using namespace vantrell;

namespace {

bool sameCard(const clsEcardTagData& a, const clsEcardTagData& b)
{
    if (a.IsValid() != b.IsValid() || a.ReadTime != b.ReadTime || a.EcardNo != b.EcardNo ||
        a.ProductionYear != b.ProductionYear || a.ProductionWeek != b.ProductionWeek ||
        a.ActivateTime != b.ActivateTime || a.ReadingUnitPosIndex != b.ReadingUnitPosIndex ||
        a.LowBattery() != b.LowBattery())
        return false;
    for (int slot = 1; slot <= clsEcardTagData::SlotCount; ++slot) {
        if (a.ControlNum(slot) != b.ControlNum(slot) || a.ControlTime(slot) != b.ControlTime(slot))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QLatin1StringView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    clsEcardTagData fromBytes;
    fromBytes.SetRuvuziFormat(bytes);
    clsEcardTagData fromLatin1;
    fromLatin1.SetRuvuziFormat(QString(bytes));
    FUZZ_CHECK(sameCard(fromBytes, fromLatin1));

    clsEcardTagData card;
    card.SetRuvuziFormat(fuzzText(data, size));
    if (!card.IsValid())
        return 0;
    const QString line = card.RuvuziFormat();
    clsEcardTagData again;
    again.SetRuvuziFormat(line);
    FUZZ_CHECK(again.IsValid());
    const QString second = again.RuvuziFormat();
    clsEcardTagData third;
    third.SetRuvuziFormat(second);
    FUZZ_CHECK(third.RuvuziFormat() == second);
    FUZZ_CHECK(again.ReadingUnitPosIndex >= 1 && again.ReadingUnitPosIndex <= 50);
    return 0;
}
