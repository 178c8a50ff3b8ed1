/*
 * Tests how clsPenaChecker scores a card against a course: the penalty count, the outcome text,
 * the time at each course control, and replacing the results on a second check. Every case in the
 * table tests goes through check(), which runs the plain and the CardPunchIndex overloads side by
 * side. Those cases therefore cover the indexed path as well, and any disagreement fails the test.
 */
#include "model/CardPunchIndex.h"
#include "model/clsPenaChecker.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantrell;
using vantrell::test::makeCard;
using vantrell::test::makeClass;
using vantrell::test::makeTimedCard;

namespace {

// Three controls and then 100, which the cases treat as the finish.
const std::vector<qint32> Course{31, 32, 33, 100};

struct Outcome
{
    qint32 penaCount;
    QString result;
};

// Both ways of checking, which must agree in every field.
Outcome check(const std::shared_ptr<clsClassData>& classData,
              const std::shared_ptr<clsEcardTagData>& card)
{
    // The two checkers are separate, so neither check can see the other's results.
    clsPenaChecker plain, indexed;
    const qint32 count = plain.PenaCheck(classData, card);
    indexed.PenaCheck(classData, card, CardPunchIndex(*card));
    EXPECT_EQ(indexed.PenaCount(), count);
    EXPECT_EQ(indexed.Result(), plain.Result());
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(indexed.UnitTime(i), plain.UnitTime(i)) << i;
    return {count, plain.Result()};
}

TEST(clsPenaChecker, CountsMissesAndNamesTheOutcome)
{
    struct Case
    {
        std::vector<int> codes;
        qint32 penaCount;
        const char16_t* result;
    };
    // makeCard appears to stamp punches one minute apart. Four codes ending in 100 give 0:04:00,
    // and with a duplicate 31 or an extra 45 the finish is the fifth punch, giving 0:05:00. A
    // trailing 250 comes after the finish and leaves the time unchanged.
    const Case cases[] = {
        {{31, 32, 33, 100}, 0, u"0:04:00"},
        {{31, 32, 33, 100, 250}, 0, u"0:04:00"},
        {{31, 33, 100}, 1, u"P1"},
        {{31, 32, 100}, 101, u"DNF"},
        {{31, 32, 33}, 201, u"DNQ"},
        {{31, 33, 32, 100}, 1, u"P1"}, // swapped: 33 is matched, 32 is not
        {{31, 31, 32, 33, 100}, 0, u"0:05:00"},
        {{31, 45, 32, 33, 100}, 0, u"0:05:00"},
        {{}, 204, u"DNQ"},
    };
    const auto classData = makeClass(QStringLiteral("M21"), Course);
    for (const Case& c : cases) {
        const Outcome outcome = check(classData, makeCard(1, c.codes));
        EXPECT_EQ(outcome.penaCount, c.penaCount) << ::testing::PrintToString(c.codes);
        EXPECT_EQ(outcome.result, QString::fromUtf16(c.result))
            << ::testing::PrintToString(c.codes);
    }
}

TEST(clsPenaChecker, TakesTheTimeOfEachReferenceControl)
{
    const auto card = makeTimedCard(1, {{31, 300}, {31, 420}, {32, 800}, {33, 1100}, {100, 1513}});
    clsPenaChecker checker;
    checker.PenaCheck(makeClass(QStringLiteral("M21"), Course), card);
    // Slot 0 is the start and holds 0.
    EXPECT_EQ(checker.UnitTime(0), 0);
    EXPECT_EQ(checker.UnitTime(1), secondsToDateTime(420)); // the later 31
    EXPECT_EQ(checker.UnitTime(4), secondsToDateTime(1513));
    EXPECT_EQ(checker.FinishTime(), secondsToDateTime(1513));
    // A finish at 1513 s is 25 min 13 s, shown as 0:25:13.
    EXPECT_EQ(checker.Result(), u"0:25:13");
    EXPECT_EQ(checker.LegCount(), 4);
    EXPECT_EQ(checker.TagData(), card);
    // UnitTime takes only slots 0 to 50.
    EXPECT_THROW(checker.UnitTime(-1), std::out_of_range);
    EXPECT_THROW(checker.UnitTime(51), std::out_of_range);
}

TEST(clsPenaChecker, ShortAndEmptyCoursesNeverGiveATime)
{
    // A course holding only its finish control still gives DNF with 100, even though the card
    // punched 100.
    EXPECT_EQ(check(makeClass(QStringLiteral("S"), {100}), makeCard(1, {31, 100})).result, u"DNF");
    EXPECT_EQ(check(makeClass(QStringLiteral("S"), {100}), makeCard(1, {31, 100})).penaCount, 100);
    const Outcome empty = check(makeClass(QStringLiteral("E"), {}), makeCard(1, {31, 100}));
    EXPECT_EQ(empty.penaCount, 200);
    EXPECT_EQ(empty.result, u"DNQ");
}

// A punch time of 0 is read as no punch. A finish at 0 gives 200 and DNQ, and 33 at 0 gives 100,
// matching a missing 33.
TEST(clsPenaChecker, PunchAtTimeZeroCountsAsNotPunchedForTheFinish)
{
    const auto classData = makeClass(QStringLiteral("M21"), Course);
    const Outcome zeroFinish =
        check(classData, makeTimedCard(1, {{31, 60}, {32, 120}, {33, 180}, {100, 0}}));
    EXPECT_EQ(zeroFinish.penaCount, 200);
    EXPECT_EQ(zeroFinish.result, u"DNQ");
    const Outcome zeroBefore =
        check(classData, makeTimedCard(1, {{31, 60}, {32, 120}, {33, 0}, {100, 240}}));
    EXPECT_EQ(zeroBefore.penaCount, 100);
}

// Slots 3 and 4 held times from the four-control course and must be cleared. The result 0:06:00 is
// the time of 46, the sixth code on the card.
TEST(clsPenaChecker, ASecondCheckReplacesEverything)
{
    clsPenaChecker checker;
    const auto card = makeCard(1, {31, 32, 33, 100, 45, 46});
    checker.PenaCheck(makeClass(QStringLiteral("Long"), Course), card);
    const auto other = makeClass(QStringLiteral("Short"), {45, 46});
    EXPECT_EQ(checker.PenaCheck(other, card), 0);
    EXPECT_EQ(checker.ClassData(), other);
    EXPECT_EQ(checker.LegCount(), 2);
    EXPECT_EQ(checker.UnitTime(3), 0);
    EXPECT_EQ(checker.UnitTime(4), 0);
    EXPECT_EQ(checker.Result(), u"0:06:00");
}

} // namespace
