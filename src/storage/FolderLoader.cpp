#include "storage/FolderLoader.h"

#include "model/CclsSplit.h"
#include "model/ClassChooser.h"
#include "model/TextNumber.h"
#include "model/TextRoutines.h"
#include "storage/CardLog.h"
#include "storage/NameList.h"
#include "storage/PathRoutines.h"
#include "storage/TextFile.h"

#include <QFileInfo>

#include <atomic>
#include <future>
#include <thread>

namespace vantrell {

namespace {

// Whether the file can be read; one that is there but cannot be read is
// reported, so a locked or damaged file is never mistaken for a missing one.
bool readable(const QString& path, LoadReport& report)
{
    if (FileExists(path))
        return true;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        report.fail(path, info.isFile() ? QStringLiteral("cannot be read")
                                        : QStringLiteral("not a regular file"));
    return false;
}

// The lines of a file that is there and readable.
std::optional<QStringList> linesOf(const QString& path, LoadReport& report)
{
    if (!readable(path, report))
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
    for (int n = 9; n >= 0; --n) {
        const QString name =
            QStringLiteral("Database%1.csv").arg(n == 0 ? QString() : QString::number(n));
        if (readable(state.DataFolder + name, report))
            LoadNameList(state, state.DataFolder + name, report);
        else if (readable(programFolder + name, report))
            LoadNameList(state, programFolder + name, report);
    }
    const QString names = state.DataFolder + NameListFileName;
    if (readable(names, report))
        LoadNameList(state, names, report);
}

// The card log, read and parsed while the name lists load: parsing is the
// largest part of a load, and cards do not need names until they become
// runners. Both threads parse chunks of lines once the lines are read.
class CardLogParse
{
public:
    explicit CardLogParse(QString path) : m_path(std::move(path))
    {
        m_reader = std::thread([this] {
            m_lines = linesOf(m_path, m_report);
            if (m_lines)
                m_cards.resize(size_t(m_lines->size()));
            m_linesRead.set_value();
            parseChunks();
        });
    }

    ~CardLogParse()
    {
        if (m_reader.joinable())
            m_reader.join();
    }

    // Helps parsing, then waits until every line is parsed.
    void finish()
    {
        m_linesRead.get_future().wait();
        parseChunks();
        m_reader.join();
    }

    const QString& path() const { return m_path; }
    const std::optional<QStringList>& lines() const { return m_lines; }
    const std::shared_ptr<clsEcardTagData>& card(qsizetype i) const { return m_cards[size_t(i)]; }
    const LoadReport& report() const { return m_report; }

private:
    void parseChunks()
    {
        constexpr qsizetype Chunk = 256;
        if (!m_lines)
            return;
        const QStringList& lines = *m_lines;
        for (;;) {
            const qsizetype from = m_next.fetch_add(Chunk);
            if (from >= lines.size())
                return;
            for (qsizetype i = from; i < std::min(from + Chunk, lines.size()); ++i) {
                if (lines.at(i).isEmpty())
                    continue;
                auto card = std::make_shared<clsEcardTagData>();
                card->SetRuvuziFormat(lines.at(i));
                m_cards[size_t(i)] = std::move(card);
            }
        }
    }

    QString m_path;
    std::optional<QStringList> m_lines;
    std::vector<std::shared_ptr<clsEcardTagData>> m_cards;
    LoadReport m_report;
    std::promise<void> m_linesRead;
    std::atomic<qsizetype> m_next{0};
    std::thread m_reader;
};

// Keys every parsed card into the card log; each new, valid card becomes a
// runner. A later reading of the same card is dropped, and listed when its
// line differs (a unit that counted on while the card lay on it).
void addCardLog(ProgramState& state, const CardLogParse& parse, LoadReport& report)
{
    report.errors.append(parse.report().errors);
    if (!parse.lines())
        return;
    const QStringList& lines = *parse.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto& card = parse.card(i);
        if (!card)
            continue; // an empty line
        if (!card->IsValid()) {
            if (state.CardLog->Add(cardLogKey(lines.at(i)), card))
                report.warn(parse.path(), int(i + 1), QStringLiteral("not a card line; skipped"));
            continue;
        }
        const QString key = card->IdentityKey();
        if (!state.CardLog->Add(key, card)) {
            const auto& first = *state.CardLog->Find(key);
            if (cardLogKey(first->RuvuziFormat()) != cardLogKey(lines.at(i)))
                report.warn(parse.path(), int(i + 1),
                            QStringLiteral("card %1 was read before with the same punches; "
                                           "the first reading is kept")
                                .arg(card->EcardNo));
            continue;
        }
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(card, state.NameIndex);
        state.Runners.append(runner);
    }
}

void loadClasses(ProgramState& state, LoadReport& report)
{
    const QString path = state.DataFolder + ClassFileName;
    if (const auto lines = linesOf(path, report))
        loadClassLines(state, path, *lines, report);
}

} // namespace

void loadClassLines(ProgramState& state, const QString& path, const QStringList& lines,
                    LoadReport& report)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (trimSpaces(lines[i]).isEmpty())
            continue;
        QString problem;
        auto classData = parseClassLine(lines[i], &problem);
        if (!classData) {
            report.warn(path, int(i + 1), problem);
            continue;
        }
        if (!state.Classes.Add(classData->ClassName, classData)) {
            report.warn(path, int(i + 1),
                        QStringLiteral("class %1 is already defined; line skipped")
                            .arg(classData->ClassName));
            continue;
        }
        if (!problem.isEmpty())
            report.warn(path, int(i + 1), problem);
    }
}

std::shared_ptr<clsClassData> parseClassLine(const QString& line, QString* problem)
{
    CclsSplit fields;
    fields.setExpression(line);
    const int controls = fields.Bound() - 1;
    if (controls > clsClassData::LastPosition) {
        *problem = QStringLiteral("%1 controls, more than %2; class skipped")
                       .arg(controls)
                       .arg(clsClassData::LastPosition);
        return nullptr;
    }
    auto classData = std::make_shared<clsClassData>();
    classData->ClassName = fields.Value(0);
    for (int j = 2; j <= fields.Bound(); ++j) {
        const auto code = textToInt32(fields.Value(j));
        if (!code)
            *problem =
                QStringLiteral("control code %1 is out of range; 0 taken").arg(fields.Value(j));
        classData->SetUnitNo(j - 1, code.value_or(0));
    }
    return classData;
}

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

    CardLogParse cardLog(state.DataFolder + CardLogFileName);
    loadNameDatabases(state, AddPathSep(programFolder), report);
    cardLog.finish();
    addCardLog(state, cardLog, report);
    loadClasses(state, report);
    RebuildResults(state);
    return report;
}

} // namespace vantrell
