/*
 * Derives, for one runner, the status, rank, cumulative splits, start and finish that the result
 * writers use, from the runner's texts and laps and the class's course. It also parts a name into
 * family and given name.
 */
#include "lap/LapOutcome.h"

#include "model/TextNumber.h"

namespace vantrell {

namespace {

qint64 toSeconds(DateTimeValue days)
{
    return toWholeSeconds(days);
}

} // namespace

LapOutcome lapOutcome(const LapDocument& document, const LapDocument::Class& runnerClass,
                      const LapDocument::Runner& runner)
{
    LapOutcome outcome;
    // The result text decides first; the rank is looked at only when the result names none of
    // these cases.
    if (runner.result == u"DNQ")
        outcome.status = LapOutcome::Status::Disqualified;
    else if (runner.result == u"DNF")
        outcome.status = LapOutcome::Status::DidNotFinish;
    else if (runner.result.startsWith(u'P'))
        outcome.status = LapOutcome::Status::MissingPunch;
    else if (runner.rank == u"参考")
        outcome.status = LapOutcome::Status::NotCompeting;
    if (isNumericText(runner.rank))
        outcome.position = textToInt32(runner.rank);

    // Cumulative time at each control: every timed leg up to it; a leg
    // without a time leaves its control unpunched.
    const LapDocument::Course* course = document.course(runnerClass.courseNumber);
    DateTimeValue elapsed = 0;
    bool finished = false;
    // There is one leg more than there are controls, the last leg running to the finish. Example:
    // controlCount 3 and laps 0.01, none, 0.02 and 0.005 days give splits of 864 s, unpunched and
    // 2592 s, and a run of 3024 s.
    const qint32 legs = runnerClass.controlCount + 1;
    for (qint32 leg = 1; leg <= legs; ++leg) {
        const auto lap = runner.laps.find(leg);
        const bool timed = lap != runner.laps.end() && lap->second.has_value();
        if (timed)
            elapsed += *lap->second;
        if (leg == legs) {
            finished = timed;
            break;
        }
        LapOutcome::Split split;
        if (course) {
            const auto code = course->controls.find(leg);
            split.code = code == course->controls.end() ? 0 : code->second;
        }
        if (timed)
            split.seconds = toSeconds(elapsed);
        outcome.splits.push_back(split);
    }

    // Each run on the day its card was read, not on the day of the export.
    outcome.start = toQDateTime(runner.readDate.value_or(document.eventDate) + runner.startTime);
    if (finished) {
        outcome.seconds = toSeconds(elapsed);
        outcome.finish = outcome.start.addSecs(*outcome.seconds);
    }
    return outcome;
}

std::pair<QString, QString> splitPersonName(const QString& name)
{
    // Full-width spaces count as separators. Exactly two words give the family and given name; any
    // other name comes back whole and trimmed.
    const QString simplified = QString(name).replace(QChar(0x3000), u' ').simplified();
    const QStringList parts = simplified.split(u' ');
    if (parts.size() == 2)
        return {parts[0], parts[1]};
    return {name.trimmed(), QString()};
}

} // namespace vantrell
