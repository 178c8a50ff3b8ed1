#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace vantrell {

class clsClassData;
class clsRunnerData;

// One course control of a runner's splits, as text.
struct LiveSplit
{
    QString label; // "1", "2" ... "F" for the finish
    qint32 code = 0;
    QString legTime; // "4:12"; "-----" when the leg has no time
    QString elapsed; // "12:34"; "-----" when the control was missed
    QString legRank; // among the class; empty without one
    QString loss;    // "+0:12" behind the class's best leg; empty without one
    bool fastestLeg = false;
    bool bestElapsed = false;

    bool operator==(const LiveSplit&) const = default;
};

struct LiveRunner
{
    QString place; // "1", "参考" or empty
    QString name;
    QString club;
    QString card;
    QString result; // "1:02:03", "DNF", "DNQ", "P2"
    QList<LiveSplit> splits;
};

// A class's ranking as shown at the arena, in ranking order.
struct LiveClass
{
    QString name;
    QList<LiveRunner> runners;
};

// A card as it was last read, with where it stands now.
struct LiveReadout
{
    QString readTime; // "10:20:30"
    QString card;
    QString name;
    QString club;
    QString className;
    QString result;
    QString place;
};

// What the results server shows: built on the window thread whenever the
// results change, then never changed, so other threads may read it freely.
struct LiveSnapshot
{
    QString eventName;
    // Grows with every snapshot; pages use it to notice a change.
    quint64 serial = 0;
    QList<std::shared_ptr<const LiveClass>> classes;
    QList<LiveReadout> latest; // newest first

    const LiveClass* findClass(const QString& name) const;
};

// The ranking of a class with every runner's splits; leg ranks and best legs
// count the class's runners, reference runs aside.
std::shared_ptr<const LiveClass> buildLiveClass(const clsClassData& classData);

LiveReadout buildLiveReadout(const clsRunnerData& runner);

} // namespace vantrell
