/*
 * Fits one card to one class's course from the finish backwards: each course position takes the
 * latest card slot with its control code that lies below the slot found for the position after it.
 * check does the matching, counts positions with no slot and builds the result text. The two
 * PenaCheck overloads differ only in how a slot is found: by scanning the card or through a
 * CardPunchIndex.
 */
#include "model/clsPenaChecker.h"

#include "model/CardPunchIndex.h"
#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"

#include <stdexcept>

namespace vantrell {

// m_unitSlot keeps slot numbers as qint8, so every slot number of a card must fit in one.
static_assert(clsEcardTagData::SlotCount <= 127, "a card slot number fits in qint8");

DateTimeValue clsPenaChecker::UnitTime(int index) const
{
    const int slot = UnitSlot(index);
    // Slot 0 means no punch, so a missing position and position 0, which check never fills, both
    // read as time 0.
    return slot > 0 ? m_tagData->ControlTime(slot) : 0;
}

int clsPenaChecker::UnitSlot(int index) const
{
    if (index < 0 || index >= int(m_unitSlot.size()))
        throw std::out_of_range("clsPenaChecker::UnitTime: index out of range");
    return m_unitSlot[size_t(index)];
}

template <typename FindPunch>
qint32 clsPenaChecker::check(const std::shared_ptr<clsClassData>& classData,
                             const std::shared_ptr<clsEcardTagData>& tagData, FindPunch findPunch)
{
    m_finishTime = 0;
    m_unitSlot.fill(0);
    m_legCount = classData->MaxIndex();
    m_penaCount = 0;
    m_classData = classData;
    m_tagData = tagData;

    // Starts one past the last slot, so the search for the final control covers the whole card.
    // Each slot found then bounds the search for the control before it, so a punch out of order
    // counts as missing.
    int p = clsEcardTagData::SlotCount + 1;
    for (int b = m_legCount; b >= 1; --b) {
        const int q = findPunch(classData->UnitNo(b), p);
        if (q > 0) {
            m_unitSlot[size_t(b)] = qint8(q);
            p = q;
        } else {
            ++m_penaCount;
        }
    }

    // Missing punches are already counted above, and the surcharge comes on top: three controls
    // with only the finish absent give 1 + 200 = 201 and DNQ.
    m_finishTime = UnitTime(m_legCount);
    if (m_finishTime == 0) {
        m_penaCount += DnqSurcharge;
        m_result = QStringLiteral("DNQ");
    } else if (UnitTime(m_legCount - 1) == 0) {
        m_penaCount += DnfSurcharge;
        m_result = QStringLiteral("DNF");
    } else if (m_penaCount > 0) {
        m_result = u'P' + QString::number(m_penaCount);
    } else {
        m_result = formatHNnSs(m_finishTime);
    }
    return m_penaCount;
}

qint32 clsPenaChecker::PenaCheck(const std::shared_ptr<clsClassData>& classData,
                                 const std::shared_ptr<clsEcardTagData>& tagData)
{
    return check(classData, tagData, [&tagData](qint32 code, int before) {
        // Scans down from just below the bound, so the first match is the latest punch of that
        // code before the control found after it; 0 when there is none.
        for (int q = before - 1; q >= 1; --q) {
            if (tagData->ControlNum(q) == code)
                return q;
        }
        return 0;
    });
}

qint32 clsPenaChecker::PenaCheck(const std::shared_ptr<clsClassData>& classData,
                                 const std::shared_ptr<clsEcardTagData>& tagData,
                                 const CardPunchIndex& index)
{
    // The same code and upper slot go to the index in place of the scan.
    return check(classData, tagData,
                 [&index](qint32 code, int before) { return index.latestBefore(code, before); });
}

} // namespace vantrell
