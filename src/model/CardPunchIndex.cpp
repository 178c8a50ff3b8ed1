/*
 * Indexes a card's punches by control code as chains of positions. A code below SmallCodes has its
 * head in m_head, indexed by the code; any other code, negative ones included, has its head in
 * m_otherHeads. Each position becomes its code's new head and links in m_next to the previous
 * head, so a chain runs from last punch to first: code 31 at positions 2 and 5 gives a head of 5
 * and m_next[5] = 2.
 */
#include "model/CardPunchIndex.h"

#include <algorithm>

namespace vantrell {

CardPunchIndex::CardPunchIndex(const clsEcardTagData& card)
{
    for (int position = 1; position <= clsEcardTagData::SlotCount; ++position) {
        const qint32 code = card.ControlNum(position);
        m_codes[size_t(position)] = code;
        if (code >= 0 && code < SmallCodes) {
            m_next[size_t(position)] = m_head[size_t(code)];
            m_head[size_t(code)] = quint8(position);
            continue;
        }
        auto found = std::find_if(m_otherHeads.begin(), m_otherHeads.end(),
                                  [code](const auto& entry) { return entry.first == code; });
        if (found == m_otherHeads.end()) {
            m_next[size_t(position)] = 0;
            m_otherHeads.emplace_back(code, position);
        } else {
            m_next[size_t(position)] = quint8(found->second);
            found->second = position;
        }
    }
}

} // namespace vantrell
