#pragma once

#include "model/ProgramState.h"
#include "storage/LoadReport.h"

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

// Appends the runner's card number, name, club and reference mark to
// "Name.txt" of the data folder, starting the file with its header when
// there is none. False, with the reason, when the line cannot be stored.
bool AppendNameEntry(const QString& dataFolder, const clsRunnerData& runner, QString* error);

} // namespace vantrell
