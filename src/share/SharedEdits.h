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

// One version of the event's class list: the whole of Class.txt. The one
// the server received last is the event's.
struct SharedClasses
{
    QString content;
    QDateTime savedAt;  // invalid: the station has no class list
    QString station;    // who saved it; filled in when received
    qint64 version = 0; // the server's order; 0 until it is there
};

// What a station holds when its link starts: everything of it the server may
// lack, and how far the server had it when the station last knew.
struct StationHoldings
{
    QList<SharedCard> cards;     // the folder's, in log order
    QString serverInstance;      // the server the rest is about
    qsizetype cardsOnServer = 0; // leading cards the server had
    QList<SharedName> names;     // the last Name.txt line of each card number
    // Lines written here since the server last had Name.txt: they become
    // the newest of their card number, whatever the server holds.
    QList<SharedName> nameCorrections;
    SharedClasses classes;
    qint64 classesVersion = 0;  // the server's list this station last had
    bool classesEdited = false; // changed here since then
};

// How far the server has what this station holds, as its link reports it;
// kept between runs.
struct SharedProgress
{
    QString serverInstance;
    qsizetype cardsOnServer = 0;    // leading cards of the folder's log
    qint64 nameCorrectionsSent = 0; // this run's, counted from the start
    qint64 classesVersion = 0;
    QString classesContent; // the list at that version
    bool classesEdited = false;
};

} // namespace vantrell

Q_DECLARE_METATYPE(vantrell::SharedName)
Q_DECLARE_METATYPE(vantrell::SharedClasses)
Q_DECLARE_METATYPE(vantrell::SharedProgress)
