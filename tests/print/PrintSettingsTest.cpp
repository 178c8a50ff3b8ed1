#include "print/PrintSettings.h"
#include "storage/Registry.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(PrintSettings, ReceiptWidthFollowsThePaperUnlessDotsAreSet)
{
    // As a settings file written by hand holds them: [Print] Paper=, Dots=.
    const QString key = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Print");
    const struct
    {
        const char16_t* paper;
        const char16_t* dots;
        int expected;
    } cases[] = {
        {u"58", u"", 384},    {u"80", u"", 576},    {u"", u"", 576},    {u"a4", u"", 576},
        {u"58", u"576", 576}, {u"80", u"500", 496}, {u"58", u"4", 384}, {u"58", u"x", 384},
    };
    for (const auto& c : cases) {
        RegWriteString(key, QStringLiteral("Paper"), QString::fromUtf16(c.paper));
        RegWriteString(key, QStringLiteral("Dots"), QString::fromUtf16(c.dots));
        EXPECT_EQ(PrintSettings::load().dots, c.expected)
            << "Paper=" << QString::fromUtf16(c.paper).toStdString()
            << " Dots=" << QString::fromUtf16(c.dots).toStdString();
    }
}

} // namespace
