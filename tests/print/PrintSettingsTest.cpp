/*
 * Checks how PrintSettings::load turns the Paper and Dots values under the Print registry key into
 * a raster width, and how parsePrinterAddress splits a printer address into host and port or
 * refuses it.
 */
#include "print/PrintSettings.h"
#include "storage/Registry.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

TEST(PrintSettings, ReceiptWidthFollowsThePaperUnlessDotsAreSet)
{
    // As a settings file written by hand holds them: [Print] Paper=, Dots=.
    const QString key = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Print");
    // Paper 58 gives 384 dots and anything else, even empty or unknown text, gives 576; a usable
    // Dots value overrides the paper, so 500 comes out as 496, while 4 or x fall back to the paper
    // width.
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
        // Both values are written on every pass, so an empty Dots clears the value left by the
        // case before.
        RegWriteString(key, QStringLiteral("Paper"), QString::fromUtf16(c.paper));
        RegWriteString(key, QStringLiteral("Dots"), QString::fromUtf16(c.dots));
        EXPECT_EQ(PrintSettings::load().dots, c.expected)
            << "Paper=" << QString::fromUtf16(c.paper).toStdString()
            << " Dots=" << QString::fromUtf16(c.dots).toStdString();
    }
}

TEST(PrintSettings, PrinterAddressesAreHostAndAPortThatExists)
{
    // Without a port 9100 applies, spaces are trimmed and brackets leave an IPv6 host; ports 0 or
    // above 65535, empty or non-numeric ports and an empty host are refused.
    const struct
    {
        const char* text;
        const char* host; // nothing: refused
        quint16 port;
    } cases[] = {
        {"192.168.1.50", "192.168.1.50", 9100},
        {"printer:9101", "printer", 9101},
        {" printer:1 ", "printer", 1},
        {"[fe80::1]:9102", "fe80::1", 9102},
        {"fe80::1", "fe80::1", 9100},
        {"printer:99999", nullptr, 0},
        {"printer:0", nullptr, 0},
        {"printer:", nullptr, 0},
        {"printer:abc", nullptr, 0},
        {":9100", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto address = parsePrinterAddress(QString::fromLatin1(c.text));
        // ASSERT ends the test on a wrong acceptance or refusal, so the field checks never
        // dereference an empty optional.
        ASSERT_EQ(address.has_value(), c.host != nullptr) << c.text;
        if (address) {
            EXPECT_EQ(address->host, QString::fromLatin1(c.host)) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

} // namespace
