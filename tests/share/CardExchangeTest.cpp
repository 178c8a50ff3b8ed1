// Stations exchanging cards through a real PostgreSQL server, started by the
// tests in a folder of their own (tests/share/pg-server).
#include "share/CardExchange.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// Each test its own event: the server is shared by every test.
SharedSettings stationSettings(const QString& event, const QString& station)
{
    SharedSettings settings;
    settings.share = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = VANTRELL_PG_PORT;
    settings.database = QStringLiteral("vantrell");
    settings.user = QStringLiteral("vantrell");
    settings.eventName = event;
    settings.stationName = station;
    return settings;
}

SharedCard card(int number, qint64 seq)
{
    SharedCard shared;
    shared.stationSeq = seq;
    shared.readTime = QDateTime(QDate(2026, 12, 13), QTime(10, 0).addSecs(number));
    shared.line = QStringLiteral("13/12/26 10:00:00, Card No. (%1), (2005,Week 12), 31, "
                                 "00:05:10, 100, 00:20:00;")
                      .arg(number);
    shared.identity = QByteArray::number(number);
    return shared;
}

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

// A station: its exchange and the numbers of the cards it received, in order.
struct Station
{
    explicit Station(const SharedSettings& settings)
    {
        QObject::connect(&exchange, &CardExchange::received,
                         [this](const QList<SharedCard>& cards) {
                             for (const SharedCard& card : cards)
                                 received.append(QString::fromLatin1(card.identity));
                         });
        exchange.start(settings);
    }

    bool waitFor(CardExchange::Link link, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return exchange.link() == link; }, ms);
    }

    CardExchange exchange;
    QStringList received;
};

class CardExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_event = QStringLiteral("event-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    SharedSettings settings(const char* station) const
    {
        return stationSettings(m_event, QString::fromLatin1(station));
    }

    QString m_event;
};

TEST_F(CardExchangeTest, CardsOfEachStationReachTheOtherOnceInOrder)
{
    Station a(settings("A"));
    Station b(settings("B"));
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Linked));
    ASSERT_TRUE(b.waitFor(CardExchange::Link::Linked));

    a.exchange.offer({card(1, 1), card(2, 2)});
    b.exchange.offer({card(3, 1)});
    // The same card read at both stations.
    a.exchange.offer({card(4, 3)});
    b.exchange.offer({card(4, 2)});

    // Card 4 reaches the station whose copy was second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.received.size() + b.received.size() == 4; }, 5000))
        << a.received.join(u',').toStdString() << " / " << b.received.join(u',').toStdString();
    QTest::qWait(300);
    // Each hears only of the others' cards, each card once.
    EXPECT_EQ(b.received.mid(0, 2), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_TRUE(a.received.contains(u"3"_qs));
    EXPECT_EQ(a.received.count(u"4"_qs) + b.received.count(u"4"_qs), 1);
    EXPECT_FALSE(a.received.contains(u"1"_qs));
    EXPECT_FALSE(b.received.contains(u"3"_qs));
    EXPECT_EQ(a.exchange.waiting(), 0);
    EXPECT_EQ(b.exchange.waiting(), 0);
}

TEST_F(CardExchangeTest, AStationStartingLateCatchesUp)
{
    Station a(settings("A"));
    QList<SharedCard> cards;
    for (int number = 1; number <= 2500; ++number)
        cards.append(card(number, number));
    a.exchange.offer(cards);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return a.exchange.link() == CardExchange::Link::Linked && a.exchange.waiting() == 0;
        },
        20000));

    Station late(settings("C"));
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

    server("kill");
    a.exchange.offer({card(2, 2), card(3, 3)});
    ASSERT_TRUE(a.waitFor(CardExchange::Link::Offline));
    EXPECT_EQ(a.exchange.waiting(), 2);
    EXPECT_FALSE(a.exchange.problem().isEmpty());

    server("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 3; }, 20000))
        << b.received.size();
    EXPECT_EQ(b.received, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}))
        << "nothing lost, nothing twice";
    EXPECT_TRUE(a.waitFor(CardExchange::Link::Linked));
    EXPECT_EQ(a.exchange.waiting(), 0);
}

TEST_F(CardExchangeTest, ConnectionTestSaysWhyItFails)
{
    SharedSettings settings = stationSettings(QStringLiteral("e"), QStringLiteral("A"));
    settings.port = 1; // nothing listens there
    QObject context;
    std::optional<QString> answer;
    testSharedConnection(settings, &context, [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_FALSE(answer->isEmpty());

    answer.reset();
    testSharedConnection(stationSettings(QStringLiteral("e"), QStringLiteral("A")), &context,
                         [&](const QString& problem) { answer = problem; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(answer->isEmpty()) << answer->toStdString();
}

} // namespace
