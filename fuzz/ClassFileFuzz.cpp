// The class-file loader fed arbitrary files in any encoding: what it keeps
// round-trips through a class line, and a few cards file against it.
#include "FuzzInput.h"
#include "model/PatternText.h"
#include "model/RunnerFiling.h"
#include "storage/FolderLoader.h"
#include "storage/TextFile.h"

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString cards[] = {
        QStringLiteral("26/12/12 10:00:00, Card No. (1), (2014,Week 3), 0, 00:00:00, 31, 00:05:00, "
                       "32, 00:10:00, 100, 00:20:00, 250, 00:21:00"),
        QStringLiteral("26/12/12 10:01:00, Card No. (2), (2014,Week 3), 45, 00:01:00"),
    };
    ProgramState state;
    for (const QString& line : cards) {
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(line);
        auto runner = std::make_shared<clsRunnerData>();
        runner->SetTagData(card, state.NameIndex);
        state.Runners.append(runner);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    LoadReport report;
    loadClassLines(state, QStringLiteral("Class.txt"), splitTextLines(decodeTextFile(bytes), false),
                   report);
    // Every class loaded comes back the same from the line the class editor
    // writes (a code outside 0 to 255 is noted again, and kept).
    state.Classes.forEach([](const std::shared_ptr<clsClassData>& classData) {
        QString problem;
        const auto back =
            parseClassLine(classData->ClassName + u',' + classPatternText(*classData), &problem);
        FUZZ_CHECK(back);
        FUZZ_CHECK(back->ClassName == classData->ClassName);
        FUZZ_CHECK(back->MaxIndex() == classData->MaxIndex());
        for (int position = 1; position <= classData->MaxIndex(); ++position)
            FUZZ_CHECK(back->UnitNo(position) == classData->UnitNo(position));
    });
    RebuildResults(state);
    for (const auto& runner : state.Runners)
        FUZZ_CHECK((state.Classes.Count() > 0) == bool(runner->PenaChecker()));
    return 0;
}
