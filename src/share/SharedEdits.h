#pragma once

#include "share/SharedCard.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

namespace vantrell {

// A name correction as the stations exchange it: one line of Name.txt.
struct SharedName
{
    qint32 cardNumber = 0;
    QString line;    // as written to Name.txt
    QString station; // who sent it; filled in when received
};

// One version of the event's class list: the whole of Class.txt. The newest
// saved version is the event's.
struct SharedClasses
{
    QString content;
    QDateTime savedAt; // invalid: the station has no class list
    QString station;   // who saved it; filled in when received
};

// What a station holds when its link starts: everything of it the server may lack.
struct StationHoldings
{
    QList<SharedCard> cards;
    QList<SharedName> names; // the last Name.txt line of each card number
    SharedClasses classes;
};

} // namespace vantrell

Q_DECLARE_METATYPE(vantrell::SharedName)
Q_DECLARE_METATYPE(vantrell::SharedClasses)
