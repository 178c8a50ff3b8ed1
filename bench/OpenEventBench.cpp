// Opening an event in the main window, as at every start: the folder loaded,
// the first class chosen and its ranking drawn. The process launch comes on
// top.
#include "BenchEvents.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace vantrell;

namespace {

// 20,000 cards, 100 classes and ten name databases of 5,000 entries.
void BM_OpenEventInMainWindow(benchmark::State& bench)
{
    QTemporaryDir dir;
    benchdata::writeLoadEvent(dir);

    for (auto _ : bench) {
        auto state = std::make_unique<ProgramState>();
        auto window = std::make_unique<frmMain>(*state, MainWindowServices());
        window->show();
        QApplication::processEvents();
        window->SelectFolder(dir.path() + u'/');
        // The first class chosen, and drawn as the operator sees it.
        window->findChild<QComboBox*>(QStringLiteral("cboClass"))->setCurrentIndex(1);
        const auto* grid = window->findChild<QTableView*>(QStringLiteral("grdResult"));
        const QPixmap shown = window->grab();
        bench.PauseTiming();
        if (state->Runners.size() != 20000 || !grid || grid->model()->rowCount() == 0 ||
            shown.isNull())
            bench.SkipWithError("no ranking shown");
        window.reset();
        state.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEventInMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
