#pragma once

#include "model/clsEcardTagData.h"

#include <QByteArrayView>

#include <array>
#include <functional>
#include <memory>

namespace vantrell {

// Finds the reading unit's card frames in the bytes from the serial line,
// checks them and suppresses repeats: a card counts once two frames in a row
// agree on it (its identity: number, production date and the punches up to the
// reading unit's), and the same card is not delivered again until another one
// was. Pure code: no I/O, and no allocation per byte. The state
// survives disconnects, so a frame cut by a reconnect is continued.
class EmitFrameAssembler
{
public:
    using Clock = std::function<DateTimeValue()>;
    // A frame start of a card other than the last announced one was found.
    using ReadingHandler = std::function<void(qint32 cardNumber)>;
    // A new card was read.
    using CardHandler = std::function<void(std::shared_ptr<clsEcardTagData> card)>;

    explicit EmitFrameAssembler(Clock clock = currentDateTime);

    void setHandlers(ReadingHandler onReading, CardHandler onCard);

    // Processes bytes as received on the wire (line-encoded), in order.
    // The handlers run synchronously.
    void feed(QByteArrayView wireBytes);

private:
    // The frame header: what a frame start is recognised by.
    static constexpr int RingSize = int(EmitFrameLayout::HeaderSize);
    static constexpr int FrameSize = clsEcardTagData::FrameSize;
    using Frame = std::array<quint8, FrameSize>;

    void search(quint8 byte);
    void collect(quint8 byte);
    void frameComplete();

    Clock m_clock;
    ReadingHandler m_onReading;
    CardHandler m_onCard;

    std::array<quint8, RingSize> m_ring{};
    int m_ringPosition = 0; // index of the newest byte, 1 to RingSize; 0 = none yet
    Frame m_frame{};
    int m_framePosition = 0;
    bool m_collecting = false;
    quint32 m_runningSum = 0;
    Frame m_previous{};
    bool m_hasPrevious = false;
    Frame m_delivered{};
    bool m_hasDelivered = false;
    qint32 m_announcedNumber = 0;
    DateTimeValue m_cardStartTime = 0;
};

} // namespace vantrell
