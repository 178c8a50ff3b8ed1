/*
 * Tests CclsSplit, which splits text at every comma with no quoting. Value returns one element
 * trimmed of spaces, AfterValue returns the untrimmed text from one element to the end, Bound is
 * the highest element index, and setValue rewrites or extends the list.
 */
#include "model/CclsSplit.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

CclsSplit split(const QString& text)
{
    CclsSplit list;
    list.setExpression(text);
    return list;
}

TEST(CclsSplit, KeepsEmptyElementsBetweenCommas)
{
    const CclsSplit list = split(QStringLiteral("A,B,,C"));
    EXPECT_EQ(list.Bound(), 3);
    EXPECT_EQ(list.Value(2), u"");
    EXPECT_EQ(list.Value(3), u"C");
    EXPECT_EQ(list.AfterValue(1), u"B,,C");
    EXPECT_EQ(list.Expression(), u"A,B,,C");
    // A trailing comma adds an empty last element, so "X," has Bound 1.
    EXPECT_EQ(split(QStringLiteral("X,")).Bound(), 1);
    EXPECT_EQ(split(QStringLiteral(",X")).Value(0), u"");
}

TEST(CclsSplit, ValueTrimsSpacesOnlyAndAfterValueKeepsThem)
{
    const CclsSplit list = split(QStringLiteral(" 31 , 32 ,\tx\t"));
    EXPECT_EQ(list.Value(0), u"31");
    EXPECT_EQ(list.Value(1), u"32");
    // Only spaces are trimmed; tabs stay.
    EXPECT_EQ(list.Value(2), u"\tx\t");
    EXPECT_EQ(list.AfterValue(0), u" 31 , 32 ,\tx\t");
}

TEST(CclsSplit, OutOfRangePositionsGiveEmptyText)
{
    const CclsSplit empty = split(QString());
    // Empty text gives Bound -1 while a list never given text gives 0, so the two are not alike.
    EXPECT_EQ(empty.Bound(), -1);
    EXPECT_EQ(empty.Value(0), u"");
    EXPECT_EQ(empty.AfterValue(0), u"");

    const CclsSplit list = split(QStringLiteral("A,B"));
    EXPECT_EQ(list.Value(5), u"");
    EXPECT_EQ(list.Value(-1), u"");
    EXPECT_EQ(list.AfterValue(2), u"");
    EXPECT_EQ(list.AfterValue(-1), u"");

    const CclsSplit fresh;
    EXPECT_EQ(fresh.Bound(), 0);
    EXPECT_EQ(fresh.Value(0), u"");
}

TEST(CclsSplit, QuotesAreOrdinaryCharacters)
{
    const CclsSplit list = split(QStringLiteral("\"x,y\""));
    EXPECT_EQ(list.Bound(), 1);
    EXPECT_EQ(list.Value(0), u"\"x");
    EXPECT_EQ(list.Value(1), u"y\"");
}

TEST(CclsSplit, WritingAValueReplacesOrExtends)
{
    CclsSplit list = split(QStringLiteral("A,B"));
    list.setValue(1, QStringLiteral("C"));
    EXPECT_EQ(list.Expression(), u"A,C");
    // Writing empty text past the end leaves the list as it was; non-empty text pads with empty
    // elements up to the index, giving "A,C,,,E".
    list.setValue(4, QString());
    EXPECT_EQ(list.Bound(), 1);
    list.setValue(4, QStringLiteral("E"));
    EXPECT_EQ(list.Bound(), 4);
    EXPECT_EQ(list.Expression(), u"A,C,,,E");
    list.setExpression(QStringLiteral("Z"));
    EXPECT_EQ(list.Expression(), u"Z");
}

} // namespace
