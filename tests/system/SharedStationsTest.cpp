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

// Card log lines for cards first to last, one each, in the program's line format and ending in
// ";\r\n". The minute is number % 60, zero-padded, and the last time is 10 + number % 40: card 5
// gives 10:05:00 and 00:15:00, and card 999 gives 10:39:00 and 00:49:00. An empty range gives an
// empty array.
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
    // Each test gets an event name of its own from a fresh UUID, so tests that share the one
    // server never see each other's cards.
    SharedStationsTest()
        : m_event(QStringLiteral("event-") + QUuid::createUuid().toString(QUuid::Id128))
    {}

    // A station under this name; an empty name is the computer's.
    std::unique_ptr<ProgramRun> station(const char* name)
    {
        // A ProgramRun with a fresh folder whose settings end with a [Shared] section: the tests'
        // server on loopback, this test's event and the given station name.
        return std::make_unique<ProgramRun>(
            QStringLiteral("[Shared]\nShare=1\nHost=127.0.0.1\nPort=%1\nDatabase=vantrell\n"
                           "User=vantrell\nEventName=%2\nStationName=%3\n")
                .arg(VANTRELL_PG_PORT)
                .arg(m_event, QString::fromLatin1(name)));
    }

    // The same, without a window: its stderr says the link's state, in Japanese.
    std::unique_ptr<ProgramRun> headlessStation(const char* name)
    {
        // Japanese messages, so the tests that use this look for Japanese text in stderr.
        auto run = station(name);
        run->m_arguments = {QStringLiteral("--headless"), QStringLiteral("--lang"),
                            QStringLiteral("ja")};
        return run;
    }

    static void restart(ProgramRun& run)
    {
        run.m_program.kill();
        run.m_program.waitForFinished(5000);
        run.startProgram();
    }

    // The station's unit sends these card lines, one line of input a card.
    void feed(ProgramRun& run, const QByteArray& lines)
    {
        // The lines become the simulator's --log file; with --step nothing goes out until place
        // writes one newline per card.
        run.m_root.write(QStringLiteral("cards.txt"), lines);
        run.startUnit(run.m_simulator,
                      {QStringLiteral("--log"), run.m_root.file(QStringLiteral("cards.txt")),
                       QStringLiteral("--step")});
    }

    // True once every station logs at least cards cards within the timeout. This checks at least,
    // not exactly, so a doubled card still passes here and is caught by expectSameCardsEachOnce.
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
        // Runs the tests' server script through sh with the command and the data folder, adding
        // the port only for start. A failed ASSERT ends just this helper, not the calling test.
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

    // Each station logs exactly cards cards, none twice, and the same set as the first station.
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
    // Lets both programs start and reach the server before any card goes out.
    QTest::qWait(1000);
    a->m_simulator.write(QByteArray(21, '\n'));
    b->m_simulator.write(QByteArray(21, '\n'));

    ASSERT_TRUE(converged({a.get(), b.get()}, 41, 20000))
        << a->loggedCards().size() << " / " << b->loggedCards().size();
    // A short wait, so that a card arriving twice would show in the counts below.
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
    // B's list differs from A's fixture list and is dated an hour back, so A's newer list must end
    // up at B.
    b->m_root.write(QStringLiteral("data/Class.txt"), "Old,0,99\r\n");
    QFile old(bClasses);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    old.close();
    feed(*a, cardLines(5, 5));
    // B still gets a unit, with nothing to send.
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

    // B must take the two-class list and the name list with card 5, both written at A while it was
    // down.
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
    // Each station reads 61 lines, with card 999 at all three: 181 different cards in all.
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
    // Time for B to start and reach the server before its cards go out.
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

// A card through desk and window takes about 1 ms here; ASan and UBSan make
// the window's text layout four to five times slower.
#ifdef VANTRELL_SANITIZED
constexpr qint64 MedianHandlingBoundUs = 15000;
#else
constexpr qint64 MedianHandlingBoundUs = 5000;
#endif

TEST_F(SharedStationsTest, ThreeStationsOfAThousandCardsEach)
{
    // Station i's cards run from i × 10000 + 1 to i × 10000 + 1000: 1 to 1000 at A, 10001 to 11000
    // at B and 20001 to 21000 at C, so no two stations share a card.
    constexpr int Cards = 1000;
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(station(i == 0 ? "A" : i == 1 ? "B" : "C"));
        // The debug category logs "handled in N us" for each card read at the station.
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
            // Waits until each station has logged its own last card, such as 21000 at C; only then
            // does the clock start, so convergedMs covers just the spread to the other folders.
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
        // Puts the 500th-ranked time at index 500, the upper of the two middle values of 1000.
        std::nth_element(micros.begin(), micros.begin() + Cards / 2, micros.end());
        std::cout << "median card handling " << micros[Cards / 2] << " us\n";
        EXPECT_LT(micros[Cards / 2], MedianHandlingBoundUs);
    }
}

TEST_F(SharedStationsTest, StationsOfOneNameExchangeAndAReplacedLaptopGetsEveryCardBack)
{
    // Two laptops made from one image: the same computer name, no station name.
    const auto a = station("");
    const auto b = station("");
    feed(*a, cardLines(1, 20));
    feed(*b, cardLines(21, 40));
    a->startProgram();
    b->startProgram();
    QTest::qWait(1000);
    place(*a, 20);
    place(*b, 20);
    ASSERT_TRUE(converged({a.get(), b.get()}, 40, 20000))
        << a->loggedCards().size() << " / " << b->loggedCards().size();

    // A's laptop replaced: a new one, an empty folder, A's name.
    a->m_program.kill();
    const auto replaced = station("");
    replaced->startProgram();
    // The 40 cards can only come back from the server.
    ASSERT_TRUE(replaced->waitForLoggedCards(40)) << replaced->loggedCards().size();
    QTest::qWait(500);
    expectSameCardsEachOnce({b.get(), replaced.get()}, 40);
}

TEST_F(SharedStationsTest, AServerReCreatedAtTheSameAddressGetsEverythingBack)
{
    const auto a = station("A");
    const auto b = station("B");
    feed(*a, cardLines(1, 30));
    feed(*b, cardLines(31, 60));
    a->startProgram();
    b->startProgram();
    QTest::qWait(1000);
    place(*a, 20);
    place(*b, 20);
    ASSERT_TRUE(converged({a.get(), b.get()}, 40, 20000));

    // A new, empty server in the old one's place.
    server("wipe");
    server("start");
    place(*a, 10);
    place(*b, 10);
    // Ten more at each station, 60 in all, logged after the server came back empty.
    ASSERT_TRUE(converged({a.get(), b.get()}, 60, 30000))
        << a->loggedCards().size() << " / " << b->loggedCards().size();
    // Everything went up again: a station joining now gets it all.
    const auto c = station("C");
    feed(*c, {});
    c->startProgram();
    ASSERT_TRUE(c->waitForLoggedCards(60)) << c->loggedCards().size();
    QTest::qWait(500);
    expectSameCardsEachOnce({a.get(), b.get(), c.get()}, 60);
}

TEST_F(SharedStationsTest, AStoppedServerIsShownDownWithTheCardsWaitingWithinTenSeconds)
{
    const auto a = headlessStation("A");
    const auto b = station("B");
    feed(*a, cardLines(1, 12));
    feed(*b, {});
    a->startProgram();
    b->startProgram();
    QByteArray said;
    const auto saidSoFar = [&] {
        said += a->m_program.readAllStandardError();
        return QString::fromUtf8(said);
    };
    // Waits until A's stderr reports the connection (に接続) before any card is placed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saidSoFar().contains(u"に接続"); }, 20000))
        << saidSoFar().toStdString();
    // Ten of A's 12 cards, so two are left for the frozen server.
    place(*a, 10);
    ASSERT_TRUE(converged({a.get(), b.get()}, 10, 20000));

    server("freeze");
    QElapsedTimer stopped;
    stopped.start();
    // Cleared so that only what A says after the freeze counts.
    said.clear();
    place(*a, 2);
    const bool told = QTest::qWaitFor(
        [&] {
            const QString text = saidSoFar();
            // A must say the server does not answer (応答しません) and that 2 cards (カード 2 枚) are
            // waiting.
            return text.contains(u"応答しません") && text.contains(u"カード 2 枚");
        },
        15000);
    const qint64 ms = stopped.elapsed();
    // Thawed before the assertions, since a failed ASSERT ends the test and would leave the server
    // frozen for the tests after it.
    server("thaw");
    ASSERT_TRUE(told) << saidSoFar().toStdString();
    EXPECT_LT(ms, 10000) << saidSoFar().toStdString();
    // Once the server is thawed, the two waiting cards reach B: 12 at each station.
    ASSERT_TRUE(converged({a.get(), b.get()}, 12, 40000));
}

TEST_F(SharedStationsTest, ANameSetBackWhileAwayIsTheNewestEverywhere)
{
    const auto a = station("A");
    const auto b = station("B");
    // Card 100020 logs at 10:00:00 with a time of 00:30:00, since 100020 % 60 = 0 and 10 + 100020
    // % 40 = 30.
    feed(*a, cardLines(100020, 100020));
    feed(*b, {});
    a->startProgram();
    b->startProgram();
    place(*a, 1);
    ASSERT_TRUE(converged({a.get(), b.get()}, 1, 20000));
    // The third tab-separated field of the results tool's first row, or an empty string when there
    // are no rows.
    const auto nameOf = [](const ProgramRun& run) {
        const QStringList rows = run.resultRows();
        return rows.isEmpty() ? QString() : rows.first().section(u'\t', 2, 2);
    };
    // The operator's edits, made while the program was down.
    const auto setName = [&](ProgramRun& run, const char* name, bool serverDown) {
        run.m_program.kill();
        run.m_program.waitForFinished(5000);
        if (serverDown)
            server("kill");
        QFile file(run.m_root.file(QStringLiteral("data/Name.txt")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        if (file.size() == 0)
            file.write(vantrell::encodeAnsi(u"Ｅカード番号,名前,所属,参考記録\r\n"));
        file.write(QByteArray("100020,") + name + ",OLC,\r\n");
        file.close();
        run.startProgram();
        if (serverDown) {
            QTest::qWait(1500);
            server("start");
        }
    };
    setName(*a, "Alpha", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameOf(*b) == u"Alpha"; }, 20000))
        << nameOf(*b).toStdString();
    setName(*b, "Beta", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameOf(*a) == u"Beta"; }, 20000))
        << nameOf(*a).toStdString();

    // Back to Alpha at A, with the server away, and A restarted meanwhile.
    setName(*a, "Alpha", true);
    // Alpha was set after Beta, so it must win at B even though A made the edit with the server
    // away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameOf(*b) == u"Alpha"; }, 30000))
        << nameOf(*b).toStdString();
    QTest::qWait(1000);
    // A must not have taken the older Beta back after the server returned.
    EXPECT_EQ(nameOf(*a), u"Alpha");
}

TEST_F(SharedStationsTest, AClockThreeHoursAheadDoesNotWinTheClassList)
{
    const auto a = station("A");
    const auto b = station("B");
    // B's clock is 3 hours ahead, and so is every file it writes. A build
    // with AddressSanitizer must let another library come first.
    b->m_environment = {
        {QStringLiteral("LD_PRELOAD"), QStringLiteral(VANTRELL_FAKETIME)},
        {QStringLiteral("FAKETIME"), QStringLiteral("+3h")},
        {QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1")},
        {QStringLiteral("ASAN_OPTIONS"),
         QString::fromLocal8Bit(qgetenv("ASAN_OPTIONS")) + u":verify_asan_link_order=0"_qs}};
    feed(*a, cardLines(5, 5));
    feed(*b, {});
    a->startProgram();
    b->startProgram();
    place(*a, 1);
    ASSERT_TRUE(converged({a.get(), b.get()}, 1, 20000));
    const auto classesOf = [](const ProgramRun& run) {
        return run.m_root.read(QStringLiteral("data/Class.txt"));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return classesOf(*b) == classesOf(*a); }, 10000));

    // Edited at B first (saved 3 hours "later"), then at A: A's is the event's.
    const auto edit = [&](ProgramRun& run, const QByteArray& classes, qint64 clockAhead) {
        run.m_program.kill();
        run.m_program.waitForFinished(5000);
        run.m_root.write(QStringLiteral("data/Class.txt"), classes);
        QFile file(run.m_root.file(QStringLiteral("data/Class.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(clockAhead),
                         QFileDevice::FileModificationTime);
        file.close();
        run.startProgram();
    };
    edit(*b, "Open,0,31,100\r\nB,0,31\r\n", 3 * 3600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return classesOf(*a).contains("B,0,31"); }, 20000));
    QTest::qWait(500);
    // A's edit comes later in real time but carries a time 3 hours earlier than B's, and it must
    // still win at B.
    edit(*a, "Open,0,31,100\r\nA,0,31\r\n", 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return classesOf(*b).contains("A,0,31"); }, 20000))
        << classesOf(*b).toStdString();
    QTest::qWait(1000);
    EXPECT_EQ(classesOf(*a), classesOf(*b));
}

TEST_F(SharedStationsTest, EveryFolderGivesTheSameResultsAfterABurstWithDoubleReadings)
{
    const auto a = station("A");
    const auto b = station("B");
    const auto c = station("C");
    const std::vector<ProgramRun*> all{a.get(), b.get(), c.get()};
    // Cards 901 to 905 are read at two stations each, seconds apart; many
    // runners share a result.
    feed(*a, cardLines(1, 40) + cardLines(901, 905));
    feed(*b, cardLines(101, 140));
    feed(*c, cardLines(201, 240) + cardLines(901, 905));
    for (ProgramRun* run : all)
        run->startProgram();
    QTest::qWait(1000);
    for (ProgramRun* run : all)
        place(*run, 40);
    place(*a, 5);
    QTest::qWait(2500);
    place(*c, 5);
    ASSERT_TRUE(converged(all, 125, 30000));
    QTest::qWait(1500);

    // Output of the results tool for one folder in one format, with the createTime attributes cut
    // out.
    const auto results = [](const ProgramRun& run, const char* format) {
        QProcess tool;
        tool.start(QStringLiteral(VANTRELL_RESULTS),
                   {QStringLiteral("--format"), QString::fromLatin1(format),
                    run.m_root.file(QStringLiteral("data/"))});
        tool.waitForFinished(30000);
        // The IOF list's createTime is when the tool ran, not the results.
        static const QRegularExpression created(QStringLiteral(" createTime=\"[^\"]*\""));
        return QString::fromUtf8(tool.readAllStandardOutput()).remove(created).toUtf8();
    };
    // Both the text and the IOF list of every folder must be byte for byte the same as the first
    // station's.
    for (const char* format : {"text", "iof"}) {
        const QByteArray first = results(*a, format);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(results(*b, format), first) << format;
        EXPECT_EQ(results(*c, format), first) << format;
    }
}

TEST_F(SharedStationsTest, AfterARestartWithoutTheServerTheBacklogIsWhatTheServerLacks)
{
    const auto a = headlessStation("A");
    const auto b = station("B");
    feed(*a, cardLines(1, 30));
    feed(*b, {});
    a->startProgram();
    b->startProgram();
    QTest::qWait(1000);
    place(*a, 30);
    ASSERT_TRUE(converged({a.get(), b.get()}, 30, 20000));
    QTest::qWait(2500); // what the server has is kept every 2 s

    // A and then the server are killed; A's old stderr is drained so only what the restarted A
    // says counts, and its unit is restarted with cards 31 to 33.
    a->m_program.kill();
    a->m_program.waitForFinished(5000);
    server("kill");
    a->m_program.readAllStandardError();
    a->m_simulator.kill();
    a->m_simulator.waitForFinished(3000);
    feed(*a, cardLines(31, 33));
    a->startProgram();
    // Three cards read with no server in reach.
    place(*a, 3);
    QByteArray said;
    const bool told = QTest::qWaitFor(
        [&] {
            said += a->m_program.readAllStandardError();
            // A must report 3 cards waiting (カード 3 枚), the ones the server lacks, and never the 33
            // in its whole log.
            return QString::fromUtf8(said).contains(u"カード 3 枚");
        },
        15000);
    // Started before the assertion, so a failure does not leave the server down for later tests.
    server("start");
    ASSERT_TRUE(told) << said.toStdString();
    EXPECT_FALSE(QString::fromUtf8(said).contains(u"カード 33 枚")) << said.toStdString();
    // With the server back, B gets the three cards as well.
    ASSERT_TRUE(converged({a.get(), b.get()}, 33, 30000));
}

} // namespace
