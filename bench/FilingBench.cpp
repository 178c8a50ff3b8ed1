// Filing: the heaviest work of the program. Every folder load and every OK in
// the class editor re-files every runner against every class.
#include "BenchState.h"
#include "model/CardPunchIndex.h"
#include "model/ClassChooser.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/RunnerFiling.h"

#include <benchmark/benchmark.h>

using namespace vantrell;
using vantrell::benchdata::event;
using vantrell::benchdata::loadedState;

namespace {

// Each iteration re-files all 20,000 runners; afterwards the result sets of all classes must add
// up to 20,000 again.
void BM_RebuildResults(benchmark::State& bench)
{
    // loadedState takes the first 20,000 of the 21,000 generated cards, which leaves 1,000 fresh
    // cards for BM_AddRunner.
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

// One thread choosing every card's class: the work the load spreads over
// the cores.
void BM_ChooseClass(benchmark::State& bench)
{
    const auto state = loadedState(20000);
    // The chooser is built once from the classes, outside the timed loop, so only the choosing
    // itself is measured.
    const ClassChooser chooser(state->Classes);
    for (auto _ : bench) {
        for (const auto& runner : state->Runners)
            benchmark::DoNotOptimize(chooser.choose(runner->TagData()));
    }
    bench.SetItemsProcessed(bench.iterations() * state->Runners.size());
}
BENCHMARK(BM_ChooseClass)->Unit(benchmark::kMillisecond);

void BM_AddRunner(benchmark::State& bench)
{
    const auto state = loadedState(20000);
    // The results are rebuilt first, so each added runner is filed into classes that are already
    // ranked.
    RebuildResults(*state);
    // Indexes 20,000 to 20,999 are the cards no runner holds yet; Iterations(1000) uses exactly
    // these 1,000 cards.
    size_t next = 20000;
    for (auto _ : bench) {
        bench.PauseTiming();
        // Timing is resumed before the skip and the break, so the PauseTiming above is balanced on
        // the way out.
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
    // After 1,000 iterations next is 21,000, so the runner count must also be 21,000, and the last
    // runner added must have been checked against a course.
    if (state->Runners.size() != qsizetype(next) || !state->Runners.last()->PenaChecker())
        bench.SkipWithError("a runner was not filed");
}
BENCHMARK(BM_AddRunner)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// One card against every class: the plain check, and through the card's index.
void BM_PenaCheckAllClasses(benchmark::State& bench)
{
    // Argument 0 runs the plain check and argument 1 runs the indexed one, as registered below.
    const bool indexed = bench.range(0) != 0;
    size_t card = 0;
    clsPenaChecker checker;
    const auto& first = event().cards.front();
    const CardPunchIndex firstIndex(*first);
    // A fresh plain checker is used for each class, so the comparison does not depend on any state
    // the shared checker keeps.
    for (const auto& classData : event().classes) {
        clsPenaChecker plain;
        if (checker.PenaCheck(classData, first, firstIndex) != plain.PenaCheck(classData, first))
            bench.SkipWithError("the indexed check differs from the plain one");
    }
    for (auto _ : bench) {
        // Cycles through the first 1,000 cards; building the card's index is inside the timed
        // loop, so its cost counts against the indexed variant.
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
