#pragma once

#include "ui/main/Beeper.h"

#include <vector>

namespace vantrell::test {

// Counts the beeps, and keeps which sound each was when given a list.
class CountingBeeper : public Beeper
{
public:
    explicit CountingBeeper(int* count, std::vector<Sound>* sounds = nullptr)
        : m_count(count), m_sounds(sounds)
    {}
    void beep(Sound sound) override
    {
        ++*m_count;
        if (m_sounds)
            m_sounds->push_back(sound);
    }

private:
    int* m_count;
    std::vector<Sound>* m_sounds;
};

} // namespace vantrell::test
