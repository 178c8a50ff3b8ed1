// The same card through the main window: the desk, then the grid refresh,
// with a big class on screen.
#include "BenchEvents.h"
#include "model/clsResultSet.h"
#include "storage/TextFile.h"
#include "ui/main/frmMain.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// Installed below as the window's beeper, so the card readouts in the timed loop run the window's
// path without making any sound.
class SilentBeeper : public Beeper
{
public:
    void beep(Sound) override {}
};

void BM_CardOnScreen(benchmark::State& bench)
{
    QTemporaryDir dir;
    const auto spec = benchdata::writeArrivalEvent(dir);

    ProgramState state;
    MainWindowServices services;
    services.beeper = std::make_unique<SilentBeeper>();
    // The services are moved into the window, so the local is not used after this line.
    frmMain window(state, std::move(services));
    window.SelectFolder(dir.path() + u'/');
    auto* classes = window.findChild<QComboBox*>(QStringLiteral("cboClass"));
    // Choosing entry 1 puts a class on screen, so each card also pays for the grid refresh; the
    // counter reports the size of state.Classes.Item(1)'s result set.
    classes->setCurrentIndex(1);
    bench.counters["runners_in_class"] = double(state.Classes.Item(1)->ResultSet()->Count());

    const QStringList later = ReadTextLines(spec.laterFile, false).value_or(QStringList());
    const qsizetype loaded = state.Runners.size();
    qsizetype next = 0;
    for (auto _ : bench) {
        // Parsing the card line is left out of the timing: only the path from the reader's signal
        // onward is measured.
        bench.PauseTiming();
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(later.at(next++ % later.size()));
        bench.ResumeTiming();
        Q_EMIT window.station().reader().ReadTag(card);
    }
    // Every card new: each became a runner, filed and logged.
    const auto lines = ReadTextLines(dir.filePath(QStringLiteral("Ecard.txt")), false);
    // The arrival event writes 22,000 cards and keeps 2,000 back, so 20,000 are loaded; each
    // iteration must add one runner and at least one log line.
    if (loaded != 20000 || state.Runners.size() != loaded + next ||
        !state.Runners.last()->PenaChecker() || !lines || lines->size() < loaded + next)
        bench.SkipWithError("a card was not logged and filed");
}
// 1,500 iterations stay under the 2,000 later lines, so the modulo never wraps and no card
// repeats.
BENCHMARK(BM_CardOnScreen)->Unit(benchmark::kMicrosecond)->Iterations(1500);

} // namespace
