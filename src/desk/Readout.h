#pragma once

#include "desk/CardArrival.h"

#include <QStringList>

namespace vantrell {

// What the operator tells the runner of a card, worked out once from the
// desk's report: the verdict, its words and what to show beside it.
struct Readout
{
    enum class Verdict
    {
        Clean,   // every control in order
        Missing, // controls missed or out of order
        Dnf,     // the last control before the finish missing
        Dnq,     // no finish
        NoClass, // no class to file it into
        Unknown, // the card is in no name list (whatever its result)
        Repeat,  // read before: the first reading's result
        Held,    // no data folder yet: not filed
    };

    Verdict verdict = Verdict::Clean;
    // What the course check alone says: Clean, Missing, Dnf, Dnq or NoClass.
    Verdict course = Verdict::Clean;
    QString name;
    QString club;
    QString card;
    QString className;
    QString result;
    QString place;  // "3 / 17"; empty when not ranked
    QString behind; // "+1:23" behind the leader; empty when not ranked
    // The controls missed, as "position: code" in the course's order.
    QStringList missing;
    QString firstRead; // "HH:mm", for a repeat
    bool lowBattery = false;
    bool pending = false; // not in the card log yet
    // Whether the runner is to be told something (a different tone).
    bool needsWord() const { return verdict != Verdict::Clean; }
};

Readout describeReadout(const CardArrival& arrival);

// What to tell the runner, as the panel and the headless station say it.
QString readoutWords(const Readout& readout);

// The verdict as one stable word, for styles and tests ("clean", "missing", ...).
QString verdictName(Readout::Verdict verdict);

} // namespace vantrell
