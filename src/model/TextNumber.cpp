#include "model/TextNumber.h"

#include <cmath>
#include <limits>

namespace vantrell {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

struct NumberSpan
{
    qsizetype begin = 0;
    qsizetype end = 0; // one past the last character of the number
    bool hasDigits = false;
};

// Finds sign, digits and fraction at `from`; the span is empty without digits.
NumberSpan scanNumber(QStringView text, qsizetype from)
{
    NumberSpan span{from, from, false};
    qsizetype i = from;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        span.hasDigits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            span.hasDigits = true;
        }
    }
    span.end = span.hasDigits ? i : from;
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
    return text.sliced(span.begin, span.end - span.begin).toDouble();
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
