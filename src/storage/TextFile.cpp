#include "storage/TextFile.h"

#include "storage/LoadReport.h"
#include "storage/PathRoutines.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace vantrell {

FileReadError::FileReadError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason)
{}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes a step: a high bit in any of them shows in the word.
    constexpr quint64 HighBits = 0x8080808080808080u;
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + qsizetype(sizeof seen) <= bytes.size(); i += sizeof seen) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        seen |= word;
    }
    for (; i < bytes.size(); ++i)
        seen |= uchar(bytes[i]);
    return (seen & HighBits) == 0;
}

namespace {

// What the bytes of a file without a mark say of UTF-8: how many multi-byte
// characters are valid UTF-8, and how many bytes cannot begin or continue
// one. Code page 932 text gives errors at once, so the count stops early
// when errors lead.
struct Utf8Evidence
{
    qsizetype valid = 0;
    qsizetype invalid = 0;

    bool isUtf8() const { return valid > invalid; }
};

Utf8Evidence utf8Evidence(QByteArrayView bytes)
{
    // Enough errors ahead of the valid characters to be sure.
    constexpr qsizetype Decisive = 16;
    Utf8Evidence evidence;
    const auto continuation = [](uchar b) { return (b & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The sequence's length and the range its second byte must lie in
        // (which rules out overlong forms and surrogates).
        int length = 0;
        uchar low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool ok = length > 0 && i + length <= bytes.size();
        for (int k = 1; ok && k < length; ++k) {
            const uchar next = uchar(bytes[i + k]);
            ok = k == 1 ? next >= low && next <= high : continuation(next);
        }
        if (ok) {
            ++evidence.valid;
            i += length;
        } else {
            ++evidence.invalid;
            ++i;
            if (evidence.invalid >= Decisive && evidence.invalid > evidence.valid)
                break;
        }
    }
    return evidence;
}

QString decodeWith(QStringDecoder&& decoder, QByteArrayView bytes, bool* replaced)
{
    QString text = decoder.decode(bytes);
    if (replaced)
        *replaced = decoder.hasError();
    return text;
}

} // namespace

bool isUtf8WithoutMark(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return false;
    // Not stateless: a character cut off at the end of a sample is no error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decoding happens on conversion
    return !decoder.hasError() || utf8Evidence(bytes).isUtf8();
}

QString decodeTextFile(const QByteArray& bytes, bool* replaced)
{
    if (replaced)
        *replaced = false;
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless),
                          QByteArrayView(bytes).sliced(2), replaced);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless),
                          QByteArrayView(bytes).sliced(3), replaced);
    // Card logs are plain ASCII, which every code page keeps as it is.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Japanese text in code page 932 is almost never valid UTF-8, so a file
    // that is must have been saved as UTF-8 without a mark. One that is all
    // but a few bytes (a damaged line) is still UTF-8: its bad bytes are
    // replaced and their lines listed, not the whole list misread.
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    if (utf8Evidence(bytes).isUtf8())
        return decodeWith(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless),
                          bytes, replaced);
    return decodeWith(QStringDecoder(AnsiCodePage), bytes, replaced);
}

QByteArray encodeAnsi(QStringView text, bool* lossless)
{
    QStringEncoder encoder(AnsiCodePage);
    QByteArray bytes = encoder.encode(text);
    if (lossless)
        *lossless = !encoder.hasError();
    return bytes;
}

QStringList splitTextLines(QString text, bool removeQuotes)
{
    if (removeQuotes)
        text.remove(u'"');
    QStringList lines;
    forEachTextLine(QStringView(text),
                    [&lines](QStringView line, int) { lines.append(line.toString()); });
    return lines;
}

QList<int> replacedLines(QStringView text)
{
    // The decoders put U+FFFD or U+001A where they could not read.
    QList<int> lines;
    forEachTextLine(text, [&lines](QStringView line, int number) {
        if (line.contains(QChar::ReplacementCharacter) || line.contains(QChar(0x1A)))
            lines.append(number);
    });
    return lines;
}

namespace {

enum class FileEncoding
{
    Ansi,
    Utf16LE,
    Utf8
};

// How far into a file without a mark its encoding is looked for.
constexpr qint64 EncodingSample = 64 * 1024;

// The encoding of an existing file, and whether it ends in a line break.
// UTF-8 without a mark is looked for only when asked: plain ASCII is written
// alike in it and in the code page, and a card log is ASCII.
FileEncoding encodingOf(QFile& file, bool lookForUtf8, bool* endsWithLineBreak)
{
    const QByteArray start = file.peek(3);
    FileEncoding encoding = FileEncoding::Ansi;
    qint64 mark = 0;
    if (start.startsWith("\xFF\xFE")) {
        encoding = FileEncoding::Utf16LE;
        mark = 2;
    } else if (start.startsWith("\xEF\xBB\xBF")) {
        encoding = FileEncoding::Utf8;
        mark = 3;
    } else if (lookForUtf8 && isUtf8WithoutMark(file.peek(EncodingSample))) {
        encoding = FileEncoding::Utf8;
    }
    const qint64 size = file.size();
    const qint64 tail = encoding == FileEncoding::Utf16LE ? 2 : 1;
    *endsWithLineBreak = true;
    if (size > mark && file.seek(size - tail)) {
        const QByteArray last = file.read(tail);
        *endsWithLineBreak =
            last == (encoding == FileEncoding::Utf16LE ? QByteArray("\n\0", 2) : QByteArray("\n"));
    }
    return encoding;
}

QByteArray encode(const QString& text, FileEncoding encoding, bool* lossless)
{
    switch (encoding) {
    case FileEncoding::Utf16LE: {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        *lossless = true;
        return encoder.encode(text);
    }
    case FileEncoding::Utf8:
        *lossless = true;
        return text.toUtf8();
    case FileEncoding::Ansi:
        break;
    }
    return encodeAnsi(text, lossless);
}

} // namespace

bool appendTextLines(const QString& path, const QStringList& lines, const QString& headerIfNew,
                     QString* error)
{
    QFile file(path);
    const bool existed = file.exists();
    bool endsWithLineBreak = true;
    bool empty = true;
    FileEncoding encoding = FileEncoding::Ansi;
    if (existed) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return false;
        }
        const auto plain = [](const QString& text) {
            return std::all_of(text.begin(), text.end(),
                               [](QChar c) { return c.unicode() < 0x80; });
        };
        const bool lookForUtf8 =
            !plain(headerIfNew) || !std::all_of(lines.begin(), lines.end(), plain);
        encoding = encodingOf(file, lookForUtf8, &endsWithLineBreak);
        empty = file.size() == 0;
        file.close();
    }

    QString text;
    if (!endsWithLineBreak)
        text += QStringLiteral("\r\n");
    if (empty && !headerIfNew.isEmpty())
        text += headerIfNew + QStringLiteral("\r\n");
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    bool lossless = true;
    const QByteArray bytes = encode(text, encoding, &lossless);
    if (!lossless) {
        *error = LoadText::tr("%1: このファイルに保存できない文字があります").arg(path);
        return false;
    }

    // Unbuffered: the lines go to the system in one write, and a failed write
    // leaves nothing in a buffer that would stop the truncation below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.close();
        // No half line in front of the next one, and no empty new file.
        if (existed)
            QFile::resize(path, before);
        else
            QFile::remove(path);
        return false;
    }
    return true;
}

bool OpenDataFile(QFile& file)
{
    const QString path = file.fileName();
    // A device or pipe in place of a data file could be read, or waited on, for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw FileReadError(path, LoadText::tr("通常のファイルではありません"));
    if (!FileExists(path))
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(path, file.errorString());
    return true;
}

std::optional<QByteArray> ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!OpenDataFile(file))
        return std::nullopt;
    // Read into a buffer of the file's size: readAll's growing buffer keeps
    // up to a third more than a large card log needs.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), bytes.size());
    bytes.truncate(std::max<qint64>(got, 0));
    if (got >= 0)
        bytes += file.readAll(); // what was appended meanwhile
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(path, file.errorString());
    return bytes;
}

std::optional<QString> ReadTextFile(const QString& path, bool removeQuotes,
                                    QList<int>* damagedLines)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    bool replaced = false;
    QString text = decodeTextFile(*bytes, &replaced);
    if (removeQuotes)
        text.remove(u'"');
    if (replaced && damagedLines)
        *damagedLines = replacedLines(text);
    return text;
}

std::optional<QStringList> ReadTextLines(const QString& path, bool removeQuotes,
                                         QList<int>* damagedLines)
{
    const auto text = ReadTextFile(path, removeQuotes, damagedLines);
    if (!text)
        return std::nullopt;
    return splitTextLines(*text, false);
}

} // namespace vantrell
