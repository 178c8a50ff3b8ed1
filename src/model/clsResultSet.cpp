/*
 * Keeps one class's runners in a single vector in ranking order and gives them places from that
 * order. Insert finds a place with a step search whose start step, m_searchExponent, grows with
 * the list through growSearchStep. InsertAll sorts when the list is empty and otherwise uses
 * Insert. AssignRanks reads the order as it stands, so it must run after the last insert for
 * places to match.
 */
#include "model/clsResultSet.h"

#include "model/clsEcardTagData.h"
#include "model/clsRunnerData.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vantrell {

bool clsResultSet::RanksBefore(const clsRunnerData& a, const clsRunnerData& b)
{
    const double keyA = a.SortKey();
    const double keyB = b.SortKey();
    // Keys compare exactly as doubles; TieBefore is asked only when they are equal.
    return keyA < keyB || (keyA == keyB && TieBefore(a, b));
}

bool clsResultSet::TieBefore(const clsRunnerData& a, const clsRunnerData& b)
{
    // Both runners must have a card, because each card is dereferenced without a check.
    const clsEcardTagData& cardA = *a.TagData();
    const clsEcardTagData& cardB = *b.TagData();
    if (cardA.ReadTime != cardB.ReadTime)
        return cardA.ReadTime > cardB.ReadTime;
    if (cardA.EcardNo != cardB.EcardNo)
        return cardA.EcardNo < cardB.EcardNo;
    return cardA.RuvuziFormat() < cardB.RuvuziFormat();
}

const std::shared_ptr<clsRunnerData>& clsResultSet::Item(qsizetype position) const
{
    if (position < 1 || position > Count())
        throw std::out_of_range("clsResultSet::Item: position out of range");
    return m_runners[size_t(position - 1)];
}

void clsResultSet::Insert(std::shared_ptr<clsRunnerData> runner)
{
    // Whether the runner at the position ranks before the new one; the
    // ties' rule only where the keys are equal, which keeps a probe cheap.
    const double key = runner->SortKey();
    const auto before = [this, &runner, key](qsizetype position) {
        const clsRunnerData& at = *m_runners[size_t(position - 1)];
        const double atKey = at.SortKey();
        return atKey < key || (atKey == key && TieBefore(at, *runner));
    };
    const auto insertBefore = [this, &runner](qsizetype position) {
        m_runners.insert(m_runners.begin() + (position - 1), std::move(runner));
    };

    // Each turn of direction halves the start step.
    const qsizetype n = Count();
    // Called with the count before the insert: the exponent rises only when Count equals a power
    // of two, so it must see every size.
    growSearchStep();
    int k = m_searchExponent + 1;
    qsizetype i = 1;
    bool forward = true;
    for (;;) {
        // The step halves on each turn of direction and then stays at 1, and only a forward miss
        // at step 1 places the runner, so the place is exact. Example: keys 1 to 5, a new 3.5 and
        // start step 2 probe 1, 3, 5 forward, then 5, 4, 3 backward, then 3, 4 forward, and the
        // runner goes in before position 4.
        k = std::max(k - 1, 0);
        const qsizetype step = qsizetype(1) << k;
        if (forward) {
            if (n == 0) {
                m_runners.push_back(std::move(runner));
                return;
            }
            for (;;) {
                i = std::min(i, n);
                if (!before(i)) {
                    if (k == 0) {
                        insertBefore(i);
                        return;
                    }
                    forward = false;
                    break;
                }
                // The last runner still ranks before the new one, so the new one goes at the end.
                if (i == n) {
                    m_runners.push_back(std::move(runner));
                    return;
                }
                i += step;
            }
        } else {
            for (;;) {
                i = std::max<qsizetype>(i, 1);
                if (before(i)) {
                    forward = true;
                    break;
                }
                // Not even the first runner ranks before the new one.
                if (i == 1) {
                    insertBefore(1);
                    return;
                }
                i -= step;
            }
        }
    }
}

void clsResultSet::growSearchStep()
{
    // 1 below 4 runners, then 2 from 4, 4 from 8, and so on.
    if (m_searchExponent + 2 < 62 && (qsizetype(1) << (m_searchExponent + 2)) == Count())
        ++m_searchExponent;
}

void clsResultSet::InsertAll(std::vector<std::shared_ptr<clsRunnerData>> runners)
{
    if (!m_runners.empty()) {
        // A list that already holds runners needs each new one placed among them.
        for (auto& runner : runners)
            Insert(std::move(runner));
        return;
    }
    // Into an empty list one by one gives the runners in ranking order: one
    // sort gives the same, reading each key once where every insert would
    // read a few from all over the heap.
    std::vector<std::pair<double, size_t>> order;
    order.reserve(runners.size());
    for (size_t i = 0; i < runners.size(); ++i)
        order.emplace_back(runners[i]->SortKey(), i);
    std::sort(order.begin(), order.end(), [&runners](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return TieBefore(*runners[a.second], *runners[b.second]);
    });
    m_runners.reserve(runners.size());
    for (const auto& [key, i] : order) {
        // Kept in step with the count as Insert keeps it, so later Inserts start with the right
        // step.
        growSearchStep();
        m_runners.push_back(std::move(runners[i]));
    }
}

void clsResultSet::AssignRanks()
{
    int ranked = 0;
    std::optional<double> lastKey;
    int lastPlace = 0;
    for (const auto& runner : m_runners) {
        // Reference runs keep whatever place they held and are not counted, so the runner after
        // one is numbered as if it were absent.
        if (runner->IsRefer())
            continue;
        ++ranked;
        // Only the previous counted runner's key is compared. Keys 10, 12, 12, 15 give places 1,
        // 2, 2, 4, because ranked still counts each tied runner.
        if (lastKey && runner->SortKey() == *lastKey) {
            runner->setRankOrder(lastPlace);
        } else {
            runner->setRankOrder(ranked);
            lastKey = runner->SortKey();
            lastPlace = ranked;
        }
    }
}

} // namespace vantrell
