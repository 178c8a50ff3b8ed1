// The card-log line: formatting and parsing of clsEcardTagData::RuvuziFormat.
#include "model/clsEcardTagData.h"
#include "model/TextNumber.h"
#include "model/TextRoutines.h"

#include <QtEndian>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <type_traits>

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
    appendHhNnSs(line, secondsToDateTime(m_seconds[slot - 1]));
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
    // from keys of lines that are not cards. The count and the code of the
    // last slot tell whether its time follows, so keys stay apart.
    const IdentitySlots slots =
        identitySlots(SlotCount, [this](int slot) { return m_codes[slot - 1]; });
    // At most five bytes a value, and one spare to make the count even.
    uchar bytes[5 * (4 + 2 * SlotCount) + 1];
    uchar* end = bytes;
    const auto add = [&end](qint64 value) {
        auto bits = quint32(value);
        for (; bits >= 0x80; bits >>= 7)
            *end++ = uchar(bits | 0x80);
        *end++ = uchar(bits);
    };
    add(EcardNo);
    add(ProductionYear);
    add(ProductionWeek);
    add(slots.count);
    for (int slot = 1; slot <= slots.count; ++slot) {
        add(m_codes[slot - 1]);
        // The time as the card line holds it: whole seconds of the day, which
        // both sources keep below a day.
        if (slots.timeCounts(slot))
            add(m_seconds[slot - 1]);
    }
    if ((end - bytes) % 2 != 0)
        *end++ = 0;
    QString key(1 + (end - bytes) / 2, Qt::Uninitialized);
    QChar* unit = key.data();
    *unit++ = QChar(0xFFFF);
    for (const uchar* at = bytes; at != end; at += 2)
        *unit++ = QChar(char16_t(at[0] | at[1] << 8));
    return key;
}

namespace {

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QLatin1StringView text, qsizetype i)
{
    return uchar(text.data()[i]);
}

// Fields are a few characters long: a plain loop beats a library call.
template <typename View> qsizetype commaAt(View text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (unitAt(text, i) == u',')
            return i;
    }
    return -1;
}

// The fields of a line one after another, split at its commas.
template <typename View> class FieldCursor
{
public:
    explicit FieldCursor(View line) : m_line(line) {}

    bool atEnd() const { return m_next > m_line.size(); }

    // The next field; false after the last.
    bool next(View& field)
    {
        if (atEnd())
            return false;
        qsizetype comma = commaAt(m_line, m_next);
        if (comma < 0)
            comma = m_line.size();
        field = m_line.sliced(m_next, comma - m_next);
        m_next = comma + 1;
        return true;
    }

    // Where the next field starts; past the end after the last.
    qsizetype position() const { return m_next; }
    void skipTo(qsizetype position) { m_next = position; }

private:
    View m_line;
    qsizetype m_next = 0;
};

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

// A Latin-1 field widened on the stack, for the text rules.
class WideField
{
public:
    explicit WideField(QLatin1StringView field) : m_units(field.size())
    {
        for (qsizetype i = 0; i < field.size(); ++i)
            m_units[i] = unitAt(field, i);
    }
    QStringView view() const { return QStringView(m_units.constData(), m_units.size()); }

private:
    QVarLengthArray<char16_t, 32> m_units;
};

// The readers below answer in an out-parameter: an optional answer costs a
// stalled load in the loop over a line's hundred fields.
template <typename T> bool take(std::optional<T> value, T& out)
{
    if (value)
        out = *value;
    return value.has_value();
}

bool readCode(QStringView field, qint32& code)
{
    return take(textToInt32(field), code);
}

qsizetype skipSpaces(QLatin1StringView text, qsizetype i)
{
    while (i < text.size() && unitAt(text, i) == u' ')
        ++i;
    return i;
}

// Spaces, then up to nine digits, which always fit: where the digits end,
// or -1 when there are none.
inline qsizetype readNumberAt(QLatin1StringView text, qsizetype from, qint32& value)
{
    const qsizetype first = skipSpaces(text, from);
    const qsizetype last = std::min(text.size(), first + 9);
    qsizetype i = first;
    qint32 number = 0;
    for (; i < last; ++i) {
        const unsigned digit = unsigned(unitAt(text, i)) - u'0';
        if (digit > 9)
            break;
        number = number * 10 + qint32(digit);
    }
    value = number;
    return i > first ? i : -1;
}

// "hh:nn:ss" read as one little-endian word, a byte of text per lane:
//
//   lane      7    6    5    4    3    2    1    0
//   text      s    s    :    n    n    :    h    h
//   template '0'  '0'  ':'  '0'  '0'  ':'  '0'  '0'
//
// XORed with the template, a digit lane holds 0 to 9 and a colon lane 0.
namespace ClockLanes {
constexpr quint64 Template = 0x3030'3a30'303a'3030u;
constexpr quint64 ColonLanes = 0x0000'ff00'00ff'0000u; // lanes 2 and 5
constexpr quint64 HighBits = 0x8080'8080'8080'8080u;
// 0x76 + 10 = 0x80: added to a lane, it sets the lane's high bit exactly
// when the lane is above 9 (a lane with the bit set already is caught too).
constexpr quint64 OverNine = 0x7676'7676'7676'7676u;
// Where ten times a lane plus the next lane lands for each field.
constexpr int HourLane = 0;
constexpr int MinuteLane = 3;
constexpr int SecondLane = 6;

constexpr int lane(quint64 word, int index)
{
    return int(word >> (8 * index) & 0xff);
}
} // namespace ClockLanes

// "hh:nn:ss" at `at`, whose eight units the caller has checked are there.
// A log holds a million of them: the eight bytes are checked and added up
// as one word.
inline bool readClockAt(QLatin1StringView text, qsizetype at, qint32& seconds)
{
    const quint64 units = qFromLittleEndian<quint64>(text.data() + at) ^ ClockLanes::Template;
    if ((((units + ClockLanes::OverNine) | units) & ClockLanes::HighBits) != 0 ||
        (units & ClockLanes::ColonLanes) != 0)
        return false;
    // Ten times each lane plus the next: no lane reaches 100, so none
    // carries into the next.
    const quint64 pairs = units * 10 + (units >> 8);
    const int hours = ClockLanes::lane(pairs, ClockLanes::HourLane);
    const int minutes = ClockLanes::lane(pairs, ClockLanes::MinuteLane);
    const int secondsPart = ClockLanes::lane(pairs, ClockLanes::SecondLane);
    if (hours > 23 || minutes > 59 || secondsPart > 59)
        return false;
    seconds = hours * 3600 + minutes * 60 + secondsPart;
    return true;
}

// A code as the card log writes it, " 138", is read from the bytes; any
// other field by the text rule.
bool readCode(QLatin1StringView field, qint32& code)
{
    qint32 value = 0;
    if (readNumberAt(field, 0, value) == field.size()) {
        code = value;
        return true;
    }
    return take(textToInt32(WideField(field).view()), code);
}

bool readTime(QStringView field, qint32& seconds)
{
    return take(parseTimeSeconds(field), seconds);
}

// A time as the card log writes it, " 01:04:32", is read from the bytes;
// any other field by the text rule.
bool readTime(QLatin1StringView field, qint32& seconds)
{
    const qsizetype at = field.size() - 8; // "hh:nn:ss" after spaces
    if (at >= 0 && skipSpaces(field, 0) == at && readClockAt(field, at, seconds))
        return true;
    return take(parseTimeSeconds(WideField(field).view()), seconds);
}

// A pair as the card log writes it, " 138, 01:04:32", read in one pass from
// the bytes at `from`: the fields' ends are found as they are read. Returns
// where the next field starts, or -1, having read nothing, for anything
// else, which the field readers then take.
qsizetype readLoggedPair(QLatin1StringView line, qsizetype from, qint32& code, qint32& seconds)
{
    const qsizetype size = line.size();
    qint32 value = 0;
    qsizetype i = readNumberAt(line, from, value);
    if (i < 0 || i >= size || unitAt(line, i) != u',')
        return -1;
    i = skipSpaces(line, i + 1);
    // "hh:nn:ss", then a comma or the end of the line.
    if (size - i < 8 || (size - i > 8 && unitAt(line, i + 8) != u','))
        return -1;
    if (!readClockAt(line, i, seconds))
        return -1;
    code = value;
    return i + 9;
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

// Four short fields a line: read by the text rules.
bool clsEcardTagData::parseHeader(QLatin1StringView readTimeField, QLatin1StringView numberField,
                                  QLatin1StringView yearField, QLatin1StringView weekField)
{
    return parseHeader(WideField(readTimeField).view(), WideField(numberField).view(),
                       WideField(yearField).view(), WideField(weekField).view());
}

void clsEcardTagData::SetRuvuziFormat(QStringView line)
{
    parseLine(line);
}

void clsEcardTagData::SetRuvuziFormat(QLatin1StringView line)
{
    parseLine(line);
}

template <typename View> void clsEcardTagData::parseLine(View line)
{
    reset();
    if (line.endsWith(u';'))
        line.chop(1);
    // The four header fields, and at least one more.
    FieldCursor<View> fields(line);
    View header[4];
    for (View& field : header)
        fields.next(field);
    if (fields.atEnd() || !parseHeader(header[0], header[1], header[2], header[3])) {
        m_valid = false;
        return;
    }

    // A bad pair is skipped and remembered; the rest of the list is still read.
    bool failed = false;
    int slot = 0;
    View code;
    View time;
    while (!fields.atEnd()) {
        ++slot;
        // Bytes as the log writes them are read a pair at a time.
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            if (slot <= SlotCount) {
                const qsizetype next =
                    readLoggedPair(line, fields.position(), m_codes[slot - 1], m_seconds[slot - 1]);
                if (next >= 0) {
                    fields.skipTo(next);
                    continue;
                }
            }
        }
        fields.next(code);
        const bool hasTime = fields.next(time);
        if (slot > SlotCount) {
            failed = true;
            continue;
        }
        const bool codeRead = readCode(code, m_codes[slot - 1]);
        const bool timeRead = hasTime && readTime(time, m_seconds[slot - 1]);
        failed = failed || !codeRead || !timeRead;
    }
    // The reading unit's punch is looked for up to the last pair.
    if (slot <= SlotCount)
        takeReadingUnitPunch(slot);
    m_valid = !failed;
}

} // namespace vantrell
