#pragma once

#include <QStringView>

#include <optional>

namespace vantrell {

// The text's leading decimal number: leading spaces skipped, an optional
// sign, digits and an optional decimal fraction; 0 when there are no digits.
double leadingNumber(QStringView text);

// Rounds to a 32-bit integer, halves to the even neighbour; nothing when the
// result does not fit.
std::optional<qint32> roundToInt32(double value);

// The text-to-number rule for file fields: the leading number, rounded.
std::optional<qint32> textToInt32(QStringView text);

// Whether the whole text, apart from surrounding spaces, is one decimal number.
bool isNumericText(QStringView text);

} // namespace vantrell
