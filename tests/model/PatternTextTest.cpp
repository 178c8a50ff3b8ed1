/*
 * Tests the text forms of punch patterns: control codes joined by commas, always starting with 0,
 * built from a card or from a class course. It also tests removing trailing 250 reading-unit
 * punches. The last case reads a real card file through xorLineEncoding and ReadData.
 */
#include "model/PatternText.h"
#include "model/clsClassData.h"
#include "reader/EmitFrame.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(PatternText, CardPatternStartsWithZeroAndStopsAtTheFirstEmptySlot)
{
    EXPECT_EQ(cardPatternText(*test::makeCard(1, {0, 31, 45, 33, 250})), u"0,31,45,33,250");
    // The first slot shows as 0 whatever it holds, and a code 0 ends the pattern: {99, 31, 0, 45}
    // gives "0,31".
    EXPECT_EQ(cardPatternText(*test::makeCard(1, {99, 31, 0, 45})), u"0,31");
    // A card with a single slot gives only the leading "0".
    EXPECT_EQ(cardPatternText(*test::makeCard(1, {31})), u"0");
    EXPECT_EQ(classPatternText(*test::makeClass(QStringLiteral("M21"), {31, 45, 33})),
              u"0,31,45,33");
    EXPECT_EQ(classPatternText(*test::makeClass(QStringLiteral("W10"), {})), u"0");
}

TEST(PatternText, ReadingUnitPunchesLeaveTheCourse)
{
    // Only 250s at the end are removed, however many there are. A 250 between other controls
    // stays, and 1250 is left alone because whole fields are compared.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"0,31,45,33,250", u"0,31,45,33"}, {u"0,31,45", u"0,31,45"},
        {u"0,31,250,45", u"0,31,250,45"},   {u"0,250", u"0"},
        {u"0,31,250,250,250", u"0,31"},     {u"0,1250", u"0,1250"},
    };
    for (const auto& [pattern, course] : cases)
        EXPECT_EQ(withoutReadingUnitPunches(QString::fromUtf16(pattern)),
                  QString::fromUtf16(course));
}

TEST(PatternText, RealCardWithStale250sGivesItsCourse)
{
    clsEcardTagData card;
    card.ReadData(46000.5, xorLineEncoding(test::readTestData(
                               QStringLiteral("emit250/single-card-208560.bin"))));
    const QString pattern = cardPatternText(card);
    // Eight stale 250 punches follow 175 on this card, and all of them are stripped below.
    EXPECT_TRUE(pattern.endsWith(u",175,250,250,250,250,250,250,250,250")) << pattern.toStdString();
    EXPECT_EQ(withoutReadingUnitPunches(pattern),
              u"0,31,33,49,129,174,121,128,173,120,48,52,32,51,53,111,112,175");
}

} // namespace
