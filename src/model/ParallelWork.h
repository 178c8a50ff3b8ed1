#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vantrell {

// Calls work(i) for every i in [0, count), in chunks, on this thread and on
// helper threads, one per further core (at most three). Small counts, which
// would not pay for a thread, run here alone: fewer than two chunks, whose
// size suits light work; heavy work, such as a file per call, takes chunks
// of one. Returns when all is done; work must not throw.
template <typename Work> void runInParallel(qsizetype count, Work work, qsizetype chunk = 256)
{
    constexpr unsigned MaxHelpers = 3;
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (;;) {
            const qsizetype from = next.fetch_add(chunk);
            if (from >= count)
                return;
            for (qsizetype i = from; i < std::min(from + chunk, count); ++i)
                work(i);
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto helpers =
        std::min({cores - 1, MaxHelpers, unsigned(std::max<qsizetype>(0, count / chunk - 1))});
    std::vector<std::jthread> threads;
    for (unsigned h = 0; h < helpers; ++h)
        threads.emplace_back(run);
    run();
}

} // namespace vantrell
