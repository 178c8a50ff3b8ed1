/*
 * Tests that ReadSetting and WriteSetting fall back to a default when a value is missing or empty.
 */
#include "storage/Settings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(Settings, MissingOrEmptyValuesGiveTheDefault)
{
    EXPECT_EQ(ReadSetting(ComPortSetting, QStringLiteral("1")), u"1");
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QString()), u"");

    // Writing an empty value stores WriteSetting's own default, so a later read with another
    // default still gets 1.
    EXPECT_TRUE(WriteSetting(ComPortSetting, QStringLiteral("1"), QString()));
    EXPECT_EQ(ReadSetting(ComPortSetting, QStringLiteral("7")), u"1");

    EXPECT_TRUE(WriteSetting(ComPortSetting, QStringLiteral("1"), QStringLiteral("3")));
    EXPECT_EQ(ReadSetting(ComPortSetting, QStringLiteral("1")), u"3");

    // When both the value and the write default are empty, the read falls back to its own default.
    EXPECT_TRUE(WriteSetting(LatestDataFolderSetting, QString(), QString()));
    EXPECT_EQ(ReadSetting(LatestDataFolderSetting, QStringLiteral("/srv/")), u"/srv/");
}

} // namespace
