/*
 * Formats whole seconds as split text through one digit writer, and turns a penalty check's
 * matched slots into elapsed seconds per course position and legs between them. classCompetitors
 * gathers the checks filed into a class that those times are compared against.
 */
#include "model/CourseTimes.h"

#include "model/clsClassData.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"

namespace vantrell {

namespace {

// Written straight into a buffer: pages of a thousand splits format one each.
qsizetype writeSplit(char16_t (&out)[32], qint64 seconds)
{
    qsizetype n = 0;
    if (seconds < 0)
        out[n++] = u'-';
    // The magnitude is taken unsigned, so even the most negative value has one: -65 gives "-1:05".
    const quint64 value = seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
    const quint64 hours = value / 3600;
    const auto digits = [&](quint64 number, int width) {
        char16_t reversed[20];
        int count = 0;
        do {
            reversed[count++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number > 0 || count < width);
        while (count > 0)
            out[n++] = reversed[--count];
    };
    if (hours > 0) {
        digits(hours, 1);
        out[n++] = u':';
    }
    // Minutes pad to two digits only after hours: 65 gives "1:05" and 3725 gives "1:02:05".
    digits(value / 60 % 60, hours > 0 ? 2 : 1);
    out[n++] = u':';
    digits(value % 60, 2);
    return n;
}

} // namespace

QString formatSplit(qint64 seconds)
{
    char16_t buffer[32];
    return QStringView(buffer, writeSplit(buffer, seconds)).toString();
}

void appendSplit(QString& text, qint64 seconds)
{
    char16_t buffer[32];
    text.append(QStringView(buffer, writeSplit(buffer, seconds)));
}

bool countsInClass(const clsPenaChecker* check)
{
    return check && check->ClassData() && check->PenaCount() < clsPenaChecker::DnqSurcharge;
}

std::vector<const clsPenaChecker*> classCompetitors(const clsClassData& classData)
{
    const clsResultSet& set = *classData.ResultSet();
    std::vector<const clsPenaChecker*> checks;
    checks.reserve(size_t(set.Count()));
    for (qsizetype i = 1; i <= set.Count(); ++i) {
        const auto& runner = *set.Item(i);
        const auto* check = runner.PenaChecker().get();
        // Only runs whose check points at this same class object count; a check filed into another
        // class is left out.
        if (!runner.IsRefer() && countsInClass(check) && check->ClassData().get() == &classData)
            checks.push_back(check);
    }
    return checks;
}

int CourseTimes::firstRow(const clsClassData& classData, int legs)
{
    // Position 2 is the first row when UnitNo(1) is 0 and there is more than one leg; otherwise it
    // is position 1.
    return legs > 1 && classData.UnitNo(1) == 0 ? 2 : 1;
}

qint64 CourseTimes::at(int position) const
{
    if (position < m_firstRow)
        return 0;
    // A control punched at the card's zero has no time, as for the course
    // check and the lap export: never a split, never ranked or best.
    const DateTimeValue time = m_check.UnitSlot(position) > 0 ? m_check.UnitTime(position) : 0;
    return time != 0 ? toWholeSeconds(time) : Missing;
}

qint64 CourseTimes::leg(int position) const
{
    const qint64 end = at(position);
    // A position before firstRow reads 0, so the first row's leg runs from the card's zero.
    const qint64 start = at(position - 1);
    return end == Missing || start == Missing || end < start ? Missing : end - start;
}

} // namespace vantrell
