// Finish stations as separate programs, each with its own simulated unit,
// sharing one event through the tests' PostgreSQL server: every folder ends
// with every card, each once.
#include "system/ProgramFixture.h"

#include <QUuid>

namespace {

using vantrell::test::ProgramRun;
using vantrell::test::TempFolder;

QByteArray cardLines(int first, int last)
{
    QByteArray lines;
    for (int number = first; number <= last; ++number)
        lines += QStringLiteral("06/12/06 10:%1:00, Card No. (%2), (2005,Week 12), 31, 00:05:10, "
                                "100, 00:%3:00;\r\n")
                     .arg(number % 60, 2, 10, QLatin1Char('0'))
                     .arg(number)
                     .arg(10 + number % 40)
                     .toLatin1();
    return lines;
}

class SharedStationsTest : public ::testing::Test
{
protected:
    SharedStationsTest()
        : m_event(QStringLiteral("event-") + QUuid::createUuid().toString(QUuid::Id128))
    {}

    std::unique_ptr<ProgramRun> station(const char* name)
    {
        return std::make_unique<ProgramRun>(
            QStringLiteral("[Shared]\nShare=1\nHost=127.0.0.1\nPort=%1\nDatabase=vantrell\n"
                           "User=vantrell\nEventName=%2\nStationName=%3\n")
                .arg(VANTRELL_PG_PORT)
                .arg(m_event, QString::fromLatin1(name)));
    }

    // The station's unit sends these card lines, one line of input a card.
    void feed(ProgramRun& run, const QByteArray& lines)
    {
        run.m_root.write(QStringLiteral("cards.txt"), lines);
        run.startUnit(run.m_simulator,
                      {QStringLiteral("--log"), run.m_root.file(QStringLiteral("cards.txt")),
                       QStringLiteral("--step")});
    }

    static bool converged(const std::vector<ProgramRun*>& runs, int cards, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                for (ProgramRun* run : runs) {
                    if (run->loggedCards().size() < cards)
                        return false;
                }
                return true;
            },
            timeoutMs);
    }

    static QSet<QString> cardSet(const ProgramRun& run)
    {
        const QStringList cards = run.loggedCards();
        return {cards.begin(), cards.end()};
    }

    QString m_event;
};

TEST_F(SharedStationsTest, TwoStationsEndWithTheSameCardsEachOnce)
{
    const auto a = station("A");
    const auto b = station("B");
    // Card 999 is read at both stations.
    feed(*a, cardLines(1, 20) + cardLines(999, 999));
    feed(*b, cardLines(21, 40) + cardLines(999, 999));
    a->startProgram();
    b->startProgram();
    QTest::qWait(1000);
    a->m_simulator.write(QByteArray(21, '\n'));
    b->m_simulator.write(QByteArray(21, '\n'));

    ASSERT_TRUE(converged({a.get(), b.get()}, 41, 20000))
        << a->loggedCards().size() << " / " << b->loggedCards().size();
    QTest::qWait(500);
    for (ProgramRun* run : {a.get(), b.get()}) {
        const QStringList cards = run->loggedCards();
        EXPECT_EQ(cards.size(), 41) << "each card once";
        EXPECT_EQ(QSet<QString>(cards.begin(), cards.end()).size(), 41);
    }
    EXPECT_EQ(cardSet(*a), cardSet(*b));
}

} // namespace
