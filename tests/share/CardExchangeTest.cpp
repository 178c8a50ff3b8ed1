// Stations exchanging cards through a real PostgreSQL server, started by the
// tests in a folder of their own (tests/share/pg-server).
#include "share/CardExchange.h"
#include "share/CardExchangeWorker.h"
#include "share/SharedIdentity.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

using test::ScratchDatabase;

// Each test its own event and database.
SharedSettings stationSettings(const QString& database, const QString& event,
                               const QString& station)
{
    // Sharing is switched on and every station points at the local server on VANTRELL_PG_PORT.
    // Only the database, event and station name vary, so the stations of one test meet in one
    // database under one event.
    SharedSettings settings;
    settings.share = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = VANTRELL_PG_PORT;
    settings.database = database;
    settings.user = QStringLiteral("vantrell");
    settings.eventName = event;
    settings.stationName = station;
    return settings;
}

// Readings of one card at two stations differ in their reading time.
SharedCard card(int number, qint64 seq, int readSecond = 0)
{
    SharedCard shared;
    // stationSeq is the card's place in the offering station's own sequence. Two stations may each
    // use seq 1.
    shared.stationSeq = seq;
    // The read time is fixed to one day and minute, so two readings of a card differ only in the
    // second.
    shared.readTime = QDateTime(QDate(2026, 12, 13), QTime(10, 0, readSecond));
    // For example, card(4, 3, 1) gives a line starting "13/12/26 10:00:01, Card No. (4)". card(5,
    // 4) at one station and card(5, 3) at the other both read at second 0, so their lines are
    // equal.
    shared.line = QStringLiteral("13/12/26 10:00:%2, Card No. (%1), (2005,Week 12), 31, "
                                 "00:05:10, 100, 00:20:00;")
                      .arg(number)
                      .arg(readSecond, 2, 10, QLatin1Char('0'));
    // The identity is the card number as text, so two readings of one card share an identity
    // however their lines differ. Station records received cards by this value.
    shared.identity = QByteArray::number(number);
    return shared;
}

// Runs the VANTRELL_PG_SERVER script through sh with a command (start, kill, freeze or thaw) and
// the server folder; only start also gets the port. An ASSERT here ends only this helper, but the
// failure is still recorded, along with the script's stderr on a non-zero exit.
void server(const char* command)
{
    QStringList arguments{QString::fromLatin1(command), QStringLiteral(VANTRELL_PG_DIR)};
    if (qstrcmp(command, "start") == 0)
        arguments.append(QString::number(VANTRELL_PG_PORT));
    QProcess process;
    process.start(QStringLiteral("sh"),
                  QStringList{QStringLiteral(VANTRELL_PG_SERVER)} + arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

SharedName name(int number, const char* runner)
{
    // A name line is the card number, the runner and two empty fields; for example, name(812,
    // "Ito") gives "812,Ito,,". The third member is left default.
    return {number, QStringLiteral("%1,%2,,").arg(number).arg(QString::fromUtf8(runner)), {}};
}

SharedClasses classList(const char* content, const QDateTime& savedAt)
{
    // The content is read as Latin-1 and kept with its save time; the third member is left
    // default.
    return {QString::fromLatin1(content), savedAt, {}};
}

StationHoldings holdingCards(const QList<SharedCard>& cards)
{
    // Holdings a station already has when it starts: only cards, everything else default.
    StationHoldings holdings;
    holdings.cards = cards;
    return holdings;
}

StationHoldings holdingNames(const QList<SharedName>& names)
{
    // Holdings with only name lines, as if read from a station's Name.txt before linking.
    StationHoldings holdings;
    holdings.names = names;
    return holdings;
}

// A class list as the station last had the server's list `version`.
StationHoldings holdingClasses(const SharedClasses& classes, const SharedProgress& server = {},
                               bool edited = false)
{
    StationHoldings holdings;
    // The server instance and classes version come from the SharedProgress the station last heard.
    // With the default progress the station claims no earlier server, and edited marks the list as
    // changed locally since that version.
    holdings.serverInstance = server.serverInstance;
    const qint64 version = server.classesVersion;
    holdings.classes = classes;
    holdings.classesVersion = version;
    holdings.classesEdited = edited;
    return holdings;
}

// A station: its exchange and what it received, in order: the numbers of
// the cards, the name lines, the class lists with their station.
struct Station
{
    explicit Station(const SharedSettings& settings, const StationHoldings& holdings = {},
                     const QString& stationId = {})
    {
        // The handlers are connected before start, so signals emitted while the exchange starts up
        // are recorded too.
        QObject::connect(&exchange, &CardExchange::received,
                         [this](const QList<SharedCard>& cards) {
                             for (const SharedCard& card : cards)
                                 received.append(QString::fromLatin1(card.identity));
                         });
        QObject::connect(&exchange, &CardExchange::namesReceived,
                         [this](const QList<SharedName>& names) {
                             for (const SharedName& name : names)
                                 this->names.append(name.line);
                         });
        QObject::connect(&exchange, &CardExchange::classesReceived,
                         [this](const SharedClasses& classes) {
                             // Each class list is kept as content@station, for example
                             // "M21,0,31\r\n@A", so tests can see whose list arrived.
                             this->classes.append(classes.content + u'@' + classes.station);
                         });
        QObject::connect(&exchange, &CardExchange::progressed,
                         [this](const SharedProgress& progress) { this->progress = progress; });
        QObject::connect(&exchange, &CardExchange::notice,
                         [this](const QString& text) { notices.append(text); });
        // The station id defaults to "id-" plus the station name, for example id-A. Tests pass
        // their own id to act as a replaced or cloned computer.
        exchange.start(settings,
                       stationId.isEmpty() ? QStringLiteral("id-") + settings.stationName
                                           : stationId,
                       holdings);
    }

    bool waitFor(CardExchange::Link link, int ms = 10000)
    {
        // Runs the event loop until the link reaches the given state, returning false after ms
        // milliseconds (10 s by default).
        return QTest::qWaitFor([&] { return exchange.link() == link; }, ms);
    }

    CardExchange exchange;
    QStringList received;
    QStringList names;
    QStringList classes;
    QStringList notices;
    SharedProgress progress;
};

class CardExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh event name for each test, so cards stored under an earlier event never count.
        m_event = QStringLiteral("event-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    SharedSettings settings(const char* station) const
    {
        return stationSettings(m_database.name(), m_event, QString::fromLatin1(station));
    }

    // Each test gets its own scratch database, whose name is passed to every station it starts.
    ScratchDatabase m_database;
    QString m_event;
};

TEST_F(CardExchangeTest, CardsOfEachStationReachTheOtherOnceInOrder)
{
    Station a(settings("A"));
    Station b(settings("B"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Linked));

    // A offers cards 1 and 2 as its seq 1 and 2, and B offers card 3 as its own seq 1.
    a.exchange.offer({card(1, 1), card(2, 2)});
    b.exchange.offer({card(3, 1)});
    // The same card read at both stations, a few seconds apart; and one
    // whose readings are alike.
    a.exchange.offer({card(4, 3, 1), card(5, 4)});
    // Card 4 is read at A at second 1 and at B at second 4. Card 5 is read at second 0 at both
    // stations, so its two lines match.
    b.exchange.offer({card(4, 2, 4), card(5, 3)});

    // The reading of card 4 that came second gives way to the event's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.received.size() + b.received.size() == 4; }, 5000))
        << a.received.join(u',').toStdString() << " / " << b.received.join(u',').toStdString();
    // A short extra wait gives any duplicate or late delivery time to arrive before the checks.
    QTest::qWait(300);
    // Each hears only of cards it lacks, each card once.
    EXPECT_EQ(b.received.mid(0, 2), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_TRUE(a.received.contains(u"3"_qs));
    // Card 4 reaches exactly one station, and neither station hears of card 5, since both already
    // hold it.
    EXPECT_EQ(a.received.count(u"4"_qs) + b.received.count(u"4"_qs), 1);
    EXPECT_FALSE(a.received.contains(u"5"_qs) || b.received.contains(u"5"_qs));
    EXPECT_FALSE(a.received.contains(u"1"_qs));
    EXPECT_FALSE(b.received.contains(u"3"_qs));
    // waiting() counts offered cards not yet stored on the server; zero means both stations have
    // sent everything.
    EXPECT_EQ(a.exchange.waiting(), 0);
    EXPECT_EQ(b.exchange.waiting(), 0);
}

TEST_F(CardExchangeTest, AStationStartingLateCatchesUp)
{
    Station a(settings("A"));
    QList<SharedCard> cards;
    // 2500 cards, each with seq equal to its number.
    for (int number = 1; number <= 2500; ++number)
        cards.append(card(number, number));
    a.exchange.offer(cards);
    // A must be linked with nothing waiting, so that all 2500 cards are on the server before C
    // starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return a.exchange.link() == CardExchange::Link::Linked && a.exchange.waiting() == 0;
        },
        20000));

    Station late(settings("C"));
    // C starts with no holdings and must receive every card, with 1 first and 2500 last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.received.size() == 2500; }, 20000))
        << late.received.size();
    EXPECT_EQ(late.received.first(), u"1");
    EXPECT_EQ(late.received.last(), u"2500");
}

TEST_F(CardExchangeTest, CardsReadWhileTheServerIsAwayAreSentWhenItIsBack)
{
    Station a(settings("A"));
    Station b(settings("B"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Linked));
    a.exchange.offer({card(1, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 1; }, 5000));

    // The server process is killed only after card 1 has reached B.
    server("kill");
    // Offered while the server is down, so A falls to Offline with both cards still waiting and a
    // problem text set.
    a.exchange.offer({card(2, 2), card(3, 3)});
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Offline));
    EXPECT_EQ(a.exchange.waiting(), 2);
    EXPECT_FALSE(a.exchange.problem().isEmpty());

    server("start");
    // After the restart, B must get 2 and 3 after 1, and A must link again with nothing waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 3; }, 20000))
        << b.received.size();
    EXPECT_EQ(b.received, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}))
        << "nothing lost, nothing twice";
    EXPECT_TRUE(a.waitFor(CardExchange::Link::Linked));
    EXPECT_EQ(a.exchange.waiting(), 0);
}

TEST_F(CardExchangeTest, AStationRestartedWhileTheServerIsAwaySendsItsCardsWhenItIsBack)
{
    Station b(settings("B"));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Linked));
    server("kill");
    // Restarted with two cards of its log that the server never got.
    Station a(settings("A"), holdingCards({card(5, 1), card(6, 2)}));
    // Offline from the start, the two held cards already count as waiting.
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Offline));
    EXPECT_EQ(a.exchange.waiting(), 2);

    server("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 2; }, 20000))
        << b.received.size();
    // B receives the held cards in their seq order once the server is back.
    EXPECT_EQ(b.received, (QStringList{u"5"_qs, u"6"_qs}));
}

TEST_F(CardExchangeTest, AStationOnAnEmptyFolderGetsEveryCardOfTheEventWhoeverReadIt)
{
    Station a(settings("A"));
    Station b(settings("B"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    a.exchange.offer({card(1, 1), card(2, 2)});
    b.exchange.offer({card(3, 1)});
    // Waiting until A has card 3 means the server holds all three cards before the replacement
    // starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.received.size() == 1; }, 5000));

    // A's laptop replaced: a new computer under A's name, with an empty folder.
    Station replaced(settings("A"), {}, QStringLiteral("id-A-new"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced.received.size() == 3; }, 5000))
        << replaced.received.join(u',').toStdString();
    replaced.received.sort(); // in the server's order, which the two stations raced for
    EXPECT_EQ(replaced.received, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    // The same station name with a new id is not reported as an identity in use on either
    // computer.
    EXPECT_FALSE(replaced.exchange.state().identityInUse);
    EXPECT_FALSE(a.exchange.state().identityInUse);
}

TEST_F(CardExchangeTest, ASecondStationUnderAnIdentityInUseIsToldSoAndStillExchanges)
{
    Station a(settings("A"), {}, QStringLiteral("same"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    // Both stations use the id "same". Only the one that links second is flagged, and cards still
    // pass from the first to it.
    Station clone(settings("A"), {}, QStringLiteral("same"));
    ASSERT_TRUE(clone.waitFor(CardExchange::Link::Linked));
    EXPECT_TRUE(clone.exchange.state().identityInUse);
    EXPECT_FALSE(a.exchange.state().identityInUse);
    a.exchange.offer({card(1, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return clone.received.size() == 1; }, 5000));
}

TEST_F(CardExchangeTest, AServerThatStartedOverGetsEverythingAgain)
{
    Station a(settings("A"));
    Station b(settings("B"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Linked));
    a.exchange.offer({card(1, 1), card(2, 2)});
    b.exchange.offer({card(3, 1)});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return a.received.size() == 1 && b.received.size() == 2; }, 5000));
    // The server instance seen before the reset; startedOver waits for a different one.
    const QString instance = a.progress.serverInstance;
    ASSERT_FALSE(instance.isEmpty());

    const auto cardsOnServer = [this] {
        // Counts the rows of vantrell_cards straight from the database, or gives -1 if the query
        // returned nothing.
        QList<QVariantList> rows;
        ScratchDatabase::run(m_database.name(),
                             {QStringLiteral("SELECT count(*) FROM vantrell_cards")}, {}, &rows);
        return rows.isEmpty() ? -1 : rows[0][0].toInt();
    };
    // Restored from an older backup: the rows and their sequence went back,
    // the instance row stayed; the stations are cut off as by a restart.
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral("TRUNCATE vantrell_cards RESTART IDENTITY"),
         QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                        "current_database() AND pid <> pg_backend_pid()")}));
    // Both on the server's new instance, with everything sent again.
    const auto startedOver = [&](QString before) {
        // True once both stations report the same instance, different from `before`, are linked
        // and have nothing waiting, all within 15 s.
        return QTest::qWaitFor(
            [&] {
                return a.progress.serverInstance != before &&
                       a.progress.serverInstance == b.progress.serverInstance &&
                       a.exchange.link() == CardExchange::Link::Linked &&
                       b.exchange.link() == CardExchange::Link::Linked &&
                       a.exchange.waiting() + b.exchange.waiting() == 0;
            },
            15000);
    };
    ASSERT_TRUE(startedOver(instance));
    // Three rows again: the stations sent cards 1, 2 and 3 again into the emptied table.
    EXPECT_EQ(cardsOnServer(), 3);
    b.exchange.offer({card(4, 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.received.size() == 2; }, 5000));
    // A's list is still 3 then 4, so the resend did not deliver card 3 to A a second time.
    EXPECT_EQ(a.received, (QStringList{u"3"_qs, u"4"_qs})) << "nothing twice";

    // Re-created empty at the same address.
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral("DROP TABLE vantrell_cards, vantrell_names, vantrell_classes, "
                        "vantrell_server, vantrell_formats"),
         QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                        "current_database() AND pid <> pg_backend_pid()")}));
    // Dropping every table, including vantrell_server and vantrell_formats, must also count as a
    // new instance. The count of 4 shows that all cards, including card 4, were sent again.
    ASSERT_TRUE(startedOver(a.progress.serverInstance));
    EXPECT_EQ(cardsOnServer(), 4);
    b.exchange.offer({card(5, 3)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.received.size() == 3; }, 5000));
    EXPECT_EQ(a.received.last(), u"5");
}

TEST_F(CardExchangeTest, AServerThatStopsAnsweringIsSeenWithinTenSeconds)
{
    Station a(settings("A"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    // Stopped while the link is idle: the health check is what finds it.
    server("freeze");
    QElapsedTimer stopped;
    stopped.start();
    // Up to 12 s is allowed so that an overrun can still be measured, but the link must go offline
    // in under 10 s.
    const bool seen = a.waitFor(CardExchange::Link::Offline, 12000);
    const qint64 ms = stopped.elapsed();
    a.exchange.offer({card(1, 1), card(2, 2)});
    // Cards offered while the server is frozen must show in state().cards within 2 s, before the
    // thaw.
    const bool counted = QTest::qWaitFor([&] { return a.exchange.state().cards == 2; }, 2000);
    // The server is thawed before any assertion, so a failed ASSERT cannot leave it frozen for
    // later tests.
    server("thaw");
    ASSERT_TRUE(seen);
    EXPECT_LT(ms, 10000);
    EXPECT_TRUE(counted);
    // The problem text must contain the fixed wording the exchange uses for a server that has
    // stopped answering.
    EXPECT_TRUE(a.exchange.problem().contains(u"応答しません"))
        << a.exchange.problem().toStdString();
    // Back when the server answers again, and nothing lost.
    Station b(settings("B"));
    // B starts after the thaw and receives both cards. Up to 40 s is allowed for A to link again
    // and send them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 2; }, 40000));
}

TEST_F(CardExchangeTest, ClosingDoesNotWaitForAServerThatStoppedAnswering)
{
    // The station is held in a unique_ptr so it can be destroyed at a measured moment.
    auto a = std::make_unique<Station>(settings("A"));
    ASSERT_TRUE(a->waitFor(CardExchange::Link::Linked));
    server("freeze");
    a->exchange.offer({card(1, 1)});
    QTest::qWait(500); // the link waits inside the insert now
    QElapsedTimer closing;
    closing.start();
    // Destroying the Station destroys its CardExchange. This must take under 2 s even though the
    // insert is stuck on a frozen server.
    a.reset();
    const qint64 ms = closing.elapsed();
    // The thaw comes after the time is taken, so the close is measured while the server is still
    // frozen.
    server("thaw");
    EXPECT_LT(ms, 2000);
}

TEST_F(CardExchangeTest, RetriesBackOffUpToHalfAMinute)
{
    SharedSettings nowhere = settings("A");
    nowhere.port = 1; // nothing listens there
    Station a(nowhere);
    QList<int> waits;
    // Each new retrySeconds value is recorded while offline, with repeats skipped, so the list
    // shows the back-off steps.
    QObject::connect(&a.exchange, &CardExchange::stateChanged, [&] {
        const auto& state = a.exchange.state();
        if (state.link == CardExchange::Link::Offline &&
            (waits.isEmpty() || waits.last() != state.retrySeconds))
            waits.append(state.retrySeconds);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits.size() >= 3; }, 20000));
    // The first three waits double each time: 1, 2 and 4 seconds. The last wait, LastRetryMs, is
    // at most 30 s.
    EXPECT_EQ(waits.mid(0, 3), (QList<int>{1, 2, 4}));
    EXPECT_LE(CardExchangeWorker::LastRetryMs, 30000);
}

TEST_F(CardExchangeTest, EveryStationEndsWithTheNewestNameOfEachCard)
{
    // A's Name.txt is there before the link; B starts empty.
    Station a(settings("A"), holdingNames({name(812, "Ito"), name(900, "Sato")}));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    Station b(settings("B"));
    // B starts empty and receives A's two lines from the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.names.size() == 2; }, 5000));
    EXPECT_EQ(b.names, (QStringList{u"812,Ito,,"_qs, u"900,Sato,,"_qs}));

    b.names.clear();
    // A renames card 812, and B hears only that one line.
    a.exchange.offerName(name(812, "Kato"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.names.isEmpty(); }, 5000));
    EXPECT_EQ(b.names, QStringList{u"812,Kato,,"_qs});

    // Back to a name the card had before: it is the newest again.
    a.names.clear();
    // B sets 812 back to Ito, and A must hear it even though A held that line before.
    b.exchange.offerName(name(812, "Ito"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.names.contains(u"812,Ito,,"_qs); }, 5000))
        << a.names.join(u' ').toStdString();

    // A station whose Name.txt holds an old line takes the newest; one with
    // a line the server lacks (made while away) makes it the newest.
    Station c(settings("C"), holdingNames({name(812, "Kato"), name(901, "Mori")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.names.size() == 3; }, 5000));
    // C's old Kato line gives way to the server's Ito. C's 901 Mori line, which the server lacked,
    // is stored and also appears in C's own list.
    EXPECT_EQ(c.names, (QStringList{u"812,Ito,,"_qs, u"900,Sato,,"_qs, u"901,Mori,,"_qs}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.names.contains(u"901,Mori,,"_qs); }, 5000));
    // A may see the echo of its own Kato late, but before the Ito that
    // replaced it: the line it ends with is Ito.
    const QStringList aNames812 = a.names.filter(QRegularExpression(u"^812,"_qs));
    EXPECT_EQ(aNames812.last(), u"812,Ito,,") << a.names.join(u' ').toStdString();
}

TEST_F(CardExchangeTest, ClassListsFollowTheServersOrderNotTheClocks)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A starts with an edited M21 list saved at the current time.
    Station a(settings("A"), holdingClasses(classList("M21,0,31\r\n", now), {}, true));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));

    // A copy that was never edited takes the event's, however new its file.
    Station b(settings("B"), holdingClasses(classList("W21,0,32\r\n", now.addSecs(60))));
    Station c(settings("C"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return b.classes.size() == 1 && c.classes.size() == 1; }, 5000));
    // B and C both get A's list, while A gets nothing, since its list is the event's.
    EXPECT_EQ(b.classes, QStringList{u"M21,0,31\r\n@A"_qs});
    EXPECT_EQ(c.classes, b.classes);
    EXPECT_TRUE(a.classes.isEmpty());

    // Saved at B with its clock 3 hours ahead, then at A: A's came later.
    b.exchange.offerClasses(classList("M21,0,31,32\r\n", now.addSecs(3 * 3600)));
    // A hears B's list first, so A's save below reaches the server after B's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.classes.size() == 1; }, 5000));
    // A's save has the earlier clock (now+1 s against now+3 h), yet it wins because the server got
    // it later.
    a.exchange.offerClasses(classList("M21,0,31,33\r\n", now.addSecs(1)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return b.classes.size() == 2 && c.classes.size() == 3; }, 5000));
    EXPECT_EQ(b.classes.last(), u"M21,0,31,33\r\n@A");
    EXPECT_EQ(c.classes.last(), u"M21,0,31,33\r\n@A");
    // The progress after A's second save. Its version is the one D and E claim to have last seen.
    const SharedProgress event = a.progress;
    ASSERT_GT(event.classesVersion, 0);

    // Edited while away with the event's list unchanged since: kept, old
    // clock or not.
    Station d(settings("D"),
              holdingClasses(classList("H21,0,34\r\n", now.addSecs(-7200)), event, true));
    // D's list, though dated two hours back, reaches A because the event's list has not changed
    // since D's version.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.classes.size() == 2; }, 5000));
    EXPECT_EQ(a.classes.last(), u"H21,0,34\r\n@D");
    EXPECT_TRUE(d.classes.isEmpty());
    EXPECT_TRUE(d.notices.isEmpty());

    // Edited while away, and the event's changed meanwhile: the operator is
    // told, and the newer is kept.
    Station e(settings("E"),
              holdingClasses(classList("D21,0,35\r\n", now.addSecs(-3 * 3600)), event, true));
    // E claims the same version, but D's list came after it, so E takes D's list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.classes.size() == 1; }, 5000));
    EXPECT_EQ(e.classes.last(), u"H21,0,34\r\n@D");
    ASSERT_EQ(e.notices.size(), 1);
    // The one notice must mention D, the station whose list was kept.
    EXPECT_TRUE(e.notices.first().contains(u"D")) << e.notices.first().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(a.classes.size(), 2) << "the older list stays where it was";
}

TEST_F(CardExchangeTest, ConnectionTestSaysWhyItFails)
{
    SharedSettings settings = this->settings("A");
    settings.port = 1; // nothing listens there
    QObject context;
    std::optional<QString> answer;
    // Nothing listens on port 1, so the callback must get a non-empty problem text.
    testSharedConnection(settings, &context, [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_FALSE(answer->isEmpty());

    answer.reset();
    // On the real port, an empty answer means the test connection succeeded.
    testSharedConnection(this->settings("A"), &context,
                         [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(answer->isEmpty()) << answer->toStdString();

    // A user who may log in but not store: a station could not link.
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral(
             "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
             "'vantrell_reader') THEN CREATE ROLE vantrell_reader LOGIN; END IF; END $$"),
         QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO vantrell_reader")}));
    // The role is created only if it is missing, because the server outlives each test. It is
    // granted only SELECT here, so the check must pass on PostgreSQL's "permission denied" text.
    settings = this->settings("A");
    settings.user = QStringLiteral("vantrell_reader");
    answer.reset();
    testSharedConnection(settings, &context, [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(answer->contains(u"permission denied")) << answer->toStdString();
}

TEST_F(CardExchangeTest, AServerOfANewerLayoutIsRefusedInWordsAndTheConnectionTestSaysSo)
{
    {
        // Linking once inside a block creates the server's layout before it is changed. The
        // station is closed at the end of the block.
        Station a(settings("A"));
        ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    }
    // The schema row is set to version 3, a layout newer than this station accepts.
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral("UPDATE vantrell_formats SET version = 3 WHERE name = 'schema'")}));
    Station b(settings("B"));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Offline));
    // B stays offline, and its problem text contains the fixed wording for a server of a newer
    // version.
    EXPECT_TRUE(b.exchange.problem().contains(u"新しい版")) << b.exchange.problem().toStdString();

    QObject context;
    std::optional<QString> answer;
    testSharedConnection(settings("B"), &context,
                         [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    // The connection test must give exactly the same text as the link's problem.
    EXPECT_EQ(*answer, b.exchange.problem());
}

TEST_F(CardExchangeTest, AServerFilledBeforeTheIdentityChangeIsReKeyedAtStart)
{
    // As stations before the change left it: no format row, and the time of
    // the unit's punch in each identity, so a first reading lying on the
    // unit for a second became a second row.
    const QString head = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12)");
    // lying and counted differ only in the 250 punch's last field (00:50:00 against 00:50:01);
    // other has an extra 45 punch before it.
    const QString lying = head + QStringLiteral(", 31, 00:05:10, 250, 00:50:00;");
    const QString counted = head + QStringLiteral(", 31, 00:05:10, 250, 00:50:01;");
    const QString other = head + QStringLiteral(", 31, 00:05:10, 45, 00:07:00, 250, 00:50:00;");
    const QByteArray key = QByteArray::fromHex("ffffc0c407d50f0c021fb602fa01");
    // The two old identities share key and differ only in the two bytes appended to it.
    const QByteArray oldLying = key + QByteArray::fromHex("b817");
    const QByteArray oldCounted = key + QByteArray::fromHex("b917");
    // The table is made by hand with no format row. The ? placeholders are filled in order from
    // the list that follows, three values per row.
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral("CREATE TABLE vantrell_cards (id bigserial PRIMARY KEY, event text NOT "
                        "NULL, station text NOT NULL, station_seq bigint NOT NULL, read_time "
                        "timestamp, line text NOT NULL, identity bytea NOT NULL, UNIQUE (event, "
                        "identity))"),
         QStringLiteral("INSERT INTO vantrell_cards (event, station, station_seq, line, identity) "
                        "VALUES (?, 'A', 1, ?, ?), (?, 'A', 2, ?, ?), (?, 'B', 1, ?, ?)")},
        {m_event, lying, oldLying, m_event, counted, oldCounted, m_event, other,
         sharedIdentityOfLine(other)}));

    QStringList lines;
    {
        Station station(settings("C"));
        QObject::connect(&station.exchange, &CardExchange::received,
                         [&lines](const QList<SharedCard>& cards) {
                             for (const SharedCard& card : cards)
                                 lines.append(card.line);
                         });
        ASSERT_TRUE(station.waitFor(CardExchange::Link::Linked))
            << station.exchange.problem().toStdString();
        // C receives two lines, lying and other: counted has merged into lying's row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() == 2; }, 5000)) << lines.size();
        // The near-copy collapsed into the first row; the card still lying on
        // a unit is not stored again.
        EXPECT_EQ(lines, (QStringList{lying, other}));
        SharedCard again;
        // A further reading of the same card with the 250 punch at 00:50:05, offered under its
        // current identity.
        again.line = head + QStringLiteral(", 31, 00:05:10, 250, 00:50:05;");
        again.identity = sharedIdentityOfLine(again.line);
        station.exchange.offer({again});
        // Nothing waiting means the exchange is done with the card, whether it was stored or
        // turned away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return station.exchange.waiting() == 0; }, 5000));
    }
    QList<QVariantList> rows;
    ASSERT_TRUE(ScratchDatabase::run(
        m_database.name(),
        {QStringLiteral("SELECT line, identity FROM vantrell_cards ORDER BY id")}, {}, &rows));
    // Still two rows: the extra reading was not stored. The first row's identity is now key
    // without the appended bytes, and the other row has sharedIdentityOfLine(other).
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), lying);
    EXPECT_EQ(rows[0][1].toByteArray().toHex(), key.toHex());
    EXPECT_EQ(rows[1][1].toByteArray(), sharedIdentityOfLine(other));
}

} // namespace
