#pragma once

#include "lap/LapDocument.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace vantrell {

// What a runner's laps and texts say about the run, for result lists.
struct LapOutcome
{
    enum class Status
    {
        OK,
        MissingPunch,
        DidNotFinish,
        Disqualified,
        NotCompeting
    };

    struct Split
    {
        qint32 code = 0;
        std::optional<qint64> seconds; // since the start; none when not punched
    };

    Status status = Status::OK;
    std::optional<int> position;
    std::optional<qint64> seconds; // the whole run; none without a finish
    QDateTime start;
    std::optional<QDateTime> finish;
    std::vector<Split> splits; // every course control except the finish
};

// The run of a runner of a class, on the event's day.
LapOutcome lapOutcome(const LapDocument& document, const LapDocument::Class& runnerClass,
                      const LapDocument::Runner& runner);

// A name as family and given name: split only where it plainly is two parts
// (family name first, as the name list writes it); else all in the family name.
std::pair<QString, QString> splitPersonName(const QString& name);

} // namespace vantrell
