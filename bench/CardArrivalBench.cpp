// Handling one card at the finish desk, with a big event loaded: runner
// record, identity and repeat check, card-log write, filing and ranking.
#include "BenchEvents.h"
#include "desk/FinishDesk.h"
#include "storage/TextFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

void BM_CardArrival(benchmark::State& bench)
{
    QTemporaryDir dir;
    const auto spec = benchdata::writeArrivalEvent(dir);

    ProgramState state;
    FinishDesk desk(state);
    desk.loadFolder(dir.path() + u'/', dir.path());
    int handled = 0;
    QObject::connect(
        &desk, &FinishDesk::cardsHandled,
        [&handled](const QList<CardArrival>& arrivals) { handled += int(arrivals.size()); });

    const QStringList later = ReadTextLines(spec.laterFile, false).value_or(QStringList());
    const qsizetype loaded = state.Runners.size();
    qsizetype next = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(later.at(next++ % later.size()));
        bench.ResumeTiming();
        desk.takeCard(card);
    }
    // Every card new: each became a runner, filed and logged, and was reported.
    const auto lines = ReadTextLines(dir.filePath(QStringLiteral("Ecard.txt")), false);
    if (loaded != 20000 || state.Runners.size() != loaded + next || handled != next ||
        !state.Runners.last()->PenaChecker() || !lines || lines->size() < loaded + next)
        bench.SkipWithError("a card was not logged, filed and reported");
}
BENCHMARK(BM_CardArrival)->Unit(benchmark::kMicrosecond)->Iterations(1500);

} // namespace
