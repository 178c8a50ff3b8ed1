#pragma once

#include "model/clsItem.h"
#include "model/KeyedCollection.h"

#include <QHash>

#include <memory>

namespace vantrell {

// One loaded name-list file and its entries, keyed by card number text.
class clsFile
{
public:
    QString FileName;
    // Entries with a non-zero card number taken from the file.
    qint32 DataCount = 0;
    KeyedCollection<std::shared_ptr<clsItem>> Items;
    // The file's "not starting" marks by card number, the last one of each:
    // true for marked, false for taken back.
    QHash<qint32, bool> Withdrawals;
};

} // namespace vantrell
