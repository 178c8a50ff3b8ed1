/*
 * Builds byte vectors, per block of 16 classes, holding each class's position count and how many
 * of its positions carry each code; a card's codes subtract from these to give every class a lower
 * bound on penalties. choose fully checks the class with the lowest bound, then tries only the
 * blocks and classes whose bound could still beat it, with checkEnd and penalties as cheap partial
 * checks. It reruns the full check when the winner changes, so the returned check describes the
 * returned class.
 */
#include "model/ClassChooser.h"

#include "model/CardPunchIndex.h"
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/ParallelWork.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

namespace vantrell {

ClassChooser::ClassChooser(const ClassCollection& classes) : m_classes(classes.items())
{
    const int count = int(m_classes.size());
    // Rounds up: 17 classes make 2 blocks, and lanes 1 to 15 of the second hold filler.
    m_blocks = (count + Block - 1) / Block;
    Lanes filler;
    for (int k = 0; k < Block; ++k)
        filler[k] = std::numeric_limits<qint8>::max();
    m_legCounts.assign(size_t(m_blocks), filler);
    m_smallCodeCounts.assign(size_t(SmallCodes * m_blocks), Lanes{});
    std::vector<qint32> codes;
    for (int c = 0; c < count; ++c) {
        m_legCounts[size_t(blockOf(c))][laneOf(c)] = qint8(m_classes[size_t(c)]->MaxIndex());
        const auto pattern = m_classes[size_t(c)]->Pattern();
        codes.assign(pattern.begin(), pattern.end());
        std::sort(codes.begin(), codes.end());
        // Each run of equal sorted codes is one code with its position count: a pattern 31, 32,
        // 31, 100 gives 31 twice and 32 and 100 once each.
        for (auto run = codes.begin(); run != codes.end();) {
            const auto end = std::upper_bound(run, codes.end(), *run);
            const auto positions = int(end - run);
            if (*run >= 0 && *run < SmallCodes) {
                m_smallCodeCounts[size_t(smallCodeRow(*run) + blockOf(c))][laneOf(c)] =
                    qint8(positions);
                m_hasSmallCode[size_t(*run)] = true;
            } else {
                m_otherCodes[*run].emplace_back(c, positions);
            }
            run = end;
        }
    }
}

bool ClassChooser::anyBelow(const Lanes& values, int limit)
{
    static_assert(clsClassData::LastPosition < std::numeric_limits<qint8>::max());
    // The compare makes each lane all ones where it is below the limit and
    // zero elsewhere; read as two 64-bit words, any bit set means some lane is.
    using Words = quint64 __attribute__((vector_size(sizeof(Lanes))));
    const auto below =
        Words(values < qint8(std::min<int>(limit, std::numeric_limits<qint8>::max())));
    return (below[0] | below[1]) != 0;
}

ClassChooser::EndCheck ClassChooser::checkEnd(std::span<const qint32> pattern,
                                              const clsEcardTagData& card,
                                              const CardPunchIndex& index)
{
    // As the course check goes: the finish first, from the card's end.
    EndCheck check;
    // Each found punch moves the search below it, so the finish and the last control must lie in
    // card order; a missing code adds a miss and leaves the search where it was.
    const auto timeAt = [&](qint32 code) {
        const int q = index.latestBefore(code, check.below);
        if (q == 0) {
            ++check.misses;
            return DateTimeValue(0);
        }
        check.below = q;
        return card.ControlTime(q);
    };
    const size_t legs = pattern.size();
    const DateTimeValue finish = legs >= 1 ? timeAt(pattern[legs - 1]) : 0;
    const DateTimeValue beforeFinish = legs >= 2 ? timeAt(pattern[legs - 2]) : 0;
    check.surcharge = finish == 0         ? clsPenaChecker::DnqSurcharge
                      : beforeFinish == 0 ? clsPenaChecker::DnfSurcharge
                                          : 0;
    return check;
}

int ClassChooser::penalties(std::span<const qint32> pattern, const EndCheck& end,
                            const CardPunchIndex& index, int limit)
{
    int count = end.misses + end.surcharge;
    int p = end.below;
    // Walks the remaining positions back from the one before the last two: for five codes,
    // checkEnd took the last two, and this looks up the third, second and first, stopping once the
    // count reaches the limit.
    for (int leg = int(pattern.size()) - 2; leg >= 1 && count < limit; --leg) {
        const int q = index.latestBefore(pattern[size_t(leg - 1)], p);
        if (q == 0)
            ++count;
        else
            p = q;
    }
    return count;
}

ClassChooser::Choice ClassChooser::choose(const std::shared_ptr<clsEcardTagData>& card) const
{
    if (m_classes.empty())
        return {};
    const CardPunchIndex index(*card);

    // Lower bound per class: its positions minus those whose code the card has.
    QVarLengthArray<Lanes, 16> lowerBound(m_legCounts.begin(), m_legCounts.end());
    // Each code is visited once, so a class loses the full number of its positions that carry that
    // code, a whole vector at a time for small codes.
    index.forEachCode([this, &lowerBound](qint32 code) {
        if (code >= 0 && code < SmallCodes) {
            if (!m_hasSmallCode[size_t(code)])
                return;
            const Lanes* row = &m_smallCodeCounts[size_t(smallCodeRow(code))];
            for (int b = 0; b < m_blocks; ++b)
                lowerBound[b] -= row[b];
        } else if (const auto found = m_otherCodes.constFind(code); found != m_otherCodes.cend()) {
            for (const auto& [c, count] : *found)
                lowerBound[blockOf(c)][laneOf(c)] -= qint8(count);
        }
    });
    const auto boundOf = [&lowerBound](int c) { return int(lowerBound[blockOf(c)][laneOf(c)]); };

    // The class with the lowest bound is most likely the card's own: checking
    // it in full first usually leaves no other class a chance. Filler never
    // wins.
    Lanes lowestLanes = lowerBound[0];
    // Takes the lane-wise minimum over blocks, then over lanes; the search below takes the first
    // class with that bound, so ties go to the earliest.
    for (int b = 1; b < m_blocks; ++b)
        lowestLanes = lowerBound[b] < lowestLanes ? lowerBound[b] : lowestLanes;
    int lowest = lowestLanes[0];
    for (int k = 1; k < Block; ++k)
        lowest = std::min(lowest, int(lowestLanes[k]));
    int bestClass = 0;
    while (boundOf(bestClass) != lowest)
        ++bestClass;
    const int checkedClass = bestClass;
    auto check = std::make_shared<clsPenaChecker>();
    int best = check->PenaCheck(m_classes[size_t(bestClass)], card, index);
    const int count = int(m_classes.size());
    for (int from = 0; from < count; from += Block) {
        // best + 1 is the loosest limit any class can have, so a block with no lane below it holds
        // nothing that can win.
        if (!anyBelow(lowerBound[blockOf(from)], best + 1))
            continue;
        for (int c = from; c < std::min(from + Block, count); ++c) {
            // An earlier class wins a tie; a later one must do strictly better.
            const int limit = c < bestClass ? best + 1 : best;
            if (boundOf(c) >= limit || c == bestClass)
                continue;
            // A card that misses the finish pays in every class alike; only the
            // surcharge then keeps most classes out.
            const auto pattern = m_classes[size_t(c)]->Pattern();
            const EndCheck end = checkEnd(pattern, *card, index);
            // The bound already counts codes absent from the card, so only the surcharge is added,
            // and the sum stays a lower bound.
            if (boundOf(c) + end.surcharge >= limit)
                continue;
            const int penaltyCount = penalties(pattern, end, index, limit);
            if (penaltyCount < limit) {
                best = penaltyCount;
                bestClass = c;
            }
        }
    }
    if (bestClass != checkedClass)
        check->PenaCheck(m_classes[size_t(bestClass)], card, index);
    return {m_classes[size_t(bestClass)], std::move(check), bestClass};
}

} // namespace vantrell
