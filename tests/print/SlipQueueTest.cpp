/*
 * Checks that SlipQueue takes slips without blocking the caller, prints them on its own thread
 * through a printer from its factory, and keeps slips and retries at its interval while printing
 * fails, reporting this through problem() and waiting(). A scripted printer shares its state by
 * reference with the queue's thread. One test uses a TCP link to a peer that never reads, one
 * checks that clear drops both the waiting slips and the warning, and one checks that a factory
 * returning no printer keeps the slip.
 */
#include "print/SlipQueue.h"
#include "print/PrinterLinks.h"
#include "support/StalledPrinter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vantrell;

namespace {

// A printer that is off until switched on, slow like a real one; it notes
// what came out. Shared with the queue's thread.
struct PrinterState
{
    // Atomic because the test flips on and reads attempts while the queue's thread prints.
    std::atomic<bool> on{false};
    std::atomic<int> attempts{0};
    // Guards printed, appended on the queue's thread and read by the test.
    std::mutex mutex;
    QStringList printed;
};

class ScriptedPrinter : public SlipPrinter
{
public:
    explicit ScriptedPrinter(PrinterState& state) : m_state(state) {}

    bool print(const Slip& slip, QString* error) override
    {
        ++m_state.attempts;
        // Each attempt takes 50 ms, which lets the enqueue timing check show that the caller does
        // not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_state.on) {
            *error = QStringLiteral("127.0.0.1:9100: Connection refused");
            return false;
        }
        const std::lock_guard lock(m_state.mutex);
        m_state.printed.append(slip.cardNumber);
        return true;
    }

private:
    PrinterState& m_state;
};

Slip slipFor(int card)
{
    Slip slip;
    slip.cardNumber = QString::number(card);
    return slip;
}

// Events are processed while polling so signals from the queue's thread reach this thread; done is
// checked once more after the deadline.
template <typename Done> bool waitUntil(Done done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(SlipQueue, SlipsWaitForAPrinterThatIsOffThenComeOutInOrder)
{
    PrinterState printer;
    // The second argument is the interval between tries, in milliseconds.
    SlipQueue queue([&printer] { return std::make_unique<ScriptedPrinter>(printer); }, 100);
    int changes = 0;
    QObject::connect(&queue, &SlipQueue::changed, [&changes] { ++changes; });

    QElapsedTimer clock;
    clock.start();
    for (int card = 1; card <= 5; ++card)
        queue.enqueue(slipFor(card));
    // Five enqueues take under 20 ms, although one attempt alone takes 50.
    EXPECT_LT(clock.elapsed(), 20) << "the caller never waits for the printer";

    ASSERT_TRUE(waitUntil([&] { return !queue.problem().isEmpty(); }));
    EXPECT_TRUE(queue.problem().contains(u"Connection refused"));
    EXPECT_EQ(queue.waiting(), 5);
    // Nothing more comes in: the queue tries again by itself, every 100 ms.
    QTest::qWait(150);
    // Counting starts after 150 ms so a try in progress is done; at least two more must follow
    // within 450 ms.
    const int attempts = printer.attempts;
    QTest::qWait(450);
    EXPECT_GE(printer.attempts - attempts, 2) << "tried again";
    EXPECT_EQ(queue.waiting(), 5);

    printer.on = true;
    ASSERT_TRUE(waitUntil([&] { return queue.waiting() == 0; }));
    EXPECT_TRUE(queue.problem().isEmpty());
    const std::lock_guard lock(printer.mutex);
    // Slips come out in the order they were enqueued, despite the retries.
    EXPECT_EQ(printer.printed, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));
    EXPECT_GT(changes, 0);
}

TEST(SlipQueue, ASlipANetworkPrinterNeverReadsIsNotCountedAsPrinted)
{
    // The peer accepts but never reads; the link gets a 500 ms timeout and the printer 576 dots.
    const auto [port, stalled] = test::stalledPrinter();
    SlipQueue queue(
        [port = port] {
            return std::make_unique<EscPosSlipPrinter>(
                std::make_unique<TcpPrinterLink>(QStringLiteral("127.0.0.1"), port, 500), 576);
        },
        60000);
    Slip slip = slipFor(4711);
    slip.runnerName = QStringLiteral("山田 花子");
    queue.enqueue(slip);
    ASSERT_TRUE(waitUntil([&] { return !queue.problem().isEmpty(); }, 10000));
    EXPECT_TRUE(queue.problem().contains(u"最後まで受け取りませんでした"))
        << queue.problem().toStdString();
    EXPECT_EQ(queue.waiting(), 1) << "kept, to be tried again";
    ::close(stalled);
}

TEST(SlipQueue, ClearingDropsTheWaitingSlipsAndTheWarning)
{
    // A long wait between tries: no slip is in the printer when it is cleared
    // (one that is can still come out).
    PrinterState printer;
    // A 60 s interval keeps the queue from trying again during the test.
    SlipQueue queue([&printer] { return std::make_unique<ScriptedPrinter>(printer); }, 60000);
    for (int card = 1; card <= 3; ++card)
        queue.enqueue(slipFor(card));
    ASSERT_TRUE(waitUntil([&] { return !queue.problem().isEmpty(); }));

    queue.clear();
    EXPECT_EQ(queue.waiting(), 0);
    EXPECT_TRUE(queue.problem().isEmpty());

    printer.on = true;
    queue.enqueue(slipFor(4));
    ASSERT_TRUE(waitUntil([&] { return queue.waiting() == 0; }));
    const std::lock_guard lock(printer.mutex);
    // Only slip 4, enqueued after clearing, comes out.
    EXPECT_EQ(printer.printed, QStringList{u"4"_qs});
}

TEST(SlipQueue, NoPrinterChosenIsAProblemNotALoss)
{
    // A factory that returns no printer fails the attempt but keeps the slip.
    SlipQueue queue([] { return nullptr; }, 100);
    queue.enqueue(slipFor(1));
    ASSERT_TRUE(waitUntil([&] { return !queue.problem().isEmpty(); }));
    EXPECT_EQ(queue.waiting(), 1);
}

} // namespace
