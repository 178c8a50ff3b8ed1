/*
 * Decodes an E-card reader frame into the card record. ReadData checks the frame's size, clears
 * the record, and takes the card number and production date. It then takes each slot's code and
 * elapsed seconds and locates the reading unit's punch, which yields the activation time. Last, it
 * copies the text and display areas.
 */
#include "model/clsEcardTagData.h"

#include "model/EmitFrameLayout.h"

#include <stdexcept>

namespace vantrell {

namespace {

namespace layout = EmitFrameLayout;

void checkIndex(int index, int last, const char* what)
{
    if (index < 1 || index > last)
        throw std::out_of_range(what);
}

// One character per byte, zero bytes included.
QString bytesToText(QByteArrayView bytes)
{
    // The explicit size keeps embedded zero bytes instead of stopping at the first one.
    return QString::fromLatin1(bytes.data(), bytes.size());
}

} // namespace

QString clsEcardTagData::Display(int index) const
{
    checkIndex(index, DisplayLineCount, "Display: index out of range");
    // A record without display lines answers with empty text for every valid index.
    return m_display ? (*m_display)[size_t(index - 1)] : QString();
}

void clsEcardTagData::throwSlotOutOfRange(const char* what)
{
    throw std::out_of_range(what);
}

void clsEcardTagData::reset()
{
    EcardNo = 0;
    ProductionWeek = 0;
    ProductionYear = 0;
    EmitSystem.clear();
    ReadTime = 0;
    ActivateTime = 0;
    m_display.reset();
    m_codes.fill(0);
    m_seconds.fill(0);
    m_lowBattery = false;
}

void clsEcardTagData::takeReadingUnitPunch(int lastPunchedSlot)
{
    // Slots count from 1, while the arrays count from 0.
    const ReadingUnitPunch punch =
        locateReadingUnitPunch(lastPunchedSlot, [this](int slot) { return m_codes[slot - 1]; });
    m_lowBattery = punch.lowBattery;
    ReadingUnitPosIndex = punch.slot;
    // Called only with a punched slot, so punch.slot is at least 1. ReadTime less its whole days,
    // less the punch's elapsed seconds, gives when the card's clock stood at zero.
    ActivateTime = ReadTime - wholeDays(ReadTime) - secondsToDateTime(m_seconds[punch.slot - 1]);
}

void clsEcardTagData::ReadData(DateTimeValue tagReadTime, QByteArrayView frame)
{
    if (frame.size() < FrameSize)
        throw std::out_of_range("ReadData: frame shorter than 217 bytes");
    const auto byte = [&frame](qsizetype offset) { return static_cast<quint8>(frame[offset]); };

    if (tagReadTime == 0)
        tagReadTime = currentDateTime();
    reset();
    ReadTime = tagReadTime;

    EcardNo = layout::cardNumber(frame);
    const int year = byte(layout::ProductionYear);
    // Two-digit year: 95 gives 1995 and 81 gives 1981, but 80 gives 2080.
    ProductionYear = year > 80 ? 1900 + year : 2000 + year;
    ProductionWeek = byte(layout::ProductionWeek);

    int lastPunched = 0;
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const qsizetype offset = layout::slotAt(slot);
        m_codes[slot - 1] = byte(offset);
        // Little-endian 16-bit seconds: bytes 0x10, 0x0E give 16 + 256 × 14 = 3600.
        m_seconds[slot - 1] = byte(offset + 1) + 256 * byte(offset + 2);
        // lastPunched ends as the highest slot with a non-zero code, even when empty slots lie
        // before it.
        if (m_codes[slot - 1] != 0)
            lastPunched = slot;
    }
    // With no punch, ReadingUnitPosIndex, ActivateTime and the low-battery flag keep the zeros
    // reset gave them.
    if (lastPunched > 0)
        takeReadingUnitPunch(lastPunched);

    EmitSystem = bytesToText(frame.sliced(layout::TextArea, layout::TextAreaSize));
    auto display = std::make_shared<std::array<QString, DisplayLineCount>>();
    for (int line = 0; line < DisplayLineCount; ++line)
        (*display)[size_t(line)] = bytesToText(frame.sliced(
            layout::Display + layout::DisplayLineSize * line, layout::DisplayLineSize));
    // A new array for each read, so copies of the record made earlier keep their own lines.
    m_display = std::move(display);
    // Set last, once every field has been filled.
    m_valid = true;
}

} // namespace vantrell
