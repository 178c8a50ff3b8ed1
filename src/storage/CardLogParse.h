#pragma once

#include "model/clsEcardTagData.h"
#include "storage/LoadReport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace vantrell {

// The card log, read and parsed on a worker thread while the caller loads the
// name lists: parsing is the largest part of a load, and cards need no names
// until they become runners. A plain ASCII log, as card logs are, is parsed
// from its bytes, without a decoded copy of the file; any other is decoded
// first, like every data file.
class CardLogParse
{
public:
    explicit CardLogParse(QString path);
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
    // The line as text.
    QString line(qsizetype i) const;

private:
    struct Span
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    void read();
    void parseChunks();
    void parseLine(qsizetype i, QString& buffer);

    QString m_path;
    LoadReport m_report;
    bool m_ascii = true;
    QByteArray m_bytes; // a plain ASCII file
    QString m_text;     // any other, decoded
    std::vector<Span> m_lines;
    std::vector<std::shared_ptr<clsEcardTagData>> m_cards;
    std::vector<QString> m_keys;
    std::promise<void> m_linesRead;
    std::atomic<qsizetype> m_next{0};
    std::thread m_worker;
};

} // namespace vantrell
