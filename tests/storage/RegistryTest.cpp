/*
 * Tests that RegWriteString and RegReadString keep values in the user's native QSettings store.
 * The last part of the key becomes the group and the value name the entry.
 */
#include "storage/Registry.h"

#include <QSettings>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

const QString ProgramKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\1.0");

TEST(Registry, NeverWrittenValueReadsEmpty)
{
    // A value never written reads as an empty string.
    EXPECT_EQ(RegReadString(ProgramKey, QStringLiteral("NeverWritten")), u"");
}

TEST(Registry, WrittenValueReadsBackFromTheProgramGroup)
{
    EXPECT_TRUE(RegWriteString(ProgramKey, QStringLiteral("ComPort"), QStringLiteral("3")));
    EXPECT_EQ(RegReadString(ProgramKey, QStringLiteral("ComPort")), u"3");

    // Opening the same store directly shows where the value landed: under group 1.0, in a file
    // whose name ends as given.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenwick"),
                    QStringLiteral("Vantrell"));
    EXPECT_EQ(store.value(QStringLiteral("1.0/ComPort")).toString(), u"3");
    EXPECT_TRUE(store.fileName().endsWith(u"/Brenwick/Vantrell.conf"))
        << store.fileName().toStdString();
}

TEST(Registry, KeepsUnicodeAndStopsAtAZeroCharacter)
{
    const QString folder = QStringLiteral("/srv/大会/データ/");
    RegWriteString(ProgramKey, QStringLiteral("LatestDataFolder"), folder);
    EXPECT_EQ(RegReadString(ProgramKey, QStringLiteral("LatestDataFolder")), folder);

    // A value with an embedded zero character reads back only up to that character.
    RegWriteString(ProgramKey, QStringLiteral("Zero"),
                   QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
    EXPECT_EQ(RegReadString(ProgramKey, QStringLiteral("Zero")), u"ab");
}

} // namespace
