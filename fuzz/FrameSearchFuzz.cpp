// The frame search fed arbitrary bytes from the serial line, whole and split
// at a point the input chooses: the same cards must come out, never the same
// card twice in a row, and every card must survive its card-log line.
#include "FuzzInput.h"
#include "reader/EmitFrameAssembler.h"

#include <vector>

using namespace vantrell;

namespace {

std::vector<QString> cardsFrom(const std::vector<QByteArrayView>& chunks)
{
    std::vector<QString> lines;
    QString identity;
    EmitFrameAssembler assembler([] { return 46000.5; });
    assembler.setHandlers([](qint32) {},
                          [&lines, &identity](std::shared_ptr<clsEcardTagData> card) {
                              // A card lying on the unit is delivered once.
                              FUZZ_CHECK(card->IdentityKey() != identity);
                              identity = card->IdentityKey();
                              const QString line = card->RuvuziFormat();
                              clsEcardTagData back;
                              back.SetRuvuziFormat(line);
                              FUZZ_CHECK(back.IsValid());
                              FUZZ_CHECK(back.RuvuziFormat() == line);
                              FUZZ_CHECK(back.IdentityKey() == identity);
                              lines.push_back(line);
                          });
    for (QByteArrayView chunk : chunks)
        assembler.feed(chunk);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const auto whole = cardsFrom({bytes});
    if (size > 1) {
        const qsizetype cut = data[0] % qsizetype(size);
        FUZZ_CHECK(cardsFrom({bytes.first(cut), bytes.sliced(cut)}) == whole);
    }
    return 0;
}
