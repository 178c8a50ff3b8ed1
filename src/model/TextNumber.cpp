#include "model/TextNumber.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace vantrell {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

constexpr qsizetype MaxSimpleDigits = 18;

struct NumberSpan
{
    qsizetype begin = 0;
    qsizetype end = 0; // one past the last character of the number
    bool hasDigits = false;
    bool simple = true;    // a whole number of at most 18 digits
    qint64 wholeValue = 0; // its value when simple
};

// Finds sign, digits and fraction at `from`; the span is empty without digits.
NumberSpan scanNumber(QStringView text, qsizetype from)
{
    NumberSpan span{from, from};
    qsizetype i = from;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && isDigit(text[i])) {
        // Added up only while it fits; longer numbers take the slow road.
        if (i - digitsStart < MaxSimpleDigits)
            span.wholeValue = span.wholeValue * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    span.hasDigits = i > digitsStart;
    span.simple = i - digitsStart <= MaxSimpleDigits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        span.simple = false;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            span.hasDigits = true;
        }
    }
    span.end = span.hasDigits ? i : from;
    if (negative)
        span.wholeValue = -span.wholeValue;
    return span;
}

qsizetype skipSpaces(QStringView text, qsizetype from)
{
    while (from < text.size() && text[from] == u' ')
        ++from;
    return from;
}

} // namespace

double leadingNumber(QStringView text)
{
    const NumberSpan span = scanNumber(text, skipSpaces(text, 0));
    if (!span.hasDigits)
        return 0;
    // Most fields are short whole numbers, taken as they were added up.
    if (span.simple)
        return double(span.wholeValue);
    const QByteArray latin1 = text.sliced(span.begin, span.end - span.begin).toLatin1();
    const char* first = latin1.constData();
    const bool negative = *first == '-';
    if (*first == '-' || *first == '+')
        ++first;
    double value = 0;
    std::from_chars(first, latin1.constData() + latin1.size(), value);
    return negative ? -value : value;
}

std::optional<qint32> roundToInt32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint honours the rounding mode, which is to-nearest-even by default.
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

std::optional<qint32> textToInt32(QStringView text)
{
    return roundToInt32(leadingNumber(text));
}

bool isNumericText(QStringView text)
{
    const qsizetype start = skipSpaces(text, 0);
    const NumberSpan span = scanNumber(text, start);
    return span.hasDigits && skipSpaces(text, span.end) == text.size();
}

} // namespace vantrell
