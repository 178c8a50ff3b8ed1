// Live results: what a card costs the window thread (the snapshot) and what
// a page costs the server's thread.
#include "BenchState.h"
#include "live/LivePages.h"
#include "live/LiveSnapshotBuilder.h"
#include "model/clsClassData.h"

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// After each card: its class measured again, the others shared.
void BM_LiveSnapshotAfterOneCard(benchmark::State& bench)
{
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    LiveSnapshotBuilder builder(*state);
    builder.build();
    size_t next = 20000;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (next == benchdata::event().cards.size()) {
            bench.ResumeTiming();
            bench.SkipWithError("ran out of cards");
            break;
        }
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(benchdata::event().cards[next++], state->NameIndex);
        AddRunner(*state, runner);
        bench.ResumeTiming();
        builder.cardFiled(*runner);
        benchmark::DoNotOptimize(builder.build());
    }
}
BENCHMARK(BM_LiveSnapshotAfterOneCard)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// Everything at once, as after a folder load or a class edit.
void BM_LiveSnapshotOfEveryClass(benchmark::State& bench)
{
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    LiveSnapshotBuilder builder(*state);
    for (auto _ : bench) {
        builder.markAll();
        benchmark::DoNotOptimize(builder.build());
    }
}
BENCHMARK(BM_LiveSnapshotOfEveryClass)->Unit(benchmark::kMillisecond);

// A class page of about 200 runners with their splits, on the server's thread.
void BM_LiveClassPage(benchmark::State& bench)
{
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    LiveSnapshotBuilder builder(*state);
    const auto snapshot = builder.build();
    const LiveClass& shown = *snapshot->classes.first();
    for (auto _ : bench)
        benchmark::DoNotOptimize(LivePages::classPage(*snapshot, shown));
    bench.SetLabel(std::to_string(shown.runners.size()) + " runners");
}
BENCHMARK(BM_LiveClassPage)->Unit(benchmark::kMicrosecond);

} // namespace
