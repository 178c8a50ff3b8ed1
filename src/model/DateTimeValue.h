#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace vantrell {

// A date-time value: whole days since 30 December 1899 plus the fraction of
// the day. Times of day and elapsed times below one day are the fraction alone.
using DateTimeValue = double;

inline constexpr double SecondsPerDay = 86400.0;

// Elapsed whole seconds as a day fraction.
constexpr DateTimeValue secondsToDateTime(qint64 seconds)
{
    return static_cast<double>(seconds) / SecondsPerDay;
}

// The value rounded to the nearest whole second, as seconds since the epoch day.
qint64 toWholeSeconds(DateTimeValue value);

// Whole days of a value (counted down for negative values).
double wholeDays(DateTimeValue value);

DateTimeValue toDateTimeValue(const QDateTime& dateTime);
QDateTime toQDateTime(DateTimeValue value);

// The computer clock's date and time, to the whole second.
DateTimeValue currentDateTime();

// The whole second of the day (0 to 86399), counted back from midnight for
// negative values: what the time texts below show.
qint64 secondOfDay(DateTimeValue value);

// "hh:nn:ss": time of day; a value outside one day is taken modulo one day,
// so a negative value counts back from midnight.
QString formatHhNnSs(DateTimeValue value);
// The same, appended to the text without a text of its own (card lines).
void appendHhNnSs(QString& text, DateTimeValue value);
// "h:nn:ss": as above, hours without a leading zero.
QString formatHNnSs(DateTimeValue value);
// "yy/mm/dd hh:nn:ss"
QString formatYyMmDdHhNnSs(DateTimeValue value);
// "yyyymmdd"
QString formatYyyymmdd(DateTimeValue value);

// A date, a time or both, date first in year/month/day order; surrounding
// spaces are ignored. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
std::optional<DateTimeValue> parseDateTimeText(QStringView text);

// A time of day "h:nn" or "h:nn:ss" (surrounding spaces ignored) as a day
// fraction, or as the second of the day.
std::optional<DateTimeValue> parseTimeText(QStringView text);
std::optional<int> parseTimeSeconds(QStringView text);

} // namespace vantrell
