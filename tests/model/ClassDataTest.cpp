/*
 * Tests clsClassData's unit table, which accepts positions up to 50 and throws out_of_range at -1
 * and 51, with MaxIndex tracking the highest position written. Also checks that the result set
 * exists from construction and that Init replaces it, and that a new clsFile is empty.
 */
#include "model/clsClassData.h"
#include "model/clsFile.h"
#include "model/clsResultSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantrell;

namespace {

TEST(clsClassData, MaxIndexIsTheHighestPositionWritten)
{
    clsClassData classData;
    EXPECT_EQ(classData.MaxIndex(), 0);
    classData.SetUnitNo(1, 31);
    classData.SetUnitNo(2, 45);
    classData.SetUnitNo(3, 33);
    EXPECT_EQ(classData.MaxIndex(), 3);
    EXPECT_EQ(classData.UnitNo(2), 45);
    EXPECT_EQ(classData.UnitNo(0), 0);
    classData.SetUnitNo(1, 32);
    EXPECT_EQ(classData.MaxIndex(), 3);
    // Pattern holds positions 1 to MaxIndex, so its first entry is position 1, now 32.
    EXPECT_EQ(classData.Pattern().size(), 3u);
    EXPECT_EQ(classData.Pattern()[0], 32);
}

TEST(clsClassData, PositionsBeyondTheTableThrow)
{
    clsClassData classData;
    EXPECT_THROW(classData.UnitNo(51), std::out_of_range);
    EXPECT_THROW(classData.UnitNo(-1), std::out_of_range);
    EXPECT_THROW(classData.SetUnitNo(-1, 31), std::out_of_range);
    EXPECT_THROW(classData.SetUnitNo(51, 31), std::out_of_range);
    // A throwing write leaves MaxIndex unchanged.
    EXPECT_EQ(classData.MaxIndex(), 0);
    EXPECT_NO_THROW(classData.SetUnitNo(50, 31));
}

TEST(clsClassData, StartsWithAnEmptyResultSetAndInitReplacesIt)
{
    clsClassData classData;
    ASSERT_TRUE(classData.ResultSet());
    EXPECT_EQ(classData.ResultSet()->Count(), 0);
    const auto first = classData.ResultSet();
    classData.Init();
    EXPECT_NE(classData.ResultSet(), first);
}

TEST(clsFile, StartsEmpty)
{
    const clsFile file;
    EXPECT_EQ(file.Items.Count(), 0);
    EXPECT_EQ(file.DataCount, 0);
    EXPECT_TRUE(file.FileName.isEmpty());
}

} // namespace
