#pragma once

#include "model/ProgramState.h"
#include "model/RunnerFiling.h"
#include "RandomEvent.h"

#include <memory>

namespace vantrell::benchdata {

// 20,000 runners, 100 classes of 25-35 controls, cards of 20-50 punches.
inline eventgen::RandomEventSpec bigEvent(int cards)
{
    eventgen::RandomEventSpec spec;
    spec.cards = cards;
    spec.classes = 100;
    spec.minControls = 25;
    spec.maxControls = 35;
    spec.minPunches = 20;
    spec.maxPunches = 50;
    spec.seed = 2026;
    return spec;
}

inline const eventgen::RandomEvent& event()
{
    static const eventgen::RandomEvent generated = eventgen::generateRandomEvent(bigEvent(21000));
    return generated;
}

// The classes and the first `runners` cards as a loaded event.
inline std::unique_ptr<ProgramState> loadedState(int runners)
{
    auto state = std::make_unique<ProgramState>();
    eventgen::addToState(*state, event(), size_t(runners));
    return state;
}

} // namespace vantrell::benchdata
