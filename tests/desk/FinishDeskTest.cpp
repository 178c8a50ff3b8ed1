/*
 * Tests FinishDesk without any window. Each test gets a temporary data folder with one class and
 * one name entry. The fixture records every cardsHandled batch and every notice the desk emits.
 * The tests feed card lines through takeCard or takeSharedCards, then check the reports, the
 * runners in ProgramState, and the log files written to the folder.
 */
#include "desk/FinishDesk.h"
#include "model/DateTimeValue.h"
#include "storage/TextFile.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// Slow and Fast have different card numbers, and at each pair Fast's time is the smaller one, so
// Fast ranks above Slow.
const QString Head = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12)");
const QString Slow = Head + QStringLiteral(", 31, 00:05:10, 45, 00:12:40, 100, 00:40:02");
const QString Fast = QStringLiteral("06/12/06 10:30:00, Card No. (654321), (2005,Week 12)"
                                    ", 31, 00:04:00, 45, 00:10:00, 100, 00:30:00");

// A card that fails to parse is reported as a failure here rather than left to break a later
// check.
std::shared_ptr<clsEcardTagData> card(const QString& line)
{
    auto card = std::make_shared<clsEcardTagData>();
    card->SetRuvuziFormat(line);
    EXPECT_TRUE(card->IsValid()) << line.toStdString();
    return card;
}

QByteArray lineOf(const QString& line)
{
    // This is how a logged line is expected to look: the card line, then a semicolon and CRLF.
    return line.toLatin1() + ";\r\n";
}

// The desk on its own, as the headless station and the window use it.
class FinishDeskTest : public ::testing::Test
{
protected:
    FinishDeskTest()
    {
        // The codes in the cards' pairs match the ones listed for the class Long, so both test
        // cards fall into that class.
        m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\n");
        m_data.write(QStringLiteral("Database.csv"),
                     encodeAnsi(u"EMIT,氏名,所属\r\n123456,山田 太郎,OLC\r\n"));
        QObject::connect(
            &m_desk, &FinishDesk::cardsHandled,
            [this](const QList<CardArrival>& arrivals) { m_reports.append(arrivals); });
        QObject::connect(&m_desk, &FinishDesk::notice,
                         [this](const QString& text) { m_notices.append(text); });
    }

    void load() { m_desk.loadFolder(m_data.path(), m_program.path()); }

    // The one report the card gave.
    CardArrival take(const QString& line)
    {
        m_reports.clear();
        m_desk.takeCard(card(line));
        EXPECT_EQ(m_reports.size(), 1);
        // If no report came, an empty CardArrival is returned, so the EXPECT above fails instead
        // of the test crashing.
        return m_reports.isEmpty() ? CardArrival() : m_reports.front().front();
    }

    QByteArray logged() const { return m_data.read(QStringLiteral("Ecard.txt")); }

    test::TempFolder m_data;
    test::TempFolder m_program;
    // m_state is declared before m_desk because the desk is built with a reference to it.
    ProgramState m_state;
    FinishDesk m_desk{m_state};
    QList<QList<CardArrival>> m_reports;
    QStringList m_notices;
};

TEST_F(FinishDeskTest, EachCardIsDecidedOnceAndReportedAsItIs)
{
    load();
    const CardArrival first = take(Slow);
    EXPECT_EQ(first.kind, CardArrival::Kind::New);
    EXPECT_EQ(first.saving, CardArrival::Saving::Saved);
    EXPECT_EQ(first.origin, CardArrival::Origin::Reader);
    EXPECT_EQ(first.line, Slow + u';');
    EXPECT_EQ(first.runner->RunnerName(), u"山田 太郎");
    EXPECT_EQ(first.runner->ClassName(), u"Long");
    EXPECT_EQ(first.runner->Rank(), u"1");
    EXPECT_FALSE(first.lowBattery);

    // Ranked as it is filed: nothing has to rank the class again to show it.
    const CardArrival faster = take(Fast);
    EXPECT_EQ(faster.runner->Rank(), u"1");
    // Filing Fast re-ranks the Slow runner already filed, and the CardArrival returned for Slow
    // sees the change.
    EXPECT_EQ(first.runner->Rank(), u"2");

    // Read again as it was: the first reading, not logged or filed again.
    const CardArrival repeat = take(Slow);
    EXPECT_EQ(repeat.kind, CardArrival::Kind::Repeat);
    EXPECT_EQ(repeat.runner, first.runner);
    EXPECT_EQ(m_desk.lastArrival().runner, first.runner);

    // The same card with a further punch, and a unit's low-battery mark.
    const CardArrival more = take(Slow + QStringLiteral(", 250, 00:41:00, 99, 00:41:01"));
    EXPECT_EQ(more.kind, CardArrival::Kind::MorePunches);
    EXPECT_TRUE(more.lowBattery);
    EXPECT_NE(more.runner, first.runner);

    // The repeat is not logged, so the log holds three lines: Slow, Fast, then the extended card.
    EXPECT_EQ(logged(), lineOf(Slow) + lineOf(Fast) + more.line.toLatin1() + "\r\n");
    // Slow, Fast and the extended card give three runners; the repeat adds none.
    EXPECT_EQ(m_state.Runners.size(), 3);
}

TEST_F(FinishDeskTest, ACardBeforeAnyFolderIsHeldAndLoggedWithIt)
{
    // Nothing is loaded yet, so the card is held instead of being logged.
    const CardArrival held = take(Slow);
    EXPECT_EQ(held.kind, CardArrival::Kind::Held);
    EXPECT_EQ(held.saving, CardArrival::Saving::Held);
    EXPECT_EQ(m_desk.heldCount(), 1);
    EXPECT_EQ(m_desk.unsavedLines(), QStringList{Slow + u';'});

    load();
    EXPECT_EQ(m_desk.heldCount(), 0);
    EXPECT_EQ(logged(), lineOf(Slow));
    ASSERT_EQ(m_state.Runners.size(), 1);
    // The last card is the runner as filed now.
    EXPECT_EQ(m_desk.lastArrival().runner, m_state.Runners.front());
    EXPECT_EQ(take(Slow).kind, CardArrival::Kind::Repeat);

    // Another folder with as many cards, none of them this one: it is new there.
    test::TempFolder other;
    other.write(QStringLiteral("Ecard.txt"), lineOf(Fast));
    m_desk.loadFolder(other.path(), m_program.path());
    ASSERT_EQ(m_state.Runners.size(), 1);
    EXPECT_EQ(take(Slow + QStringLiteral(", 250, 00:41:00")).kind, CardArrival::Kind::New);
}

TEST_F(FinishDeskTest, ACardTheLogCannotTakeIsFiledPendingAndRetried)
{
    load();
    const QString log = m_data.file(QStringLiteral("Ecard.txt"));
    // Writes to /dev/full always fail for lack of space, so logging the card fails while it is
    // still filed.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log));
    const CardArrival pending = take(Slow);
    EXPECT_EQ(pending.kind, CardArrival::Kind::New);
    EXPECT_EQ(pending.saving, CardArrival::Saving::Pending);
    EXPECT_EQ(pending.runner->ClassName(), u"Long");
    EXPECT_EQ(m_desk.pendingCount(), 1);
    EXPECT_FALSE(m_desk.lastError().isEmpty());
    auto* retry = m_desk.findChild<QTimer*>(QStringLiteral("retryTimer"));
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isActive());

    // Once the link is removed, a retry writes to a new plain file and the pending count falls
    // back to zero.
    ASSERT_TRUE(QFile::remove(log));
    EXPECT_TRUE(m_desk.retry());
    EXPECT_EQ(m_desk.pendingCount(), 0);
    EXPECT_FALSE(retry->isActive());
    EXPECT_EQ(logged(), lineOf(Slow));
}

TEST_F(FinishDeskTest, OtherStationsCardsAreFiledInOneWriteAndCountOnce)
{
    load();
    take(Slow);
    // The card "here" was already taken from the reader, the card "there" is new, and the third
    // line does not parse.
    SharedCard here{1, QStringLiteral("North"), 1, {}, Slow + u';', {}};
    SharedCard there{2, QStringLiteral("North"), 2, {}, Fast + u';', {}};
    SharedCard broken{3, QStringLiteral("North"), 3, {}, QStringLiteral("garbage;"), {}};
    m_reports.clear();
    m_desk.takeSharedCards({here, there, broken});

    ASSERT_EQ(m_reports.size(), 1);
    // One batch with one arrival: the duplicate adds nothing and the broken line only gives a
    // notice.
    ASSERT_EQ(m_reports.front().size(), 1);
    const CardArrival& arrival = m_reports.front().front();
    EXPECT_EQ(arrival.origin, CardArrival::Origin::Station);
    EXPECT_EQ(arrival.station, u"North");
    EXPECT_EQ(arrival.kind, CardArrival::Kind::New);
    EXPECT_EQ(arrival.runner->EcardNo(), u"654321");
    EXPECT_EQ(logged(), lineOf(Slow) + lineOf(Fast));
    EXPECT_EQ(m_state.Runners.size(), 2);
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_TRUE(m_notices.front().contains(u"garbage")) << m_notices.front().toStdString();
    // The card read here stays this station's last card.
    EXPECT_EQ(m_desk.lastArrival().runner->EcardNo(), u"123456");
}

TEST_F(FinishDeskTest, TheEventsReadingOfACardReadHereTooBecomesThisFoldersAlsoAfterALoad)
{
    // Read here at 10:20:34; another station's reading of 10:20:30 reached
    // the server first. Card 654321, read here alone, stays as it is.
    const QString here = QString(Slow).replace(u"10:20:30"_qs, u"10:20:34"_qs);
    load();
    take(here);
    take(Fast);
    const QDateTime hereTime = toQDateTime(m_state.Runners[0]->TagData()->ReadTime);
    m_reports.clear();
    m_desk.takeSharedCards({{1, QStringLiteral("North"), 1, {}, Slow + u';', {}},
                            {2, QStringLiteral("North"), 2, {}, Fast + u';', {}}});

    ASSERT_EQ(m_reports.size(), 1);
    ASSERT_EQ(m_reports.front().size(), 1);
    const CardArrival& arrival = m_reports.front().front();
    EXPECT_EQ(arrival.kind, CardArrival::Kind::EventReading);
    EXPECT_TRUE(arrival.changesResults());
    EXPECT_FALSE(arrival.filed());
    EXPECT_EQ(arrival.runner->ClassName(), u"Long");
    // The runner now carries the event's time, 4 seconds before the time read here.
    EXPECT_EQ(toQDateTime(arrival.runner->TagData()->ReadTime), hereTime.addSecs(-4));
    EXPECT_EQ(m_state.Runners.size(), 2) << "still one runner for the card";
    EXPECT_EQ(logged(), lineOf(here) + lineOf(Fast)) << "the card log keeps what was read here";
    // The event's reading goes into EcardEvent.txt, while Ecard.txt stays as read.
    EXPECT_EQ(m_data.read(QStringLiteral("EcardEvent.txt")), lineOf(Slow));

    // A load gives the event's reading again; the same reading once more is nothing new.
    ProgramState reloaded;
    FinishDesk again(reloaded);
    again.loadFolder(m_data.path(), m_program.path());
    ASSERT_EQ(reloaded.Runners.size(), 2);
    // After a fresh load from the folder, the event's reading replaces the one logged here.
    EXPECT_EQ(reloaded.Runners[0]->TagData()->RuvuziFormat(), Slow);
    EXPECT_EQ(reloaded.Runners[1]->TagData()->RuvuziFormat(), Fast);
    m_reports.clear();
    m_desk.takeSharedCards({{1, QStringLiteral("North"), 1, {}, Slow + u';', {}}});
    // The event's reading, sent again, gives no report.
    EXPECT_TRUE(m_reports.isEmpty());
}

} // namespace
