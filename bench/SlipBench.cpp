// Split slips: building one against a big class, drawing it for a receipt
// printer, and what printing on readout costs the window thread per card.
#include "BenchEvents.h"
#include "model/clsResultSet.h"
#include "model/RunnerFiling.h"
#include "print/EscPos.h"
#include "print/PrintSettings.h"
#include "print/SlipDocument.h"
#include "RandomEvent.h"
#include "storage/TextFile.h"
#include "ui/main/frmMain.h"
#include "ui/main/SlipPrinting.h"
#include "ui/reader/ctlEcard250Reader.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// One class of 30 controls and 500 runners.
struct BigClass
{
    ProgramState state;
    std::shared_ptr<clsRunnerData> runner; // one in the middle of the field

    BigClass()
    {
        eventgen::RandomEventSpec spec;
        spec.cards = 500;
        spec.classes = 1;
        spec.minControls = 30;
        spec.maxControls = 31; // 30 controls and the finish
        spec.seed = 30;
        const auto event = eventgen::generateRandomEvent(spec);
        state.Classes.Add(event.classes[0]->ClassName, event.classes[0]);
        for (const auto& card : event.cards) {
            auto filed = std::make_shared<clsRunnerData>();
            filed->SetTagData(card, state.NameIndex);
            state.Runners.append(filed);
        }
        RebuildResults(state);
        const auto& set = *event.classes[0]->ResultSet();
        runner = set.Item(set.Count() / 2);
    }
};

const BigClass& bigClass()
{
    static const BigClass made;
    return made;
}

void BM_SlipBuild(benchmark::State& bench)
{
    const auto& runner = *bigClass().runner;
    for (auto _ : bench)
        benchmark::DoNotOptimize(buildSlip(runner, QStringLiteral("大会")));
    bench.counters["rows"] = double(buildSlip(runner, {}).course.size());
}
BENCHMARK(BM_SlipBuild)->Unit(benchmark::kMicrosecond);

void BM_SlipBuildAndRenderEscPos(benchmark::State& bench)
{
    const auto& runner = *bigClass().runner;
    for (auto _ : bench) {
        const Slip slip = buildSlip(runner, QStringLiteral("大会"));
        benchmark::DoNotOptimize(escPosJob(renderSlipImage(slip, 576)));
    }
}
BENCHMARK(BM_SlipBuildAndRenderEscPos)->Unit(benchmark::kMillisecond);

// A printer that takes every slip at once: only the window's share is timed.
class TakingPrinter : public SlipPrinter
{
public:
    bool print(const Slip&, QString*) override { return true; }
};

// Card arrival with printing on readout, a class of about 500 on screen.
void BM_CardArrivalWithSlip(benchmark::State& bench)
{
    QTemporaryDir dir;
    const auto spec = benchdata::writeArrivalEvent(dir);
    PrintSettings settings;
    settings.autoPrint = true;
    settings.save();

    ProgramState state;
    MainWindowServices services;
    services.station.slipPrinter = [] { return std::make_unique<TakingPrinter>(); };
    frmMain window(state, std::move(services));
    window.SelectFolder(dir.path() + u'/');
    window.findChild<QComboBox*>(QStringLiteral("cboClass"))->setCurrentIndex(1);

    const QStringList later = ReadTextLines(spec.laterFile, false).value_or(QStringList());
    qsizetype next = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(later.at(next++ % later.size()));
        bench.ResumeTiming();
        Q_EMIT window.station().reader().ReadTag(card);
    }
    settings.autoPrint = false;
    settings.save();
}
BENCHMARK(BM_CardArrivalWithSlip)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
