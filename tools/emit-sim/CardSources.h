#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrell::sim {

// What the unit sends for one card placement: a complete frame, repeated
// while the card lies on the unit, or bytes sent once as they are (noise or a
// cut-off frame from a capture). Bytes are line-encoded, ready for the wire.
struct Transmission
{
    QByteArray wireBytes;
    bool repeated = true;
    QString label;
};

struct Cards
{
    QList<Transmission> transmissions;
    QStringList warnings;
};

// Card-log lines ("Ecard.txt"); lines that are not cards become warnings.
// Nothing when the file cannot be read (error set).
std::optional<Cards> cardsFromLog(const QString& path, QString* error);

// A raw capture as it came from a unit: its complete frames, and whatever
// else it holds sent once as it is.
std::optional<Cards> cardsFromCapture(const QString& path, QString* error);

// A generated event: `count` cards with distinct numbers running a few
// courses, some with a missed control, reproducible from the seed.
Cards randomCards(int count, quint32 seed);

} // namespace vantrell::sim
