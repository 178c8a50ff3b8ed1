#pragma once

#include "RandomEvent.h"

#include <QString>

namespace vantrell::eventgen {

struct EventFolderSpec
{
    RandomEventSpec event;
    int databases = 10; // Database.csv, Database1.csv ...
    int namesPerDatabase = 5000;
    // The last this many cards are not in Ecard.txt but in laterFile, as
    // card-log lines for the reading-unit simulator to send.
    int laterCards = 0;
    QString laterFile;
};

// Writes a data folder of a fictional event: Ecard.txt with every card,
// Class.txt with every class, and name databases with fictional runners
// (the card numbers of the event and more). False with the reason when a
// file cannot be written.
bool writeEventFolder(const QString& folder, const EventFolderSpec& spec, QString* error);

} // namespace vantrell::eventgen
