/*
 * Checks the card line, the one-line text form of a reading, in both directions. RuvuziFormat
 * writes it from a record decoded out of a built or captured frame, and SetRuvuziFormat reads it
 * back from text or from Latin-1 bytes. The helper parsed sends every line through both readers
 * and compares all fields with expectSameCard, so each test here also checks the byte reader. The
 * tests cover which slots a line lists, which slot is taken as the reading unit's punch, which
 * lines are rejected, and the identity key that links repeated readings of one card.
 */
#include "model/clsEcardTagData.h"
#include "reader/EmitFrame.h"
#include "support/TestData.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::Millisecond;

namespace {

// Card 123456, read at 10:20:30, with punches 31 at 310 s, 45 at 760 s and 99 at 2402 s. The
// fields are the read time as yy/mm/dd hh:nn:ss, the card number in parentheses, the production
// year and week, then code and elapsed-time pairs.
const QString ExampleLine = QStringLiteral(
    "06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, 00:12:40, 99, "
    "00:40:02");
// Day 39057 is 6 December 2006, counted in days from 30 December 1899; the time of day is added as
// a fraction of a day, so this equals the read time spelled in the line's first field.
const DateTimeValue ExampleReadTime = 39057 + secondsToDateTime(10 * 3600 + 20 * 60 + 30);

// Decodes a frame built by buildEmitFrame at ExampleReadTime, so a line written from the result
// has ExampleLine's header; the year byte 5 decodes to 2005.
clsEcardTagData cardFromFrame(const std::vector<EmitPunch>& punches)
{
    EmitFrameContent content;
    content.cardNumber = 123456;
    content.productionWeek = 12;
    content.productionYear = 5;
    // Punches fill slots from slot 1 and the rest stay empty; the list must not be longer than
    // content.punches.
    std::copy(punches.begin(), punches.end(), content.punches.begin());
    clsEcardTagData card;
    card.ReadData(ExampleReadTime, buildEmitFrame(content));
    return card;
}

// Everything a parse sets, slot by slot.
void expectSameCard(const clsEcardTagData& bytes, const clsEcardTagData& text)
{
    EXPECT_EQ(bytes.IsValid(), text.IsValid());
    EXPECT_EQ(bytes.ReadTime, text.ReadTime);
    EXPECT_EQ(bytes.EcardNo, text.EcardNo);
    EXPECT_EQ(bytes.ProductionYear, text.ProductionYear);
    EXPECT_EQ(bytes.ProductionWeek, text.ProductionWeek);
    EXPECT_EQ(bytes.ActivateTime, text.ActivateTime);
    EXPECT_EQ(bytes.ReadingUnitPosIndex, text.ReadingUnitPosIndex);
    EXPECT_EQ(bytes.LowBattery(), text.LowBattery());
    // Slots run from 1 to SlotCount because ControlNum and ControlTime index from 1 and throw on
    // 0.
    for (int slot = 1; slot <= clsEcardTagData::SlotCount; ++slot) {
        EXPECT_EQ(bytes.ControlNum(slot), text.ControlNum(slot)) << "slot " << slot;
        EXPECT_EQ(bytes.ControlTime(slot), text.ControlTime(slot)) << "slot " << slot;
    }
}

// The line parsed as text, after checking that its bytes, as the card log
// holds them, parse alike.
clsEcardTagData parsed(const QString& line)
{
    clsEcardTagData card;
    card.SetRuvuziFormat(line);
    const QByteArray bytes = line.toLatin1();
    // Only a line that survives a Latin-1 round trip is also read as bytes; any other line would
    // reach the byte reader altered, so only its text parse is returned.
    if (QString::fromLatin1(bytes) == line) {
        clsEcardTagData fromBytes;
        // QLatin1StringView selects the byte reader, where the call above used the QString one.
        fromBytes.SetRuvuziFormat(QLatin1StringView(bytes));
        expectSameCard(fromBytes, card);
    }
    return card;
}

// Builds a valid line with the given number of pairs, codes from 31 up and a time of i minutes
// each, to probe the slot limit. i % 60 keeps the minutes field below 60.
QString withPairs(int pairs)
{
    QString line = QStringLiteral("06/12/06 10:20:30, Card No. (1), (2005,Week 12)");
    for (int i = 1; i <= pairs; ++i)
        line += QStringLiteral(", %1, 00:%2:00").arg(30 + i).arg(i % 60, 2, 10, QLatin1Char('0'));
    return line;
}

// The written text must match exactly: comma-space separators, two-digit hours and no trailing
// semicolon.
TEST(CardLine, FormatsTheExampleCard)
{
    const clsEcardTagData card = cardFromFrame({{31, 310}, {45, 760}, {99, 2402}});
    EXPECT_EQ(card.RuvuziFormat(), ExampleLine);
}

TEST(CardLine, ParsesTheExampleLineWithOrWithoutSemicolon)
{
    // A trailing semicolon is accepted on input but never written back, so both variants must
    // format to ExampleLine.
    for (const QString& line : {ExampleLine, ExampleLine + u';'}) {
        const clsEcardTagData card = parsed(line);
        ASSERT_TRUE(card.IsValid());
        EXPECT_EQ(card.ReadTime, ExampleReadTime);
        EXPECT_EQ(card.EcardNo, 123456);
        EXPECT_EQ(card.ProductionYear, 2005);
        EXPECT_EQ(card.ProductionWeek, 12);
        EXPECT_EQ(card.ControlNum(1), 31);
        EXPECT_EQ(card.ControlTime(2), secondsToDateTime(760));
        EXPECT_EQ(card.ControlNum(3), 99);
        // Slot 4 was never filled, so it reads as code 0.
        EXPECT_EQ(card.ControlNum(4), 0);
        // No 250 appears, so the last punched slot, 3, is the unit's punch.
        EXPECT_EQ(card.ReadingUnitPosIndex, 3);
        // Activation is the read time minus the unit punch's elapsed time: 10:20:30 − 00:40:02 =
        // 09:40:28.
        EXPECT_EQ(formatHhNnSs(card.ActivateTime), u"09:40:28");
        EXPECT_EQ(card.RuvuziFormat(), ExampleLine);
    }
}

// A written line always lists slot one, even when it is empty, then continues from slot two until
// the first slot with code 0; punches after that gap are not written.
TEST(CardLine, ListsSlotOneThenSlotsUpToTheFirstEmptyOne)
{
    struct Case
    {
        std::vector<EmitPunch> punches;
        const char16_t* pairs;
    };
    // Case one: slots 1 and 2 are empty, so only slot one appears and the 31 in slot 3 is lost.
    // Case two: slot one has code 0 but still shows its 5 s, and slots 2 and 3 follow. Case three:
    // the empty slot 2 ends the list and drops the 45.
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {31, 60}}, u", 0, 00:00:00"},
        {{{0, 5}, {31, 60}, {32, 120}}, u", 0, 00:00:05, 31, 00:01:00, 32, 00:02:00"},
        {{{31, 60}, {0, 0}, {45, 120}}, u", 31, 00:01:00"},
    };
    for (const Case& c : cases) {
        const QString line = cardFromFrame(c.punches).RuvuziFormat();
        // Skipping the 8 characters of "Week 12)" leaves only the pair list after the header.
        EXPECT_EQ(line.sliced(line.indexOf(u"Week 12)") + 8), QString::fromUtf16(c.pairs));
    }
}

// A frame with no punches still writes slot one as 0 at 00:00:00. Read back, that slot becomes the
// unit's punch at index 1, where the decoded frame reports index 0, so activation equals the read
// time of day, 10:20:30.
TEST(CardLine, SingleEmptySlotParsesBackWithActivationAtReadTime)
{
    const QString line = cardFromFrame({}).RuvuziFormat();
    const clsEcardTagData card = parsed(line);
    ASSERT_TRUE(card.IsValid());
    EXPECT_EQ(card.ReadingUnitPosIndex, 1);
    EXPECT_NEAR(card.ActivateTime, secondsToDateTime(10 * 3600 + 20 * 60 + 30), Millisecond);
}

TEST(CardLine, FiftyPunchesRoundTrip)
{
    std::vector<EmitPunch> punches;
    // Fills all 50 slots with codes 31 to 80 at 60 s steps.
    for (int i = 1; i <= 50; ++i)
        punches.push_back({quint8(30 + i), quint16(60 * i)});
    const clsEcardTagData card = cardFromFrame(punches);
    const QString line = card.RuvuziFormat();
    // The header has three commas, one of them inside the year and week parentheses, and each pair
    // adds two: 3 + 100 = 103.
    EXPECT_EQ(line.count(u','), 4 + 2 * 50 - 1);

    const clsEcardTagData back = parsed(line);
    ASSERT_TRUE(back.IsValid());
    // No 250 appears, so the last slot, 50, is the unit's punch.
    EXPECT_EQ(back.ReadingUnitPosIndex, 50);
    EXPECT_EQ(back.RuvuziFormat(), line);
    for (int slot = 1; slot <= 50; ++slot) {
        EXPECT_EQ(back.ControlNum(slot), card.ControlNum(slot));
        EXPECT_EQ(back.ControlTime(slot), card.ControlTime(slot));
    }
}

// Each line must be invalid: too few fields, a bad read time, a card number without parentheses,
// non-digits, or numbers too large for a signed 32-bit int in the card number, year or week,
// another week layout, a code without a time, hour 25, an oversized code, or one pair beyond the
// 50 slots.
TEST(CardLine, RejectsMalformedLines)
{
    const QString header = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12)");
    const QString cases[] = {
        QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12)"), // four fields
        QStringLiteral("abc, Card No. (123456), (2005,Week 12), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. 123456, (2005,Week 12), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. (12x), (2005,Week 12), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. (3000000000), (2005,Week 12), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. (1), (9999999999,Week 12), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. (1), (2005,Week 99999999999), 31, 00:05:10"),
        QStringLiteral("06/12/06 10:20:30, Card No. (1), (2005, W12), 31, 00:05:10"),
        header + QStringLiteral(", 31, 00:05:10, 45"),           // a code without its time
        header + QStringLiteral(", 31, 00:05:10, 45, 25:00:00"), // not a time
        header + QStringLiteral(", 31, 00:05:10, 9999999999, 00:06:00"),
        withPairs(51),
    };
    for (const QString& line : cases)
        EXPECT_FALSE(parsed(line).IsValid()) << line.toStdString();
    // The 50-pair line is valid, so the limit is exactly the slot count.
    EXPECT_TRUE(parsed(withPairs(50)).IsValid());
}

// After a rejected line the record is invalid and the card number reads 0, while the read time
// still equals the earlier one. Both lines carry the same read time, so this does not show whether
// that time was kept or parsed again.
TEST(CardLine, FailedParseKeepsWhatCameBefore)
{
    clsEcardTagData card = parsed(ExampleLine);
    ASSERT_TRUE(card.IsValid());
    card.SetRuvuziFormat(u"06/12/06 10:20:30, Card No. 123456, (2005,Week 12), 31, 00:05:10");
    EXPECT_FALSE(card.IsValid());
    EXPECT_EQ(card.ReadTime, ExampleReadTime);
    EXPECT_EQ(card.EcardNo, 0);
}

// The card number is whatever sits between the parentheses, with spaces trimmed; the label before
// it is not checked, as "X" shows.
TEST(CardLine, CardNumberIsTheTextBetweenTheParentheses)
{
    const clsEcardTagData card =
        parsed(QStringLiteral("06/12/06 10:20:30, X ( 77 ), (2005,Week 12), 31, 00:05:10"));
    EXPECT_TRUE(card.IsValid());
    EXPECT_EQ(card.EcardNo, 77);

    // A frame's three number bytes decode unsigned, so a negative number is set directly to check
    // that it is written with its sign and parsed back.
    clsEcardTagData negative = cardFromFrame({{31, 60}});
    negative.EcardNo = -5;
    EXPECT_TRUE(negative.RuvuziFormat().contains(u"Card No. (-5)"));
    EXPECT_EQ(parsed(negative.RuvuziFormat()).EcardNo, -5);
}

// The captured card's slots after 175 hold a run of 250 punches. The written line keeps all of
// them, and read back the unit's punch is slot 19, where that trailing run starts, not its last
// 250.
TEST(CardLine, RealCardKeepsItsStale250sButNotAsTheUnitPunch)
{
    const QByteArray wire =
        vantrell::test::readTestData(QStringLiteral("emit250/single-card-208560.bin"));
    clsEcardTagData card;
    // xorLineEncoding turns the captured wire bytes into the frame ReadData expects.
    card.ReadData(ExampleReadTime, xorLineEncoding(wire));
    const QString line = card.RuvuziFormat();
    EXPECT_TRUE(line.endsWith(u", 175, 01:02:39, 250, 01:05:53, 250, 02:09:56, 250, 01:56:01, "
                              u"250, 02:45:01, 250, 04:52:12, 250, 00:00:01, 250, 05:54:15, 250, "
                              u"00:00:00"))
        << line.toStdString();

    const clsEcardTagData back = parsed(line);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.ReadingUnitPosIndex, 19);
    EXPECT_NEAR(back.ActivateTime, card.ActivateTime, Millisecond);
    EXPECT_EQ(back.RuvuziFormat(), line);
}

// IdentityKey must match for repeated readings of one card and differ otherwise. In the base line
// slot 1 is empty, slot 2 holds 101 at 00:08:55, and slot 3 holds 250 at 00:58:47 as the unit's
// punch.
TEST(CardLine, IdentityEndsAtTheReadingUnitsPunch)
{
    const QString head = QStringLiteral("06/12/06 10:20:30, Card No. (206853), (2012,Week 8)");
    const QString punches = QStringLiteral(", 0, 00:00:00, 101, 00:08:55, 250, 00:58:47");
    const QString further = QStringLiteral(", 31, 01:00:00, 250, 01:01:00");
    // Each line, and the line whose identity it has (the same reading).
    struct Case
    {
        QString after;
        QString sameAs;
        bool lowBattery = false;
    };
    // Pairs appended after the unit's punch leave the key alone: more 250s, or a 99, which also
    // sets LowBattery. In the last case the appended 250 follows a 250 in slot 5, so slot 5 stays
    // the unit's punch and the key equals that of the line with further alone, where slot 3's 250
    // is an ordinary control.
    const Case cases[] = {
        // What a unit adds while the card lies on it.
        {QStringLiteral(", 250, 00:06:08"), QString()},
        {QStringLiteral(", 250, 03:13:50, 250, 00:06:09"), QString()},
        {QStringLiteral(", 99, 00:58:48"), QString(), true},
        {further + QStringLiteral(", 250, 00:01:00"), further},
    };
    for (const Case& c : cases) {
        const clsEcardTagData card = parsed(head + punches + c.after);
        ASSERT_TRUE(card.IsValid()) << c.after.toStdString();
        EXPECT_EQ(card.IdentityKey(), parsed(head + punches + c.sameAs).IdentityKey())
            << c.after.toStdString();
        EXPECT_EQ(card.LowBattery(), c.lowBattery);
    }
    // Another reading: a further control, another control time, number or
    // production date.
    const QString base = head + punches;
    // Swapping the unit's 250 for 100 changes the key because the code of the unit's punch counts
    // even though its time does not.
    for (const QString& other :
         {base + further,
          QString(base).replace(QStringLiteral("00:08:55"), QStringLiteral("00:08:56")),
          QString(base).replace(QStringLiteral("101"), QStringLiteral("102")),
          QString(base).replace(QStringLiteral(", 250, 00:58:47"),
                                QStringLiteral(", 100, 00:58:47")),
          QString(base).replace(QStringLiteral("(206853)"), QStringLiteral("(206854)")),
          QString(base).replace(QStringLiteral("Week 8"), QStringLiteral("Week 9")),
          QString(base).replace(QStringLiteral("2012"), QStringLiteral("2013"))})
        EXPECT_NE(parsed(other).IdentityKey(), parsed(base).IdentityKey()) << other.toStdString();
    // The same reading: the read time does not count, nor the time of the
    // unit's punch, which counts on while a card read for the first time lies
    // on the unit. The last punch of a card without one keeps its time.
    for (const auto& [from, to] :
         {std::pair{QStringLiteral("10:20:30"), QStringLiteral("11:00:00")},
          {QStringLiteral("00:58:47"), QStringLiteral("00:58:46")},
          {QStringLiteral("00:58:47"), QStringLiteral("04:32:55")}})
        EXPECT_EQ(parsed(QString(base).replace(from, to)).IdentityKey(), parsed(base).IdentityKey())
            << to.toStdString();
    // With no 250, the last punched slot, 101, is the unit's punch, and moving its time from
    // 00:08:55 to 00:09:00 must change the key.
    const QString noUnit = head + QStringLiteral(", 0, 00:00:00, 101, 00:08:55");
    EXPECT_NE(
        parsed(QString(noUnit).replace(QStringLiteral("00:08:55"), QStringLiteral("00:09:00")))
            .IdentityKey(),
        parsed(noUnit).IdentityKey());

    // The same reading keeps its identity through its card line, gaps included.
    for (const auto& punchList :
         {std::vector<EmitPunch>{{31, 60}, {45, 120}, {0, 0}, {250, 200}},
          std::vector<EmitPunch>{{31, 60}, {250, 120}, {99, 121}},
          std::vector<EmitPunch>{{31, 60}, {250, 120}, {250, 9}, {0, 0}, {99, 9}},
          std::vector<EmitPunch>{}}) {
        // A frame decoded from bytes and the line written from it must give the same key, even
        // where the line drops punches after a gap, as the 250 in slot 4 of the first list, or an
        // empty card reads back with slot 1 as the unit's punch.
        const clsEcardTagData card = cardFromFrame(punchList);
        EXPECT_EQ(parsed(card.RuvuziFormat()).IdentityKey(), card.IdentityKey());
    }
}

// Pins the key to exact UTF-16 code units, so any change to the encoding fails here before keys
// from different stations stop comparing equal.
TEST(CardLine, IdentityKeyIsTheSharedFormat)
{
    // Stations of different versions compare these keys through the shared
    // database: 0xFFFF, then each value in groups of 7 bits, low first, a
    // high bit when more follow, two bytes to a unit.
    const clsEcardTagData card = parsed(QStringLiteral(
        "06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 250, 00:50:00"));
    // 123456, 2005, 12, two slots, then code 31 at 310 s and the unit's 250,
    // without its time.
    const char16_t expected[] = {0xFFFF, 0xC4C0, 0xD507, 0x0C0F, 0x1F02, 0x02B6, 0x01FA};
    // The expected key is a QString built from those code units, compared whole.
    EXPECT_EQ(card.IdentityKey(), QStringView(expected, std::size(expected)).toString());

    // Four groups for 2^21, five for a negative code; the time 0 takes one.
    const clsEcardTagData wide = parsed(
        QStringLiteral("06/12/06 10:20:30, Card No. (2097152), (2005,Week 12), -1, 00:00:00"));
    const char16_t wideExpected[] = {0xFFFF, 0x8080, 0x0180, 0x0FD5,
                                     0x010C, 0xFFFF, 0xFFFF, 0x000F};
    EXPECT_EQ(wide.IdentityKey(), QStringView(wideExpected, std::size(wideExpected)).toString());
}

} // namespace

// Spells one punch pair in many ways and reads each through parsed, so the byte reader must agree
// with the text reader. A code keeps its leading digits and ignores what follows: 2.5 gives 2, 31x
// gives 31, an empty code gives 0, and a second number after a space is dropped. A code too large
// fails. A time must have one or two hour digits up to 23, optional seconds and only spaces after
// it; nearby ASCII characters such as '/', ':' and ';', and Latin-1 letters, fail.
TEST(CardLine, BytesReadUnusualFieldsAsTextDoes)
{
    const QString header = QStringLiteral("06/12/06 10:20:30, Card No. (1), (2005,Week 12)");
    // A punch pair written otherwise than the card log writes it, and its code
    // and time when the pair is good.
    struct Case
    {
        QString pair;
        qint32 code = 0;
        int seconds = -1; // -1: the line is not valid
    };
    // 19:59:59 and 20:09:00 probe the hour digits near 20, alongside 24:00:00, which fails.
    const Case cases[] = {
        {QStringLiteral(", 31, 00:05:10"), 31, 310},
        {QStringLiteral(",31,00:05:10"), 31, 310},
        {QStringLiteral(",   31,    23:59:59"), 31, 86399},
        {QStringLiteral(", 031 , 00:05:10 "), 31, 310},
        {QStringLiteral(", 123456789, 0:05:10"), 123456789, 310},
        {QStringLiteral(", 1234567890, 00:05"), 1234567890, 300},
        {QStringLiteral(", 9999999999, 00:05:10")},
        {QStringLiteral(", 2.5, 00:05:10"), 2, 310},
        {QStringLiteral(", -7, 00:05:10"), -7, 310},
        {QStringLiteral(", 31x, 00:05:10"), 31, 310},
        {QStringLiteral(", , 00:05:10"), 0, 310},
        {QStringLiteral(", 31, 24:00:00")},
        {QStringLiteral(", 31, 00:60:00")},
        {QStringLiteral(", 31, 00:05:1x")},
        {QStringLiteral(", 31, 00-05-10")},
        {QStringLiteral(", 31, x00:05:10")},
        {QStringLiteral(", 31, 000:05:10")},
        {QStringLiteral(", 31, 00:05:10:00")},
        {QStringLiteral(", 31, 19:59:59"), 31, 71999},
        {QStringLiteral(", 31, 20:09:00"), 31, 72540},
        {QStringLiteral(", 31, 0/:05:10")},
        {QStringLiteral(", 31, 00:05:1:")},
        {QStringLiteral(", 31, 01;05:10")},
        {QStringLiteral(", 31, 01:05\u00e910")},
        {QStringLiteral(", 31, \u00b900:05:10")},
        {QStringLiteral(", 31\u00e9, 00:05:10"), 31, 310},
        {QStringLiteral(", 12345678, 00:05:10"), 12345678, 310},
        // The pair's end, with another pair after it.
        {QStringLiteral(", 31, 00:05:10, 45, 00:06:00"), 31, 310},
        {QStringLiteral(", 31, 00:05:10 , 45, 00:06:00"), 31, 310},
        {QStringLiteral(", 31, 00:05:10x, 45, 00:06:00")},
        {QStringLiteral(", 31 45, 00:05:10, 45, 00:06:00"), 31, 310},
        {QStringLiteral(", 31, 00:05:10, 45")},
        {QStringLiteral(", 31")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair.toStdString());
        const clsEcardTagData card = parsed(header + c.pair);
        EXPECT_EQ(card.IsValid(), c.seconds >= 0);
        if (c.seconds >= 0) {
            EXPECT_EQ(card.ControlNum(1), c.code);
            EXPECT_EQ(card.ControlTime(1), secondsToDateTime(c.seconds));
        }
    }
}

// The header's own read time, 23:59:59, is also the last time written.
TEST(CardLine, BytesReadEveryClockOfTheDayAsTextDoes)
{
    // All 86,400 times of "hh:mm:ss", fifty a line, read from the bytes and
    // by the text rule.
    const QString header = QStringLiteral("06/12/06 23:59:59, Card No. (1), (2005,Week 12)");
    int second = 0;
    while (second < 24 * 3600) {
        QString line = header;
        std::vector<int> expected;
        // Each line carries at most SlotCount pairs, the most a valid line may hold. The second
        // condition ends the last of the 1728 lines at 23:59:59.
        for (int slot = 0; slot < clsEcardTagData::SlotCount && second < 24 * 3600; ++slot) {
            line += QStringLiteral(", 31, %1:%2:%3")
                        .arg(second / 3600, 2, 10, QChar(u'0'))
                        .arg(second / 60 % 60, 2, 10, QChar(u'0'))
                        .arg(second % 60, 2, 10, QChar(u'0'));
            // The post-increment records the current second before moving on, so expected[i]
            // belongs to slot i + 1.
            expected.push_back(second++);
        }
        const QByteArray bytes = line.toLatin1();
        clsEcardTagData fromBytes;
        fromBytes.SetRuvuziFormat(QLatin1StringView(bytes));
        clsEcardTagData fromText;
        fromText.SetRuvuziFormat(QStringView(line));
        // ASSERT rather than EXPECT ends the test at the first failing line instead of reporting
        // thousands of mismatches.
        ASSERT_TRUE(fromBytes.IsValid()) << bytes.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            const int slot = int(i) + 1;
            ASSERT_EQ(fromBytes.ControlTime(slot), secondsToDateTime(expected[i])) << slot;
            ASSERT_EQ(fromBytes.ControlTime(slot), fromText.ControlTime(slot)) << slot;
        }
    }
}
