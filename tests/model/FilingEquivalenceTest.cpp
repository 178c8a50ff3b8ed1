// The filing's fast class choice against the plain one: check every class in
// order, keep the first with the fewest penalties.
#include "model/CardPunchIndex.h"
#include "model/clsPenaChecker.h"
#include "model/RunnerFiling.h"
#include "RandomEvent.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// Runs a checker on each class in the given order and keeps the one with the lowest PenaCount. The
// comparison is strict, so on a tie the earlier class stays chosen. If the list of classes is
// empty, the result is null. Any count below 99999 beats the starting value, so in practice the
// first class is always taken before the others compete.
std::shared_ptr<clsPenaChecker>
plainChoice(const std::vector<std::shared_ptr<clsClassData>>& classes,
            const std::shared_ptr<clsEcardTagData>& card)
{
    qint32 best = 99999;
    std::shared_ptr<clsPenaChecker> chosen;
    auto current = std::make_shared<clsPenaChecker>();
    for (const auto& classData : classes) {
        // A checker that loses is reused, and its result is overwritten by the next class's check.
        if (current->PenaCheck(classData, card) < best) {
            chosen = current;
            best = chosen->PenaCount();
            // A fresh checker is needed here so that checking the next class does not overwrite
            // the one just chosen.
            current = std::make_shared<clsPenaChecker>();
        }
    }
    return chosen;
}

// The class is compared with ASSERT because the other fields only mean something when both checks
// used the same class. A failed ASSERT returns only from this helper, not from the test.
void expectSameCheck(const clsPenaChecker& fast, const clsPenaChecker& plain, int card)
{
    ASSERT_EQ(fast.ClassData(), plain.ClassData()) << "card " << card;
    EXPECT_EQ(fast.PenaCount(), plain.PenaCount()) << "card " << card;
    EXPECT_EQ(fast.Result(), plain.Result()) << "card " << card;
    EXPECT_EQ(fast.FinishTime(), plain.FinishTime()) << "card " << card;
    EXPECT_EQ(fast.LegCount(), plain.LegCount()) << "card " << card;
    // UnitTime accepts 0 to 50, so all 51 slots are compared, including those past the course's
    // length.
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(fast.UnitTime(i), plain.UnitTime(i)) << "card " << card << " leg " << i;
}

class FilingEquivalence : public ::testing::TestWithParam<quint32>
{};

TEST_P(FilingEquivalence, FastChoiceMatchesThePlainOne)
{
    eventgen::RandomEventSpec spec;
    spec.seed = GetParam();
    spec.cards = 400;
    // The class count varies with the seed, from 1 to 40. For example, seed 39 gives 40 classes
    // and seed 40 gives 40 % 40 + 1 = 1.
    spec.classes = 1 + int(GetParam() % 40);
    spec.minControls = 1;
    spec.maxControls = 49;
    spec.minPunches = 1;
    spec.maxPunches = 50;
    spec.oddities = true;
    const auto event = eventgen::generateRandomEvent(spec);

    ProgramState state;
    eventgen::addToState(state, event);
    // Each runner is filed through the fast path, and the result is then compared with the plain
    // choice made from the same classes.
    RebuildResults(state);

    int clean = 0, failed = 0;
    for (int i = 0; i < state.Runners.size(); ++i) {
        const auto& runner = state.Runners[i];
        const auto plain = plainChoice(event.classes, runner->TagData());
        // spec.classes is at least 1, so both choices must have a checker for every runner.
        ASSERT_TRUE(plain && runner->PenaChecker());
        expectSameCheck(*runner->PenaChecker(), *plain, i);
        (runner->PenaChecker()->PenaCount() == 0 ? clean : failed) += 1;
    }
    // The event must exercise both clean and failed runs.
    EXPECT_GT(clean, 0);
    EXPECT_GT(failed, 0);
}

// Compares the indexed PenaCheck overload with the plain one on every card against every class,
// not only the class a runner would be filed under. The seed offset keeps these events different
// from the first test's.
TEST_P(FilingEquivalence, IndexedCheckMatchesThePlainOneForEveryClass)
{
    eventgen::RandomEventSpec spec;
    spec.seed = GetParam() + 1000;
    spec.cards = 60;
    spec.classes = 30;
    spec.minControls = 1;
    spec.maxControls = 49;
    spec.minPunches = 1;
    spec.oddities = true;
    const auto event = eventgen::generateRandomEvent(spec);
    for (int c = 0; c < int(event.cards.size()); ++c) {
        const auto& card = event.cards[size_t(c)];
        // The index is built once per card and reused for every class.
        const CardPunchIndex index(*card);
        for (const auto& classData : event.classes) {
            clsPenaChecker plain, indexed;
            plain.PenaCheck(classData, card);
            indexed.PenaCheck(classData, card, index);
            expectSameCheck(indexed, plain, c);
        }
    }
}

// Range excludes its end, so the seeds are 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, FilingEquivalence, ::testing::Range(quint32(1), quint32(41)));

} // namespace
