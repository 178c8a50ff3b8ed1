/*
 * Tests text-to-number parsing. leadingNumber reads the decimal number at the start of a string,
 * after spaces, and gives 0 when there is none. textToInt32 rounds that number half to even and
 * gives no value outside the qint32 range. isNumericText accepts exactly one number with only
 * spaces around it.
 */
#include "model/TextNumber.h"

#include <QString>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrell;

namespace {

TEST(TextNumber, TakesTheLeadingDecimalNumber)
{
    // Leading spaces are skipped but a tab is not, and a sign must touch the digits. There is no
    // exponent, so "1e5" stops at 1, and a second dot ends the number: "1.2.3" gives 1.2.
    const std::pair<const char16_t*, double> cases[] = {
        {u"", 0},      {u"abc", 0},     {u"  12abc", 12}, {u"-3.5x", -3.5},
        {u"+.5", 0.5}, {u"1.2.3", 1.2}, {u"1e5", 1},      {u"\t5", 0},
        {u"- 5", 0},   {u"12.", 12},    {u" 0031", 31},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(text), expected) << QString::fromUtf16(text).toStdString();
}

TEST(TextNumber, RoundsHalvesToEvenWithinInt32)
{
    // 2147483647.5 rounds to 2147483648, one past the maximum, so it gives no value. -2147483648.5
    // rounds to the even -2147483648, which fits. Text with no number gives 0, not an empty
    // result. Any number of leading zeros still parses, so -…042.5 rounds to -42.
    const std::pair<const char16_t*, std::optional<qint32>> cases[] = {
        {u"0.5", 0},
        {u"1.5", 2},
        {u"2.5", 2},
        {u"-2.5", -2},
        {u"-3.5", -4},
        {u"2.51", 3},
        {u"x", 0},
        {u"2147483647", std::numeric_limits<qint32>::max()},
        {u"2147483647.5", std::nullopt},
        {u"-2147483648.5", std::numeric_limits<qint32>::min()},
        {u"99999999999", std::nullopt},
        {u"9777777777777777777777777777777777777779992", std::nullopt},
        {u"-0000000000000000000000000000000000000042.5", -42},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(textToInt32(text), expected) << QString::fromUtf16(text).toStdString();
}

TEST(TextNumber, NumericTextIsOneNumberBetweenSpaces)
{
    // A tab counts as something other than a space, and a lone sign or blank text is not a number.
    for (const char16_t* yes : {u"77", u" 77 ", u"-1.5", u".5"})
        EXPECT_TRUE(isNumericText(yes)) << QString::fromUtf16(yes).toStdString();
    for (const char16_t* no : {u"", u" ", u"12a", u"-", u"1 2", u"\t7"})
        EXPECT_FALSE(isNumericText(no)) << QString::fromUtf16(no).toStdString();
}

} // namespace
