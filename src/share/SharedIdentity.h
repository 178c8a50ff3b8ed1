#pragma once

#include <QByteArray>
#include <QStringView>

namespace vantrell {

class clsEcardTagData;

// The identity under which stations store a card on the shared server: the
// same card read at two stations is one row. Stations of different versions
// compare these bytes, so the format is fixed and versioned:
//
//   version 1: FF FF, then the card's values in groups of 7 bits, low group
//              first, the high bit set when another group follows; a zero
//              byte pads the whole to an even length. The values: card number,
//              production year, production week, the number of slots n up to
//              the reading unit's punch, then code and seconds of each slot.
//   version 2: as version 1, but the seconds of slot n are left out when it
//              is the unit's punch (code 250): the unit counts that time on
//              while a card read for the first time lies on it.
//
// It is the in-memory identity key's UTF-16 units, low byte first.
inline constexpr int SharedIdentityVersion = 2;

QByteArray sharedIdentity(const clsEcardTagData& card);

// The identity of a shared card line (as written to Ecard.txt, ";" and all);
// empty when the line is no card.
QByteArray sharedIdentityOfLine(QStringView line);

} // namespace vantrell
