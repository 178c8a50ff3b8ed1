// Live results: what a card costs the window thread (the snapshot) and what
// a page costs the server's thread.
#include "BenchState.h"
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "live/LivePages.h"
#include "live/LiveSnapshotBuilder.h"
#include "live/ResultPublisher.h"
#include "live/StepwiseLapDocument.h"
#include "model/clsClassData.h"

#include <QTemporaryDir>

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

// Timed publishing: the results taken for the files on the window thread, in
// turns of 4 ms; "longest turn" is what a card may wait behind it.
void BM_PublishingTakesTheResults(benchmark::State& bench)
{
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    double longest = 0;
    for (auto _ : bench) {
        StepwiseLapDocument taking(*state, QStringLiteral("Vantrell"), 46000.0,
                                   QStringLiteral("Event"));
        for (bool done = false; !done;) {
            const auto start = std::chrono::steady_clock::now();
            done = taking.step(std::chrono::microseconds(4000));
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        }
        benchmark::DoNotOptimize(taking.document());
    }
    bench.counters["longest turn ms"] = longest;
}
BENCHMARK(BM_PublishingTakesTheResults)->Unit(benchmark::kMillisecond);

// The publisher's thread: both files rendered and written whole.
void BM_PublishingFiles(benchmark::State& bench)
{
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    BuiltInLapComponent component;
    fillLapComponent(component, *state, QStringLiteral("Vantrell"), 46000.0);
    QTemporaryDir folder;
    for (auto _ : bench) {
        const QString error = writeResultFiles(component.document(), folder.path(),
                                               QStringLiteral("Vantrell"), QDateTime());
        if (!error.isEmpty())
            bench.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_PublishingFiles)->Unit(benchmark::kMillisecond);

} // namespace
