// The IOF XML readers fed arbitrary files: they read or refuse, never more;
// what they read becomes classes that a class-file load takes back as
// written, and name database lines the name list load reads.
#include "FuzzInput.h"
#include "storage/CourseImport.h"
#include "storage/EntryImport.h"
#include "storage/FolderLoader.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (auto courses = readIofCourseData(bytes, &error)) {
        FUZZ_CHECK(error.isEmpty());
        for (const IofRace& race : courses->races) {
            CourseImport import = importCourses(race);
            mergeTwins(import);
            ProgramState state;
            LoadReport report;
            loadClassLines(state, ClassFileName, splitTextLines(classFileText(import, 100), false),
                           report);
            FUZZ_CHECK(state.Classes.Count() == qsizetype(import.classes.size()));
        }
    } else {
        FUZZ_CHECK(!error.isEmpty());
    }
    error.clear();
    if (auto entries = readIofEntries(bytes, &error)) {
        const EntryImport import = importEntries(*entries);
        ProgramState state;
        LoadReport report;
        loadNameListText(state, QStringLiteral("Database.csv"), import.text, report);
        FUZZ_CHECK(state.NameIndex.Count() == import.written);
    } else {
        FUZZ_CHECK(!error.isEmpty());
    }
    return 0;
}
