#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

namespace vantrell {

// A card as the stations of an event exchange it: one row of the shared
// table of card lines.
struct SharedCard
{
    qint64 id = 0; // the table's order of arrival; 0 until the card is there
    QString station;
    qint64 stationSeq = 0; // the card's place in its station's card log
    QDateTime readTime;
    QString line; // as written to Ecard.txt
    // The card's identity: the same card read at two stations is one card.
    QByteArray identity;
};

} // namespace vantrell

Q_DECLARE_METATYPE(vantrell::SharedCard)
