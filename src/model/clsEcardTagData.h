#pragma once

#include "model/EmitFrameLayout.h"

#include "model/DateTimeValue.h"
#include "model/ReadingUnitPunch.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <memory>

namespace vantrell {

// One E-card as read at the finish: number, production week and year, up to
// 50 punches (control code and the card's elapsed time), the moment of reading
// and the derived time of day at which the card's clock stood at zero.
class clsEcardTagData
{
    // First, in the cache line of the card number: a load reads these of
    // every card, and nothing that lies behind the punches.
    bool m_valid = false;
    bool m_lowBattery = false;

public:
    static constexpr int SlotCount = EmitFrameLayout::SlotCount;
    static constexpr int DisplayLineCount = 3;
    static constexpr qsizetype FrameSize = EmitFrameLayout::Size;

    qint32 EcardNo = 0;
    qint32 ProductionWeek = 0;
    qint32 ProductionYear = 0;
    QString EmitSystem;
    DateTimeValue ReadTime = 0;
    DateTimeValue ActivateTime = 0;
    qint32 ReadingUnitPosIndex = 0;

    bool IsValid() const { return m_valid; }
    // Low-battery marks follow the reading unit's punch: the card should be replaced.
    bool LowBattery() const { return m_lowBattery; }

    // What makes two readings the same card: number, production week and
    // year, and the punches up to the reading unit's own (codes and times as
    // the card line holds them). What the unit adds while the card lies on it
    // does not count, nor the read time. A compact key, not for people to read.
    QString IdentityKey() const;

    // Indexes count from 1; others throw std::out_of_range. The punches are
    // read inline: course checks read them by the million.
    QString Display(int index) const;
    qint32 ControlNum(int index) const
    {
        if (index < 1 || index > SlotCount)
            throwSlotOutOfRange("ControlNum: index out of range");
        return m_codes[size_t(index - 1)];
    }
    DateTimeValue ControlTime(int index) const
    {
        if (index < 1 || index > SlotCount)
            throwSlotOutOfRange("ControlTime: index out of range");
        return secondsToDateTime(m_seconds[size_t(index - 1)]);
    }

    // The card as one card-log line, and the parse of such a line. A line that
    // cannot be parsed leaves the record not valid; it never throws.
    QString RuvuziFormat() const;
    void SetRuvuziFormat(QStringView line);
    // The same parse of a line of Latin-1 bytes, as the card log stores it,
    // without widening the line first.
    void SetRuvuziFormat(QLatin1StringView line);

    // Decodes a reader frame (after line decoding) read at tagReadTime, or now
    // when that is 0. Throws std::out_of_range, changing nothing, when the
    // frame is shorter than FrameSize; bytes beyond it are ignored.
    void ReadData(DateTimeValue tagReadTime, QByteArrayView frame);

private:
    [[noreturn]] static void throwSlotOutOfRange(const char* what);
    void reset();
    // Takes the reading unit's punch from the slots up to the last punched one.
    void takeReadingUnitPunch(int lastPunchedSlot);
    void appendHeader(QString& line) const;
    void appendPunch(QString& line, int slot) const;
    bool parseHeader(QStringView readTimeField, QStringView numberField, QStringView yearField,
                     QStringView weekField);
    bool parseHeader(QLatin1StringView readTimeField, QLatin1StringView numberField,
                     QLatin1StringView yearField, QLatin1StringView weekField);
    template <typename View> void parseLine(View line);

    std::array<qint32, SlotCount> m_codes{};
    // Elapsed times in whole seconds, all a frame or a card line can hold:
    // small, and the identity takes them as they are.
    std::array<qint32, SlotCount> m_seconds{};
    // Only a card read from its frame has display lines; the many loaded
    // from the card log share none.
    std::shared_ptr<const std::array<QString, DisplayLineCount>> m_display;
};

} // namespace vantrell
