// Loading a data folder: the start of every event day and every folder change.
#include "BenchEvents.h"
#include "storage/FolderLoader.h"

#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// 20,000 card lines, 100 classes and ten name databases of 5,000 entries.
const QString& generatedFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        benchdata::writeLoadEvent(dir);
        return dir.path() + u'/';
    }();
    return folder;
}

void BM_LoadDataFolder(benchmark::State& bench)
{
    const QString& folder = generatedFolder();
    for (auto _ : bench) {
        auto state = std::make_unique<ProgramState>();
        const LoadReport report = loadDataFolder(*state, folder, folder);
        // Checking and dropping the event are not part of loading it.
        bench.PauseTiming();
        if (state->Runners.size() != 20000 || state->Classes.Count() != 100 ||
            !report.errors.isEmpty())
            bench.SkipWithError("the folder did not load");
        state.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDataFolder)->Unit(benchmark::kMillisecond);

} // namespace
