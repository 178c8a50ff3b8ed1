#pragma once

#include "storage/IofXml.h"

#include <QStringList>

#include <vector>

namespace vantrell {

// An entry system's competitors as a name database the folder load reads:
// card number, "Family Given", club and class, in code page 932.
struct EntryImport
{
    QString text; // the file's text, header first
    int written = 0;
    // What was changed or left out, and why, each naming its entry.
    QStringList notes;
};

// The header of such a database: titles the name list load knows.
QString entryDatabaseHeader();

EntryImport importEntries(const std::vector<IofEntry>& entries);

// Writes the database in code page 932, whole or not at all.
bool writeEntryDatabase(const QString& path, const QString& text, QString* error);

// "Database.csv" for 0, "DatabaseN.csv" for 1 to 9.
QString databaseFileName(int number);

} // namespace vantrell
