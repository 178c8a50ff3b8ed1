// The served data: each class's ranking with splits measured as on the
// slip, and snapshots that rebuild only what a card changed.
#include "lap/ResultWriters.h"
#include "live/LivePages.h"
#include "live/LiveSnapshotBuilder.h"
#include "live/StepwiseLapDocument.h"
#include "model/clsItem.h"
#include "model/clsResultSet.h"
#include "model/clsRunnerData.h"
#include "model/RunnerFiling.h"
#include "print/SlipContent.h"
#include "RandomEvent.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrell;
using vantrell::test::makeClass;
using vantrell::test::makeTimedCard;

namespace {

// Puts a start punch (0, 0) first and adds a final punch with code 250 ten seconds after the last
// one. For example, {{31, 60}, {100, 180}} becomes (0, 0), (31, 60), (100, 180), (250, 190). With
// no punches given, the last punch is (250, 10).
std::shared_ptr<clsRunnerData> readCard(ProgramState& state, quint32 number,
                                        std::vector<std::pair<int, int>> punches)
{
    punches.insert(punches.begin(), {0, 0});
    punches.emplace_back(250, punches.back().second + 10);
    auto runner = std::make_shared<clsRunnerData>();
    runner->SetTagData(makeTimedCard(number, punches), state.NameIndex);
    return runner;
}

// Every runner's live splits are the course rows of its slip, over many
// random classes with missed controls, reference runs aside.
TEST(LiveClass, SplitsAreTheSlipsCourseRows)
{
    // Three seeds, each generating 300 cards over 6 classes with oddities on. RebuildResults must
    // run before any live class is built.
    for (const quint32 seed : {3u, 17u, 40u}) {
        eventgen::RandomEventSpec spec;
        spec.seed = seed;
        spec.cards = 300;
        spec.classes = 6;
        spec.minControls = 1;
        spec.maxControls = 12;
        spec.minPunches = 1;
        spec.maxPunches = 14;
        spec.oddities = true;
        const auto event = eventgen::generateRandomEvent(spec);
        ProgramState state;
        eventgen::addToState(state, event);
        RebuildResults(state);

        int compared = 0;
        for (const auto& classData : event.classes) {
            const auto live = buildLiveClass(*classData);
            const auto& set = *classData->ResultSet();
            ASSERT_EQ(live->runners.size(), set.Count());
            // The result set is indexed from 1 while runners is indexed from 0, hence i - 1.
            for (qsizetype i = 1; i <= set.Count(); ++i) {
                const clsRunnerData& runner = *set.Item(i);
                const LiveRunner& row = live->runners[i - 1];
                EXPECT_EQ(row.card, runner.EcardNo());
                EXPECT_EQ(row.place, runner.Rank());
                EXPECT_EQ(row.result, runner.Result());
                const Slip slip = buildSlip(runner, {});
                ASSERT_EQ(row.splits.size(), slip.course.size())
                    << "card " << runner.EcardNo().toStdString();
                for (qsizetype s = 0; s < slip.course.size(); ++s) {
                    const SlipRow& expected = slip.course[s];
                    const LiveSplit& split = row.splits[s];
                    // NoTime becomes "-----", as the slip prints it.
                    const auto text = [](qint64 seconds) {
                        return seconds == LiveSplit::NoTime ? QStringLiteral("-----")
                                                            : formatSplit(seconds);
                    };
                    // Rebuilds the slip row from the live split. The last row is labelled "F" and
                    // the others are numbered from 1. A legRank of 0 or below prints as empty, and
                    // a loss gets a '+' sign. The whole row is compared in one check.
                    const SlipRow shown{
                        s + 1 == row.splits.size() ? QStringLiteral("F") : QString::number(s + 1),
                        split.code,
                        text(split.legTime),
                        text(split.elapsed),
                        split.legRank > 0 ? QString::number(split.legRank) : QString(),
                        split.loss == LiveSplit::NoTime ? QString()
                                                        : u'+' + formatSplit(split.loss),
                        split.fastestLeg,
                        split.bestElapsed};
                    EXPECT_EQ(shown, expected) << "seed " << seed << " card "
                                               << runner.EcardNo().toStdString() << " row " << s;
                    ++compared;
                }
            }
        }
        // Requiring more than 500 compared rows per seed keeps the test from passing on nearly
        // empty classes.
        EXPECT_GT(compared, 500) << "seed " << seed;
    }
}

class LiveSnapshotBuilderTest : public ::testing::Test
{
protected:
    // M21 runs over controls 31, 32 and 100; W21 over 41 and 100. Card 1 gets a script-tag name
    // and a club name containing quotes and an ampersand.
    void SetUp() override
    {
        for (const char* name : {"M21", "W21"})
            m_state.Classes.Add(QString::fromLatin1(name),
                                makeClass(QString::fromLatin1(name),
                                          name[0] == 'M' ? std::vector<qint32>{0, 31, 32, 100}
                                                         : std::vector<qint32>{0, 41, 100}));
        auto entry = std::make_shared<clsItem>();
        entry->TagNo = 1;
        entry->RunnerName = QStringLiteral("<script>alert(1)</script>");
        entry->ClubName = QStringLiteral("\"みち\" & 会");
        m_state.NameIndex.Add(QStringLiteral("1"), entry);
        RebuildResults(m_state);
        m_builder.setEventName(QStringLiteral("大会"));
    }

    void file(const std::shared_ptr<clsRunnerData>& runner)
    {
        AddRunner(m_state, runner);
        // cardFiled is called only after AddRunner has put the runner into the state.
        m_builder.cardFiled(*runner);
    }

    ProgramState m_state;
    // Declared after m_state, so the state it refers to is already constructed.
    LiveSnapshotBuilder m_builder{m_state};
};

TEST_F(LiveSnapshotBuilderTest, ACardRebuildsOnlyItsClass)
{
    const auto first = m_builder.build();
    ASSERT_EQ(first->classes.size(), 2);
    // When nothing has changed, build() hands back the very same snapshot pointer.
    EXPECT_EQ(m_builder.build(), first) << "nothing changed, nothing rebuilt";

    file(readCard(m_state, 1, {{31, 60}, {32, 120}, {100, 180}}));
    const auto second = m_builder.build();
    EXPECT_GT(second->serial, first->serial);
    // Classes keep the order they were added in: M21 at index 0, W21 at index 1.
    EXPECT_NE(second->classes[0], first->classes[0]);
    EXPECT_EQ(second->classes[1], first->classes[1]) << "W21 is shared, not rebuilt";
    ASSERT_EQ(second->classes[0]->runners.size(), 1);
    EXPECT_EQ(second->classes[0]->runners[0].name, QStringLiteral("<script>alert(1)</script>"));
    EXPECT_EQ(second->classes[0]->runners[0].place, QStringLiteral("1"));
    EXPECT_EQ(first->classes[0]->runners.size(), 0) << "an old snapshot never changes";

    // markAll forces every class to be rebuilt, including the untouched W21.
    m_builder.markAll();
    const auto third = m_builder.build();
    EXPECT_NE(third->classes[1], second->classes[1]);
}

TEST_F(LiveSnapshotBuilderTest, LatestReadoutsAreNewestFirstAndFollowThePlace)
{
    for (quint32 card = 2; card <= 13; ++card)
        file(readCard(m_state, card, {{31, 60}, {32, 120}, {100, 300 - int(card)}}));
    const auto snapshot = m_builder.build();
    ASSERT_EQ(snapshot->latest.size(), LiveSnapshotBuilder::LatestCount);
    EXPECT_EQ(snapshot->latest.front().card, QStringLiteral("13"));
    EXPECT_EQ(snapshot->latest.front().className, QStringLiteral("M21"));
    EXPECT_EQ(snapshot->latest.front().place, QStringLiteral("1")) << "fastest so far";
    // With 12 cards filed, the oldest one kept is card 4, so LatestCount here covers cards 13 down
    // to 4. Card 4 is beaten by the nine cards 5 to 13, hence place 10.
    EXPECT_EQ(snapshot->latest.back().card, QStringLiteral("4"));
    EXPECT_EQ(snapshot->latest.back().place, QStringLiteral("10")) << "pushed down since";
}

TEST_F(LiveSnapshotBuilderTest, ACardOffEveryCourseShowsAsDnqInTheClassItWasFiledInto)
{
    const auto before = m_builder.build();
    // Control 77 is on neither course.
    const auto runner = readCard(m_state, 5, {{77, 60}});
    file(runner);
    const auto after = m_builder.build();
    const qsizetype filedInto = runner->ClassName() == u"M21" ? 0 : 1;
    EXPECT_NE(after->classes[filedInto], before->classes[filedInto]);
    EXPECT_EQ(after->classes[1 - filedInto], before->classes[1 - filedInto]);
    ASSERT_EQ(after->classes[filedInto]->runners.size(), 1);
    EXPECT_EQ(after->classes[filedInto]->runners[0].result, QStringLiteral("DNQ"));
    EXPECT_TRUE(after->classes[filedInto]->runners[0].splits.isEmpty());
    ASSERT_EQ(after->latest.size(), 1);
    EXPECT_EQ(after->latest[0].card, QStringLiteral("5"));
}

// A control punched at the card's zero has no split: the slip, the class
// page, its JSON and the IOF result list all say so, and the other
// runner's leg there is the best.
TEST_F(LiveSnapshotBuilderTest, AControlPunchedAtTheCardsZeroHasNoSplitAnywhere)
{
    // Card 1 punches 31 at its own zero, while card 2 takes 196 s to reach 31, shown as 3:16.
    const auto zero = readCard(m_state, 1, {{31, 0}, {32, 300}, {100, 600}});
    const auto other = readCard(m_state, 2, {{31, 196}, {32, 400}, {100, 700}});
    file(zero);
    file(other);
    const auto row31 = [](const clsRunnerData& runner) {
        const Slip slip = buildSlip(runner, {});
        const auto row = std::find_if(slip.course.cbegin(), slip.course.cend(),
                                      [](const SlipRow& r) { return r.code == 31; });
        return row == slip.course.cend() ? SlipRow() : *row;
    };
    const SlipRow zeroRow = row31(*zero);
    EXPECT_EQ(zeroRow.elapsed, u"-----");
    EXPECT_EQ(zeroRow.legTime, u"-----");
    EXPECT_TRUE(zeroRow.legRank.isEmpty());
    EXPECT_FALSE(zeroRow.bestElapsed || zeroRow.fastestLeg);
    const SlipRow otherRow = row31(*other);
    EXPECT_EQ(otherRow.legTime, u"3:16");
    EXPECT_EQ(otherRow.legRank, u"1");
    EXPECT_EQ(otherRow.loss, u"+0:00");
    EXPECT_TRUE(otherRow.bestElapsed && otherRow.fastestLeg);

    const auto snapshot = m_builder.build();
    const LiveClass& live = *snapshot->classes[0];
    const QJsonArray runners = QJsonDocument::fromJson(LivePages::classJson(*snapshot, live))
                                   .object()[u"runners"_qs]
                                   .toArray();
    ASSERT_EQ(runners.size(), 2);
    for (const QJsonValue& runner : runners) {
        const QJsonObject first = runner[u"splits"_qs].toArray()[0].toObject();
        ASSERT_EQ(first[u"code"_qs].toInt(), 31);
        const bool isZero = runner[u"card"_qs].toString() == u"1";
        EXPECT_EQ(first[u"elapsedSeconds"_qs].isNull(), isZero);
        EXPECT_EQ(first[u"bestElapsed"_qs].toBool(), !isZero);
    }
    const QString page = QString::fromUtf8(LivePages::classPage(*snapshot, live));
    EXPECT_FALSE(page.contains(u">0:00<")) << "no split of 0:00 anywhere";

    // step() is called in 10 ms slices until it reports completion, after which document() is
    // read.
    StepwiseLapDocument taking(m_state, QStringLiteral("Vantrell"), 46000.5,
                               QStringLiteral("大会"));
    while (!taking.step(std::chrono::milliseconds(10))) {
    }
    const QString iof = QString::fromUtf8(
        writeIofResultList(*taking.document(), QStringLiteral("Vantrell"), QDateTime()));
    const auto count = [&iof](const QString& pattern) {
        int found = 0;
        for (auto matches = QRegularExpression(pattern).globalMatch(iof); matches.hasNext();
             matches.next())
            ++found;
        return found;
    };
    // In the IOF list, exactly one split at 31 must be marked Missing, and exactly one must carry
    // the time 196.
    EXPECT_EQ(count(u"<SplitTime status=\"Missing\">\\s*<ControlCode>31<"_qs), 1);
    EXPECT_EQ(count(u"<ControlCode>31</ControlCode>\\s*<Time>196<"_qs), 1);
}

} // namespace
