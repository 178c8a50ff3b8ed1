#pragma once

#include <QtGlobal>

#include <algorithm>

namespace vantrell {

// The reading unit punches the card with this code.
inline constexpr qint32 ReadingUnitCode = 250;
// A card whose battery runs low adds slots of this code after the unit's punch.
inline constexpr qint32 LowBatteryCode = 99;

struct ReadingUnitPunch
{
    int slot = 0; // 0 when the card has no punch
    bool lowBattery = false;
};

// The slot holding the reading unit's own punch, given the last punched slot
// and the code of each slot (codeOf(slot), slots from 1). The same rule holds
// for frames and for card lines.
template <typename CodeOf>
ReadingUnitPunch locateReadingUnitPunch(int lastPunchedSlot, CodeOf codeOf)
{
    if (lastPunchedSlot < 1)
        return {};
    // Low-battery marks follow the unit's punch; they are not controls.
    int slot = lastPunchedSlot;
    while (slot > 1 && codeOf(slot) == LowBatteryCode)
        --slot;
    const bool lowBattery = slot < lastPunchedSlot && codeOf(slot) == ReadingUnitCode;
    if (!lowBattery)
        slot = lastPunchedSlot;
    // Cards keep stale 250 punches from earlier readings after the real one,
    // so a trailing run of 250s starts with the reading unit's punch.
    if (codeOf(slot) == ReadingUnitCode) {
        while (slot > 1 && codeOf(slot - 1) == ReadingUnitCode)
            --slot;
    }
    return {slot, lowBattery};
}

// How many slots a card line lists: slot 1, then up to the first empty slot.
template <typename CodeOf> int listedSlotCount(int slotCount, CodeOf codeOf)
{
    int listed = 1;
    while (listed < slotCount && codeOf(listed + 1) != 0)
        ++listed;
    return listed;
}

// The slots, from slot 1, that make a card's identity: the slots a card line
// lists, up to and including the
// reading unit's punch among them. What a unit adds while the card lies on it
// (the counting last slot, low-battery marks) comes after and is left out.
struct IdentitySlots
{
    int count = 1;
    // The last of them is the unit's punch, which counts by its code alone:
    // on a card read for the first time it is the slot that counts on.
    bool endsWithUnitPunch = false;

    // Whether the time of this slot (from 1) is part of the identity.
    bool timeCounts(int slot) const { return slot < count || !endsWithUnitPunch; }
};

template <typename CodeOf> IdentitySlots identitySlots(int slotCount, CodeOf codeOf)
{
    const int listed = listedSlotCount(slotCount, codeOf);
    const int count = std::max(1, locateReadingUnitPunch(listed, codeOf).slot);
    return {count, codeOf(count) == ReadingUnitCode};
}

} // namespace vantrell
