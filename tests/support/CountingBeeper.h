#pragma once

#include "ui/main/Beeper.h"

namespace vantrell::test {

class CountingBeeper : public Beeper
{
public:
    explicit CountingBeeper(int* count) : m_count(count) {}
    void beep() override { ++*m_count; }

private:
    int* m_count;
};

} // namespace vantrell::test
