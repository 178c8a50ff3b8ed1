#include "reader/EmitFrameAssembler.h"

#include "reader/EmitFrame.h"

#include <algorithm>

namespace vantrell {

namespace {

namespace layout = EmitFrameLayout;

// Whether two frames are readings of the same card with the same punches up
// to the reading unit's own (clsEcardTagData::IdentityKey): a unit counts the
// time of its own punch on while the card lies on it (the last stale 250 on a
// card read before, the unit's punch itself on one read for the first time),
// so that time and later slots may differ.
template <typename Frame> bool sameCard(const Frame& a, const Frame& b)
{
    constexpr qsizetype HeaderBytes[] = {layout::CardNumber, layout::CardNumber + 1,
                                         layout::CardNumber + 2, layout::ProductionWeek,
                                         layout::ProductionYear};
    if (!std::all_of(std::begin(HeaderBytes), std::end(HeaderBytes),
                     [&](qsizetype offset) { return a[offset] == b[offset]; }))
        return false;
    const auto slotsOf = [](const Frame& frame) {
        return identitySlots(clsEcardTagData::SlotCount,
                             [&frame](int slot) { return qint32(frame[layout::slotAt(slot)]); });
    };
    const IdentitySlots slots = slotsOf(a);
    if (slots.count != slotsOf(b).count)
        return false;
    // The codes compared tell whether b's last slot is the unit's punch too.
    const qsizetype bytes =
        layout::SlotBytes * slots.count -
        (slots.endsWithUnitPunch ? layout::SlotBytes - layout::SlotCodeBytes : 0);
    return std::equal(a.begin() + layout::Slots, a.begin() + layout::Slots + bytes,
                      b.begin() + layout::Slots);
}

} // namespace

EmitFrameAssembler::EmitFrameAssembler(Clock clock) : m_clock(std::move(clock)) {}

void EmitFrameAssembler::setHandlers(ReadingHandler onReading, CardHandler onCard)
{
    m_onReading = std::move(onReading);
    m_onCard = std::move(onCard);
}

void EmitFrameAssembler::feed(QByteArrayView wireBytes)
{
    for (const char wireByte : wireBytes) {
        const quint8 byte = quint8(wireByte) ^ EmitLineKey;
        if (m_collecting)
            collect(byte);
        else
            search(byte);
    }
}

void EmitFrameAssembler::search(quint8 byte)
{
    m_ringPosition = m_ringPosition % RingSize + 1;
    m_ring[m_ringPosition - 1] = byte;

    // The k-th oldest of the last ten bytes, k from 1.
    const auto oldest = [this](int k) { return m_ring[(m_ringPosition + k - 1) % RingSize]; };
    if (oldest(1) != 0xFF || oldest(2) != 0xFF)
        return;
    quint32 headerSum = 0;
    for (int k = 3; k <= RingSize; ++k)
        headerSum += oldest(k);
    if (headerSum % 256 != 0)
        return;

    const DateTimeValue headerTime = m_clock();
    m_runningSum = 0;
    for (int k = 1; k <= RingSize; ++k) {
        m_frame[k - 1] = oldest(k);
        m_runningSum += oldest(k);
    }
    m_collecting = true;
    m_framePosition = RingSize;
    // Emptied, not just rewound: left as it was, the stale header would match
    // again one byte into the next copy of a card whose number starts with
    // 0xFF, and that misaligned copy would hide the card.
    m_ringPosition = 0;
    m_ring.fill(0);

    const qint32 headerNumber = layout::cardNumber(m_frame);
    if (headerNumber != m_announcedNumber) {
        m_announcedNumber = headerNumber;
        m_cardStartTime = headerTime;
        if (m_onReading)
            m_onReading(m_announcedNumber);
    }
}

void EmitFrameAssembler::collect(quint8 byte)
{
    m_frame[m_framePosition++] = byte;
    m_runningSum += byte;
    if (m_framePosition < FrameSize)
        return;
    m_collecting = false;
    m_framePosition = 0;
    if (m_runningSum % 256 == 0)
        frameComplete();
}

void EmitFrameAssembler::frameComplete()
{
    // A card counts once two frames in a row agree on it; then it is not
    // delivered again until another card was, whatever the unit counts on.
    if (!m_hasPrevious || !sameCard(m_frame, m_previous)) {
        m_previous = m_frame;
        m_hasPrevious = true;
        return;
    }
    m_previous = m_frame;
    if (m_hasDelivered && sameCard(m_frame, m_delivered))
        return;
    m_delivered = m_frame;
    m_hasDelivered = true;

    const QByteArrayView frame(m_frame.data(), FrameSize);
    const qint32 number = layout::cardNumber(m_frame);
    // The first frame start of this card stamps its read time; a card whose
    // start was never announced (number 0 first) is stamped now.
    DateTimeValue readTime = number == m_announcedNumber ? m_cardStartTime : 0;
    if (readTime == 0)
        readTime = m_clock();
    auto card = std::make_shared<clsEcardTagData>();
    card->ReadData(readTime, frame);
    if (m_onCard)
        m_onCard(std::move(card));
}

} // namespace vantrell
