#include "storage/NameList.h"

#include "model/TextNumber.h"
#include "model/TextRoutines.h"
#include "storage/Collections.h"
#include "storage/PathRoutines.h"
#include "storage/TextFile.h"

#include <QVarLengthArray>

#include <array>
#include <unordered_map>

namespace vantrell {

namespace {

enum class Column
{
    None,
    CardNumber,
    RunnerName,
    Club,
    Reference,
    ClassName
};

constexpr int MaxHeaderFields = 100;

// Titles are matched without regard to letter case or character width:
// both sides are compared in their compatibility-normalised form, which
// equates half-width and full-width letters and katakana.
QString comparable(const QString& title)
{
    return title.toUpper().normalized(QString::NormalizationForm_KC);
}

Column columnFor(const QString& title)
{
    struct Role
    {
        const char16_t* title;
        Column column;
    };
    static const Role roles[] = {
        {u"Ｅカード番号", Column::CardNumber},
        {u"Ｅカード", Column::CardNumber},
        {u"ＥＭＩＴ", Column::CardNumber},
        {u"ＥＣＡＲＤ", Column::CardNumber},
        {u"ＥＣＡＲＤＮＯ", Column::CardNumber},
        {u"Ｅ－ＣＡＲＤ", Column::CardNumber},
        {u"氏名", Column::RunnerName},
        {u"名前", Column::RunnerName},
        {u"クラブ名", Column::Club},
        {u"クラブ", Column::Club},
        {u"所属", Column::Club},
        {u"参考記録", Column::Reference},
        {u"参考", Column::Reference},
        // Not read by older versions, which ignore any other title.
        {u"クラス", Column::ClassName},
        {u"クラス名", Column::ClassName},
        {u"ＣＬＡＳＳ", Column::ClassName},
    };
    static const auto known = [] {
        QHash<QString, Column> map;
        for (const Role& role : roles)
            map.insert(comparable(QString::fromUtf16(role.title)), role.column);
        return map;
    }();
    return title.isEmpty() ? Column::None : known.value(comparable(title), Column::None);
}

bool isSkipped(QStringView line)
{
    return line.isEmpty() || line.startsWith(u'#');
}

const QString WithdrawnMark = QStringLiteral("#棄権,");
const QString WithdrawalTakenBackMark = QStringLiteral("#棄権取消,");

// A "not starting" mark: the card number, and whether it is marked.
std::optional<std::pair<qint32, bool>> parseWithdrawal(QStringView line)
{
    for (const auto& [mark, withdrawn] :
         {std::pair{&WithdrawnMark, true}, std::pair{&WithdrawalTakenBackMark, false}}) {
        if (line.startsWith(*mark)) {
            const auto number = textToInt32(line.sliced(mark->size()));
            if (number && *number != 0)
                return std::pair{*number, withdrawn};
        }
    }
    return std::nullopt;
}

// Clubs and reference marks repeat across thousands of entries: one shared
// copy of each saves an allocation per entry.
class TextPool
{
public:
    QString take(QStringView text)
    {
        if (text.isEmpty())
            return {};
        const auto found = m_texts.find(text);
        if (found != m_texts.end())
            return found->second;
        QString copy = text.toString();
        m_texts.emplace(copy, copy);
        return copy;
    }

private:
    struct Hash
    {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    // Keyed by a view of the stored copy, which the pool keeps alive.
    std::unordered_map<QStringView, QString, Hash> m_texts;
};

// The fields of a line, split at commas and tabs alike, without surrounding
// spaces. Views into the line: the load reads tens of thousands of lines.
QVarLengthArray<QStringView, 16> fieldsOf(QStringView line)
{
    QVarLengthArray<QStringView, 16> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == u',' || line[i] == u'\t') {
            fields.append(trimSpaces(line.sliced(start, i - start)));
            start = i + 1;
        }
    }
    return fields;
}

// The fields as a CSV reader takes them: a field whose first character is a
// double quote runs to its closing one (two of them are one quote in it);
// anywhere else a quote is part of the text.
QStringList csvFields(QStringView line)
{
    QStringList fields;
    qsizetype i = 0;
    for (;;) {
        QString field;
        while (i < line.size() && line[i] == u' ')
            ++i;
        if (i < line.size() && line[i] == u'"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] != u'"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < line.size() && line[i] != u',' && line[i] != u'\t')
            field += line[i++];
        fields.append(trimSpaces(field).toString());
        if (i >= line.size())
            return fields;
        ++i; // the separator
    }
}

// Whether dropping the quotes, as name lists are read, gives other fields
// than a CSV reader would: a comma or a quote in a name or club.
bool quotesChangeTheReading(QStringView line, const QVarLengthArray<QStringView, 16>& fields)
{
    const QStringList meant = csvFields(line);
    if (meant.size() != fields.size())
        return true;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (meant[k] != fields[k])
            return true;
    }
    return false;
}

} // namespace

void LoadNameList(ProgramState& state, const QString& path, LoadReport& report)
{
    addNameList(state, readNameList(path, report));
}

void loadNameListText(ProgramState& state, const QString& path, QStringView text,
                      LoadReport& report)
{
    addNameList(state, parseNameListText(path, text, report));
}

std::shared_ptr<clsFile> readNameList(const QString& path, LoadReport& report)
{
    std::optional<QString> text;
    try {
        QList<int> damaged;
        // Quotes are dropped line by line, where the lines they change are told.
        text = ReadTextFile(path, false, &damaged);
        warnDamagedLines(path, damaged, report);
    } catch (const FileReadError& e) {
        report.fail(path, e.reason());
        return nullptr;
    }
    return text ? parseNameListText(path, *text, report) : nullptr;
}

std::shared_ptr<clsFile> parseNameListText(const QString& path, QStringView text,
                                           LoadReport& report)
{
    std::vector<Column> columns;
    bool headerRead = false;
    auto file = std::make_shared<clsFile>();
    file->FileName = path;
    // One entry per line at most: room for them saves regrowing, and the
    // spare room regrowing leaves, in every list of a large event.
    file->Items.reserve(text.count(u'\n') + 1);
    qint32 count = 0;
    TextPool pool;
    // Most lists have no quote at all: their lines need no look for one.
    const bool quoted = text.contains(u'"');
    // Every line is read, also a last one without its line break.
    forEachTextLine(text, [&](QStringView written, int number) {
        if (const auto mark = parseWithdrawal(written)) {
            file->Withdrawals.insert(mark->first, mark->second);
            return;
        }
        if (isSkipped(written))
            return;
        // Double quotes are dropped wherever they stand, as name lists have
        // always been read.
        QString unquoted;
        if (quoted && written.contains(u'"'))
            unquoted = written.toString().remove(u'"');
        const QStringView line = unquoted.isNull() ? written : QStringView(unquoted);
        const auto fields = fieldsOf(line);
        if (!headerRead) {
            headerRead = true;
            if (fields.size() > MaxHeaderFields)
                report.warn(path, number,
                            LoadText::tr("列が %1 を超えています。残りの列は使いません")
                                .arg(MaxHeaderFields));
            for (qsizetype k = 0; k < std::min<qsizetype>(fields.size(), MaxHeaderFields); ++k)
                columns.push_back(columnFor(fields[k].toString()));
            return;
        }
        const auto field = [&fields](qsizetype k) {
            return k < fields.size() ? fields[k] : QStringView();
        };
        auto entry = std::make_shared<clsItem>();
        bool numberFits = true;
        for (qsizetype k = 0; k < qsizetype(columns.size()); ++k) {
            switch (columns[size_t(k)]) {
            case Column::CardNumber: {
                const auto cardNumber = textToInt32(field(k));
                numberFits = cardNumber.has_value();
                entry->TagNo = cardNumber.value_or(0);
                break;
            }
            case Column::RunnerName:
                entry->RunnerName = field(k).toString();
                break;
            case Column::Club:
                entry->ClubName = pool.take(field(k));
                break;
            case Column::Reference:
                entry->ReferRank = pool.take(field(k));
                break;
            case Column::ClassName:
                entry->ClassName = pool.take(field(k));
                break;
            case Column::None:
                break;
            }
        }
        if (!numberFits)
            report.warn(path, number,
                        LoadText::tr("カード番号が範囲外です。この行は読み飛ばしました"));
        else if (!unquoted.isNull() && quotesChangeTheReading(written, fields))
            report.warn(path, number,
                        LoadText::tr("ダブルクォートを除いて、カード %1、名前「%2」、"
                                     "所属「%3」と読みました")
                            .arg(entry->TagNo)
                            .arg(entry->RunnerName, entry->ClubName));
        if (entry->TagNo == 0)
            return;
        ++count;
        const QString key = QString::number(entry->TagNo);
        file->Items.Replace(key, std::move(entry));
    });
    if (!headerRead)
        return nullptr;
    file->DataCount = count;
    return file;
}

void addNameList(ProgramState& state, const std::shared_ptr<clsFile>& file)
{
    if (!file)
        return;
    // The file's entries in the order of their last line: the order in which
    // entry by entry replacing would leave them.
    file->Items.forEachKeyed([&state](const QString& key, const std::shared_ptr<clsItem>& entry) {
        state.NameIndex.Replace(key, entry);
    });
    // Marks apply to the entry in use, from whichever file it came.
    for (auto mark = file->Withdrawals.cbegin(); mark != file->Withdrawals.cend(); ++mark) {
        if (const auto* entry = state.NameIndex.Find(QString::number(mark.key())))
            (*entry)->Withdrawn = mark.value();
    }
    if (GetFileName(file->FileName) != NameListFileName)
        AppendItem(state.NameFiles, file);
}

bool AppendNameEntry(const QString& dataFolder, const clsRunnerData& runner, QString* error)
{
    return appendNameLines(
        dataFolder,
        {nameEntryLine(runner.EcardNo(), runner.RunnerName(), runner.ClubName(), runner.IsRefer())},
        error);
}

QString withdrawalLine(qint32 cardNumber, bool withdrawn)
{
    return (withdrawn ? WithdrawnMark : WithdrawalTakenBackMark) + QString::number(cardNumber);
}

QString nameEntryLine(const QString& cardNumber, const QString& name, const QString& club,
                      bool isRefer)
{
    return cardNumber + u',' + name + u',' + club + u',' +
           (isRefer ? QStringLiteral("はい") : QString());
}

std::optional<clsItem> parseNameEntryLine(QStringView line)
{
    const auto fields = fieldsOf(line);
    const auto field = [&fields](qsizetype k) {
        return k < fields.size() ? fields[k].toString() : QString();
    };
    clsItem entry;
    entry.TagNo = textToInt32(field(0)).value_or(0);
    if (entry.TagNo == 0)
        return std::nullopt;
    entry.RunnerName = field(1);
    entry.ClubName = field(2);
    entry.ReferRank = field(3);
    return entry;
}

NameEntryChange takeNameEntry(ProgramState& state, const clsItem& entry)
{
    const QString key = QString::number(entry.TagNo);
    const auto* found = state.NameIndex.Find(key);
    if (!found) {
        // No runner holds an entry the index lacks.
        state.NameIndex.Add(key, std::make_shared<clsItem>(entry));
        return NameEntryChange::NameOrClub;
    }
    clsItem& held = **found;
    const bool reference = held.ReferRank.isEmpty() != entry.ReferRank.isEmpty();
    if (!reference && held.RunnerName == entry.RunnerName && held.ClubName == entry.ClubName)
        return NameEntryChange::None;
    held.RunnerName = entry.RunnerName;
    held.ClubName = entry.ClubName;
    held.ReferRank = entry.ReferRank;
    return reference ? NameEntryChange::Reference : NameEntryChange::NameOrClub;
}

bool appendNameLines(const QString& dataFolder, const QStringList& lines, QString* error)
{
    return appendTextLines(dataFolder + NameListFileName, lines, NameListHeader, error);
}

} // namespace vantrell
