/*
 * Converts between the day-count double and Qt dates, whole seconds and fixed texts, and parses
 * date and time texts by hand. Conversions to seconds and dates round to the whole second first
 * and split days with floorDiv, so negative values land on an earlier day with a positive time of
 * day. The formatters build their text from secondOfDay and toQDateTime.
 */
#include "model/DateTimeValue.h"

#include "model/TextRoutines.h"

#include <cmath>

namespace vantrell {

namespace {

// A function, not a global: values are made during static initialisation too.
QDate epoch()
{
    return QDate(1899, 12, 30);
}
constexpr qint64 SecondsPerDayInt = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    // Rounds toward minus infinity where / truncates: floorDiv(-1, 86400) is -1, not 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Written digit by digit: a card line holds a time per punch.
void appendTwoDigits(QString& text, qint64 n)
{
    // Writes only the last two digits: 123 gives "23", as the year % 100 callers need.
    text += QChar(u'0' + char16_t(n / 10 % 10));
    text += QChar(u'0' + char16_t(n % 10));
}

QString twoDigits(qint64 n)
{
    QString text;
    appendTwoDigits(text, n);
    return text;
}

void appendTimeOfDay(QString& text, DateTimeValue value, bool padHours)
{
    const qint64 s = secondOfDay(value);
    const qint64 hours = s / 3600;
    // Without padding, hours below 10 take one digit: 7:05:09 rather than 07:05:09.
    if (padHours || hours >= 10)
        appendTwoDigits(text, hours);
    else
        text += QChar(u'0' + char16_t(hours));
    text += u':';
    appendTwoDigits(text, s / 60 % 60);
    text += u':';
    appendTwoDigits(text, s % 60);
}

QString formatTimeOfDay(DateTimeValue value, bool padHours)
{
    QString text;
    text.reserve(8);
    appendTimeOfDay(text, value, padHours);
    return text;
}

int expandTwoDigitYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    // Only years of one or two digits are widened: "024" is kept as year 24.
    return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

qint64 toWholeSeconds(DateTimeValue value)
{
    // Half a day, 0.5, gives 43200; rounding absorbs the error of the binary fraction.
    return std::llround(value * SecondsPerDay);
}

double wholeDays(DateTimeValue value)
{
    return std::floor(value);
}

DateTimeValue toDateTimeValue(const QDateTime& dateTime)
{
    const qint64 days = epoch().daysTo(dateTime.date());
    const int msecs = dateTime.time().msecsSinceStartOfDay();
    // The milliseconds are kept as a fraction; nothing is rounded here.
    return static_cast<double>(days) + msecs / (SecondsPerDay * 1000.0);
}

QDateTime toQDateTime(DateTimeValue value)
{
    const qint64 seconds = toWholeSeconds(value);
    // Splits after rounding, so -0.25 becomes 21600 seconds back: day -1 at 18:00.
    const qint64 days = floorDiv(seconds, SecondsPerDayInt);
    const int second = static_cast<int>(seconds - days * SecondsPerDayInt);
    return QDateTime(epoch().addDays(days), QTime(0, 0).addSecs(second));
}

DateTimeValue currentDateTime()
{
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds so the value is a whole second.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return toDateTimeValue(now);
}

qint64 secondOfDay(DateTimeValue value)
{
    const qint64 seconds = toWholeSeconds(value);
    // -1 second gives 86399, the last second of the previous day.
    return seconds - floorDiv(seconds, SecondsPerDayInt) * SecondsPerDayInt;
}

void appendHhNnSs(QString& text, DateTimeValue value)
{
    appendTimeOfDay(text, value, true);
}

QString formatHhNnSs(DateTimeValue value)
{
    return formatTimeOfDay(value, true);
}

QString formatHNnSs(DateTimeValue value)
{
    return formatTimeOfDay(value, false);
}

QString formatYyMmDdHhNnSs(DateTimeValue value)
{
    const QDate date = toQDateTime(value).date();
    return twoDigits(date.year() % 100) + u'/' + twoDigits(date.month()) + u'/' +
           twoDigits(date.day()) + u' ' + formatHhNnSs(value);
}

QString formatYyyymmdd(DateTimeValue value)
{
    const QDate date = toQDateTime(value).date();
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {

// Reads 1 to maxDigits digits at `at`; nothing when there is none.
std::optional<int> readNumber(QStringView text, qsizetype& at, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Stops at maxDigits even inside a longer number, leaving the rest for the caller to reject.
    while (at < text.size() && digits < maxDigits && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at].unicode() - u'0');
        ++digits;
        ++at;
    }
    return digits > 0 ? std::optional<int>(value) : std::nullopt;
}

// "y/m/d" (or with "-" or "."), the year of 1 to 4 digits.
std::optional<QDate> parseDate(QStringView text)
{
    qsizetype at = 0;
    const qsizetype yearStart = at;
    const auto year = readNumber(text, at, 4);
    const qsizetype yearDigits = at - yearStart;
    if (!year || at >= text.size())
        return std::nullopt;
    const QChar separator = text[at];
    if (separator != u'/' && separator != u'-' && separator != u'.')
        return std::nullopt;
    ++at;
    const auto month = readNumber(text, at, 2);
    // The second separator must repeat the first, so y/m-d fails.
    if (!month || at >= text.size() || text[at] != separator)
        return std::nullopt;
    ++at;
    const auto day = readNumber(text, at, 2);
    // The day must end the text, and a date that does not exist on the calendar gives nothing
    // through isValid.
    if (!day || at != text.size())
        return std::nullopt;
    const QDate date(expandTwoDigitYear(*year, yearDigits), *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

// Both parsers are hand-written: the folder load reads one date per card and
// one time per punch.
std::optional<int> parseTimeSeconds(QStringView text)
{
    text = trimSpaces(text);
    qsizetype at = 0;
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (;;) {
        const auto part = readNumber(text, at, 2);
        if (!part)
            return std::nullopt;
        parts[count++] = *part;
        if (at == text.size())
            break;
        if (text[at] != u':' || count == 3)
            return std::nullopt;
        ++at;
    }
    // Needs two or three parts of one or two digits: "7:05" gives 25500, while "7" and "24:00"
    // give nothing; a fourth part is refused at count == 3 before parts can overflow.
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::optional<DateTimeValue> parseTimeText(QStringView text)
{
    const auto seconds = parseTimeSeconds(text);
    return seconds ? std::optional(secondsToDateTime(*seconds)) : std::nullopt;
}

std::optional<DateTimeValue> parseDateTimeText(QStringView text)
{
    text = trimSpaces(text);
    const qsizetype space = text.indexOf(u' ');
    const QStringView first = space < 0 ? text : text.first(space);
    const QStringView rest = space < 0 ? QStringView() : trimSpaces(text.sliced(space));
    if (first.isEmpty() || rest.contains(u' '))
        return std::nullopt;

    // A date, a time, or a date and a time.
    const bool timeOnly = rest.isEmpty() && first.contains(u':');
    double value = 0;
    if (!timeOnly) {
        const auto date = parseDate(first);
        if (!date)
            return std::nullopt;
        value = static_cast<double>(epoch().daysTo(*date));
    }
    // A time adds its day fraction to the date's day count; a time alone stays a fraction below
    // one.
    if (timeOnly || !rest.isEmpty()) {
        const auto time = parseTimeText(timeOnly ? first : rest);
        if (!time)
            return std::nullopt;
        value += *time;
    }
    return value;
}

} // namespace vantrell
