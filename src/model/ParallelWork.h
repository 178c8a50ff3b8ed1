#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vantrell {

// Calls work(i) for the indexes below `end` that `next` hands out, a chunk
// at a time, until none are left. Any number of threads may take chunks of
// the same counter at once; each index is worked once.
template <typename Work>
void workThroughChunks(std::atomic<qsizetype>& next, qsizetype end, qsizetype chunk, Work&& work)
{
    for (;;) {
        const qsizetype from = next.fetch_add(chunk);
        if (from >= end)
            return;
        for (qsizetype i = from; i < std::min(from + chunk, end); ++i)
            work(i);
    }
}

// Calls work(i) for every i in [0, count), in chunks, on helper threads, one
// per further core (at most three), from the moment it is made; finish()
// takes the rest on the calling thread and returns when all is done. Work
// that needs no answer yet thus runs beside whatever the caller does first.
// Small counts, which would not pay for a thread, wait for finish(): fewer
// than two chunks, whose size suits light work; heavy work, such as a file
// per call, takes chunks of one. Cores that other busy threads of the
// caller's hold are left to them: threads taking turns on a core gain
// nothing and share its cache. Work must not throw.
template <typename Work> class BackgroundWork
{
public:
    BackgroundWork(qsizetype count, Work work, qsizetype chunk = 256, unsigned busyThreads = 0)
        : m_count(count), m_chunk(std::max<qsizetype>(chunk, 1)), m_work(std::move(work))
    {
        constexpr unsigned MaxHelpers = 3;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned spare = cores > busyThreads + 1 ? cores - busyThreads - 1 : 0;
        const auto helpers =
            std::min({spare, MaxHelpers, unsigned(std::max<qsizetype>(0, count / m_chunk - 1))});
        for (unsigned h = 0; h < helpers; ++h)
            m_helpers.emplace_back([this] { run(); });
    }
    ~BackgroundWork() { finish(); }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void finish()
    {
        run();
        for (auto& helper : m_helpers) {
            if (helper.joinable())
                helper.join();
        }
    }

private:
    void run() { workThroughChunks(m_next, m_count, m_chunk, m_work); }

    const qsizetype m_count;
    const qsizetype m_chunk;
    Work m_work;
    std::atomic<qsizetype> m_next{0};
    std::vector<std::jthread> m_helpers; // last: they start once all else is set
};

// The same, done before it returns.
template <typename Work>
void runInParallel(qsizetype count, Work work, qsizetype chunk = 256, unsigned busyThreads = 0)
{
    BackgroundWork<Work>(count, std::move(work), chunk, busyThreads).finish();
}

} // namespace vantrell
