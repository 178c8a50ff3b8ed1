/*
 * Feeds line-encoded card reader frames to EmitFrameAssembler and records its two callbacks, the
 * announcement of a card number and the delivery of a decoded card, as text. The cases fix when a
 * card is delivered: after a frame arrives twice, once per reading however often the unit repeats
 * it, never on a bad sum, and with the same events however the bytes are split. The fixture's
 * clock advances one second per call, so a read time shows at which call a card was stamped.
 */
#include "reader/EmitFrameAssembler.h"
#include "reader/EmitFrame.h"
#include "support/EmitCaptures.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vantrell;

namespace {

// Fixed base time; the fixture's clock counts seconds up from it.
const DateTimeValue Start = 39057 + secondsToDateTime(10 * 3600);

// Controls 31, 32 and so on come at 100-second steps, then the unit's code 250 one step later:
// with 3 punches, 31 at 100, 32 at 200, 33 at 300 and 250 at 400.
QByteArray wireFrame(quint32 cardNumber, int punches = 3)
{
    EmitFrameContent content;
    content.cardNumber = cardNumber;
    content.productionWeek = 12;
    content.productionYear = 14;
    for (int i = 0; i < punches; ++i)
        content.punches[i] = {quint8(31 + i), quint16(100 * (i + 1))};
    content.punches[punches] = {250, quint16(100 * (punches + 1))};
    return xorLineEncoding(buildEmitFrame(content));
}

// Every event as text, so sequences compare at a glance.
class EmitFrameAssemblerTest : public ::testing::Test
{
protected:
    EmitFrameAssemblerTest()
    {
        // The first handler gets an announced number, the second a decoded card, kept for later
        // checks.
        m_assembler.setHandlers(
            [this](qint32 number) { m_events.push_back("Reading " + std::to_string(number)); },
            [this](std::shared_ptr<clsEcardTagData> card) {
                m_events.push_back("ReadTag " + std::to_string(card->EcardNo));
                m_cards.push_back(std::move(card));
            });
    }

    // Each call to the clock is one second later.
    DateTimeValue tick() { return Start + secondsToDateTime(m_ticks++); }

    // Declared before m_assembler, so it is initialised before the assembler's clock can call
    // tick.
    int m_ticks = 0;
    EmitFrameAssembler m_assembler{[this] { return tick(); }};
    std::vector<std::string> m_events;
    std::vector<std::shared_ptr<clsEcardTagData>> m_cards;
};

using Events = std::vector<std::string>;

TEST_F(EmitFrameAssemblerTest, DeliversAFrameOnceAfterItCameTwice)
{
    const QByteArray a = wireFrame(1001);
    m_assembler.feed(a);
    EXPECT_EQ(m_events, Events{"Reading 1001"});
    // The second copy matches the first and delivers the card; the third repeats the same reading
    // and gives nothing.
    m_assembler.feed(a);
    m_assembler.feed(a);
    EXPECT_EQ(m_events, (Events{"Reading 1001", "ReadTag 1001"}));
    ASSERT_EQ(m_cards.size(), 1u);
    EXPECT_TRUE(m_cards[0]->IsValid());
    // Slot 4 holds the unit's code 250 in this frame.
    EXPECT_EQ(m_cards[0]->ControlNum(4), 250);
}

TEST_F(EmitFrameAssemblerTest, SameCardAfterAnotherIsReadAgainWithAFreshStartTime)
{
    const QByteArray a = wireFrame(1001), b = wireFrame(1002);
    m_assembler.feed(a + a + b + b + a + a);
    EXPECT_EQ(m_events, (Events{"Reading 1001", "ReadTag 1001", "Reading 1002", "ReadTag 1002",
                                "Reading 1001", "ReadTag 1001"}));
    ASSERT_EQ(m_cards.size(), 3u);
    // The first reading is stamped at the clock's first call; card 1001 read again after 1002 gets
    // a later time.
    EXPECT_EQ(m_cards[0]->ReadTime, Start);
    EXPECT_GT(m_cards[2]->ReadTime, m_cards[1]->ReadTime);
}

TEST_F(EmitFrameAssemblerTest, ChangedFrameOfTheSameCardKeepsTheFirstReadTime)
{
    const QByteArray a = wireFrame(1001, 3), changed = wireFrame(1001, 4);
    m_assembler.feed(a + a + changed + changed);
    // The extra punch makes a changed frame of the same reading: delivered again without an
    // announcement, with 34 in slot 4 but the first read time.
    EXPECT_EQ(m_events, (Events{"Reading 1001", "ReadTag 1001", "ReadTag 1001"}));
    ASSERT_EQ(m_cards.size(), 2u);
    EXPECT_EQ(m_cards[1]->ControlNum(4), 34);
    EXPECT_EQ(m_cards[0]->ReadTime, Start);
    EXPECT_EQ(m_cards[1]->ReadTime, Start);
}

TEST_F(EmitFrameAssemblerTest, ACardAlikeButForWhatMakesItAnotherReadingIsDelivered)
{
    // Each: card 1001 changed in one part of its identity; the unit's own
    // punch counts by its code.
    const auto changed = [](auto change) {
        EmitFrameContent content;
        content.cardNumber = 1001;
        content.productionWeek = 12;
        content.productionYear = 14;
        content.punches[0] = {31, 100};
        content.punches[1] = {250, 200};
        change(content);
        return xorLineEncoding(buildEmitFrame(content));
    };
    const struct
    {
        const char* what;
        QByteArray frame;
    } cases[] = {
        {"week", changed([](EmitFrameContent& c) { c.productionWeek = 13; })},
        {"year", changed([](EmitFrameContent& c) { c.productionYear = 15; })},
        {"control time", changed([](EmitFrameContent& c) { c.punches[0].seconds = 101; })},
        {"unit's code", changed([](EmitFrameContent& c) { c.punches[1].code = 100; })},
    };
    const QByteArray first = changed([](EmitFrameContent&) {});
    for (const auto& c : cases) {
        // The assembler is not reset between cases; first differs from the previous case's frame,
        // so each case starts a new reading.
        m_cards.clear();
        m_assembler.feed(first + first + c.frame + c.frame);
        EXPECT_EQ(m_cards.size(), 2u) << c.what;
    }
}

TEST_F(EmitFrameAssemblerTest, FrameWithBadSumIsDroppedAfterItsAnnouncement)
{
    QByteArray bad = wireFrame(1001);
    // One flipped bit breaks the sum: the start is announced, but no copy is delivered.
    bad[100] = char(bad[100] ^ 0x01);
    m_assembler.feed(bad + bad + bad);
    EXPECT_EQ(m_events, Events{"Reading 1001"});
}

TEST_F(EmitFrameAssemblerTest, NoiseWithoutAValidHeaderIsNoFrameStart)
{
    // FF FF and eight bytes summing to 1 (after the line decoding).
    const QByteArray noise = xorLineEncoding(QByteArray("\xFF\xFF\x01\0\0\0\0\0\0\0", 10));
    const QByteArray a = wireFrame(1001);
    m_assembler.feed(noise);
    EXPECT_TRUE(m_events.empty());
    m_assembler.feed(noise + a + a);
    EXPECT_EQ(m_events, (Events{"Reading 1001", "ReadTag 1001"}));
}

TEST_F(EmitFrameAssemblerTest, CardZeroFirstIsNotAnnouncedAndStampedAtDecoding)
{
    const QByteArray zero = wireFrame(0);
    // Card 0 is delivered without an announcement; its time is taken at decoding, after the clock
    // already ran at both frame starts.
    m_assembler.feed(zero + zero);
    EXPECT_EQ(m_events, Events{"ReadTag 0"});
    ASSERT_EQ(m_cards.size(), 1u);
    EXPECT_GT(m_cards[0]->ReadTime, Start); // the clock ran at both frame starts before
}

TEST_F(EmitFrameAssemblerTest, CardNumberStartingWith0xFFIsReadFromTwoCopies)
{
    // FF FF FF: the header shifted by one byte sums like the header itself.
    for (const quint32 number : {0xCC5FFu, 0xFFu, 0xFFFFFFu}) {
        m_events.clear();
        const QByteArray frame = wireFrame(number);
        m_assembler.feed(frame + frame);
        EXPECT_EQ(m_events.back(), "ReadTag " + std::to_string(number));
    }
}

TEST_F(EmitFrameAssemblerTest, FrameStartInsideAFrameIsNotNoticed)
{
    const QByteArray a = wireFrame(1001);
    // A cut-off frame swallows the start of the next one.
    m_assembler.feed(a.first(100) + a + a + a);
    EXPECT_EQ(m_events, (Events{"Reading 1001", "ReadTag 1001"}));
}

TEST(EmitFrameAssemblerSplit, AnySplitOfTheInputGivesTheSameEvents)
{
    const QByteArray a = wireFrame(1001), b = wireFrame(1002, 5);
    const QByteArray stream = QByteArray("\x12\x34") + a + a + b.first(50) + b + b + a;

    const auto eventsOf = [](const std::vector<QByteArrayView>& chunks) {
        std::vector<std::string> events;
        // A fixed clock keeps every run alike; events name cards by their RuvuziFormat text, so
        // cards with different content show as different events.
        EmitFrameAssembler assembler([] { return Start; });
        assembler.setHandlers([&](qint32 n) { events.push_back("Reading " + std::to_string(n)); },
                              [&](std::shared_ptr<clsEcardTagData> card) {
                                  events.push_back("ReadTag " + card->RuvuziFormat().toStdString());
                              });
        for (QByteArrayView chunk : chunks)
            assembler.feed(chunk);
        return events;
    };

    const auto whole = eventsOf({stream});
    ASSERT_EQ(whole.size(), 4u);
    // Every two-part split and then one byte per chunk must give the events of the whole stream,
    // so partial frames carry over between feeds.
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        const QByteArrayView view(stream);
        ASSERT_EQ(eventsOf({view.first(cut), view.sliced(cut)}), whole) << "cut at " << cut;
    }
    std::vector<QByteArrayView> bytes;
    for (qsizetype i = 0; i < stream.size(); ++i)
        bytes.push_back(QByteArrayView(stream).sliced(i, 1));
    EXPECT_EQ(eventsOf(bytes), whole);
}

TEST_F(EmitFrameAssemblerTest, RealCapturesSentTwiceGiveTheirCards)
{
    const QByteArray two =
        test::readTestData(QStringLiteral("emit250/two-cards-208560-206853.bin"));
    // Two frames of 217 bytes, one per card.
    ASSERT_EQ(two.size(), 434);
    const QByteArray first = two.first(217), second = two.sliced(217);
    m_assembler.feed(first + first + second + second);
    EXPECT_EQ(m_events,
              (Events{"Reading 208560", "ReadTag 208560", "Reading 206853", "ReadTag 206853"}));
    ASSERT_EQ(m_cards.size(), 2u);
    EXPECT_EQ(m_cards[0]->ReadingUnitPosIndex, 19);
    EXPECT_EQ(m_cards[1]->ProductionWeek, 23);

    const QByteArray partial = test::readTestData(QStringLiteral("emit250/partial-only.bin"));
    ASSERT_EQ(partial.size(), 100);
    m_events.clear();
    // A partial frame alone, even sent twice, delivers no card.
    m_assembler.feed(partial + partial);
    EXPECT_EQ(m_cards.size(), 2u);
}

TEST_F(EmitFrameAssemblerTest, CardLeftOnTheUnitIsDeliveredOnceWhileItsLastSlotCountsOn)
{
    using test::capturedCard206853;
    QByteArray lying;
    // The card repeated with its last slot at 368, 369 and 370 seconds is a single reading.
    for (const auto& [seconds, copies] : {std::pair{368, 4}, {369, 4}, {370, 3}})
        lying += capturedCard206853(quint16(seconds)).repeated(copies);
    m_assembler.feed(lying);
    EXPECT_EQ(m_events, (Events{"Reading 206853", "ReadTag 206853"}));

    // Read for the first time, the unit's own punch is the slot that counts on.
    m_events.clear();
    m_assembler.feed(test::firstReading4711LyingOnTheUnit());
    EXPECT_EQ(m_events, (Events{"Reading 4711", "ReadTag 4711"}));

    // Frames of one card that differ only after the unit's punch make a pair.
    m_events.clear();
    const QByteArray other = wireFrame(1001);
    // After another card, frames 400 and 401 of 206853 pair up as one reading.
    m_assembler.feed(other + other + capturedCard206853(400) + capturedCard206853(401));
    EXPECT_EQ(m_events,
              (Events{"Reading 1001", "ReadTag 1001", "Reading 206853", "ReadTag 206853"}));

    // One more control before the unit's punch is a new reading.
    m_events.clear();
    const QByteArray more = capturedCard206853(402, {{31, 3500}});
    // The added control 31 makes a new reading, delivered without an announcement and with the
    // read time of the reading before.
    m_assembler.feed(more + more);
    EXPECT_EQ(m_events, Events{"ReadTag 206853"});
    ASSERT_EQ(m_cards.size(), 5u);
    EXPECT_EQ(m_cards[4]->ControlNum(11), 31);
    EXPECT_EQ(m_cards[4]->ReadTime, m_cards[3]->ReadTime);
}

} // namespace
