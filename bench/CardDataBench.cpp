// The small steps every card goes through: frame decode, card line out and
// back in, and one course check.
#include "model/CardPunchIndex.h"
#include "model/clsClassData.h"
#include "model/clsPenaChecker.h"
#include "reader/EmitFrame.h"
#include "reader/EmitFrameAssembler.h"

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// A card of 30 punches and the reading unit's.
EmitFrameContent thirtyPunches()
{
    EmitFrameContent content;
    content.cardNumber = 208560;
    content.productionWeek = 27;
    content.productionYear = 14;
    for (int i = 0; i < 30; ++i)
        content.punches[size_t(i)] = {quint8(31 + i), quint16(120 * (i + 1))};
    content.punches[30] = {250, 3700};
    return content;
}

std::shared_ptr<clsEcardTagData> decodedCard()
{
    auto card = std::make_shared<clsEcardTagData>();
    card->ReadData(46000.5, buildEmitFrame(thirtyPunches()));
    return card;
}

// Two copies of a frame on the wire, as the unit sends them, to one card.
void BM_FrameDecode(benchmark::State& bench)
{
    const QByteArray frame = xorLineEncoding(buildEmitFrame(thirtyPunches()));
    const QByteArray wire = frame + frame;
    int cards = 0;
    for (auto _ : bench) {
        EmitFrameAssembler assembler([] { return 46000.5; });
        assembler.setHandlers([](qint32) {},
                              [&cards](std::shared_ptr<clsEcardTagData> card) {
                                  cards +=
                                      card->EcardNo == 208560 && card->ReadingUnitPosIndex == 31;
                              });
        assembler.feed(wire);
    }
    if (cards != int(bench.iterations()))
        bench.SkipWithError("a card was not delivered whole");
    bench.SetBytesProcessed(bench.iterations() * wire.size());
}
BENCHMARK(BM_FrameDecode);

void BM_CardLineFormat(benchmark::State& bench)
{
    const auto card = decodedCard();
    clsEcardTagData back;
    back.SetRuvuziFormat(card->RuvuziFormat());
    if (!back.IsValid() || back.IdentityKey() != card->IdentityKey())
        bench.SkipWithError("the line does not give the card back");
    for (auto _ : bench)
        benchmark::DoNotOptimize(card->RuvuziFormat());
}
BENCHMARK(BM_CardLineFormat);

void BM_CardLineParse(benchmark::State& bench)
{
    const QString line = decodedCard()->RuvuziFormat();
    clsEcardTagData card;
    for (auto _ : bench) {
        card.SetRuvuziFormat(line);
        benchmark::DoNotOptimize(card.IsValid());
    }
    if (!card.IsValid() || card.EcardNo != 208560 || card.ReadingUnitPosIndex != 31)
        bench.SkipWithError("the line did not parse");
}
BENCHMARK(BM_CardLineParse);

// The same line as the card log holds it: bytes, read without widening.
void BM_CardLineParseBytes(benchmark::State& bench)
{
    const QByteArray line = decodedCard()->RuvuziFormat().toLatin1();
    clsEcardTagData card;
    for (auto _ : bench) {
        card.SetRuvuziFormat(QLatin1StringView(line));
        benchmark::DoNotOptimize(card.IsValid());
    }
    if (!card.IsValid() || card.EcardNo != 208560 || card.ReadingUnitPosIndex != 31)
        bench.SkipWithError("the line did not parse");
}
BENCHMARK(BM_CardLineParseBytes);

// One card against a 30-control course it fits: the plain check and the
// indexed one the filing uses.
void BM_CourseCheck(benchmark::State& bench)
{
    const auto card = decodedCard();
    auto course = std::make_shared<clsClassData>();
    for (int i = 1; i <= 30; ++i)
        course->SetUnitNo(i, 30 + i);
    const CardPunchIndex index(*card);
    clsPenaChecker checker;
    if (checker.PenaCheck(course, card, index) != 0 || checker.PenaCheck(course, card) != 0)
        bench.SkipWithError("the card does not fit its course");
    for (auto _ : bench) {
        if (bench.range(0))
            benchmark::DoNotOptimize(checker.PenaCheck(course, card, index));
        else
            benchmark::DoNotOptimize(checker.PenaCheck(course, card));
    }
}
BENCHMARK(BM_CourseCheck)->Arg(0)->Arg(1)->ArgName("indexed");

} // namespace
