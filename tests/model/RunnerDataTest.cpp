/*
 * Tests clsRunnerData, which joins a read card to a name entry. SetTagData looks up the entry by
 * card number in the NameIndexCollection and adds a placeholder under that number if none exists.
 * Later runners with the same card share that entry, and name edits go through to it, so every
 * holder sees them. SetPenaChecker supplies the class name, result, rank and sort key, which stay
 * empty or 0 until a checker is set.
 */
#include "model/clsFile.h"
#include "model/clsPenaChecker.h"
#include "model/clsRunnerData.h"
#include "support/ModelBuilders.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;
using vantrell::test::makeCard;
using vantrell::test::makeClass;
using vantrell::test::makeTimedCard;

namespace {

std::shared_ptr<clsRunnerData> runnerFor(const std::shared_ptr<clsEcardTagData>& card,
                                         NameIndexCollection& names)
{
    auto runner = std::make_shared<clsRunnerData>();
    runner->SetTagData(card, names);
    return runner;
}

// The class lives as long as the test: a check does not keep its class alive.
std::shared_ptr<clsPenaChecker> checked(const std::vector<qint32>& course,
                                        const std::shared_ptr<clsEcardTagData>& card)
{
    // Each call appends, so the classes of earlier checkers stay valid until the program ends.
    static std::vector<std::shared_ptr<clsClassData>> classes;
    classes.push_back(makeClass(QStringLiteral("M21"), course));
    auto checker = std::make_shared<clsPenaChecker>();
    checker->PenaCheck(classes.back(), card);
    return checker;
}

TEST(clsRunnerData, CardWithoutEntryGetsASharedPlaceholder)
{
    NameIndexCollection names;
    const auto first = runnerFor(makeCard(812, {31}), names);
    EXPECT_EQ(first->EcardNo(), u"812");
    // The placeholder shows the card number in brackets and has an empty club.
    EXPECT_EQ(first->RunnerName(), u"[812]");
    EXPECT_EQ(first->ClubName(), u"");
    EXPECT_FALSE(first->IsRefer());
    ASSERT_NE(names.Find(QStringLiteral("812")), nullptr);
    EXPECT_EQ((*names.Find(QStringLiteral("812")))->TagNo, 812);

    const auto second = runnerFor(makeCard(812, {32}), names);
    // The second card with number 812 finds the placeholder, so both runners hold the same entry.
    EXPECT_EQ(second->Item(), first->Item());
    second->setRunnerName(QStringLiteral("山田 太郎"));
    second->setClubName(QStringLiteral("OLC"));
    EXPECT_EQ(first->RunnerName(), u"山田 太郎");
    EXPECT_EQ(first->ClubName(), u"OLC");
}

TEST(clsRunnerData, RenamingThroughAFileEntryShowsEverywhere)
{
    NameIndexCollection names;
    clsFile file;
    auto entry = std::make_shared<clsItem>();
    entry->TagNo = 4711;
    entry->RunnerName = QStringLiteral("Anna");
    file.Items.Add(QStringLiteral("4711"), entry);
    names.Add(QStringLiteral("4711"), entry);

    const auto runner = runnerFor(makeCard(4711, {31}), names);
    (*file.Items.Find(QStringLiteral("4711")))->RunnerName = QStringLiteral("Anne");
    // The runner reads through the shared entry rather than a copy, so a change made through the
    // file shows up here.
    EXPECT_EQ(runner->RunnerName(), u"Anne");
}

TEST(clsRunnerData, ReferenceRunsShowTheirMarkOnlyWhenClean)
{
    NameIndexCollection names;
    for (const char16_t* mark : {u"1", u" "}) {
        auto entry = std::make_shared<clsItem>();
        entry->TagNo = 900;
        entry->ReferRank = QString::fromUtf16(mark);
        // The previous round's entry is removed first so that the new one, with the other mark, is
        // the one found.
        names.Remove(QStringLiteral("900"));
        names.Add(QStringLiteral("900"), entry);
        const auto card = makeCard(900, {31, 32, 100});
        const auto runner = runnerFor(card, names);
        // Both "1" and " " make IsRefer true.
        EXPECT_TRUE(runner->IsRefer());
        runner->SetPenaChecker(checked({31, 32, 100}, card));
        EXPECT_EQ(runner->Rank(), u"参考");
        runner->SetPenaChecker(checked({31, 33, 32, 100}, card));
        // Once the course has a control the card lacks, the reference mark disappears and the run
        // shows its penalty result.
        EXPECT_EQ(runner->Rank(), u"");
        EXPECT_EQ(runner->Result(), u"P1");
    }
}

TEST(clsRunnerData, SortKeyIsPenaltiesPlusFinishTime)
{
    NameIndexCollection names;
    const auto card = makeTimedCard(5, {{31, 600}, {32, 1200}, {100, 2537}});
    const auto runner = runnerFor(card, names);
    EXPECT_EQ(runner->SortKey(), 0);
    EXPECT_EQ(runner->ClassName(), u"");
    EXPECT_EQ(runner->Rank(), u"");
    EXPECT_EQ(runner->Result(), u"");

    runner->SetPenaChecker(checked({31, 32, 100}, card));
    // A clean run's key is its finish time, in the same date-time unit that secondsToDateTime
    // gives.
    EXPECT_DOUBLE_EQ(runner->SortKey(), secondsToDateTime(2537));
    EXPECT_EQ(runner->ClassName(), u"M21");
    runner->setRankOrder(3);
    EXPECT_EQ(runner->Rank(), u"3");

    runner->SetPenaChecker(checked({31, 33, 32, 100}, card));
    // One missed control adds 1 to the key, which ranks it after every clean run whose finish is
    // less than 1 in this unit.
    EXPECT_DOUBLE_EQ(runner->SortKey(), 1 + secondsToDateTime(2537));
    runner->SetPenaChecker(nullptr);
    EXPECT_EQ(runner->SortKey(), 0);
}

TEST(clsRunnerData, WithoutACardThereIsNoEntryToWrite)
{
    clsRunnerData runner;
    // A runner with no card shows "()" and has no entry, so writing a name throws logic_error.
    EXPECT_EQ(runner.RunnerName(), u"()");
    EXPECT_EQ(runner.ClubName(), u"");
    EXPECT_THROW(runner.setRunnerName(QStringLiteral("x")), std::logic_error);
}

} // namespace
