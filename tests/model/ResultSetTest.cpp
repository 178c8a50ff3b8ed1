/*
 * Tests clsResultSet, the per-class list kept in ascending SortKey order, and the filing functions
 * RebuildResults and AddRunner, which pick a class for each runner. The fixture makes runners
 * checked against a two-control course, so a clean run's key is its finish time. Among equal keys,
 * the later reading comes first, then the lower card number. Single Insert, InsertAll into an
 * empty or non-empty set, and a linear search must all give the same order. AssignRanks shares
 * places between equal keys and lets reference runs take no place.
 */
#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/RunnerFiling.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>

using namespace vantrell;
using vantrell::test::makeCard;
using vantrell::test::makeClass;
using vantrell::test::makeTimedCard;

namespace {

// Runners whose ranking key is the finish time in seconds (a clean run),
// read one second after another unless told when.
class ResultSetTest : public ::testing::Test
{
protected:
    // Each call takes the next card number, starting at 1, and punches 31 at 1 s and 100 at the
    // given second. The read time is shifted by readSecond or, by default, by the card number, so
    // later calls read later. A reference entry must be in m_names before SetTagData so that the
    // runner is linked to it.
    std::shared_ptr<clsRunnerData> runner(int seconds, bool reference = false,
                                          std::optional<int> readSecond = std::nullopt)
    {
        const auto card = makeTimedCard(quint32(++m_number), {{31, 1}, {100, seconds}});
        card->ReadTime += secondsToDateTime(readSecond.value_or(m_number));
        if (reference) {
            auto entry = std::make_shared<clsItem>();
            entry->ReferRank = QStringLiteral("1");
            m_names.Add(QString::number(m_number), entry);
        }
        auto result = std::make_shared<clsRunnerData>();
        result->SetTagData(card, m_names);
        auto check = std::make_shared<clsPenaChecker>();
        check->PenaCheck(m_class, card);
        result->SetPenaChecker(check);
        return result;
    }

    // Collects Rank() in list order, positions 1 to Count.
    std::vector<QString> ranks(const clsResultSet& set)
    {
        std::vector<QString> shown;
        for (qsizetype i = 1; i <= set.Count(); ++i)
            shown.push_back(set.Item(i)->Rank());
        return shown;
    }

    int m_number = 0;
    NameIndexCollection m_names;
    std::shared_ptr<clsClassData> m_class = makeClass(QStringLiteral("Sprint"), {31, 100});
};

TEST_F(ResultSetTest, InsertKeepsKeysAscendingWithTheLatestReadingFirstAmongEquals)
{
    clsResultSet set;
    // a and c share 300 s. c (card 3) was read after a (card 1), so c is listed first: the order
    // is d 100, b 200, c, a.
    const auto a = runner(300), b = runner(200), c = runner(300), d = runner(100);
    for (const auto& r : {a, b, c, d})
        set.Insert(r);
    ASSERT_EQ(set.Count(), 4);
    EXPECT_EQ(set.Item(1), d);
    EXPECT_EQ(set.Item(2), b);
    EXPECT_EQ(set.Item(3), c);
    EXPECT_EQ(set.Item(4), a);
    EXPECT_THROW(set.Item(0), std::out_of_range);
    EXPECT_THROW(set.Item(5), std::out_of_range);
}

TEST_F(ResultSetTest, TiesAreListedAlikeWhateverOrderTheCardsCameIn)
{
    // As two stations' folders hold them: the same readings, in other orders.
    const auto a = runner(300, false, 10), b = runner(300, false, 20), c = runner(300, false, 10),
               d = runner(200, false, 20);
    const std::vector<std::vector<std::shared_ptr<clsRunnerData>>> orders = {
        {a, b, c, d}, {d, c, b, a}, {c, a, d, b}};
    for (const auto& order : orders) {
        clsResultSet one;
        for (const auto& r : order)
            one.Insert(r);
        clsResultSet all;
        all.InsertAll(order);
        for (const clsResultSet* set : {&one, &all}) {
            ASSERT_EQ(set->Count(), 4);
            // The latest reading first, then the lower card number.
            EXPECT_EQ(set->Item(1), d);
            EXPECT_EQ(set->Item(2), b);
            // a and c tie on both key and reading second, so card 1 comes before card 3.
            EXPECT_EQ(set->Item(3), a);
            EXPECT_EQ(set->Item(4), c);
        }
    }
}

TEST_F(ResultSetTest, DoublingSearchAndInsertAllAgreeWithALinearSearch)
{
    std::mt19937 random(42);
    for (int round = 0; round < 20; ++round) {
        clsResultSet set;
        std::vector<std::shared_ptr<clsRunnerData>> expected;
        std::vector<std::shared_ptr<clsRunnerData>> inOrder;
        const int size = std::uniform_int_distribution<int>(1, 300)(random);
        for (int i = 0; i < size; ++i) {
            // Few distinct keys, so equal keys are common.
            const auto r = runner(60 * std::uniform_int_distribution<int>(1, 40)(random));
            set.Insert(r);
            inOrder.push_back(r);
            // New runners are read later than every earlier one, so placing each before the first
            // equal-or-greater key puts the latest reading first among equals.
            const auto place = std::find_if(expected.begin(), expected.end(), [&](const auto& o) {
                return o->SortKey() >= r->SortKey();
            });
            expected.insert(place, r);
        }
        // All at once into an empty set, and the later half into a set that
        // holds the first.
        clsResultSet all;
        all.InsertAll(inOrder);
        clsResultSet halves;
        const auto half = inOrder.begin() + size / 2;
        // The second InsertAll merges into a set that is already filled.
        halves.InsertAll({inOrder.begin(), half});
        halves.InsertAll({half, inOrder.end()});
        for (const clsResultSet* filled : {&set, &all, &halves}) {
            ASSERT_EQ(filled->Count(), qsizetype(expected.size()));
            for (qsizetype i = 1; i <= filled->Count(); ++i)
                ASSERT_EQ(filled->Item(i), expected[size_t(i - 1)])
                    << "round " << round << " at " << i;
        }
        // A runner added later is placed as in the set filled one by one.
        const auto late = runner(60 * std::uniform_int_distribution<int>(1, 40)(random));
        // Checks that InsertAll leaves a set in which a later single Insert lands where it would
        // in the set built one by one.
        set.Insert(late);
        all.Insert(late);
        for (qsizetype i = 1; i <= set.Count(); ++i)
            ASSERT_EQ(all.Item(i), set.Item(i)) << "round " << round << " at " << i;
    }
}

TEST_F(ResultSetTest, PlacesAreSharedForEqualKeysAndSkipReferenceRuns)
{
    struct Case
    {
        std::vector<std::pair<int, bool>> runners; // seconds, reference run
        std::vector<const char16_t*> ranks;
    };
    // Equal keys share a place, and the next place skips ahead: 20, 25, 25, 30 gives 1, 2, 2, 4. A
    // reference run shows 参考 and uses up no place, so a clean run after it can still be 1.
    const Case cases[] = {
        {{{20, false}, {25, false}, {25, false}, {30, false}}, {u"1", u"2", u"2", u"4"}},
        {{{20, true}, {25, false}, {25, false}}, {u"参考", u"1", u"1"}},
        {{{20, false}, {25, false}, {25, true}, {25, false}}, {u"1", u"2", u"参考", u"2"}},
        {{{10, false}, {20, true}, {20, false}}, {u"1", u"参考", u"2"}},
        {{{20, true}, {20, false}}, {u"参考", u"1"}},
    };
    for (const Case& c : cases) {
        clsResultSet set;
        // Inserted last to first, so that equal keys end up in the listed order.
        for (auto it = c.runners.rbegin(); it != c.runners.rend(); ++it)
            set.Insert(runner(it->first, it->second));
        // Ranks are only set by AssignRanks; Insert alone does not set them.
        set.AssignRanks();
        std::vector<QString> expected;
        for (const char16_t* rank : c.ranks)
            expected.push_back(QString::fromUtf16(rank));
        EXPECT_EQ(ranks(set), expected);
    }
}

TEST(Filing, FirstClassWinsATieAndFewerPenaltiesWin)
{
    ProgramState state;
    // A and B have the same course, and C swaps 32 for 33.
    const auto a = makeClass(QStringLiteral("A"), {31, 32, 100});
    const auto b = makeClass(QStringLiteral("B"), {31, 32, 100});
    const auto c = makeClass(QStringLiteral("C"), {31, 33, 100});
    for (const auto& k : {a, b, c})
        state.Classes.Add(k->ClassName, k);

    const auto runnerFor = [&state](quint32 number, const std::vector<int>& codes) {
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(makeCard(number, codes), state.NameIndex);
        state.Runners.append(runner);
        return runner;
    };
    const auto tie = runnerFor(1, {31, 32, 100});
    // With one miss in A and B and none in C, the lower count outweighs C coming last.
    const auto better = runnerFor(2, {31, 33, 100}); // 1 miss in A and B, clean in C
    const auto nowhere = runnerFor(3, {45});
    RebuildResults(state);
    EXPECT_EQ(tie->ClassName(), u"A");
    EXPECT_EQ(better->ClassName(), u"C");
    // Card {45} fails in every class, and equal counts go to the first class.
    EXPECT_EQ(nowhere->ClassName(), u"A"); // every runner lands somewhere
    EXPECT_EQ(nowhere->Result(), u"DNQ");
    // A holds the tie and the card that went nowhere. B gets no one, because every tie goes to A
    // first.
    EXPECT_EQ(a->ResultSet()->Count(), 2);
    EXPECT_EQ(b->ResultSet()->Count(), 0);
    EXPECT_EQ(tie->Rank(), u"1");

    const auto late = std::make_shared<clsRunnerData>();
    late->SetTagData(makeTimedCard(4, {{31, 10}, {33, 20}, {100, 30}}), state.NameIndex);
    // AddRunner files one runner without a full rebuild: it appends the runner to state.Runners,
    // places it in its class and re-ranks that class. The finish at 30 s puts it ahead of runner
    // 2, which drops to place 2.
    AddRunner(state, late);
    EXPECT_EQ(state.Runners.size(), 4);
    EXPECT_EQ(state.Runners.back(), late);
    EXPECT_EQ(c->ResultSet()->Item(1), late);
    EXPECT_EQ(late->Rank(), u"1");
    EXPECT_EQ(better->Rank(), u"2");
}

// With no classes, neither RebuildResults nor AddRunner gives a runner a checker, so class, rank
// and result all stay empty.
TEST(Filing, WithoutClassesNobodyIsChecked)
{
    ProgramState state;
    auto runner = std::make_shared<clsRunnerData>();
    runner->SetTagData(makeCard(1, {31, 100}), state.NameIndex);
    state.Runners.append(runner);
    RebuildResults(state);
    EXPECT_EQ(runner->PenaChecker(), nullptr);
    EXPECT_EQ(runner->ClassName(), u"");
    EXPECT_EQ(runner->Rank(), u"");
    EXPECT_EQ(runner->Result(), u"");
    auto another = std::make_shared<clsRunnerData>();
    another->SetTagData(makeCard(2, {31, 100}), state.NameIndex);
    AddRunner(state, another);
    EXPECT_EQ(another->PenaChecker(), nullptr);
}

} // namespace
