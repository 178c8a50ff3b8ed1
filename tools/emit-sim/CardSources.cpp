/*
 * Builds the card transmissions a simulated unit sends, from a card-log text file, from a raw byte
 * capture, or from a seeded random event. Log lines and random events become EmitFrameContent,
 * which buildEmitFrame turns into frames and xorLineEncoding encodes for the wire. Captures go the
 * other way: the same xorLineEncoding decodes the wire bytes, and checksums there find the frames.
 * Complete frames are marked repeated, while anything else is sent once as it stands. Cards
 * gathers the transmissions in order, plus warnings for skipped input.
 */
#include "CardSources.h"

#include "model/clsEcardTagData.h"
#include "model/EmitFrameLayout.h"
#include "reader/EmitFrame.h"
#include "storage/TextFile.h"

#include <QFile>

#include <random>

namespace vantrell::sim {

namespace {

namespace layout = EmitFrameLayout;
constexpr qsizetype FrameSize = layout::Size;

Transmission frameOf(const EmitFrameContent& content)
{
    // Log and random cards are always complete frames, so they repeat while the card lies on the
    // unit.
    return {xorLineEncoding(buildEmitFrame(content)), true,
            QStringLiteral("card %1").arg(content.cardNumber)};
}

// A frame starts at two 0xFF bytes whose following header bytes, from the card number to the
// header's end, sum to a multiple of 256. For example, bytes 0x10 and 0xF0 sum to 0x100, which is
// 0 mod 256. A header cut short by the end of the data never matches.
bool isFrameStart(QByteArrayView decoded, qsizetype at)
{
    const qsizetype headerEnd = at + layout::HeaderSize;
    if (headerEnd > decoded.size() || quint8(decoded[at]) != 0xFF ||
        quint8(decoded[at + 1]) != 0xFF)
        return false;
    quint32 sum = 0;
    for (qsizetype i = at + layout::CardNumber; i < headerEnd; ++i)
        sum += quint8(decoded[i]);
    return sum % 256 == 0;
}

// A whole frame is accepted only when all its bytes sum to 0 mod 256.
bool sumsToZero(QByteArrayView bytes)
{
    quint32 sum = 0;
    for (char b : bytes)
        sum += quint8(b);
    return sum % 256 == 0;
}

} // namespace

std::optional<Cards> cardsFromLog(const QString& path, QString* error)
{
    std::optional<QStringList> lines;
    try {
        // A read failure throws and gives its message. An empty optional means there is no file.
        // Either way error must be non-null.
        lines = ReadTextLines(path, false);
    } catch (const FileReadError& e) {
        *error = QString::fromLocal8Bit(e.what());
        return std::nullopt;
    }
    if (!lines) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return std::nullopt;
    }
    Cards cards;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        // Blank lines are skipped silently; any other line that does not parse as a card gives a
        // warning with its line number counted from 1.
        if ((*lines)[i].trimmed().isEmpty())
            continue;
        clsEcardTagData card;
        card.SetRuvuziFormat((*lines)[i]);
        if (card.IsValid())
            cards.transmissions.append(frameOf(emitFrameContentFor(card)));
        else
            cards.warnings.append(
                QStringLiteral("%1:%2: not a card line, skipped").arg(path).arg(i + 1));
    }
    return cards;
}

std::optional<Cards> cardsFromCapture(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray wire = file.readAll();
    // Positions found in the decoded copy are used to slice the wire bytes, which are what get
    // sent.
    const QByteArray decoded = xorLineEncoding(wire);

    Cards cards;
    qsizetype at = 0;
    while (at < decoded.size()) {
        qsizetype start = at;
        while (start < decoded.size() && !isFrameStart(decoded, start))
            ++start;
        // Bytes from at up to the frame start are noise; trailing noise with no frame after it is
        // sent too, before the loop ends.
        if (start > at) // bytes before a frame: sent as they are
            cards.transmissions.append(
                {wire.sliced(at, start - at), false, QStringLiteral("noise")});
        if (start >= decoded.size())
            break;
        if (start + FrameSize <= decoded.size() && sumsToZero(decoded.sliced(start, FrameSize))) {
            const qint32 number = layout::cardNumber(decoded.sliced(start));
            cards.transmissions.append(
                {wire.sliced(start, FrameSize), true, QStringLiteral("card %1").arg(number)});
            at = start + FrameSize;
        } else {
            // A cut-off or damaged frame runs up to the next frame start.
            qsizetype next = start + 2;
            while (next < decoded.size() && !isFrameStart(decoded, next))
                ++next;
            cards.transmissions.append(
                {wire.sliced(start, next - start), false, QStringLiteral("cut-off frame")});
            at = next;
        }
    }
    return cards;
}

Cards randomCards(int count, quint32 seed)
{
    // mt19937 with a fixed seed gives the same sequence, so one seed always gives the same event.
    std::mt19937 random(seed);
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    std::vector<std::vector<quint8>> courses(4);
    for (auto& course : courses) {
        // Four courses of 8 to 20 codes from 31 to 199, each ending with code 100.
        course.resize(size_t(uniform(8, 20)));
        for (auto& code : course)
            code = quint8(uniform(31, 199));
        course.push_back(100); // finish
    }

    Cards cards;
    // Numbers run on consecutively from one random start, so all count cards are distinct.
    const quint32 firstNumber = quint32(uniform(100000, 900000));
    for (int i = 0; i < count; ++i) {
        const auto& course = courses[size_t(uniform(0, int(courses.size()) - 1))];
        EmitFrameContent content;
        content.cardNumber = firstNumber + quint32(i);
        content.productionWeek = quint8(uniform(1, 52));
        content.productionYear = quint8(uniform(5, 25));
        content.textArea = QByteArrayLiteral("Emit EPT V4.20                  ");
        int seconds = uniform(600, 3600); // clock started before the start
        size_t slot = 0;
        content.punches[slot++] = {0, 0};
        for (quint8 code : course) {
            seconds += uniform(60, 600);
            // About one control in 33 is skipped. Its leg time still counts, so the next punch
            // comes later.
            if (uniform(1, 100) <= 3) // a missed control now and then
                continue;
            // Times are capped at 0xFFFF seconds because each punch time is stored in 16 bits.
            content.punches[slot++] = {code, quint16(std::min(seconds, 0xFFFF))};
        }
        seconds += uniform(5, 120);
        // The 250 punch goes into the slot after the last control punched.
        content.punches[slot] = {250, quint16(std::min(seconds, 0xFFFF))};
        cards.transmissions.append(frameOf(content));
    }
    return cards;
}

} // namespace vantrell::sim
