#include "model/CourseTimes.h"

#include "model/clsClassData.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"

#include <cstdlib>

namespace vantrell {

QString formatSplit(qint64 seconds)
{
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    seconds = std::abs(seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return sign + QString::number(minutes) + u':' + secondsText;
    return sign + QString::number(hours) + u':' +
           QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + u':' + secondsText;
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
        if (!runner.IsRefer() && countsInClass(check) && check->ClassData().get() == &classData)
            checks.push_back(check);
    }
    return checks;
}

int CourseTimes::firstRow(const clsClassData& classData, int legs)
{
    return legs > 1 && classData.UnitNo(1) == 0 ? 2 : 1;
}

qint64 CourseTimes::at(int position) const
{
    if (position < m_firstRow)
        return 0;
    return m_check.UnitSlot(position) > 0 ? toWholeSeconds(m_check.UnitTime(position)) : Missing;
}

qint64 CourseTimes::leg(int position) const
{
    const qint64 end = at(position);
    const qint64 start = at(position - 1);
    return end == Missing || start == Missing || end < start ? Missing : end - start;
}

} // namespace vantrell
