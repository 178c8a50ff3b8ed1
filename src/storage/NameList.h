#pragma once

#include "model/clsItem.h"
#include "model/ProgramState.h"
#include "storage/LoadReport.h"

#include <optional>

namespace vantrell {

inline const QString NameListFileName = QStringLiteral("Name.txt");
// The header of a "Name.txt" the program starts.
inline const QString NameListHeader = QStringLiteral("Ｅカード番号,名前,所属,参考記録");

// Loads one name-list file (comma- or tab-separated, with a header line of
// column titles) into the name index; a later entry for a card number
// replaces an earlier one. Files other than "Name.txt" are also listed in
// NameFiles. Lines that cannot be used are reported.
void LoadNameList(ProgramState& state, const QString& path, LoadReport& report);

// The same for the text of a file already read (quotes removed).
void loadNameListText(ProgramState& state, const QString& path, QStringView text,
                      LoadReport& report);

// The two halves of a load: reading a file into entries of its own, which
// touches no program state and so may run beside other reads (nothing when
// the file cannot be read or has no header line), and adding them.
std::shared_ptr<clsFile> readNameList(const QString& path, LoadReport& report);
std::shared_ptr<clsFile> parseNameListText(const QString& path, QStringView text,
                                           LoadReport& report);
void addNameList(ProgramState& state, const std::shared_ptr<clsFile>& file);

// Appends the runner's card number, name, club and reference mark to
// "Name.txt" of the data folder, starting the file with its header when
// there is none. False, with the reason, when the line cannot be stored.
bool AppendNameEntry(const QString& dataFolder, const clsRunnerData& runner, QString* error);

// The "Name.txt" line of an entry, as AppendNameEntry writes it.
QString nameEntryLine(const QString& cardNumber, const QString& name, const QString& club,
                      bool isRefer);
// The entry of such a line, or nothing when it has no card number.
std::optional<clsItem> parseNameEntryLine(QStringView line);

enum class NameEntryChange
{
    None,
    NameOrClub,
    Reference // the runs of the card number count otherwise
};

// Makes the name-list entry of the card number say what `entry` says,
// changing it in place so that every runner holding it sees the change.
NameEntryChange takeNameEntry(ProgramState& state, const clsItem& entry);

// A runner who does not start ("棄権") is marked in "Name.txt" by a line that
// readers of the file before the mark treat as a comment and skip:
//   #棄権,123456        marked as not starting
//   #棄権取消,123456    the mark taken back
// The last such line of a card number counts.
QString withdrawalLine(qint32 cardNumber, bool withdrawn);

// Appends lines to "Name.txt" of the data folder as AppendNameEntry does.
bool appendNameLines(const QString& dataFolder, const QStringList& lines, QString* error);

} // namespace vantrell
