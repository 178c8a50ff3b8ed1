#pragma once

#include "model/clsRunnerData.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

namespace vantrell {

// What became of one card, decided once by the finish desk and handed as it
// is to everything that shows, prints, serves or shares it.
struct CardArrival
{
    enum class Kind
    {
        New,         // first read: logged and filed
        MorePunches, // its number was read before with other punches: logged and filed
        Repeat,      // read before with these punches: runner is the first reading
        Held,        // no data folder in use yet: the card waits for one, unfiled
        // Read here too, but first at another station: that reading is the
        // event's and replaces this station's; filed again.
        EventReading,
    };
    enum class Origin
    {
        Reader,  // this station's reading unit
        Station, // another station, through the shared server
        Rescued, // left behind by the data folder used before
    };
    enum class Saving
    {
        Saved,   // its line is in the card log
        Pending, // its line could not be written yet: retried
        Held,    // waits for a data folder
    };

    std::shared_ptr<clsRunnerData> runner;
    QString line; // as written to the card log, with its ";"
    Kind kind = Kind::New;
    Origin origin = Origin::Reader;
    Saving saving = Saving::Saved;
    bool lowBattery = false;
    QString station; // the station that read it, for Origin::Station

    // Logged and filed by this arrival.
    bool filed() const { return kind == Kind::New || kind == Kind::MorePunches; }
    // The results changed with it.
    bool changesResults() const { return filed() || kind == Kind::EventReading; }
};

} // namespace vantrell

Q_DECLARE_METATYPE(vantrell::CardArrival)
