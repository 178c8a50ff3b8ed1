#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace vantrell {

class clsClassData;
class clsRunnerData;

// One course control of a runner's splits, the last one the finish. Kept as
// numbers: the window thread measures, the server's thread writes text.
struct LiveSplit
{
    static constexpr qint64 NoTime = -1;

    qint32 code = 0;
    qint64 legTime = NoTime; // seconds; none when a control was missed
    qint64 elapsed = NoTime; // seconds; none when the control was missed
    int legRank = 0;         // among the class; 0 without a leg time
    qint64 loss = NoTime;    // seconds behind the class's best leg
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
    // The serial of the snapshot that measured it; a class that did not
    // change is shared by later snapshots, with its version.
    quint64 version = 0;
    QString updated; // "10:20:30", when it was measured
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
    QString updated; // "10:20:30", when it was built
    QList<std::shared_ptr<const LiveClass>> classes;
    QList<LiveReadout> latest; // newest first
};

// The ranking of a class with every runner's splits; leg ranks and best legs
// count the class's runners, reference runs aside.
std::shared_ptr<const LiveClass> buildLiveClass(const clsClassData& classData, quint64 version = 0,
                                                const QString& updated = {});

LiveReadout buildLiveReadout(const clsRunnerData& runner);

} // namespace vantrell
