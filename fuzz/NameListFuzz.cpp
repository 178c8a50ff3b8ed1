// The name-list loader fed arbitrary files in any encoding.
#include "FuzzInput.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"

using namespace vantrell;

// Double quotes are stripped before loading, so the loader only ever sees unquoted fields,
// whatever the bytes held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProgramState state;
    LoadReport report;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text = decodeTextFile(bytes);
    text.remove(u'"');
    loadNameListText(state, QStringLiteral("Database.csv"), text, report);
    // Whatever loads, no indexed entry may carry tag number 0, and no name file may keep more
    // items than its DataCount.
    state.NameIndex.forEach(
        [](const std::shared_ptr<clsItem>& entry) { FUZZ_CHECK(entry->TagNo != 0); });
    for (const auto& file : state.NameFiles)
        FUZZ_CHECK(file->Items.Count() <= file->DataCount);
    return 0;
}
