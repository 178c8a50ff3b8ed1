#pragma once

#include "model/ProgramState.h"

#include <QHash>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace vantrell {

class CardPunchIndex;
class clsPenaChecker;

// Picks a card's class: the first class, in collection order, whose course
// check gives the fewest penalties. Instead of checking every class in full,
// it bounds each class's penalties from below (the reference controls whose
// code is nowhere on the card, and the surcharge for a missing finish or last
// control), checks the most promising class first, and
// then only the classes whose bound still lets them win, stopping each check
// as soon as it cannot. The outcome is the same as checking every class in
// order.
class ClassChooser
{
public:
    struct Choice
    {
        std::shared_ptr<clsClassData> classData; // none without classes
        std::shared_ptr<clsPenaChecker> check;
        int classIndex = -1; // the class's place in the collection
    };

    explicit ClassChooser(const ClassCollection& classes);

    // Safe to call from several threads at once.
    Choice choose(const std::shared_ptr<clsEcardTagData>& card) const;

private:
    using ClassCounts = std::vector<std::pair<int, int>>; // class, positions with the code
    static constexpr int SmallCodes = 256;
    // Classes go in blocks of this many in the rows below: a block's counts
    // are one vector of the width every x86-64 processor has, whose
    // operators GCC and Clang make single instructions. A course has at most
    // 50 positions, so a byte holds a count, and the rows stay in the cache.
    static constexpr int Block = 16;
    using Lanes = qint8 __attribute__((vector_size(Block)));
    // Class c is lane laneOf(c) of block blockOf(c) in every row.
    static constexpr int blockOf(int c) { return c / Block; }
    static constexpr int laneOf(int c) { return c % Block; }
    // Where the row of a small code starts in m_smallCodeCounts.
    int smallCodeRow(qint32 code) const { return int(code) * m_blocks; }

    // The course check at a class's last two positions, which settle the
    // surcharge: it goes on below the slot `below`.
    struct EndCheck
    {
        int surcharge = 0;
        int misses = 0;
        int below = clsEcardTagData::SlotCount + 1;
    };

    // Whether a block holds a bound below the limit; most hold none.
    static bool anyBelow(const Lanes& values, int limit);
    static EndCheck checkEnd(std::span<const qint32> pattern, const clsEcardTagData& card,
                             const CardPunchIndex& index);
    // The class's penalty count, or some count >= limit once it cannot stay
    // below, going on from the check of its end.
    static int penalties(std::span<const qint32> pattern, const EndCheck& end,
                         const CardPunchIndex& index, int limit);

    std::vector<std::shared_ptr<clsClassData>> m_classes;
    int m_blocks = 0;
    // Per class its position count, then filler that never wins.
    std::vector<Lanes> m_legCounts;
    // Per small code, a row of blocks of the positions with the code in each
    // class; m_hasSmallCode tells the rows with any.
    std::vector<Lanes> m_smallCodeCounts;
    std::array<bool, SmallCodes> m_hasSmallCode{};
    QHash<qint32, ClassCounts> m_otherCodes;
};

} // namespace vantrell
