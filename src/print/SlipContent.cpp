/*
 * Builds the printable Slip for one runner from the card, the name-list entry and the course
 * check. The heading fields and the card's punches not used on the course are always filled. Only
 * a check that counts in its class adds the place, the time behind the leader and one row per
 * course position from firstRow to the finish. Each row compares the runner's times at that
 * position with those of every competitor in the class.
 */
#include "print/SlipContent.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"
#include "model/CourseTimes.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vantrell {

namespace {

const QString NoTime = QStringLiteral("-----");
constexpr qint64 Missing = CourseTimes::Missing;

QString readTimeText(double readTime)
{
    return toQDateTime(readTime).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

// Punches of the card up to the reading unit's, not counted on the course.
QList<SlipRow> punchesOff(const clsEcardTagData& card, const clsPenaChecker* check)
{
    // Slot 0 stands for a missing course punch, so it may be marked here, but the loop below never
    // reads it.
    std::vector<bool> used(clsEcardTagData::SlotCount + 1, false);
    if (countsInClass(check)) {
        for (int position = 1; position <= check->LegCount(); ++position)
            used[size_t(check->UnitSlot(position))] = true;
    }
    // Slots from the reading unit's slot onwards are left out: a ReadingUnitPosIndex of 12 lists
    // slots 1 to 11, and 0 or less lists every slot.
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
    // Without a counting check, the slip holds only the heading and the extra punches.
    if (!countsInClass(check))
        return slip;

    const auto classData = check->ClassData();
    const auto others = classCompetitors(*classData);
    const int legs = check->LegCount();
    const int firstRow = CourseTimes::firstRow(*classData, legs);
    const CourseTimes own(*check, firstRow);

    if (check->PenaCount() == 0) {
        // placed counts the clean competitors; leader is the one with the earliest finish, and on
        // a tie the first one found.
        qint64 placed = 0;
        const clsPenaChecker* leader = nullptr;
        for (const auto* other : others) {
            if (other->PenaCount() == 0) {
                ++placed;
                if (!leader || other->FinishTime() < leader->FinishTime())
                    leader = other;
            }
        }
        // A reference run shows only its Rank text, with no count of placed runners and no time
        // behind.
        if (runner.IsRefer()) {
            slip.place = runner.Rank();
            slip.reference = true;
        } else {
            // Rank 2 among 7 clean competitors gives 2 / 7.
            slip.place = runner.Rank() + QStringLiteral(" / ") + QString::number(placed);
            // No leader only for a runner no longer in its class's results.
            if (leader)
                slip.behind = u'+' + formatSplit(toWholeSeconds(check->FinishTime()) -
                                                 toWholeSeconds(leader->FinishTime()));
        }
    }

    for (int position = firstRow; position <= legs; ++position) {
        SlipRow row;
        // The last position is the finish, and the others count from 1 at firstRow: firstRow 2
        // with 6 legs gives 1, 2, 3, 4, F.
        row.label =
            position == legs ? QStringLiteral("F") : QString::number(position - firstRow + 1);
        row.code = classData->UnitNo(position);
        const qint64 at = own.at(position);
        const qint64 leg = own.leg(position);
        row.elapsed = at == Missing ? NoTime : formatSplit(at);
        row.legTime = leg == Missing ? NoTime : formatSplit(leg);

        // The runner's own times start the minimum, so with no other times its own counts as best.
        // Missing becomes the largest value, so any real time beats it.
        qint64 bestAt = at == Missing ? std::numeric_limits<qint64>::max() : at;
        qint64 bestLeg = leg == Missing ? std::numeric_limits<qint64>::max() : leg;
        int faster = 0;
        for (const auto* other : others) {
            // Each competitor's times are built again for every row.
            const CourseTimes theirs(*other, firstRow);
            if (const qint64 otherAt = theirs.at(position); otherAt != Missing)
                bestAt = std::min(bestAt, otherAt);
            if (const qint64 otherLeg = theirs.leg(position); otherLeg != Missing) {
                bestLeg = std::min(bestLeg, otherLeg);
                // Only strictly faster legs count, so ties share a rank: a leg of 95 against 90,
                // 95 and 100 gives faster 1 and rank 2.
                faster += leg != Missing && otherLeg < leg ? 1 : 0;
            }
        }
        // A time equal to the best, ties included, is marked as the best elapsed time.
        row.bestElapsed = at != Missing && at == bestAt;
        if (leg != Missing) {
            row.fastestLeg = leg == bestLeg;
            row.legRank = QString::number(faster + 1);
            // The loss is zero for the fastest leg and otherwise the gap to it.
            row.loss = u'+' + formatSplit(leg - bestLeg);
        }
        slip.course.append(row);
    }
    return slip;
}

} // namespace vantrell
