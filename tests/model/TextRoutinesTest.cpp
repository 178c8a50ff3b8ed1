/*
 * Tests CutRight and CutLeft, which take characters off one end of a text, and GetField, which
 * picks a 1-based field by a separator of any length.
 */
#include "model/TextRoutines.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(TextRoutines, CutRightDropsAMatchingSuffixOrACount)
{
    // With a pattern, the end is removed only when it matches. "250" does not end with ",250", so
    // it stays whole.
    EXPECT_EQ(CutRight(QStringLiteral("0,31,32,250"), 4, u",250"), u"0,31,32");
    EXPECT_EQ(CutRight(QStringLiteral("0,31,32"), 4, u",250"), u"0,31,32");
    EXPECT_EQ(CutRight(QStringLiteral("250"), 4, u",250"), u"250");
    EXPECT_EQ(CutRight(QStringLiteral("abc;"), 1, u";"), u"abc");
    // With an empty pattern the count alone is removed, and a count beyond the length leaves
    // nothing: "abc" by 5 gives "".
    EXPECT_EQ(CutRight(QStringLiteral("abc"), 5, u""), u"");
    EXPECT_EQ(CutRight(QStringLiteral("abc"), 1, u""), u"ab");
}

TEST(TextRoutines, CutLeftDropsAMatchingPrefixOrACount)
{
    EXPECT_EQ(CutLeft(QStringLiteral(";abc"), 1, u";"), u"abc");
    EXPECT_EQ(CutLeft(QStringLiteral("abc"), 1, u";"), u"abc");
    EXPECT_EQ(CutLeft(QStringLiteral("(2005"), 1, u""), u"2005");
    EXPECT_EQ(CutLeft(QStringLiteral("ab"), 3, u""), u"");
    // A pattern that does not match leaves the text as it is, even with a count larger than its
    // length.
    EXPECT_EQ(CutLeft(QStringLiteral("ab"), 3, u"abc"), u"ab");
}

TEST(TextRoutines, GetFieldCountsFromOne)
{
    // The empty third field counts as a field, so "d" is field 4.
    const QString text = QStringLiteral("a,b,,d");
    EXPECT_EQ(GetField(text, 1, u","), u"a");
    EXPECT_EQ(GetField(text, 2, u","), u"b");
    EXPECT_EQ(GetField(text, 3, u","), u"");
    EXPECT_EQ(GetField(text, 4, u","), u"d");
    EXPECT_EQ(GetField(text, 5, u","), u"");
    // Field 0, a field past the end, an empty separator and an empty text all give an empty
    // string.
    EXPECT_EQ(GetField(text, 0, u","), u"");
    EXPECT_EQ(GetField(text, 1, u""), u"");
    EXPECT_EQ(GetField(u"", 1, u","), u"");
    EXPECT_EQ(GetField(u"x::y", 2, u"::"), u"y");
}

} // namespace
