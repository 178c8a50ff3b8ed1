/*
 * Finds name-list entries whose card number no filed runner has. StillOut keeps those numbers so
 * they can be counted; reset fills the set from a loaded state, and cardRead then removes numbers
 * one by one.
 */
#include "model/StillOut.h"

#include "model/clsEcardTagData.h"
#include "model/clsItem.h"
#include "model/RunnerFiling.h"

#include <algorithm>

namespace vantrell {

void StillOut::reset(const ProgramState& state)
{
    m_numbers.clear();
    for (const auto& entry : stillOutEntries(state))
        m_numbers.insert(entry->TagNo);
}

std::vector<std::shared_ptr<clsItem>> stillOutEntries(const ProgramState& state, bool withdrawn)
{
    const QSet<qint32> read = filedCardNumbers(state);
    std::vector<std::shared_ptr<clsItem>> out;
    state.NameIndex.forEach([&](const std::shared_ptr<clsItem>& entry) {
        if (!read.contains(entry->TagNo) && (withdrawn || !entry->Withdrawn))
            out.push_back(entry);
    });
    // Sorted by card number, so the order does not depend on the name index.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a->TagNo < b->TagNo; });
    return out;
}

} // namespace vantrell
