/*
 * Turns a class's ranking into LiveClass rows with splits, and one runner's last card read into a
 * LiveReadout. measureField makes one pass over the class's competitors and builds, for each
 * course position, the sorted leg times and the best elapsed time. splitsOf then sets one runner's
 * leg rank, loss and best flags against that field. buildLiveClass measures the field once per
 * class and then walks the result set in its stored order. It attaches splits only where the
 * runner's check belongs to this class and has the class's leg count.
 */
#include "live/LiveSnapshot.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"
#include "model/CourseTimes.h"

#include <algorithm>
#include <vector>

namespace vantrell {

namespace {

constexpr qint64 Missing = CourseTimes::Missing;
// Splits copy CourseTimes values straight into LiveSplit, so both sentinels must be the same
// number.
static_assert(LiveSplit::NoTime == Missing);

// The competitors' times at one course position, sorted, for ranks by search.
struct PositionField
{
    std::vector<qint64> legs;
    qint64 bestElapsed = Missing;

    // Competitors strictly faster, plus one.
    int rankOf(qint64 leg) const
    {
        // lower_bound counts the strictly smaller legs, so ties share a rank: in {30, 40, 40, 55},
        // a leg of 40 ranks 2 and a leg of 55 ranks 4.
        return int(std::lower_bound(legs.begin(), legs.end(), leg) - legs.begin()) + 1;
    }
};

std::vector<PositionField> measureField(const clsClassData& classData, int legs, int firstRow)
{
    // There is one entry per position, so a position indexes directly; entries below firstRow stay
    // empty.
    std::vector<PositionField> field(size_t(legs + 1));
    for (const clsPenaChecker* other : classCompetitors(classData)) {
        const CourseTimes times(*other, firstRow);
        for (int position = firstRow; position <= legs; ++position) {
            PositionField& at = field[size_t(position)];
            if (const qint64 elapsed = times.at(position); elapsed != Missing)
                at.bestElapsed =
                    at.bestElapsed == Missing ? elapsed : std::min(at.bestElapsed, elapsed);
            if (const qint64 leg = times.leg(position); leg != Missing)
                at.legs.push_back(leg);
        }
    }
    // Sorting happens only once every leg is in, so rankOf can search and front() is the class's
    // fastest leg.
    for (PositionField& at : field)
        std::sort(at.legs.begin(), at.legs.end());
    return field;
}

QList<LiveSplit> splitsOf(const clsPenaChecker& check, const clsClassData& classData,
                          const std::vector<PositionField>& field, int firstRow)
{
    const int legs = check.LegCount();
    const CourseTimes own(check, firstRow);
    QList<LiveSplit> splits;
    // There is one split per position from firstRow to legs.
    splits.reserve(legs - firstRow + 1);
    for (int position = firstRow; position <= legs; ++position) {
        const PositionField& at = field[size_t(position)];
        LiveSplit split;
        split.code = classData.UnitNo(position);
        const qint64 elapsed = own.at(position);
        const qint64 leg = own.leg(position);
        split.elapsed = elapsed;
        split.legTime = leg;
        // Equal counts as best, so tied runners are both flagged; with no field time at the
        // position, any own time is best.
        split.bestElapsed =
            elapsed != Missing && (at.bestElapsed == Missing || elapsed <= at.bestElapsed);
        if (leg != Missing) {
            // The runner's own leg takes part even if it is not in the field, so loss is never
            // negative: a leg of 95 against a front of 80 gives a loss of 15.
            const qint64 best = at.legs.empty() ? leg : std::min(leg, at.legs.front());
            split.fastestLeg = leg == best;
            split.legRank = at.rankOf(leg);
            split.loss = leg - best;
        }
        splits.append(split);
    }
    return splits;
}

} // namespace

std::shared_ptr<const LiveClass> buildLiveClass(const clsClassData& classData, quint64 version,
                                                const QString& updated)
{
    auto liveClass = std::make_shared<LiveClass>();
    liveClass->name = classData.ClassName;
    liveClass->version = version;
    liveClass->updated = updated;
    // Ranked as it was filed.
    const clsResultSet& set = *classData.ResultSet();
    // The field and every runner's splits use this leg count.
    const int legs = classData.MaxIndex();
    const int firstRow = CourseTimes::firstRow(classData, legs);
    const auto field = measureField(classData, legs, firstRow);
    liveClass->runners.reserve(set.Count());
    // The result set is indexed from 1, and its order is the display order; place comes from Rank,
    // not from position.
    for (qsizetype i = 1; i <= set.Count(); ++i) {
        const clsRunnerData& runner = *set.Item(i);
        LiveRunner row;
        row.place = runner.Rank();
        row.name = runner.RunnerName();
        row.club = runner.ClubName();
        row.card = runner.EcardNo();
        row.result = runner.Result();
        const clsPenaChecker* check = runner.PenaChecker().get();
        // Requiring the class's leg count keeps splitsOf's positions within field's legs + 1
        // entries; other rows keep empty splits.
        if (countsInClass(check) && check->ClassData().get() == &classData &&
            check->LegCount() == legs)
            row.splits = splitsOf(*check, classData, field, firstRow);
        liveClass->runners.append(std::move(row));
    }
    return liveClass;
}

LiveReadout buildLiveReadout(const clsRunnerData& runner)
{
    LiveReadout readout;
    readout.readTime = toQDateTime(runner.TagData()->ReadTime).toString(QStringLiteral("hh:mm:ss"));
    readout.card = runner.EcardNo();
    readout.name = runner.RunnerName();
    readout.club = runner.ClubName();
    readout.className = runner.ClassName();
    readout.result = runner.Result();
    readout.place = runner.Rank();
    return readout;
}

} // namespace vantrell
