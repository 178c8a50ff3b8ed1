#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <type_traits>

class QFile;

namespace vantrell {

// The code page of the data files: Shift_JIS as Windows extends it.
inline constexpr char AnsiCodePage[] = "windows-31j";

// A file that exists but cannot be read.
class FileReadError : public std::runtime_error
{
public:
    FileReadError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// File bytes as text: UTF-16LE or UTF-8 after their byte-order mark (the mark
// dropped), UTF-8 without a mark when its valid multi-byte characters
// outnumber the bytes that are not UTF-8, anything else as the ANSI code
// page. `replaced` tells whether some bytes could not be read and were
// replaced.
QString decodeTextFile(const QByteArray& bytes, bool* replaced = nullptr);

// Whether bytes with no byte-order mark are UTF-8: not plain ASCII, and valid
// UTF-8 (a character cut off at the end allowed) or nearly so, as
// decodeTextFile decides.
bool isUtf8WithoutMark(QByteArrayView bytes);

// No byte above 0x7F: the same text in every encoding a data file may have.
bool isAscii(QByteArrayView bytes);

// Text in the ANSI code page. `lossless` tells whether every character could
// be stored; the others become the code page's substitute.
QByteArray encodeAnsi(QStringView text, bool* lossless = nullptr);

// Splits text into lines at CR LF or LF; CR CR LF counts as one line end.
// Text ending in a line end gives a last, empty line; empty text gives none.
QStringList splitTextLines(QString text, bool removeQuotes);

// Calls visit(line, number) for every line of the text as splitTextLines
// splits it, numbers counting from 1. The lines are views into the text (a
// QStringView or QByteArrayView), so large files need no copy per line.
template <typename TextView, typename Visit> void forEachTextLine(TextView text, Visit visit)
{
    using Char = std::conditional_t<std::is_same_v<TextView, QByteArrayView>, char, char16_t>;
    if (text.isEmpty())
        return;
    int number = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(Char('\n'), start);
        TextView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        // CR LF ends a line, and so does CR CR LF.
        if (end >= 0 && !line.isEmpty() && line.back() == Char('\r'))
            line.chop(line.size() >= 2 && line[line.size() - 2] == Char('\r') ? 2 : 1);
        visit(line, ++number);
        if (end < 0)
            return;
        start = end + 1;
    }
}

// The numbers of the lines holding characters that decoding replaced.
QList<int> replacedLines(QStringView text);

// Opens the file, named before, for reading; false when it does not exist.
// Throws like ReadFileBytes.
bool OpenDataFile(QFile& file);

// The file's bytes, or nothing when the file does not exist. Throws
// FileReadError when it exists but cannot be read, or is no regular file.
std::optional<QByteArray> ReadFileBytes(const QString& path);

// The file's text decoded as decodeTextFile decodes it, double quotes
// removed when asked, or nothing when the file does not exist; throws like
// ReadFileBytes. `damagedLines` receives the numbers (from 1) of lines whose
// characters could not all be read.
std::optional<QString> ReadTextFile(const QString& path, bool removeQuotes,
                                    QList<int>* damagedLines = nullptr);

// The file's lines, or nothing when the file does not exist. Throws
// FileReadError when it exists but cannot be read, or is no regular file.
// `damagedLines` receives the numbers (from 1) of lines whose characters could
// not all be read.
std::optional<QStringList> ReadTextLines(const QString& path, bool removeQuotes,
                                         QList<int>* damagedLines = nullptr);

// Appends whole lines, each ended by CR LF, in one write, and flushes. A new
// file starts with `headerIfNew` (when given). The text is encoded like the
// existing file (a UTF-16LE or UTF-8 mark is honoured), else in the ANSI code
// page; a file whose last line lacks its line end gets one first. Fails,
// writing nothing, when a character cannot be stored in that encoding, and
// when the file cannot be written; `error` then says why.
bool appendTextLines(const QString& path, const QStringList& lines, const QString& headerIfNew,
                     QString* error);

} // namespace vantrell
