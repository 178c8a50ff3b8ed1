#include "storage/TextFile.h"

#include "storage/PathRoutines.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vantrell {

FileReadError::FileReadError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason)
{}

QString decodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(3));
    }
    QStringDecoder decoder(AnsiCodePage);
    return decoder.decode(bytes);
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
    text.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    if (removeQuotes)
        text.remove(u'"');

    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        QStringView line = QStringView(text).sliced(start, (end < 0 ? text.size() : end) - start);
        if (end >= 0 && line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.toString());
        if (end < 0)
            return lines;
        start = end + 1;
    }
}

std::optional<QStringList> ReadTextLines(const QString& path, bool removeQuotes)
{
    if (!FileExists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(path, file.errorString());
    return splitTextLines(decodeTextFile(bytes), removeQuotes);
}

} // namespace vantrell
