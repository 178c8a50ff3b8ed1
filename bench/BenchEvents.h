#pragma once

#include "EventFolder.h"

#include <QTemporaryDir>

namespace vantrell::benchdata {

// Writes a generated event into the folder; no benchmark runs without it.
inline eventgen::EventFolderSpec writeEvent(const QTemporaryDir& dir,
                                            eventgen::EventFolderSpec spec)
{
    QString error;
    if (!eventgen::writeEventFolder(dir.path(), spec, &error))
        qFatal("%s", qPrintable(error));
    return spec;
}

// 20,000 runners loaded in 40 classes, so a class on screen has about 500,
// and 2,000 more cards to arrive, as card lines in "later.txt".
inline eventgen::EventFolderSpec writeArrivalEvent(const QTemporaryDir& dir)
{
    eventgen::EventFolderSpec spec;
    spec.event.cards = 22000;
    spec.event.classes = 40;
    spec.event.seed = 7;
    spec.laterCards = 2000;
    spec.laterFile = dir.filePath(QStringLiteral("later.txt"));
    return writeEvent(dir, spec);
}

// 20,000 cards, 100 classes and ten name databases of 5,000 entries.
inline eventgen::EventFolderSpec writeLoadEvent(const QTemporaryDir& dir)
{
    eventgen::EventFolderSpec spec;
    spec.event.cards = 20000;
    spec.event.classes = 100;
    spec.event.seed = 2026;
    return writeEvent(dir, spec);
}

} // namespace vantrell::benchdata
