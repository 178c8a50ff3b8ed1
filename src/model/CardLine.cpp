// The card-log line: formatting and parsing of clsEcardTagData::RuvuziFormat.
#include "model/clsEcardTagData.h"
#include "model/TextNumber.h"
#include "storage/TextRoutines.h"

namespace vantrell {

QString clsEcardTagData::RuvuziFormat() const
{
    QString line;
    line.reserve(64 + 14 * SlotCount);
    line += formatYyMmDdHhNnSs(ReadTime);
    line += u", Card No. (";
    line += QString::number(EcardNo);
    line += u"), (";
    line += QString::number(ProductionYear);
    line += u",Week ";
    line += QString::number(ProductionWeek);
    line += u')';
    for (int slot = 1; slot <= SlotCount && (slot == 1 || m_codes[slot - 1] != 0); ++slot) {
        line += u", ";
        line += QString::number(m_codes[slot - 1]);
        line += u", ";
        line += formatHhNnSs(m_times[slot - 1]);
    }
    return line;
}

// Fields 0 to 3: read time, card number, production year and week.
bool clsEcardTagData::parseHeader(const QList<QStringView>& fields)
{
    const auto readTime = parseDateTimeText(fields[0]);
    if (!readTime)
        return false;
    ReadTime = *readTime;

    QString numberField = fields[1].toString();
    numberField.replace(u'(', u',').replace(u')', u',');
    const QString number = GetField(numberField, 2, u",");
    if (!isNumericText(number))
        return false;
    const auto cardNumber = roundToInt32(leadingNumber(number));
    if (!cardNumber)
        return false;
    EcardNo = *cardNumber;

    const auto year = textToInt32(CutLeft(trimSpaces(fields[2]).toString(), 1, u""));
    if (!year)
        return false;
    ProductionYear = *year;

    const QStringView week = trimSpaces(fields[3]);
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
    const QList<QStringView> fields = line.split(u',');
    const qsizetype last = fields.size() - 1;
    if (last < 4 || !parseHeader(fields)) {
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
            takeReadingUnitPunch(readingUnitSlot(static_cast<int>(slot)));
    }
    m_valid = !failed;
}

} // namespace vantrell
