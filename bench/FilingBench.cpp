// Filing: the heaviest work of the program. Every folder load and every OK in
// the class editor re-files every runner against every class.
#include "model/CardPunchIndex.h"
#include "model/ClassChooser.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "RandomEvent.h"

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// 20,000 runners, 100 classes of 25-35 controls, cards of 20-50 punches.
eventgen::RandomEventSpec bigEvent(int cards)
{
    eventgen::RandomEventSpec spec;
    spec.cards = cards;
    spec.classes = 100;
    spec.minControls = 25;
    spec.maxControls = 35;
    spec.minPunches = 20;
    spec.maxPunches = 50;
    spec.seed = 2026;
    return spec;
}

const eventgen::RandomEvent& event()
{
    static const eventgen::RandomEvent generated = eventgen::generateRandomEvent(bigEvent(21000));
    return generated;
}

// The classes and the first `runners` cards as a loaded event.
std::unique_ptr<ProgramState> loadedState(int runners)
{
    auto state = std::make_unique<ProgramState>();
    for (const auto& classData : event().classes)
        state->Classes.Add(classData->ClassName, classData);
    for (int i = 0; i < runners; ++i) {
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(event().cards[size_t(i)], state->NameIndex);
        state->Runners.append(runner);
    }
    return state;
}

void BM_RebuildResults(benchmark::State& bench)
{
    const auto state = loadedState(20000);
    for (auto _ : bench)
        RebuildResults(*state);
    bench.SetItemsProcessed(bench.iterations() * 20000);
    qsizetype ranked = 0;
    state->Classes.forEach(
        [&ranked](const auto& classData) { ranked += classData->ResultSet()->Count(); });
    if (ranked != 20000)
        bench.SkipWithError("not every runner was filed");
}
BENCHMARK(BM_RebuildResults)->Unit(benchmark::kMillisecond);

void BM_AddRunner(benchmark::State& bench)
{
    const auto state = loadedState(20000);
    RebuildResults(*state);
    size_t next = 20000;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (next == event().cards.size()) { // out of fresh cards: start over
            bench.ResumeTiming();
            bench.SkipWithError("ran out of cards");
            break;
        }
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(event().cards[next++], state->NameIndex);
        bench.ResumeTiming();
        AddRunner(*state, runner);
    }
    if (state->Runners.size() != qsizetype(next) || !state->Runners.last()->PenaChecker())
        bench.SkipWithError("a runner was not filed");
}
BENCHMARK(BM_AddRunner)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// One card against every class: the plain check, and through the card's index.
void BM_PenaCheckAllClasses(benchmark::State& bench)
{
    const bool indexed = bench.range(0) != 0;
    size_t card = 0;
    clsPenaChecker checker;
    const auto& first = event().cards.front();
    const CardPunchIndex firstIndex(*first);
    for (const auto& classData : event().classes) {
        clsPenaChecker plain;
        if (checker.PenaCheck(classData, first, firstIndex) != plain.PenaCheck(classData, first))
            bench.SkipWithError("the indexed check differs from the plain one");
    }
    for (auto _ : bench) {
        const auto& tag = event().cards[card++ % 1000];
        const CardPunchIndex index(*tag);
        for (const auto& classData : event().classes) {
            if (indexed)
                benchmark::DoNotOptimize(checker.PenaCheck(classData, tag, index));
            else
                benchmark::DoNotOptimize(checker.PenaCheck(classData, tag));
        }
    }
}
BENCHMARK(BM_PenaCheckAllClasses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
