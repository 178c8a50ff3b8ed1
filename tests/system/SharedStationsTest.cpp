// Finish stations as separate programs, each with its own simulated unit,
// sharing one event through the tests' PostgreSQL server: every folder ends
// with every card, each once.
#include "storage/TextFile.h"
#include "system/ProgramFixture.h"

#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <iostream>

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

    // The tests' server: "kill" stops it at once, as a crash would.
    static void server(const char* command)
    {
        QStringList arguments{QStringLiteral(VANTRELL_PG_SERVER), QString::fromLatin1(command),
                              QStringLiteral(VANTRELL_PG_DIR)};
        if (qstrcmp(command, "start") == 0)
            arguments.append(QString::number(VANTRELL_PG_PORT));
        QProcess process;
        process.start(QStringLiteral("sh"), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    static void place(ProgramRun& run, int cards)
    {
        run.m_simulator.write(QByteArray(cards, '\n'));
    }

    static void expectSameCardsEachOnce(const std::vector<ProgramRun*>& runs, int cards)
    {
        for (ProgramRun* run : runs) {
            const QStringList logged = run->loggedCards();
            EXPECT_EQ(logged.size(), cards) << "each card once";
            EXPECT_EQ(QSet<QString>(logged.begin(), logged.end()).size(), cards);
            EXPECT_EQ(cardSet(*run), cardSet(*runs.front()));
        }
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

TEST_F(SharedStationsTest, NamesAndClassesEditedWhileAStationWasDownReachTheOthers)
{
    const auto a = station("A");
    const auto b = station("B");
    // B's copy of the class list is older than A's.
    const QString bClasses = b->m_root.file(QStringLiteral("data/Class.txt"));
    b->m_root.write(QStringLiteral("data/Class.txt"), "Old,0,99\r\n");
    QFile old(bClasses);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    old.close();
    feed(*a, cardLines(5, 5));
    feed(*b, {});
    a->startProgram();
    b->startProgram();
    place(*a, 1);
    ASSERT_TRUE(converged({a.get(), b.get()}, 1, 20000));
    const auto classesOf = [](const ProgramRun& run) {
        return run.m_root.read(QStringLiteral("data/Class.txt"));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return classesOf(*b) == "Open,0,31,100\r\n"; }, 10000))
        << classesOf(*b).toStdString();

    // A's operator edits its files while it is down, then starts it again.
    a->m_program.kill();
    a->m_program.waitForFinished(5000);
    QTest::qWait(100);
    a->m_root.write(QStringLiteral("data/Class.txt"), "Open,0,31,100\r\nShort,0,31\r\n");
    a->m_root.write(
        QStringLiteral("data/Name.txt"),
        vantrell::encodeAnsi(u"Ｅカード番号,名前,所属,参考記録\r\n5,加藤 一郎,OLC,\r\n"));
    a->startProgram();

    ASSERT_TRUE(QTest::qWaitFor([&] { return classesOf(*b) == classesOf(*a); }, 10000))
        << classesOf(*b).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return b->m_root.read(QStringLiteral("data/Name.txt"))
                .endsWith(vantrell::encodeAnsi(u"5,加藤 一郎,OLC,\r\n"));
        },
        10000));
    // B's folder alone gives the same results as A's.
    const QStringList rows = b->resultRows();
    EXPECT_EQ(rows, a->resultRows());
    EXPECT_TRUE(rows.join(u'\n').contains(u"加藤 一郎")) << rows.join(u'\n').toStdString();
}

TEST_F(SharedStationsTest, NothingLostOrDoubledWhenTheServerOrAStationCrashes)
{
    const auto a = station("A");
    const auto b = station("B");
    const auto c = station("C");
    const std::vector<ProgramRun*> all{a.get(), b.get(), c.get()};
    feed(*a, cardLines(1, 60) + cardLines(999, 999));
    feed(*b, cardLines(101, 160) + cardLines(999, 999));
    feed(*c, cardLines(201, 260) + cardLines(999, 999));
    for (ProgramRun* run : all)
        run->startProgram();
    QTest::qWait(1000);

    for (ProgramRun* run : all)
        place(*run, 20);
    ASSERT_TRUE(converged(all, 60, 20000));

    // The server dies in the middle of a burst; every station goes on alone.
    for (ProgramRun* run : all)
        place(*run, 10);
    server("kill");
    for (ProgramRun* run : all)
        place(*run, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->loggedCards().size() >= 40; }, 10000));
    server("start");
    ASSERT_TRUE(converged(all, 120, 30000))
        << a->loggedCards().size() << " / " << b->loggedCards().size() << " / "
        << c->loggedCards().size();

    // Station B is killed while the others' cards arrive, and restarted.
    place(*a, 20);
    place(*c, 20);
    b->m_program.kill();
    b->m_program.waitForFinished(5000);
    QTest::qWait(500);
    b->startProgram();
    QTest::qWait(1500);
    place(*b, 21);
    place(*a, 1);
    place(*c, 1);
    ASSERT_TRUE(converged(all, 181, 30000))
        << a->loggedCards().size() << " / " << b->loggedCards().size() << " / "
        << c->loggedCards().size();
    QTest::qWait(500);
    expectSameCardsEachOnce(all, 181);
}

TEST_F(SharedStationsTest, ThreeStationsOfAThousandCardsEach)
{
    constexpr int Cards = 1000;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(station(i == 0 ? "A" : i == 1 ? "B" : "C"));
        runs.back()->m_environment = {
            {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantrell.cards.debug=true")}};
        feed(*runs.back(), cardLines(i * 10000 + 1, i * 10000 + Cards));
        runs.back()->startProgram();
    }
    std::vector<ProgramRun*> all;
    for (const auto& run : runs)
        all.push_back(run.get());
    QTest::qWait(1500);
    for (ProgramRun* run : all)
        place(*run, Cards);

    // Each station's own cards first; then every folder within 2 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (size_t i = 0; i < all.size(); ++i) {
                if (!all[i]->loggedCards().contains(QString::number(int(i) * 10000 + Cards)))
                    return false;
            }
            return true;
        },
        120000));
    QElapsedTimer sinceLastCard;
    sinceLastCard.start();
    ASSERT_TRUE(converged(all, 3 * Cards, 30000));
    const qint64 convergedMs = sinceLastCard.elapsed();
    std::cout << "all folders whole " << convergedMs << " ms after the last card was read\n";
    EXPECT_LT(convergedMs, 2000);
    QTest::qWait(500);
    expectSameCardsEachOnce(all, 3 * Cards);

    static const QRegularExpression handled(QStringLiteral("handled in (\\d+) us"));
    for (ProgramRun* run : all) {
        std::vector<qint64> micros;
        for (const auto& match :
             handled.globalMatch(QString::fromUtf8(run->m_program.readAllStandardError())))
            micros.push_back(match.captured(1).toLongLong());
        ASSERT_EQ(micros.size(), size_t(Cards)) << "only its own cards are read at a station";
        std::nth_element(micros.begin(), micros.begin() + Cards / 2, micros.end());
        std::cout << "median card handling " << micros[Cards / 2] << " us\n";
        EXPECT_LT(micros[Cards / 2], 5000);
    }
}

} // namespace
