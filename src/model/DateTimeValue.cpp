#include "model/DateTimeValue.h"

#include <QRegularExpression>

#include <cmath>

namespace vantrell {

namespace {

const QDate Epoch(1899, 12, 30);
constexpr qint64 SecondsPerDayInt = 86400;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 secondOfDay(DateTimeValue value)
{
    const qint64 seconds = toWholeSeconds(value);
    return seconds - floorDiv(seconds, SecondsPerDayInt) * SecondsPerDayInt;
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatTimeOfDay(DateTimeValue value, bool padHours)
{
    const qint64 s = secondOfDay(value);
    const qint64 hours = s / 3600;
    return (padHours ? twoDigits(hours) : QString::number(hours)) + u':' + twoDigits(s / 60 % 60) +
           u':' + twoDigits(s % 60);
}

int expandTwoDigitYear(int year, qsizetype digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

qint64 toWholeSeconds(DateTimeValue value)
{
    return std::llround(value * SecondsPerDay);
}

double wholeDays(DateTimeValue value)
{
    return std::floor(value);
}

DateTimeValue toDateTimeValue(const QDateTime& dateTime)
{
    const qint64 days = Epoch.daysTo(dateTime.date());
    const int msecs = dateTime.time().msecsSinceStartOfDay();
    return static_cast<double>(days) + msecs / (SecondsPerDay * 1000.0);
}

QDateTime toQDateTime(DateTimeValue value)
{
    const qint64 seconds = toWholeSeconds(value);
    const qint64 days = floorDiv(seconds, SecondsPerDayInt);
    const int secondOfDay = static_cast<int>(seconds - days * SecondsPerDayInt);
    return QDateTime(Epoch.addDays(days), QTime(0, 0).addSecs(secondOfDay));
}

DateTimeValue currentDateTime()
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return toDateTimeValue(now);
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

std::optional<DateTimeValue> parseTimeText(QStringView text)
{
    // Hand-written: the folder load parses one time per punch of every card.
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);

    int parts[3] = {0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    for (;;) {
        int digits = 0;
        while (i < text.size() && digits < 2 && text[i] >= u'0' && text[i] <= u'9') {
            parts[count] = parts[count] * 10 + (text[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        if (digits == 0)
            return std::nullopt;
        ++count;
        if (i == text.size())
            break;
        if (text[i] != u':' || count == 3)
            return std::nullopt;
        ++i;
    }
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return secondsToDateTime(parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

std::optional<DateTimeValue> parseDateTimeText(QStringView text)
{
    static const QRegularExpression datePattern(
        QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    const QStringList parts = text.toString().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;

    const bool hasDate = parts.size() == 2 || !parts[0].contains(u':');
    double value = 0;
    if (hasDate) {
        const auto match = datePattern.match(parts[0]);
        if (!match.hasMatch())
            return std::nullopt;
        const int year = expandTwoDigitYear(match.capturedView(1).toInt(), match.capturedLength(1));
        const QDate date(year, match.capturedView(3).toInt(), match.capturedView(4).toInt());
        if (!date.isValid())
            return std::nullopt;
        value = static_cast<double>(Epoch.daysTo(date));
    }
    if (!hasDate || parts.size() == 2) {
        const auto time = parseTimeText(parts.back());
        if (!time)
            return std::nullopt;
        value += *time;
    }
    return value;
}

} // namespace vantrell
