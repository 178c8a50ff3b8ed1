// The card-log line: formatting and parsing of clsEcardTagData::RuvuziFormat.
#include "model/clsEcardTagData.h"
#include "model/TextNumber.h"
#include "model/TextRoutines.h"

#include <QVarLengthArray>

#include <iterator>

namespace vantrell {

namespace {

// Decimal digits appended in place: a line has up to 50 codes.
void appendNumber(QString& text, qint32 number)
{
    char16_t digits[12];
    char16_t* end = std::end(digits);
    char16_t* at = end;
    qint64 n = number;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    do {
        *--at = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (negative)
        *--at = u'-';
    text.append(reinterpret_cast<const QChar*>(at), end - at);
}

} // namespace

void clsEcardTagData::appendHeader(QString& line) const
{
    line += u" Card No. (";
    appendNumber(line, EcardNo);
    line += u"), (";
    appendNumber(line, ProductionYear);
    line += u",Week ";
    appendNumber(line, ProductionWeek);
    line += u')';
}

void clsEcardTagData::appendPunch(QString& line, int slot) const
{
    line += u", ";
    appendNumber(line, m_codes[slot - 1]);
    line += u", ";
    appendHhNnSs(line, m_times[slot - 1]);
}

QString clsEcardTagData::RuvuziFormat() const
{
    QString line;
    line.reserve(64 + 14 * SlotCount);
    line += formatYyMmDdHhNnSs(ReadTime);
    line += u',';
    appendHeader(line);
    for (int slot = 1; slot <= SlotCount && (slot == 1 || m_codes[slot - 1] != 0); ++slot)
        appendPunch(line, slot);
    return line;
}

QString clsEcardTagData::IdentityKey() const
{
    // Every card of a load is keyed and kept, so the key is small and no text
    // is formatted: each value in groups of 7 bits, low first, a high bit
    // telling that more follow, two bytes to a unit. The slot count comes
    // first, so that no two cards share a key. U+FFFF first keeps it apart
    // from keys of lines that are not cards.
    const int slots = identitySlotCount(SlotCount, [this](int slot) { return m_codes[slot - 1]; });
    QVarLengthArray<uchar, 32 + 10 * SlotCount> bytes;
    const auto add = [&bytes](qint64 value) {
        auto bits = quint32(value);
        for (; bits >= 0x80; bits >>= 7)
            bytes.append(uchar(bits | 0x80));
        bytes.append(uchar(bits));
    };
    add(EcardNo);
    add(ProductionYear);
    add(ProductionWeek);
    add(slots);
    for (int slot = 1; slot <= slots; ++slot) {
        add(m_codes[slot - 1]);
        // The time as the card line holds it: whole seconds of the day.
        add(secondOfDay(m_times[slot - 1]));
    }
    if (bytes.size() % 2 != 0)
        bytes.append(0);
    QString key(1 + bytes.size() / 2, Qt::Uninitialized);
    QChar* unit = key.data();
    *unit++ = QChar(0xFFFF);
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        *unit++ = QChar(char16_t(bytes[i] | bytes[i + 1] << 8));
    return key;
}

namespace {

// The fields of a line; lines up to this many fields need no allocation.
using Fields = QVarLengthArray<QStringView, 2 * clsEcardTagData::SlotCount + 8>;

Fields splitAtCommas(QStringView line)
{
    Fields fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u',') {
            fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.append(line.sliced(start));
    return fields;
}

// The card number field reads " Card No. (123456)": the piece between the
// first and the second parenthesis (or comma).
QStringView cardNumberPiece(QStringView field)
{
    const auto isSeparator = [](QChar c) { return c == u'(' || c == u')' || c == u','; };
    qsizetype start = 0;
    while (start < field.size() && !isSeparator(field[start]))
        ++start;
    if (start == field.size())
        return {};
    qsizetype end = ++start;
    while (end < field.size() && !isSeparator(field[end]))
        ++end;
    return field.sliced(start, end - start);
}

} // namespace

// Fields 0 to 3: read time, card number, production year and week.
bool clsEcardTagData::parseHeader(QStringView readTimeField, QStringView numberField,
                                  QStringView yearField, QStringView weekField)
{
    const auto readTime = parseDateTimeText(readTimeField);
    if (!readTime)
        return false;
    ReadTime = *readTime;

    const QStringView number = cardNumberPiece(numberField);
    if (!isNumericText(number))
        return false;
    const auto cardNumber = roundToInt32(leadingNumber(number));
    if (!cardNumber)
        return false;
    EcardNo = *cardNumber;

    // "(2005": the year after its parenthesis.
    const QStringView year = trimSpaces(yearField);
    const auto yearNumber = textToInt32(year.isEmpty() ? year : year.sliced(1));
    if (!yearNumber)
        return false;
    ProductionYear = *yearNumber;

    // "Week 12)": the number between "Week" and the parenthesis.
    const QStringView week = trimSpaces(weekField);
    if (week.size() < 5)
        return false;
    const auto weekNumber = textToInt32(trimSpaces(week.sliced(4, week.size() - 5)));
    if (!weekNumber)
        return false;
    ProductionWeek = *weekNumber;
    return true;
}

void clsEcardTagData::SetRuvuziFormat(QStringView line)
{
    reset();
    if (line.endsWith(u';'))
        line.chop(1);
    const Fields fields = splitAtCommas(line);
    const qsizetype last = fields.size() - 1;
    if (last < 4 || !parseHeader(fields[0], fields[1], fields[2], fields[3])) {
        m_valid = false;
        return;
    }

    // A bad pair is skipped and remembered; the rest of the list is still read.
    bool failed = false;
    const qsizetype readingUnitPair = (last - 2) / 2;
    for (qsizetype i = 4; i <= last; i += 2) {
        const qsizetype slot = (i - 2) / 2;
        if (slot > SlotCount) {
            failed = true;
            continue;
        }
        const auto code = textToInt32(fields[i]);
        if (code)
            m_codes[slot - 1] = *code;
        const auto time = i + 1 <= last ? parseTimeText(fields[i + 1]) : std::nullopt;
        if (time)
            m_times[slot - 1] = *time;
        failed = failed || !code || !time;
        if (slot == readingUnitPair)
            takeReadingUnitPunch(static_cast<int>(slot));
    }
    m_valid = !failed;
}

} // namespace vantrell
