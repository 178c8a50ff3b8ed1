// A crowd on the arena network, over loopback: phones with a class page of
// the 20,000-runner event open while a card a second arrives. What they draw
// in all (payload bytes, pages and WebSocket messages), how long a page takes
// to answer, and how soon a card is on every open page of its class.
#include "BenchState.h"
#include "live/LiveServer.h"
#include "live/LiveSnapshotBuilder.h"
#include "model/clsClassData.h"
#include "support/CrowdClients.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vantrell;

namespace {

// Twenty cards at one a second, so each iteration covers about 20 seconds of the event.
constexpr int Cards = 20;
constexpr int CardIntervalMs = 1000;

// Runs a local event loop for the given time, so sockets and timers move on while the caller
// waits.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is checked before the first wait, so a condition that already holds returns at
// once; otherwise it is polled every 20 ms until the timeout passes.
template <typename Condition> bool runEventsUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        runEventsFor(20);
    }
    return true;
}

// Takes the element at the index share × (n − 1), rounded down: for 100 values at 0.95 that is
// index 94; nth_element reorders only this copy of the values; an empty input gives 0.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + qsizetype(share * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void BM_LiveCrowd(benchmark::State& bench)
{
    const int phones = int(bench.range(0));
    const auto state = benchdata::loadedState(20000);
    RebuildResults(*state);
    LiveSnapshotBuilder builder(*state);
    LiveServer server;
    // Port 0 lets the system pick a free port; the phones read it back through server.port().
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        bench.SkipWithError("cannot listen");
        return;
    }
    // A first snapshot goes out before any phone connects, so each one loads a page that already
    // has content.
    server.publish(builder.build());
    QStringList classes;
    for (const auto& liveClass : builder.build()->classes)
        classes.append(liveClass->name);

    std::vector<std::unique_ptr<test::CrowdPhone>> crowd;
    QElapsedTimer sincePublished;
    std::vector<double> cardOnPageMs;
    for (int i = 0; i < phones; ++i) {
        // Classes are handed out in turn by i % classes.size(); with 100 classes, 200 phones means
        // two phones on each class.
        crowd.push_back(std::make_unique<test::CrowdPhone>(test::crowdAddress(i), server.port(),
                                                           classes[i % classes.size()]));
        // Records the time from the latest publish until a phone has the fresh page;
        // sincePublished is restarted just before each publish.
        crowd.back()->onFresh = [&] {
            cardOnPageMs.push_back(double(sincePublished.nsecsElapsed()) / 1e6);
        };
    }
    if (!runEventsUntil(
            [&] {
                return std::all_of(crowd.begin(), crowd.end(), [](const auto& phone) {
                    return phone->loaded() && phone->listening();
                });
            },
            120000)) {
        bench.SkipWithError("the crowd did not load its pages");
        return;
    }

    // Continues after the 20,000 loaded runners; the remaining 1,000 cards cover one iteration of
    // 20 cards.
    size_t nextCard = 20000;
    for (auto _ : bench) {
        // Bytes and fetch counts are taken before the window, so the counters below cover only
        // this window's traffic.
        qint64 bytesBefore = 0;
        std::vector<size_t> fetchesBefore;
        for (const auto& phone : crowd) {
            bytesBefore += phone->bytesRead();
            fetchesBefore.push_back(phone->fetchMs.size());
        }
        cardOnPageMs.clear();
        QElapsedTimer window;
        window.start();
        for (int card = 0; card < Cards; ++card) {
            auto runner = std::make_shared<clsRunnerData>();
            runner->SetTagData(benchdata::event().cards[nextCard++], state->NameIndex);
            AddRunner(*state, runner);
            builder.cardFiled(*runner);
            // Restarted just before the publish, so each onFresh sample measures the time from
            // publish to page.
            sincePublished.start();
            server.publish(builder.build());
            runEventsFor(CardIntervalMs);
        }
        const double seconds = double(window.elapsed()) / 1000;
        // Starting at minus the earlier total leaves only the bytes read during the window, e.g.
        // −5,000,000 + 7,000,000 gives 2,000,000.
        qint64 bytes = -bytesBefore;
        std::vector<double> fetchMs;
        int failed = 0;
        for (size_t i = 0; i < crowd.size(); ++i) {
            const auto& phone = crowd[i];
            bytes += phone->bytesRead();
            // Only the fetches a phone made after its earlier count are taken into the percentile.
            fetchMs.insert(fetchMs.end(), phone->fetchMs.begin() + qsizetype(fetchesBefore[i]),
                           phone->fetchMs.end());
            failed += phone->failed;
        }
        bench.counters["MB/s"] = double(bytes) / seconds / 1e6;
        bench.counters["page_p95_ms"] = percentile(fetchMs, 0.95);
        bench.counters["card_on_page_p99_ms"] = percentile(cardOnPageMs, 0.99);
        // Counts the onFresh calls in the window, that is, each time a phone got a fresh page
        // after a card.
        bench.counters["pages_fetched"] = double(cardOnPageMs.size());
        bench.counters["failed"] = failed;
    }
}
// One iteration per crowd size, since each run lasts about 20 s after the pages are loaded.
BENCHMARK(BM_LiveCrowd)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt's own event loop, as the program runs it.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The application object comes before any benchmark, because the server, the phones and each
    // QEventLoop above need it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
