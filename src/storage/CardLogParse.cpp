#include "storage/CardLogParse.h"

#include "model/ParallelWork.h"
#include "storage/CardLog.h"
#include "storage/TextFile.h"

#include <QLatin1StringView>

namespace vantrell {

CardLogParse::CardLogParse(QString path, qint64 segmentSize)
    : m_path(std::move(path)), m_segmentSize(std::max<qint64>(segmentSize, 1)), m_file(m_path)
{
    m_worker = std::thread([this] { run(); });
}

CardLogParse::~CardLogParse()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CardLogParse::finish()
{
    for (;;) {
        qsizetype end = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_done || m_next.load() < m_segmentEnd; });
            if (m_next.load() >= m_segmentEnd)
                break; // done, and every line parsed
            end = m_segmentEnd;
            ++m_helpers;
        }
        parseChunks(end);
        {
            std::lock_guard lock(m_mutex);
            --m_helpers;
        }
        m_changed.notify_all();
    }
    m_worker.join();
    // A plain log's lines are read from the file again when needed.
    m_segment = QByteArray();
    m_pending = QByteArray();
}

QString CardLogParse::line(qsizetype i) const
{
    const Span span = m_lines[size_t(i)];
    if (!m_ascii)
        return m_text.sliced(span.start, span.size);
    QByteArray bytes(span.size, Qt::Uninitialized);
    if (!m_file.seek(span.start) || m_file.read(bytes.data(), span.size) != span.size)
        return {};
    return QString::fromLatin1(bytes);
}

void CardLogParse::run()
{
    try {
        if (checkReadable(m_path, m_report) && OpenDataFile(m_file)) {
            while (readSegment())
                parseSegment();
            if (!m_ascii) {
                readDecoded();
                parseSegment();
            }
        }
    } catch (const FileReadError& e) {
        // Like any data file: all of it or, when it cannot be read, none.
        m_report.fail(m_path, e.reason());
        m_lines.clear();
        m_cards.clear();
        m_keys.clear();
        m_irregularTime.clear();
    }
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
}

bool CardLogParse::readSegment()
{
    // The next block, cut after its last line end; a line longer than a
    // block reads on to its end, and the end of the file ends the last line.
    QByteArray bytes = std::move(m_pending);
    qsizetype cut = -1;
    while (cut < 0) {
        const qsizetype had = bytes.size();
        bytes.resize(had + m_segmentSize);
        const qint64 got = m_file.read(bytes.data() + had, m_segmentSize);
        if (got < 0)
            throw FileReadError(m_path, m_file.errorString());
        bytes.truncate(had + got);
        if (got == 0)
            cut = bytes.size();
        else if (const qsizetype lineEnd = bytes.lastIndexOf('\n'); lineEnd >= 0)
            cut = lineEnd + 1;
    }
    m_pending = bytes.sliced(cut);
    bytes.truncate(cut);
    if (bytes.isEmpty())
        return false;
    if (!isAscii(bytes)) {
        m_ascii = false;
        return false;
    }

    const qsizetype firstLine = lineCount();
    const qint64 start = m_file.pos() - m_pending.size() - bytes.size();
    forEachTextLine(QByteArrayView(bytes), [&](QByteArrayView line, int) {
        m_lines.push_back({start + (line.data() - bytes.constData()), line.size()});
    });
    // What follows the last line end starts the next segment.
    if (bytes.endsWith('\n'))
        m_lines.pop_back();
    m_segment = std::move(bytes);
    m_segmentStart = start;
    startSegment(firstLine);
    return true;
}

void CardLogParse::readDecoded()
{
    m_segment.clear();
    m_pending.clear();
    m_lines.clear();
    m_cards.clear();
    m_keys.clear();
    m_irregularTime.clear();
    const auto bytes = ReadFileBytes(m_path);
    if (!bytes)
        return; // gone since it was opened
    bool replaced = false;
    m_text = decodeTextFile(*bytes, &replaced);
    if (replaced)
        warnDamagedLines(m_path, replacedLines(m_text), m_report);
    forEachTextLine(QStringView(m_text), [&](QStringView line, int) {
        m_lines.push_back({line.data() - m_text.constData(), line.size()});
    });
    startSegment(0);
}

void CardLogParse::startSegment(qsizetype firstLine)
{
    m_cards.resize(m_lines.size());
    m_keys.resize(m_lines.size());
    m_irregularTime.resize(m_lines.size());
    {
        std::lock_guard lock(m_mutex);
        m_next = firstLine;
        m_segmentEnd = lineCount();
    }
    m_changed.notify_all();
}

void CardLogParse::parseSegment()
{
    parseChunks(lineCount());
    // The segment's bytes stay until the caller's chunk is parsed too.
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_helpers == 0; });
}

void CardLogParse::parseChunks(qsizetype end)
{
    constexpr qsizetype Chunk = 128;
    workThroughChunks(m_next, end, Chunk, [this](qsizetype i) { parseLine(i); });
}

namespace {

// Whether the line ends in a punch time written otherwise than "hh:mm:ss",
// as a line cut short does ("..., 31, 00:2").
template <typename View> bool endsInIrregularTime(View line)
{
    const auto unit = [&line](qsizetype at) { return line.at(at).unicode(); };
    qsizetype end = line.size();
    while (end > 0 && (unit(end - 1) == u';' || unit(end - 1) == u' '))
        --end;
    // As the card log writes it: ", hh:mm:ss" at the end.
    constexpr qsizetype Clock = 8;
    if (end > Clock && unit(end - 3) == u':' && unit(end - 6) == u':' &&
        (unit(end - Clock - 1) == u' ' || unit(end - Clock - 1) == u','))
        return false;
    qsizetype start = end;
    while (start > 0 && unit(start - 1) != u',')
        --start;
    // A last field without a colon is the header of a card without punches.
    for (qsizetype i = start; i < end; ++i) {
        if (unit(i) == u':')
            return true;
    }
    return false;
}

} // namespace

void CardLogParse::parseLine(qsizetype i)
{
    const Span span = m_lines[size_t(i)];
    if (span.size == 0)
        return;
    auto card = std::make_shared<clsEcardTagData>();
    if (m_ascii) {
        const QLatin1StringView line(m_segment.constData() + (span.start - m_segmentStart),
                                     span.size);
        card->SetRuvuziFormat(line);
        m_keys[size_t(i)] = card->IsValid() ? card->IdentityKey() : cardLogKey(QString(line));
        m_irregularTime[size_t(i)] = card->IsValid() && endsInIrregularTime(line);
    } else {
        const QStringView line = QStringView(m_text).sliced(qsizetype(span.start), span.size);
        card->SetRuvuziFormat(line);
        m_keys[size_t(i)] = card->IsValid() ? card->IdentityKey() : cardLogKey(line);
        m_irregularTime[size_t(i)] = card->IsValid() && endsInIrregularTime(line);
    }
    m_cards[size_t(i)] = std::move(card);
}

} // namespace vantrell
