/*
 * Tests the day-count time value: days since 30 December 1899, with the time of day as a fraction.
 * Covers conversion to and from QDateTime, formatting of times and dates, and parsing of date-time
 * and time texts, including the texts that are refused.
 */
#include "model/DateTimeValue.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

const QDateTime ReadMoment(QDate(2006, 12, 6), QTime(10, 20, 30));

TEST(DateTimeValue, CountsDaysFrom30December1899)
{
    EXPECT_DOUBLE_EQ(toDateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toDateTimeValue(ReadMoment), 39057 + 37230 / 86400.0);
    EXPECT_EQ(toQDateTime(toDateTimeValue(ReadMoment)), ReadMoment);
    // Negative values count back: −0.25 is six hours before day 0, which is 29 December at 18:00.
    EXPECT_EQ(toQDateTime(-0.25), QDateTime(QDate(1899, 12, 29), QTime(18, 0)));
}

TEST(DateTimeValue, CurrentDateTimeIsWholeSeconds)
{
    const DateTimeValue now = currentDateTime();
    // Multiplying by SecondsPerDay must give a whole number, so currentDateTime drops fractions of
    // a second.
    EXPECT_DOUBLE_EQ(now * SecondsPerDay, double(toWholeSeconds(now)));
    EXPECT_LE(std::abs(toQDateTime(now).secsTo(QDateTime::currentDateTime())), 2);
}

TEST(DateTimeValue, FormatsTimesOfDay)
{
    struct Case
    {
        DateTimeValue value;
        const char16_t* padded;
        const char16_t* unpadded;
    };
    const Case cases[] = {
        {0, u"00:00:00", u"0:00:00"},
        {secondsToDateTime(9999), u"02:46:39", u"2:46:39"},
        {secondsToDateTime(65535), u"18:12:15", u"18:12:15"},
        {secondsToDateTime(3759), u"01:02:39", u"1:02:39"},
        {-1.0 / 12, u"22:00:00", u"22:00:00"},               // counts back from midnight
        {1 + secondsToDateTime(1), u"00:00:01", u"0:00:01"}, // whole days dropped
        {toDateTimeValue(ReadMoment), u"10:20:30", u"10:20:30"},
    };
    for (const Case& c : cases) {
        // formatHhNnSs pads the hour to two digits and formatHNnSs does not; both keep only the
        // time of day.
        EXPECT_EQ(formatHhNnSs(c.value), QString::fromUtf16(c.padded)) << c.value;
        EXPECT_EQ(formatHNnSs(c.value), QString::fromUtf16(c.unpadded)) << c.value;
    }
}

TEST(DateTimeValue, FormatsDates)
{
    // Dates are written year/month/day with two-digit years, the order the card line's read time
    // uses.
    EXPECT_EQ(formatYyMmDdHhNnSs(toDateTimeValue(ReadMoment)), u"06/12/06 10:20:30");
    EXPECT_EQ(formatYyyymmdd(toDateTimeValue(ReadMoment)), u"20061206");
    const DateTimeValue newYear = toDateTimeValue(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(formatYyMmDdHhNnSs(newYear), u"30/01/02 03:04:05");
}

TEST(DateTimeValue, ParsesDateTimeTexts)
{
    struct Case
    {
        const char16_t* text;
        QDateTime expected; // invalid: not a date-time text
    };
    const Case cases[] = {
        {u"06/12/06 10:20:30", ReadMoment},
        {u"  06/12/06   10:20:30 ", ReadMoment},
        {u"2006/12/06 10:20:30", ReadMoment},
        {u"06-12-06 10:20:30", ReadMoment},
        {u"29/01/02 00:00:00", QDateTime(QDate(2029, 1, 2), QTime(0, 0))},
        {u"30/01/02 00:00:00", QDateTime(QDate(1930, 1, 2), QTime(0, 0))},
        {u"06/12/06", QDateTime(QDate(2006, 12, 6), QTime(0, 0))},
        {u"10:20:30", QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30))},
        {u"06/13/06 10:20:30", {}},
        {u"06/12/06 24:00:00", {}},
        {u"06/12-06 10:20:30", {}},
        {u"06/12/06 10:20:30 x", {}},
        {u"abc", {}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto parsed = parseDateTimeText(text);
        ASSERT_EQ(parsed.has_value(), c.expected.isValid()) << text.toStdString();
        if (parsed) {
            EXPECT_EQ(toQDateTime(*parsed), c.expected) << text.toStdString();
        }
    }
}

TEST(DateTimeValue, ParsesTimesOfDay)
{
    // Times accept a leading space, single-digit fields and a missing seconds field (23:59 is
    // 86,340 s), but not hour 24, minute 60, three hour digits, a fourth field or a lone number.
    EXPECT_EQ(parseTimeText(u" 00:05:10"), secondsToDateTime(310));
    EXPECT_EQ(parseTimeText(u"1:2:3"), secondsToDateTime(3723));
    EXPECT_EQ(parseTimeText(u"23:59"), secondsToDateTime(86340));
    for (const char16_t* bad : {u"24:00:00", u"00:60:00", u"000:05:10", u"00:05:10:00", u"5",
                                u"00:05:", u"", u" ", u"a0:00:00"})
        EXPECT_FALSE(parseTimeText(bad)) << QString::fromUtf16(bad).toStdString();
}

} // namespace
