/*
 * Tests ReadData, which decodes one fixed-size card frame into a clsEcardTagData. It reads the
 * card number, production year and week, 50 code and elapsed-time slots, the text area and display
 * blocks, and from the slots derives the unit's punch, the low-battery flag and the activation
 * time. Frames come from buildEmitFrame with chosen contents, or from captured wire bytes passed
 * through xorLineEncoding. Also checks index bounds, short frames, and that each decode starts
 * from a reset record.
 */
#include "model/clsEcardTagData.h"
#include "reader/EmitFrame.h"
#include "support/TestData.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vantrell;
using vantrell::test::Millisecond;
using vantrell::test::readTestData;

namespace {

const DateTimeValue Day = 39057; // 6 December 2006
// Read time 08:00 on that day; activation is measured back from it.
const DateTimeValue ReadAt8 = Day + secondsToDateTime(8 * 3600);

// Puts codes in slots from 1, with times 60 s apart starting at firstSeconds, so {31, 250} gives
// 31 at 60 s and 250 at 120 s.
EmitFrameContent cardWithCodes(const std::vector<quint8>& codes, quint16 firstSeconds = 60)
{
    EmitFrameContent content;
    content.cardNumber = 123456;
    for (size_t i = 0; i < codes.size(); ++i)
        content.punches[i] = {codes[i], quint16(firstSeconds + 60 * i)};
    return content;
}

clsEcardTagData decode(const QByteArray& frame, DateTimeValue readTime = ReadAt8)
{
    clsEcardTagData card;
    card.ReadData(readTime, frame);
    return card;
}

clsEcardTagData decode(const EmitFrameContent& content, DateTimeValue readTime = ReadAt8)
{
    return decode(buildEmitFrame(content), readTime);
}

TEST(EcardFrame, DecodesCardNumberLowByteFirst)
{
    QByteArray frame = buildEmitFrame({});
    // Bytes 2 to 4 hold the card number low byte first: 0x40 + 0xE2·256 + 0x01·65536 = 123456.
    frame[2] = char(0x40), frame[3] = char(0xE2), frame[4] = char(0x01);
    EXPECT_EQ(decode(frame).EcardNo, 123456);
    frame[2] = frame[3] = frame[4] = char(0xFF);
    // All ones decode to 16,777,215, so the three bytes are read unsigned.
    EXPECT_EQ(decode(frame).EcardNo, 16777215);
}

TEST(EcardFrame, ExpandsTwoDigitProductionYear)
{
    // The year byte pivots between 80 and 81: up to 80 means 20xx, from 81 means 19xx.
    for (const auto& [byte, year] : {std::pair{80, 2080}, {81, 1981}, {5, 2005}, {99, 1999}}) {
        EmitFrameContent content;
        content.productionYear = quint8(byte);
        content.productionWeek = 27;
        const clsEcardTagData card = decode(content);
        EXPECT_EQ(card.ProductionYear, year) << byte;
        EXPECT_EQ(card.ProductionWeek, 27);
    }
}

TEST(EcardFrame, CardWithoutPunchesIsValidWithoutReadingUnitPunch)
{
    const clsEcardTagData card = decode(EmitFrameContent{});
    EXPECT_TRUE(card.IsValid());
    // With no punch at all no slot is the unit's punch, so the index is 0 and ActivateTime stays
    // 0.
    EXPECT_EQ(card.ReadingUnitPosIndex, 0);
    EXPECT_EQ(card.ActivateTime, 0);
    for (int slot = 1; slot <= clsEcardTagData::SlotCount; ++slot)
        EXPECT_EQ(card.ControlNum(slot), 0);
}

// The unit's punch is the last punched slot, or, when the punched slots end in a run of 250s, the
// first 250 of that run. An empty slot does not stop the scan but does split a run, and 99s after
// the unit's punch set LowBattery.
TEST(EcardFrame, ReadingUnitPunchIsTheLastPunchedSlot)
{
    struct Case
    {
        std::vector<quint8> codes;
        int readingUnitSlot;
        bool lowBattery = false;
    };
    // In {99, 99} the last 99 is itself the unit's punch, so nothing after it marks a low battery.
    const Case cases[] = {
        {{31, 45, 0, 250}, 4},       // an empty slot does not end the scan
        {{31, 45, 250}, 3},          // a single 250
        {{31, 45, 99}, 3},           // no 250 at all
        {{0, 31, 250, 250, 250}, 3}, // a trailing run starts at the unit's punch
        {{250, 250}, 1},
        {{31, 250, 0, 250}, 4}, // an empty slot ends a run
        {{250, 31, 250}, 3},
        {std::vector<quint8>(50, 31), 50},
        {std::vector<quint8>(50, 250), 1},
        // Low-battery marks after the unit's punch.
        {{31, 250, 99}, 2, true},
        {{31, 250, 250, 99, 99}, 2, true},
        {{31, 99, 250, 99}, 3, true}, // a control 99 before the unit's punch stays a control
        {{99, 99}, 2},
        {{31, 99, 250}, 3},
    };
    for (const Case& c : cases) {
        const clsEcardTagData card = decode(cardWithCodes(c.codes));
        EXPECT_EQ(card.ReadingUnitPosIndex, c.readingUnitSlot);
        EXPECT_EQ(card.LowBattery(), c.lowBattery);
        const int slot = c.readingUnitSlot;
        // Activation is 8:00 minus the unit punch's elapsed time; for {31, 45, 250} that is 8:00 −
        // 180 s.
        EXPECT_NEAR(card.ActivateTime, secondsToDateTime(8 * 3600) - card.ControlTime(slot),
                    Millisecond);
    }
}

TEST(EcardFrame, DecodesElapsedTimesLowByteFirst)
{
    EmitFrameContent content;
    content.punches[0] = {31, 9999};
    content.punches[1] = {32, 0xFFFF};
    const clsEcardTagData card = decode(content);
    // Elapsed times are 16-bit seconds, so the largest, 65535 s, is 18:12:15.
    EXPECT_EQ(formatHhNnSs(card.ControlTime(1)), u"02:46:39");
    EXPECT_EQ(formatHhNnSs(card.ControlTime(2)), u"18:12:15");
}

TEST(EcardFrame, ActivationBeforeMidnightIsNegative)
{
    EmitFrameContent content;
    content.punches[0] = {250, 10 * 3600};
    // A 10-hour punch read at 8:00 puts activation 2 hours before midnight, −1/12 day.
    EXPECT_NEAR(decode(content).ActivateTime, -1.0 / 12, Millisecond);
}

TEST(EcardFrame, ReadTimeZeroMeansNow)
{
    EXPECT_EQ(decode(EmitFrameContent{}, ReadAt8).ReadTime, ReadAt8);
    // A read time of 0 makes ReadData take the current time instead.
    const clsEcardTagData card = decode(EmitFrameContent{}, 0);
    EXPECT_LE(std::abs(toQDateTime(card.ReadTime).secsTo(QDateTime::currentDateTime())), 2);
}

TEST(EcardFrame, KeepsTextAreaAndDisplayBytes)
{
    EmitFrameContent content;
    // The text area is kept as 32 Latin-1 characters, so byte 0xFF becomes U+00FF and zero bytes
    // stay. Each display block is 8 characters and keeps zero bytes where the content is shorter.
    content.textArea = QByteArray("Emit\0\xFF", 6);
    content.display = {"12345678", "S0065P00", QByteArray("ab")};
    const clsEcardTagData card = decode(content);
    ASSERT_EQ(card.EmitSystem.size(), 32);
    EXPECT_EQ(card.EmitSystem.first(6), QString::fromUtf16(u"Emit\0\u00FF", 6));
    EXPECT_EQ(card.Display(1), u"12345678");
    EXPECT_EQ(card.Display(2), u"S0065P00");
    EXPECT_EQ(card.Display(3), QString::fromUtf16(u"ab\0\0\0\0\0\0", 8));
}

TEST(EcardFrame, OutOfRangeIndexesThrow)
{
    const clsEcardTagData card = decode(EmitFrameContent{});
    // Slots are indexed 1 to 50 and display blocks 1 to 3; any other index throws out_of_range.
    EXPECT_THROW(card.ControlNum(0), std::out_of_range);
    EXPECT_THROW(card.ControlNum(51), std::out_of_range);
    EXPECT_THROW(card.ControlTime(0), std::out_of_range);
    EXPECT_THROW(card.ControlTime(51), std::out_of_range);
    EXPECT_THROW(card.Display(0), std::out_of_range);
    EXPECT_THROW(card.Display(4), std::out_of_range);
    EXPECT_NO_THROW(card.ControlNum(50));
    EXPECT_NO_THROW(card.Display(3));
}

TEST(EcardFrame, ShortFrameThrowsAndLeavesTheRecordAlone)
{
    const QByteArray frame = buildEmitFrame(cardWithCodes({31, 250}));
    clsEcardTagData card;
    // 216 bytes is one short of the 217-byte frame, so ReadData throws and the record stays
    // invalid with card number 0. Bytes after a full frame are ignored.
    EXPECT_THROW(card.ReadData(ReadAt8, frame.first(216)), std::out_of_range);
    EXPECT_FALSE(card.IsValid());
    EXPECT_EQ(card.EcardNo, 0);

    card.ReadData(ReadAt8, frame + QByteArray("extra bytes"));
    EXPECT_TRUE(card.IsValid());
    EXPECT_EQ(card.EcardNo, 123456);
}

TEST(EcardFrame, DecodingAgainStartsFromAResetRecord)
{
    clsEcardTagData card;
    card.ReadData(ReadAt8, buildEmitFrame(cardWithCodes({31, 45, 250})));
    // The second frame has only slot 1, so slot 2 from the first decode must be cleared and the
    // unit's punch recomputed as slot 1.
    card.ReadData(ReadAt8 + 0.5, buildEmitFrame(cardWithCodes({33})));
    EXPECT_EQ(card.ControlNum(2), 0);
    EXPECT_EQ(card.ReadingUnitPosIndex, 1);
    EXPECT_EQ(card.ReadTime, ReadAt8 + 0.5);
}

// Real readings: each frame as it arrives on the wire, line-encoded.
TEST(EcardFrame, DecodesRealCaptures)
{
    const QByteArray wire = readTestData(QStringLiteral("emit250/two-cards-208560-206853.bin"));
    // The capture holds two frames back to back, each FrameSize bytes.
    ASSERT_EQ(wire.size(), 2 * clsEcardTagData::FrameSize);
    const QByteArray frames = xorLineEncoding(wire);

    const clsEcardTagData first = decode(frames.first(217));
    EXPECT_EQ(first.EcardNo, 208560);
    EXPECT_EQ(first.ProductionWeek, 27);
    EXPECT_EQ(first.ProductionYear, 2014);
    EXPECT_TRUE(first.EmitSystem.startsWith(u"Emit EPT V4.20   :"));
    // Slots 19 to 26 all hold 250, so the unit's punch is 19, where that trailing run starts, and
    // activation is 8:00 − 3953 s.
    const std::pair<int, int> course[] = {
        {0, 0},      {31, 168},    {33, 468},   {49, 912},    {129, 1063}, {174, 1688}, {121, 1916},
        {128, 2152}, {173, 2435},  {120, 2712}, {48, 2922},   {52, 2997},  {32, 3248},  {51, 3369},
        {53, 3507},  {111, 3624},  {112, 3738}, {175, 3759},  {250, 3953}, {250, 7796}, {250, 6961},
        {250, 9901}, {250, 17532}, {250, 1},    {250, 21255}, {250, 0},    {0, 0},
    };
    for (int slot = 1; slot <= int(std::size(course)); ++slot) {
        EXPECT_EQ(first.ControlNum(slot), course[slot - 1].first) << slot;
        EXPECT_EQ(first.ControlTime(slot), secondsToDateTime(course[slot - 1].second)) << slot;
    }
    EXPECT_EQ(first.ReadingUnitPosIndex, 19);
    EXPECT_NEAR(first.ActivateTime, secondsToDateTime(8 * 3600 - 3953), Millisecond);

    const clsEcardTagData second = decode(frames.sliced(217, 217));
    EXPECT_EQ(second.EcardNo, 206853);
    EXPECT_EQ(second.ProductionWeek, 23);
    EXPECT_EQ(second.ProductionYear, 2014);
    EXPECT_EQ(second.ControlNum(10), 175);
    // Slots 11 and 23 hold 250 and slot 24 is empty; slot 11 is taken as the unit's punch, and
    // activation comes from its 3527 s.
    EXPECT_EQ(second.ControlNum(11), 250);
    EXPECT_EQ(second.ControlNum(23), 250);
    EXPECT_EQ(second.ControlNum(24), 0);
    EXPECT_EQ(second.ReadingUnitPosIndex, 11);
    EXPECT_NEAR(second.ActivateTime, secondsToDateTime(8 * 3600 - 3527), Millisecond);
    EXPECT_EQ(second.EmitSystem, u"Emit EPT V4.20                  ");
    EXPECT_EQ(second.Display(1), u"        ");
    EXPECT_EQ(second.Display(2), u"S0065P00");
    EXPECT_EQ(second.Display(3), u"33L0032 ");
}

} // namespace
