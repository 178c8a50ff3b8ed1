#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vantrell {

class clsRunnerData;

// The runners filed into one class, in ascending ranking key, with their places.
class clsResultSet
{
public:
    qsizetype Count() const { return qsizetype(m_runners.size()); }
    // Positions 1 to Count; others throw std::out_of_range.
    const std::shared_ptr<clsRunnerData>& Item(qsizetype position) const;

    // Ranking order: the key ascending; among equal keys the latest reading
    // first, then by card number and card line. Every folder of a shared
    // event thus lists ties alike, whatever order its cards came in.
    static bool RanksBefore(const clsRunnerData& a, const clsRunnerData& b);
    // The same for two runners of equal keys.
    static bool TieBefore(const clsRunnerData& a, const clsRunnerData& b);

    // Puts the runner before the first one it ranks before. A doubling-step
    // search finds the place with few key reads.
    void Insert(std::shared_ptr<clsRunnerData> runner);
    // Inserts the runners one after another, as Insert would.
    void InsertAll(std::vector<std::shared_ptr<clsRunnerData>> runners);

    // Places in list order with shared places for equal keys (1, 2, 2, 4);
    // reference runs get none and do not take part in ties.
    void AssignRanks();

private:
    // The search's start step follows the size of the list.
    void growSearchStep();

    std::vector<std::shared_ptr<clsRunnerData>> m_runners;
    int m_searchExponent = 0;
};

} // namespace vantrell
