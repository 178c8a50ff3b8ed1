/*
 * Tests KeyedCollection, which stores items under string keys and refuses any key it already
 * holds. Keys compare case-sensitively unless the collection is built with Qt::CaseInsensitive.
 * Find returns a pointer to the item, or null when the key is absent. Item(n) is 1-based and
 * follows insertion order, which removal and re-adding change.
 */
#include "model/KeyedCollection.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantrell;

namespace {

TEST(KeyedCollection, DuplicateKeyIsRefused)
{
    KeyedCollection<int> log;
    EXPECT_TRUE(log.Add(QStringLiteral("line"), 1));
    // The refused Add leaves the first item in place: Find still gives 1, not 2.
    EXPECT_FALSE(log.Add(QStringLiteral("line"), 2));
    EXPECT_TRUE(log.Add(QStringLiteral("LINE"), 3)); // case counts here
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(*log.Find(QStringLiteral("line")), 1);
    EXPECT_EQ(log.Find(QStringLiteral("other")), nullptr);
}

TEST(KeyedCollection, CaseInsensitiveKeysKeepTheirItems)
{
    KeyedCollection<QString> classes(Qt::CaseInsensitive);
    EXPECT_TRUE(classes.Add(QStringLiteral("M21A"), QStringLiteral("M21A")));
    EXPECT_FALSE(classes.Add(QStringLiteral("m21a"), QStringLiteral("m21a")));
    EXPECT_TRUE(classes.Contains(QStringLiteral("m21A")));
    // The stored item keeps the first spelling, because the refused lower-case Add changes
    // nothing.
    EXPECT_EQ(*classes.Find(QStringLiteral("m21a")), u"M21A");
}

TEST(KeyedCollection, ReplaceMovesToTheEndAndPositionsFollow)
{
    KeyedCollection<int> names;
    for (int n = 1; n <= 4; ++n)
        names.Add(QString::number(n), n * 10);
    EXPECT_TRUE(names.Remove(QStringLiteral("2")));
    EXPECT_FALSE(names.Remove(QStringLiteral("2")));
    // A re-added key goes to the end instead of its old place, so the items read 10, 30, 40, 99.
    names.Add(QStringLiteral("2"), 99);
    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(names.items(), (std::vector<int>{10, 30, 40, 99}));
    EXPECT_EQ(names.Item(1), 10);
    EXPECT_EQ(names.Item(4), 99);
    EXPECT_EQ(*names.Find(QStringLiteral("4")), 40);
    // Positions run from 1 to Count. Here Count is 4, so 0 and 5 both throw.
    EXPECT_THROW(names.Item(0), std::out_of_range);
    EXPECT_THROW(names.Item(5), std::out_of_range);
}

} // namespace
