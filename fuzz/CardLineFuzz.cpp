// The card-line parser fed arbitrary text: it never fails loudly, and a line
// it accepts formats to a line that parses back to itself.
#include "FuzzInput.h"
#include "model/clsEcardTagData.h"

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
