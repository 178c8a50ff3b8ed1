#pragma once

#include <QString>

namespace vantrell {

// What a finish station keeps of its link between runs, in the [Station]
// settings: its identity on the shared server, and how far the server had
// its data folder when it last knew. The identity is generated, and belongs
// to one computer and one data folder: two laptops made from one image, or
// one laptop with two folders, are different stations whatever their names.
struct StationMemory
{
    QString stationId;
    QString serverInstance;      // the server the rest is about
    qsizetype cardsOnServer = 0; // leading cards of Ecard.txt
    qint64 namesOnServer = -1;   // leading bytes of Name.txt; -1: not known
    qint64 classesVersion = 0;   // the server's class list this station last had
    QString classesHash;         // and that list's hash (hashOf)

    // This computer's memory of the folder; a new identity that knows no
    // server when the one stored belongs to another computer or folder.
    static StationMemory load(const QString& dataFolder);
    // False when the settings store could not be written.
    bool save(const QString& dataFolder) const;

    static QString hashOf(const QString& classes);
};

} // namespace vantrell
