/*
 * Files runners into class result sets. A chooser picks each runner's class and check; fileRunners
 * hands each runner its check, groups runner indexes by class, then renews and ranks every class's
 * set in parallel. AddRunner files one runner into its class without touching the other sets.
 * filedCardNumbers and rankAllClasses read or re-rank what is filed.
 */
#include "model/RunnerFiling.h"

#include "model/clsPenaChecker.h"
#include "model/clsResultSet.h"
#include "model/ParallelWork.h"

namespace vantrell {

void fileRunners(ProgramState& state, std::vector<ClassChooser::Choice> choices)
{
    const auto classes = state.Classes.items();
    // Each class's runners in order; a result set depends on nothing else.
    std::vector<std::vector<qsizetype>> members(classes.size());
    for (qsizetype i = 0; i < state.Runners.size(); ++i) {
        // choices is indexed by runner position and must hold an entry for every runner.
        // classIndex must follow the order of state.Classes.items().
        auto& choice = choices[size_t(i)];
        state.Runners[i]->SetPenaChecker(std::move(choice.check));
        if (choice.classData)
            members[size_t(choice.classIndex)].push_back(i);
    }
    // Chunks of one, since each class is heavy work, so helper threads start even for a few
    // classes. Init drops the class's old set before its runners go in, in runner order.
    runInParallel(
        qsizetype(classes.size()),
        [&](qsizetype c) {
            const auto& classData = classes[size_t(c)];
            classData->Init();
            std::vector<std::shared_ptr<clsRunnerData>> runners;
            runners.reserve(members[size_t(c)].size());
            for (const qsizetype i : members[size_t(c)])
                runners.push_back(state.Runners[i]);
            classData->ResultSet()->InsertAll(std::move(runners));
            classData->ResultSet()->AssignRanks();
        },
        1);
}

void RebuildResults(ProgramState& state)
{
    const ClassChooser chooser(state.Classes);
    // Each runner's choice stands alone.
    std::vector<ClassChooser::Choice> choices(size_t(state.Runners.size()));
    // Each call writes only its own slot of choices, so the calls need no lock. The chooser is
    // only read through const.
    runInParallel(state.Runners.size(), [&](qsizetype i) {
        choices[size_t(i)] = chooser.choose(state.Runners[i]->TagData());
    });
    fileRunners(state, std::move(choices));
}

void AddRunner(ProgramState& state, const std::shared_ptr<clsRunnerData>& runner)
{
    state.Runners.append(runner);
    const auto choice = ClassChooser(state.Classes).choose(runner->TagData());
    runner->SetPenaChecker(choice.check);
    if (choice.classData) {
        // Only this class is ranked again; every other set is left as it was.
        choice.classData->ResultSet()->Insert(runner);
        choice.classData->ResultSet()->AssignRanks();
    }
}

QSet<qint32> filedCardNumbers(const ProgramState& state)
{
    QSet<qint32> numbers;
    numbers.reserve(state.Runners.size());
    for (const auto& runner : state.Runners)
        numbers.insert(runner->TagData()->EcardNo);
    return numbers;
}

void rankAllClasses(ProgramState& state)
{
    state.Classes.forEach([](const std::shared_ptr<clsClassData>& classData) {
        classData->ResultSet()->AssignRanks();
    });
}

} // namespace vantrell
