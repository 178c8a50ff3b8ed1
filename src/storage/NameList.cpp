#include "storage/NameList.h"

#include "model/TextNumber.h"
#include "model/TextRoutines.h"
#include "storage/Collections.h"
#include "storage/PathRoutines.h"
#include "storage/TextFile.h"

#include <QVarLengthArray>

#include <array>

namespace vantrell {

namespace {

enum class Column
{
    None,
    CardNumber,
    RunnerName,
    Club,
    Reference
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
    };
    static const auto known = [] {
        QHash<QString, Column> map;
        for (const Role& role : roles)
            map.insert(comparable(QString::fromUtf16(role.title)), role.column);
        return map;
    }();
    return title.isEmpty() ? Column::None : known.value(comparable(title), Column::None);
}

bool isSkipped(const QString& line)
{
    return line.isEmpty() || line.startsWith(u'#');
}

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

} // namespace

void LoadNameList(ProgramState& state, const QString& path, LoadReport& report)
{
    std::optional<QStringList> lines;
    try {
        QList<int> damaged;
        lines = ReadTextLines(path, true, &damaged);
        warnDamagedLines(path, damaged, report);
    } catch (const FileReadError& e) {
        report.fail(path, e.reason());
        return;
    }
    if (lines)
        loadNameListLines(state, path, *lines, report);
}

void loadNameListLines(ProgramState& state, const QString& path, const QStringList& lines,
                       LoadReport& report)
{
    const QString fileName = GetFileName(path);

    // Every line is read, also a last one without its line break.
    qsizetype index = 0;
    while (index < lines.size() && isSkipped(lines[index]))
        ++index;
    if (index == lines.size())
        return;

    const auto header = fieldsOf(lines[index]);
    if (header.size() > MaxHeaderFields)
        report.warn(
            path, int(index + 1),
            QStringLiteral("more than %1 columns; the rest are ignored").arg(MaxHeaderFields));
    std::vector<Column> columns;
    for (qsizetype k = 0; k < std::min<qsizetype>(header.size(), MaxHeaderFields); ++k)
        columns.push_back(columnFor(header[k].toString()));

    auto file = std::make_shared<clsFile>();
    file->FileName = path;
    qint32 count = 0;
    for (++index; index < lines.size(); ++index) {
        if (isSkipped(lines[index]))
            continue;
        const auto fields = fieldsOf(lines[index]);
        const auto field = [&fields](qsizetype k) {
            return k < fields.size() ? fields[k] : QStringView();
        };
        auto entry = std::make_shared<clsItem>();
        bool numberFits = true;
        for (qsizetype k = 0; k < qsizetype(columns.size()); ++k) {
            switch (columns[size_t(k)]) {
            case Column::CardNumber: {
                const auto number = textToInt32(field(k));
                numberFits = number.has_value();
                entry->TagNo = number.value_or(0);
                break;
            }
            case Column::RunnerName:
                entry->RunnerName = field(k).toString();
                break;
            case Column::Club:
                entry->ClubName = field(k).toString();
                break;
            case Column::Reference:
                entry->ReferRank = field(k).toString();
                break;
            case Column::None:
                break;
            }
        }
        if (!numberFits)
            report.warn(path, int(index + 1),
                        QStringLiteral("card number out of range; line skipped"));
        if (entry->TagNo == 0)
            continue;
        ++count;
        const QString key = QString::number(entry->TagNo);
        state.NameIndex.Remove(key);
        file->Items.Remove(key);
        state.NameIndex.Add(key, entry);
        file->Items.Add(key, entry);
    }
    file->DataCount = count;
    if (fileName != NameListFileName)
        AppendItem(state.NameFiles, file);
}

bool AppendNameEntry(const QString& dataFolder, const clsRunnerData& runner, QString* error)
{
    const QString line = runner.EcardNo() + u',' + runner.RunnerName() + u',' + runner.ClubName() +
                         u',' + (runner.IsRefer() ? QStringLiteral("はい") : QString());
    return appendTextLines(dataFolder + NameListFileName, {line}, NameListHeader, error);
}

} // namespace vantrell
