/*
 * Builds one class and seven card readings through the model, rebuilds the results, and checks
 * what buildSlip puts on a runner's slip: the header and result, one row per control with leg
 * ranks, and punches off the course. SetUp runs before each fixture test, so every slip comes from
 * the same readings. formatSplit is checked on its own.
 */
#include "print/SlipContent.h"

#include "model/clsItem.h"
#include "model/clsRunnerData.h"
#include "model/RunnerFiling.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace vantrell {
// gtest finds this overload in the vantrell namespace and uses it to print a SlipRow when a row
// comparison fails; the two flags appear as words only when set.
void PrintTo(const SlipRow& row, std::ostream* out)
{
    const QStringList fields{
        row.label, QString::number(row.code), row.legTime, row.elapsed, row.legRank, row.loss};
    *out << fields.join(u' ').toStdString() << (row.fastestLeg ? " fastest" : "")
         << (row.bestElapsed ? " best" : "");
}
} // namespace vantrell

using namespace vantrell;
using vantrell::test::makeClass;
using vantrell::test::makeTimedCard;

namespace {

using Punches = std::vector<std::pair<int, int>>; // code, elapsed seconds

// One class: start (code 0), controls 31, 32 and 33, finish 100. Card 6 is a
// reference run, card 7 is in no name list.
class SlipContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The course lists start code 0 and finish 100 around the three controls.
        m_state.Classes.Add(QStringLiteral("M21"),
                            makeClass(QStringLiteral("M21"), {0, 31, 32, 33, 100}));
        for (int card = 1; card <= 6; ++card) {
            auto entry = std::make_shared<clsItem>();
            entry->TagNo = card;
            entry->RunnerName = QStringLiteral("走者 %1").arg(card);
            entry->ClubName = QStringLiteral("みちの会");
            // Only card 6 gets a ReferRank, which makes it the reference run.
            entry->ReferRank = card == 6 ? QStringLiteral("1") : QString();
            m_state.NameIndex.Add(QString::number(card), entry);
        }
        // Times are seconds after the start; each trailing comment gives the expected outcome.
        read(1, {{31, 60}, {32, 180}, {33, 240}, {100, 300}});            // 5:00
        read(2, {{31, 90}, {77, 120}, {32, 180}, {33, 270}, {100, 360}}); // 6:00, 77 extra
        read(3, {{31, 60}, {33, 250}, {100, 310}});                       // 32 missed: P1
        read(4, {{31, 60}, {32, 170}, {100, 390}});                       // 33 missed: DNF
        read(5, {{45, 60}, {46, 120}});                                   // no course: DNQ
        read(6, {{31, 50}, {32, 160}, {33, 220}, {100, 280}});            // reference, 4:40
        read(7, {{31, 60}, {32, 180}, {33, 260}, {100, 320}});            // 5:20
        // Places and leg ranks exist only after this rebuild over all runners.
        RebuildResults(m_state);
    }

    void read(quint32 number, Punches punches)
    {
        // Every card gets a start punch at 0 and, 10 seconds after its last punch, code 250: card
        // 1 ends with 250 at 310.
        punches.insert(punches.begin(), {0, 0});
        punches.emplace_back(250, punches.back().second + 10);
        auto runner = std::make_shared<clsRunnerData>();
        // The name index passed here is what gives cards 1 to 6 their names and leaves card 7
        // without one.
        runner->SetTagData(makeTimedCard(number, punches), m_state.NameIndex);
        m_state.Runners.append(runner);
    }

    Slip slipOf(int card) const
    {
        for (const auto& runner : m_state.Runners) {
            if (runner->TagData()->EcardNo == card)
                return buildSlip(*runner, QStringLiteral("大会"));
        }
        // An unknown card fails the test but still returns an empty slip, so the loop can go on.
        ADD_FAILURE() << "no card " << card;
        return {};
    }

    ProgramState m_state;
};

TEST_F(SlipContentTest, HeaderAndResultLine)
{
    // Places count only cards 1, 7 and 2: the faster card 6 shows the reference place and no
    // behind, and cards that missed a control or fit no course have neither. Card 7 shows its
    // number in brackets, and card 5 has no course rows.
    const struct
    {
        int card;
        const char16_t* name;
        const char16_t* result;
        const char16_t* place;
        const char16_t* behind;
        int courseRows;
    } cases[] = {
        {1, u"走者 1", u"0:05:00", u"1 / 3", u"+0:00", 4},
        {7, u"[7]", u"0:05:20", u"2 / 3", u"+0:20", 4},
        {2, u"走者 2", u"0:06:00", u"3 / 3", u"+1:00", 4},
        {3, u"走者 3", u"P1", u"", u"", 4},
        {4, u"走者 4", u"DNF", u"", u"", 4},
        {5, u"走者 5", u"DNQ", u"", u"", 0},
        {6, u"走者 6", u"0:04:40", u"参考", u"", 4},
    };
    for (const auto& c : cases) {
        const Slip slip = slipOf(c.card);
        EXPECT_EQ(slip.eventName, u"大会");
        EXPECT_EQ(slip.runnerName, c.name) << c.card;
        EXPECT_EQ(slip.cardNumber, QString::number(c.card));
        EXPECT_EQ(slip.className, u"M21") << c.card;
        EXPECT_EQ(slip.result, c.result) << c.card;
        EXPECT_EQ(slip.place, c.place) << c.card;
        EXPECT_EQ(slip.behind, c.behind) << c.card;
        EXPECT_EQ(slip.course.size(), c.courseRows) << c.card;
        EXPECT_FALSE(slip.readTime.isEmpty());
    }
    EXPECT_EQ(slipOf(7).clubName, u"");
}

TEST_F(SlipContentTest, CourseRowsRankLegsAgainstTheClassSoFar)
{
    // Legs of 31: 1:00 for cards 1, 3, 4 and 7, 1:30 for card 2; the reference
    // run (0:50) is measured but not counted. Legs of 32: 1:30 (card 2), 1:50
    // (card 4), 2:00 (cards 1 and 7): ties share a rank.
    const struct
    {
        int card;
        int row;
        // Fields in order: label, code, leg time, elapsed, leg rank, loss, fastest leg, best
        // elapsed. At 31, four cards share rank 1, so card 2's 1:30 is fifth. At 32, card 1's 2:00
        // trails 1:30 and 1:50, so it ranks 3 with a loss of +0:30. Card 4's elapsed 2:50 beats
        // the 3:00 of the others, so it is marked best.
        SlipRow expected;
    } cases[] = {
        {1, 0, {u"1"_qs, 31, u"1:00"_qs, u"1:00"_qs, u"1"_qs, u"+0:00"_qs, true, true}},
        {2, 0, {u"1"_qs, 31, u"1:30"_qs, u"1:30"_qs, u"5"_qs, u"+0:30"_qs, false, false}},
        {1, 1, {u"2"_qs, 32, u"2:00"_qs, u"3:00"_qs, u"3"_qs, u"+0:30"_qs, false, false}},
        {7, 1, {u"2"_qs, 32, u"2:00"_qs, u"3:00"_qs, u"3"_qs, u"+0:30"_qs, false, false}},
        {4, 1, {u"2"_qs, 32, u"1:50"_qs, u"2:50"_qs, u"2"_qs, u"+0:20"_qs, false, true}},
        {1, 3, {u"F"_qs, 100, u"1:00"_qs, u"5:00"_qs, u"1"_qs, u"+0:00"_qs, true, true}},
        // A missed control, and the leg after it, have no time and no rank.
        {3, 1, {u"2"_qs, 32, u"-----"_qs, u"-----"_qs, {}, {}, false, false}},
        {3, 2, {u"3"_qs, 33, u"-----"_qs, u"4:10"_qs, {}, {}, false, false}},
        {4, 2, {u"3"_qs, 33, u"-----"_qs, u"-----"_qs, {}, {}, false, false}},
        // The reference run beats the field: first, in bold, no loss.
        {6, 0, {u"1"_qs, 31, u"0:50"_qs, u"0:50"_qs, u"1"_qs, u"+0:00"_qs, true, true}},
    };
    for (const auto& c : cases) {
        const Slip slip = slipOf(c.card);
        // A short course fails here instead of indexing past the rows.
        ASSERT_LT(c.row, slip.course.size()) << c.card;
        EXPECT_EQ(slip.course[c.row], c.expected) << "card " << c.card << " row " << c.row;
    }
}

TEST_F(SlipContentTest, PunchesOffTheCourseComeAfterIt)
{
    // Card 2's code 77 is off the course, so it follows the rows with elapsed 2:00.
    const struct
    {
        int card;
        std::vector<std::pair<qint32, QString>> extra; // code, elapsed
    } cases[] = {
        {1, {}},
        {2, {{77, u"2:00"_qs}}},
        // Fitting no class: every punch, without ranks.
        {5, {{45, u"1:00"_qs}, {46, u"2:00"_qs}}},
    };
    for (const auto& c : cases) {
        const Slip slip = slipOf(c.card);
        ASSERT_EQ(slip.extra.size(), qsizetype(c.extra.size())) << c.card;
        for (size_t i = 0; i < c.extra.size(); ++i) {
            EXPECT_EQ(slip.extra[qsizetype(i)].code, c.extra[i].first) << c.card;
            EXPECT_EQ(slip.extra[qsizetype(i)].elapsed, c.extra[i].second) << c.card;
            // Extra punches never carry a leg rank.
            EXPECT_TRUE(slip.extra[qsizetype(i)].legRank.isEmpty()) << c.card;
        }
    }
}

TEST(SlipContent, SplitTimes)
{
    // Hours appear only from 3600 seconds up, and minutes below an hour are unpadded; a negative
    // value keeps its sign before the formatted size, so -75 gives -1:15.
    const std::pair<qint64, const char16_t*> cases[] = {
        {0, u"0:00"},       {59, u"0:59"},        {61, u"1:01"},   {3599, u"59:59"},
        {3600, u"1:00:00"}, {36061, u"10:01:01"}, {-75, u"-1:15"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatSplit(seconds), text) << seconds;
}

} // namespace
