/*
 * String helpers for file text: cutting a count of characters off either end, optionally only when
 * they match a given suffix or prefix; picking a one-based field; and trimming plain spaces.
 */
#include "model/TextRoutines.h"

#include <algorithm>

namespace vantrell {

QString CutRight(const QString& text, qsizetype n, QStringView suffix)
{
    // A negative count acts as 0: CutRight(t, -3, {}) returns t whole.
    n = std::max<qsizetype>(n, 0);
    // CutRight("abcd", 1, {}) gives "abc"; a text shorter than n gives empty text.
    if (suffix.isEmpty())
        return text.size() < n ? QString() : text.first(text.size() - n);
    // last(n) is compared with the whole suffix, so a suffix whose length is not n never matches
    // and the text comes back unchanged.
    if (text.size() >= n && QStringView(text).last(n) == suffix)
        return text.first(text.size() - n);
    return text;
}

QString CutLeft(const QString& text, qsizetype n, QStringView prefix)
{
    n = std::max<qsizetype>(n, 0);
    // Too short a text gives empty text without a prefix, and the text unchanged with one.
    if (text.size() < n)
        return prefix.isEmpty() ? QString() : text;
    if (prefix.isEmpty())
        return text.sliced(n);
    return QStringView(text).first(n) == prefix ? text.sliced(n) : text;
}

QString GetField(QStringView text, qsizetype n, QStringView separator)
{
    if (text.isEmpty() || n < 1 || separator.isEmpty())
        return {};
    qsizetype index = 1;
    // tokenize keeps empty parts by default, so in "a,,b" field 3 is "b".
    for (QStringView field : text.tokenize(separator)) {
        if (index++ == n)
            return field.toString();
    }
    return {};
}

QStringView trimSpaces(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace vantrell
