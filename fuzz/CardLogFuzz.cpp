// The card log read in small segments, fed arbitrary files: its lines, cards
// and keys are those of the file split as a whole and parsed line by line.
#include "FuzzInput.h"
#include "storage/CardLog.h"
#include "storage/CardLogParse.h"
#include "storage/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace vantrell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system offers it: a file is written per input.
    static const auto folder =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vantrell-fuzz-XXXXXX"))
            : std::make_unique<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("Ecard.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    // The first byte sets the segment size, so that lines cross segments.
    CardLogParse parse(path, size > 0 ? 1 + data[0] % 64 : 1);
    parse.finish();
    FUZZ_CHECK(parse.report().errors.isEmpty());

    // The whole-file split may end in an empty line after the last line end.
    const QStringList lines = splitTextLines(decodeTextFile(bytes), false);
    const qsizetype count = parse.lineCount();
    FUZZ_CHECK(count == lines.size() || (count == lines.size() - 1 && lines.back().isEmpty()));
    for (qsizetype i = 0; i < count; ++i) {
        const QString line = parse.line(i);
        FUZZ_CHECK(line == lines[i]);
        const auto& card = parse.card(i);
        FUZZ_CHECK(!card == line.isEmpty());
        if (!card)
            continue;
        clsEcardTagData alone;
        alone.SetRuvuziFormat(line);
        FUZZ_CHECK(card->IsValid() == alone.IsValid());
        FUZZ_CHECK(card->ActivateTime == alone.ActivateTime);
        FUZZ_CHECK(card->RuvuziFormat() == alone.RuvuziFormat());
        FUZZ_CHECK(parse.key(i) == (alone.IsValid() ? alone.IdentityKey() : cardLogKey(line)));
    }
    return 0;
}
