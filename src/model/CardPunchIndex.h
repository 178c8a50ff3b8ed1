#pragma once

#include "model/clsEcardTagData.h"

#include <array>
#include <vector>

namespace vantrell {

// The punch positions of one card by control code, so that a course check
// finds "the latest punch of code c before position p" without scanning.
class CardPunchIndex
{
public:
    explicit CardPunchIndex(const clsEcardTagData& card);

    // The highest position below `before` whose code is `code`; 0 when none.
    int latestBefore(qint32 code, int before) const
    {
        int position = head(code);
        while (position >= before)
            position = m_next[size_t(position)];
        return position;
    }

    // Calls visit(code) once for every distinct code on the card, the code
    // 0 of empty slots included.
    template <typename Visit> void forEachCode(Visit visit) const
    {
        for (int position = 1; position <= clsEcardTagData::SlotCount; ++position) {
            if (head(m_codes[size_t(position)]) == position)
                visit(m_codes[size_t(position)]);
        }
    }

private:
    static constexpr int SmallCodes = 256;

    int head(qint32 code) const
    {
        if (code >= 0 && code < SmallCodes)
            return m_head[size_t(code)];
        for (const auto& [other, position] : m_otherHeads) {
            if (other == code)
                return position;
        }
        return 0;
    }

    // Codes a frame can carry index directly; others (from edited lines) are few.
    std::array<quint8, SmallCodes> m_head{};
    std::vector<std::pair<qint32, int>> m_otherHeads;
    // Per position: the next lower position with the same code, 0 = none.
    std::array<quint8, clsEcardTagData::SlotCount + 1> m_next{};
    std::array<qint32, clsEcardTagData::SlotCount + 1> m_codes{};
};

} // namespace vantrell
