#include "model/clsPenaChecker.h"

#include "model/CardPunchIndex.h"
#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"

#include <stdexcept>

namespace vantrell {

DateTimeValue clsPenaChecker::UnitTime(int index) const
{
    if (index < 0 || index >= int(m_unitTime.size()))
        throw std::out_of_range("clsPenaChecker::UnitTime: index out of range");
    return m_unitTime[size_t(index)];
}

template <typename FindPunch>
qint32 clsPenaChecker::check(const std::shared_ptr<clsClassData>& classData,
                             const std::shared_ptr<clsEcardTagData>& tagData, FindPunch findPunch)
{
    m_finishTime = 0;
    std::fill(m_unitTime.begin() + 1, m_unitTime.end(), 0.0);
    m_legCount = classData->MaxIndex();
    m_penaCount = 0;
    m_classData = classData;
    m_tagData = tagData;

    int p = clsEcardTagData::SlotCount + 1;
    for (int b = m_legCount; b >= 1; --b) {
        const int q = findPunch(classData->UnitNo(b), p);
        if (q > 0) {
            m_unitTime[size_t(b)] = tagData->ControlTime(q);
            p = q;
        } else {
            ++m_penaCount;
        }
    }

    m_finishTime = m_unitTime[size_t(m_legCount)];
    if (m_finishTime == 0) {
        m_penaCount += DnqSurcharge;
        m_result = QStringLiteral("DNQ");
    } else if (m_unitTime[size_t(m_legCount - 1)] == 0) {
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
    return check(classData, tagData,
                 [&index](qint32 code, int before) { return index.latestBefore(code, before); });
}

} // namespace vantrell
