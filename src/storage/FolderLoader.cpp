#include "storage/FolderLoader.h"

#include "model/CclsSplit.h"
#include "model/ClassChooser.h"
#include "model/ParallelWork.h"
#include "model/RunnerFiling.h"
#include "model/TextNumber.h"
#include "model/TextRoutines.h"
#include "storage/CardLog.h"
#include "storage/CardLogParse.h"
#include "storage/NameList.h"
#include "storage/PathRoutines.h"
#include "storage/TextFile.h"

#include <QFileInfo>

namespace vantrell {

namespace {

// The lines of a file that is there and readable.
std::optional<QStringList> linesOf(const QString& path, LoadReport& report)
{
    if (!checkReadable(path, report))
        return std::nullopt;
    try {
        QList<int> damaged;
        auto lines = ReadTextLines(path, false, &damaged);
        warnDamagedLines(path, damaged, report);
        return lines;
    } catch (const FileReadError& e) {
        report.fail(path, e.reason());
        return std::nullopt;
    }
}

void loadNameDatabases(ProgramState& state, const QString& programFolder, LoadReport& report)
{
    // Later files win, so Database.csv counts most, Database9.csv least.
    QStringList paths;
    for (int n = 9; n >= 0; --n) {
        const QString name =
            QStringLiteral("Database%1.csv").arg(n == 0 ? QString() : QString::number(n));
        if (checkReadable(state.DataFolder + name, report))
            paths.append(state.DataFolder + name);
        else if (checkReadable(programFolder + name, report))
            paths.append(programFolder + name);
    }
    if (checkReadable(state.DataFolder + NameListFileName, report))
        paths.append(state.DataFolder + NameListFileName);

    // Each file is read on its own, several at once where cores are spare
    // beside the card log's parse; the index then takes them in order.
    std::vector<std::shared_ptr<clsFile>> files(size_t(paths.size()));
    std::vector<LoadReport> reports(size_t(paths.size()));
    runInParallel(
        paths.size(),
        [&](qsizetype i) { files[size_t(i)] = readNameList(paths[i], reports[size_t(i)]); }, 1,
        CardLogParse::BusyThreads);
    qsizetype entries = 0;
    for (const auto& file : files)
        entries += file ? file->Items.Count() : 0;
    state.NameIndex.reserve(entries);
    for (size_t i = 0; i < files.size(); ++i) {
        report.errors.append(reports[i].errors);
        report.warnings.append(reports[i].warnings);
        addNameList(state, files[i]);
    }
}

using EventReadings = QHash<QString, std::shared_ptr<clsEcardTagData>>;

// The folder's event readings by identity; lines that are no card are listed.
EventReadings loadEventReadings(const QString& dataFolder, LoadReport& report)
{
    EventReadings readings;
    const QString path = dataFolder + EventReadingsFileName;
    const auto lines = linesOf(path, report);
    if (!lines)
        return readings;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        if ((*lines)[i].trimmed().isEmpty())
            continue;
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat((*lines)[i]);
        if (card->IsValid())
            readings.insert(card->IdentityKey(), std::move(card));
        else
            report.warn(path, int(i + 1),
                        LoadText::tr("カードの行ではありません。読み飛ばしました"));
    }
    return readings;
}

// Keys every parsed card into the card log; each new, valid card becomes a
// runner. Every line dropped is listed: a later reading of the same card (a
// unit that counted on while the card lay on it, or the card placed again),
// a copy of an earlier line, a line that is no card. Returns the line of each
// new runner.
std::vector<qsizetype> addCardLog(ProgramState& state, CardLogParse& parse,
                                  const EventReadings& eventReadings, LoadReport& report)
{
    std::vector<qsizetype> runnerLines;
    runnerLines.reserve(size_t(parse.lineCount()));
    report.errors.append(parse.report().errors);
    report.warnings.append(parse.report().warnings);
    state.CardLog->reserve(parse.lineCount());
    state.Runners.reserve(parse.lineCount());
    for (qsizetype i = 0; i < parse.lineCount(); ++i) {
        const auto& card = parse.card(i);
        if (!card)
            continue; // an empty line
        QString key = parse.takeKey(i);
        if (!card->IsValid()) {
            state.CardLog->Add(std::move(key), card);
            report.warn(parse.path(), int(i + 1),
                        LoadText::tr("カードの行ではありません。読み飛ばしました"));
            continue;
        }
        if (!state.CardLog->Add(std::move(key), card)) {
            // A valid card's key is its identity.
            const auto& first = *state.CardLog->Find(card->IdentityKey());
            report.warn(parse.path(), int(i + 1),
                        (first->RuvuziFormat() == card->RuvuziFormat()
                             ? LoadText::tr("カード %1: 前の行の写しです。読み飛ばしました")
                             : LoadText::tr("カード %1 は同じパンチで前に読み取られています。"
                                            "最初の読み取りを使います"))
                            .arg(card->EcardNo));
            continue;
        }
        // The event's reading of the card, when another station had it first.
        std::shared_ptr<clsEcardTagData> reading = card;
        if (!eventReadings.isEmpty()) {
            const QString identity = card->IdentityKey();
            if (const auto event = eventReadings.constFind(identity);
                event != eventReadings.cend()) {
                reading = *event;
                state.CardLog->Replace(identity, reading);
            }
        }
        if (parse.lastTimeIsIrregular(i))
            report.warn(parse.path(), int(i + 1),
                        LoadText::tr("カード %1: 最後のパンチの時刻が hh:mm:ss の形で書かれて"
                                     "いません。%2 と読みました")
                            .arg(card->EcardNo)
                            .arg(formatHhNnSs(card->ControlTime(
                                listedSlotCount(clsEcardTagData::SlotCount, [&card](int slot) {
                                    return card->ControlNum(slot);
                                })))));
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(reading, state.NameIndex);
        state.Runners.append(runner);
        runnerLines.push_back(i);
    }
    return runnerLines;
}

// Chooses every card's class on helper threads while the runners are made
// from the log, which must be one after another; then files them.
void addAndFileCards(ProgramState& state, CardLogParse& parse, const EventReadings& eventReadings,
                     LoadReport& report)
{
    const ClassChooser chooser(state.Classes);
    std::vector<ClassChooser::Choice> lineChoices(size_t(parse.lineCount()));
    BackgroundWork choosing(parse.lineCount(), [&](qsizetype i) {
        if (const auto& card = parse.card(i); card && card->IsValid())
            lineChoices[size_t(i)] = chooser.choose(card);
    });
    const std::vector<qsizetype> runnerLines = addCardLog(state, parse, eventReadings, report);
    choosing.finish();
    // Runner r comes from a line at r or later: its choice moves down in
    // place, which spares a second vector of them.
    for (size_t r = 0; r < runnerLines.size(); ++r) {
        if (const auto line = size_t(runnerLines[r]); line != r)
            lineChoices[r] = std::move(lineChoices[line]);
    }
    lineChoices.resize(runnerLines.size());
    fileRunners(state, std::move(lineChoices));
}

void loadClasses(ProgramState& state, LoadReport& report)
{
    const QString path = state.DataFolder + ClassFileName;
    if (const auto lines = linesOf(path, report))
        loadClassLines(state, path, *lines, report);
}

} // namespace

LoadReport loadDataFolder(ProgramState& state, const QString& dataFolder,
                          const QString& programFolder)
{
    LoadReport report;
    state.DataFolder = dataFolder;
    state.NameFiles.clear();
    state.NameIndex = NameIndexCollection();
    state.Runners.clear();
    state.Classes = ClassCollection(Qt::CaseInsensitive);
    state.CardLog.emplace();

    // The classes first, so that cards can be filed as soon as they are
    // parsed; their warnings still come last.
    LoadReport classReport;
    loadClasses(state, classReport);
    CardLogParse cardLog(state.DataFolder + CardLogFileName);
    loadNameDatabases(state, AddPathSep(programFolder), report);
    const EventReadings eventReadings = loadEventReadings(state.DataFolder, report);
    cardLog.finish();
    addAndFileCards(state, cardLog, eventReadings, report);
    report.errors.append(classReport.errors);
    report.warnings.append(classReport.warnings);
    return report;
}

} // namespace vantrell
