#pragma once

#include <QString>
#include <QStringView>

namespace vantrell {

// Without a suffix: drops the last n characters. With one: drops the last n
// characters only when they equal the suffix.
QString CutRight(const QString& text, qsizetype n, QStringView suffix);

// The mirror of CutRight at the start of the text.
QString CutLeft(const QString& text, qsizetype n, QStringView prefix);

// Field n (counting from 1) of the text split at the separator, untrimmed;
// empty text when there is no such field.
QString GetField(QStringView text, qsizetype n, QStringView separator);

// Removes leading and trailing ordinary spaces (U+0020) only.
QStringView trimSpaces(QStringView text);

} // namespace vantrell
