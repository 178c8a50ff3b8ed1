#pragma once

#include "model/clsEcardTagData.h"
#include "storage/LoadReport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrell {

// The card log, read and parsed on a worker thread while the caller loads the
// name lists: parsing is the largest part of a load, and cards need no names
// until they become runners. A plain ASCII log, as card logs are, is read and
// parsed a segment of whole lines at a time, so its bytes are never all in
// memory; any other is decoded as a whole first, like every data file.
class CardLogParse
{
public:
    // Bytes read at a time: large enough that threads rarely wait for each
    // other, small beside a log.
    static constexpr qint64 DefaultSegmentSize = 1 << 20;
    // The threads a parse keeps busy until finish() is called.
    static constexpr unsigned BusyThreads = 1;

    explicit CardLogParse(QString path, qint64 segmentSize = DefaultSegmentSize);
    ~CardLogParse();
    CardLogParse(const CardLogParse&) = delete;
    CardLogParse& operator=(const CardLogParse&) = delete;

    // Helps parsing, then waits until every line is parsed.
    void finish();

    const QString& path() const { return m_path; }
    // Why the file could not be read, and its damaged lines.
    const LoadReport& report() const { return m_report; }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    // The line's card, valid or not; none for an empty line.
    const std::shared_ptr<clsEcardTagData>& card(qsizetype i) const { return m_cards[size_t(i)]; }
    // The card's identity key, or the card-log key of a line that is no card.
    const QString& key(qsizetype i) const { return m_keys[size_t(i)]; }
    // The same, handed over: the parse keeps an empty text.
    QString takeKey(qsizetype i) { return std::move(m_keys[size_t(i)]); }
    // The card's line ends in a punch time not written "hh:mm:ss" (cut short).
    bool lastTimeIsIrregular(qsizetype i) const { return m_irregularTime[size_t(i)] != 0; }
    // The line as text; read from the file again for a plain log, whose
    // bytes are gone after parsing. Empty when that read fails.
    QString line(qsizetype i) const;

private:
    // A line's place in the file's bytes, or in the decoded text.
    struct Span
    {
        qint64 start = 0;
        qsizetype size = 0;
    };

    void run();
    bool readSegment();
    void readDecoded();
    void startSegment(qsizetype firstLine);
    void parseSegment();
    void parseChunks(qsizetype end);
    void parseLine(qsizetype i);

    QString m_path;
    LoadReport m_report;
    qint64 m_segmentSize;
    mutable QFile m_file;
    bool m_ascii = true;
    QByteArray m_segment; // whole lines of a plain log, from m_segmentStart
    qint64 m_segmentStart = 0;
    QByteArray m_pending; // bytes read past the segment's last line end
    QString m_text;       // a log that is not plain ASCII, decoded
    std::vector<Span> m_lines;
    std::vector<std::shared_ptr<clsEcardTagData>> m_cards;
    std::vector<QString> m_keys;
    std::vector<char> m_irregularTime; // a byte a line: written from several threads

    // A segment's lines go in chunks to the worker and, once the name lists
    // are loaded, to the caller; the next segment waits for both. The fields
    // below are the hand-over, under m_mutex (m_next is taken without it):
    //
    // | step                | worker thread (run)             | caller (finish)                  |
    // | ------------------- | ------------------------------- | -------------------------------- |
    // | a segment is read   | sets m_next, m_segmentEnd;      | wakes while m_next < m_segmentEnd |
    // |                     | notifies                        |                                  |
    // | parsing it          | takes chunks from m_next        | ++m_helpers, takes chunks,       |
    // |                     |                                 | --m_helpers, notifies            |
    // | its chunks are gone | waits for m_helpers == 0, then  | waits for the next segment       |
    // |                     | reads the next segment          |                                  |
    // | the file is done    | sets m_done; notifies           | returns, and joins the worker    |
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_segmentEnd = 0;
    int m_helpers = 0;
    bool m_done = false;
    std::atomic<qsizetype> m_next{0};
    std::thread m_worker;
};

} // namespace vantrell
