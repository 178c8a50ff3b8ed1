#pragma once

#include "model/CourseTimes.h"
#include "storage/PathRoutines.h"

#include <QList>
#include <QString>

namespace vantrell {

class clsRunnerData;

// The paper slips go on: a receipt roll of 58 or 80 mm, or A4 sheets with as
// many slips as fit and cut lines between them.
enum class SlipPaper
{
    Roll58,
    Roll80,
    A4
};

// One row of a split slip: a control of the course, or a punch off it.
struct SlipRow
{
    QString label; // "1", "2" ... "F" for the finish; empty off the course
    qint32 code = 0;
    QString legTime; // "4:12"; "-----" when the leg has no time
    QString elapsed; // "12:34"; "-----" when the control was missed
    QString legRank; // among the class so far; empty without one
    QString loss;    // "+0:12" behind the class's best leg; empty without one
    bool fastestLeg = false;
    bool bestElapsed = false;

    bool operator==(const SlipRow&) const = default;
};

// What a runner's split slip says, as text: a pure function of the runner
// and of the runners filed into its class so far.
struct Slip
{
    QString eventName;
    QString runnerName;
    QString clubName;
    QString cardNumber;
    QString className;
    QString result;         // "1:02:03", "DNF", "DNQ", "P2"
    QString place;          // "3 / 25" (place / runners placed so far), "参考"; empty without
    bool reference = false; // a reference run: measured, never placed
    QString behind;         // "+4:12" behind the leader; empty without a place
    QList<SlipRow> course;  // the course in order; empty when the card fits no class
    QList<SlipRow> extra;   // punches off the course; every punch when it fits no class
    QString readTime;       // "2026/12/13 10:20:30"
    bool lowBattery = false;
};

// The slip of a filed runner. Leg ranks, best legs and places count the
// class's runners so far, reference runs aside; a reference run is measured
// against them and gets no place.
Slip buildSlip(const clsRunnerData& runner, const QString& eventName);

} // namespace vantrell
