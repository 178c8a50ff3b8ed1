#pragma once

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"
#include "model/ProgramState.h"

#include <limits>

#include <memory>
#include <vector>

namespace vantrell::eventgen {

struct RandomEventSpec
{
    int cards = 1000;
    int classes = 20;
    int minControls = 25;
    int maxControls = 35;
    int minPunches = 20;
    int maxPunches = 50;
    quint32 seed = 1;
    // Also: empty classes, repeated codes in a course, codes a frame cannot
    // carry, cards with empty slots between punches.
    bool oddities = false;
};

struct RandomEvent
{
    std::vector<std::shared_ptr<clsClassData>> classes;
    std::vector<std::shared_ptr<clsEcardTagData>> cards;
};

// An event of random courses and the cards of runners who ran them: missed
// and swapped controls, repeated punches, extra codes, punches at time 0 and
// runners who gave up. Reproducible from the seed.
RandomEvent generateRandomEvent(const RandomEventSpec& spec);

// The event as a loaded folder holds it: its classes, then its first `cards`
// cards as runners in reading order, not filed yet.
void addToState(ProgramState& state, const RandomEvent& event,
                size_t cards = std::numeric_limits<size_t>::max());

} // namespace vantrell::eventgen
