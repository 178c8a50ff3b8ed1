#include "print/SlipContent.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vantrell {

namespace {

const QString NoTime = QStringLiteral("-----");
constexpr qint64 Missing = -1;

// Elapsed seconds at each course position of one check; positions before
// the first row (a start punch) count as the card's zero.
class CourseTimes
{
public:
    CourseTimes(const clsPenaChecker& check, int firstRow) : m_check(check), m_firstRow(firstRow) {}

    qint64 at(int position) const
    {
        if (position < m_firstRow)
            return 0;
        return m_check.UnitSlot(position) > 0 ? toWholeSeconds(m_check.UnitTime(position))
                                              : Missing;
    }
    qint64 leg(int position) const
    {
        const qint64 end = at(position);
        const qint64 start = at(position - 1);
        // A card clock that ran backwards gives no leg to rank.
        return end == Missing || start == Missing || end < start ? Missing : end - start;
    }

private:
    const clsPenaChecker& m_check;
    int m_firstRow;
};

bool fitsClass(const clsPenaChecker* check)
{
    return check && check->ClassData() && check->PenaCount() < clsPenaChecker::DnqSurcharge;
}

// The class's runners that legs and places are measured against.
std::vector<const clsPenaChecker*> competitors(const clsResultSet& set,
                                               const clsClassData& classData)
{
    std::vector<const clsPenaChecker*> checks;
    for (qsizetype i = 1; i <= set.Count(); ++i) {
        const auto& other = *set.Item(i);
        const auto* check = other.PenaChecker().get();
        if (!other.IsRefer() && fitsClass(check) && check->ClassData().get() == &classData)
            checks.push_back(check);
    }
    return checks;
}

QString readTimeText(double readTime)
{
    return toQDateTime(readTime).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

// Punches of the card up to the reading unit's, not counted on the course.
QList<SlipRow> punchesOff(const clsEcardTagData& card, const clsPenaChecker* check)
{
    std::vector<bool> used(clsEcardTagData::SlotCount + 1, false);
    if (fitsClass(check)) {
        for (int position = 1; position <= check->LegCount(); ++position)
            used[size_t(check->UnitSlot(position))] = true;
    }
    const int last =
        card.ReadingUnitPosIndex > 0 ? card.ReadingUnitPosIndex - 1 : clsEcardTagData::SlotCount;
    QList<SlipRow> rows;
    for (int slot = 1; slot <= last; ++slot) {
        const qint32 code = card.ControlNum(slot);
        if (code == 0 || used[size_t(slot)])
            continue;
        SlipRow row;
        row.code = code;
        row.elapsed = formatSplit(toWholeSeconds(card.ControlTime(slot)));
        rows.append(row);
    }
    return rows;
}

} // namespace

QString folderEventName(const QString& dataFolder)
{
    return QDir(QDir::cleanPath(QDir(dataFolder).absolutePath())).dirName();
}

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

Slip buildSlip(const clsRunnerData& runner, const QString& eventName)
{
    const clsEcardTagData& card = *runner.TagData();
    const clsPenaChecker* check = runner.PenaChecker().get();
    Slip slip;
    slip.eventName = eventName;
    slip.runnerName = runner.RunnerName();
    slip.clubName = runner.ClubName();
    slip.cardNumber = runner.EcardNo();
    slip.className = runner.ClassName();
    slip.result = runner.Result();
    slip.readTime = readTimeText(card.ReadTime);
    slip.lowBattery = card.LowBattery();
    slip.extra = punchesOff(card, check);
    if (!fitsClass(check))
        return slip;

    const auto classData = check->ClassData();
    const auto others = competitors(*classData->ResultSet(), *classData);
    const int legs = check->LegCount();
    // A first control of code 0 is the start: no row of its own.
    const int firstRow = legs > 1 && classData->UnitNo(1) == 0 ? 2 : 1;
    const CourseTimes own(*check, firstRow);

    if (check->PenaCount() == 0) {
        qint64 placed = 0;
        const clsPenaChecker* leader = nullptr;
        for (const auto* other : others) {
            if (other->PenaCount() == 0) {
                ++placed;
                if (!leader || other->FinishTime() < leader->FinishTime())
                    leader = other;
            }
        }
        if (runner.IsRefer()) {
            slip.place = runner.Rank();
        } else {
            slip.place = runner.Rank() + QStringLiteral(" / ") + QString::number(placed);
            // No leader only for a runner no longer in its class's results.
            if (leader)
                slip.behind = u'+' + formatSplit(toWholeSeconds(check->FinishTime()) -
                                                 toWholeSeconds(leader->FinishTime()));
        }
    }

    for (int position = firstRow; position <= legs; ++position) {
        SlipRow row;
        row.label =
            position == legs ? QStringLiteral("F") : QString::number(position - firstRow + 1);
        row.code = classData->UnitNo(position);
        const qint64 at = own.at(position);
        const qint64 leg = own.leg(position);
        row.elapsed = at == Missing ? NoTime : formatSplit(at);
        row.legTime = leg == Missing ? NoTime : formatSplit(leg);

        qint64 bestAt = at == Missing ? std::numeric_limits<qint64>::max() : at;
        qint64 bestLeg = leg == Missing ? std::numeric_limits<qint64>::max() : leg;
        int faster = 0;
        for (const auto* other : others) {
            const CourseTimes theirs(*other, firstRow);
            if (const qint64 otherAt = theirs.at(position); otherAt != Missing)
                bestAt = std::min(bestAt, otherAt);
            if (const qint64 otherLeg = theirs.leg(position); otherLeg != Missing) {
                bestLeg = std::min(bestLeg, otherLeg);
                faster += leg != Missing && otherLeg < leg ? 1 : 0;
            }
        }
        row.bestElapsed = at != Missing && at == bestAt;
        if (leg != Missing) {
            row.fastestLeg = leg == bestLeg;
            row.legRank = QString::number(faster + 1);
            row.loss = u'+' + formatSplit(leg - bestLeg);
        }
        slip.course.append(row);
    }
    return slip;
}

} // namespace vantrell
