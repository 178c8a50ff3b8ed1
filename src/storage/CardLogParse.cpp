#include "storage/CardLogParse.h"

#include "storage/CardLog.h"
#include "storage/TextFile.h"

#include <QLatin1StringView>

namespace vantrell {

namespace {

bool isAscii(QByteArrayView bytes)
{
    // One pass without a branch per byte: the compiler can vectorise it.
    uchar seen = 0;
    for (const char b : bytes)
        seen |= uchar(b);
    return seen < 0x80;
}

} // namespace

CardLogParse::CardLogParse(QString path) : m_path(std::move(path))
{
    m_worker = std::thread([this] {
        read();
        m_linesRead.set_value();
        parseChunks();
    });
}

CardLogParse::~CardLogParse()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CardLogParse::finish()
{
    m_linesRead.get_future().wait();
    parseChunks();
    m_worker.join();
}

QString CardLogParse::line(qsizetype i) const
{
    const Span span = m_lines[size_t(i)];
    return m_ascii ? QString::fromLatin1(m_bytes.constData() + span.start, span.size)
                   : m_text.sliced(span.start, span.size);
}

void CardLogParse::read()
{
    if (!checkReadable(m_path, m_report))
        return;
    std::optional<QByteArray> bytes;
    try {
        bytes = ReadFileBytes(m_path);
    } catch (const FileReadError& e) {
        m_report.fail(m_path, e.reason());
    }
    if (!bytes)
        return;
    const auto addLine = [this](auto line, auto base) {
        m_lines.push_back({line.data() - base, line.size()});
    };
    m_ascii = isAscii(*bytes);
    if (m_ascii) {
        m_bytes = std::move(*bytes);
        // Card lines run to some 600 bytes; a guess saves most regrowing.
        m_lines.reserve(size_t(m_bytes.size() / 400 + 16));
        forEachTextLine(QByteArrayView(m_bytes),
                        [&](QByteArrayView line, int) { addLine(line, m_bytes.constData()); });
    } else {
        bool replaced = false;
        m_text = decodeTextFile(*bytes, &replaced);
        bytes.reset();
        if (replaced)
            warnDamagedLines(m_path, replacedLines(m_text), m_report);
        forEachTextLine(QStringView(m_text),
                        [&](QStringView line, int) { addLine(line, m_text.constData()); });
    }
    m_cards.resize(m_lines.size());
    m_keys.resize(m_lines.size());
}

void CardLogParse::parseChunks()
{
    constexpr qsizetype Chunk = 256;
    QString buffer; // reused: one line at a time, widened from ASCII
    for (;;) {
        const qsizetype from = m_next.fetch_add(Chunk);
        if (from >= lineCount())
            return;
        for (qsizetype i = from; i < std::min(from + Chunk, lineCount()); ++i)
            parseLine(i, buffer);
    }
}

void CardLogParse::parseLine(qsizetype i, QString& buffer)
{
    const Span span = m_lines[size_t(i)];
    if (span.size == 0)
        return;
    QStringView line;
    if (m_ascii) {
        buffer = QLatin1StringView(m_bytes.constData() + span.start, span.size);
        line = buffer;
    } else {
        line = QStringView(m_text).sliced(span.start, span.size);
    }
    auto card = std::make_shared<clsEcardTagData>();
    card->SetRuvuziFormat(line);
    m_keys[size_t(i)] = card->IsValid() ? card->IdentityKey() : cardLogKey(line);
    m_cards[size_t(i)] = std::move(card);
}

} // namespace vantrell
