/*
 * Checks that the main window title and programCaption pad the minor version to two digits, so 5
 * becomes 05.
 */
#include "ui/main/frmMain.h"
#include "storage/ProgramVersion.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(frmMain, CaptionCarriesTheTwoDigitMinorVersion)
{
    EXPECT_EQ(frmMain().windowTitle(), u"Vantrell Ver.1.07");
    EXPECT_EQ(programCaption(1, 10), u"Vantrell Ver.1.10");
    EXPECT_EQ(programCaption(1, 5), u"Vantrell Ver.1.05");
}

} // namespace
