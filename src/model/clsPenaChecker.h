#pragma once

#include "model/DateTimeValue.h"

#include <QString>

#include <array>
#include <memory>

namespace vantrell {

class CardPunchIndex;
class clsClassData;
class clsEcardTagData;

// How well one card fits the course of one class: the controls missed or out
// of order, the elapsed time at each reference control, and the result text.
// Matching runs from the end of the course backwards.
class clsPenaChecker
{
public:
    static constexpr qint32 DnfSurcharge = 100;
    static constexpr qint32 DnqSurcharge = 200;

    // Checks the card against the class and returns PenaCount.
    qint32 PenaCheck(const std::shared_ptr<clsClassData>& classData,
                     const std::shared_ptr<clsEcardTagData>& tagData);
    // The same check, finding punches through the card's index.
    qint32 PenaCheck(const std::shared_ptr<clsClassData>& classData,
                     const std::shared_ptr<clsEcardTagData>& tagData, const CardPunchIndex& index);

    const std::shared_ptr<clsEcardTagData>& TagData() const { return m_tagData; }
    // The class of the last check; empty once that class is gone.
    std::shared_ptr<clsClassData> ClassData() const { return m_classData.lock(); }
    const QString& Result() const { return m_result; }
    qint32 PenaCount() const { return m_penaCount; }
    qint32 LegCount() const { return m_legCount; }
    DateTimeValue FinishTime() const { return m_finishTime; }
    // Positions 0 to 50; others throw std::out_of_range.
    DateTimeValue UnitTime(int index) const;
    // The card slot punched at the position (1 to 50), 0 for none: tells a
    // missing punch from one at elapsed time 0. Throws like UnitTime.
    int UnitSlot(int index) const;

private:
    template <typename FindPunch>
    qint32 check(const std::shared_ptr<clsClassData>& classData,
                 const std::shared_ptr<clsEcardTagData>& tagData, FindPunch findPunch);

    std::shared_ptr<clsEcardTagData> m_tagData;
    // Not owning: a class owns its result set, whose runners hold their checks.
    std::weak_ptr<clsClassData> m_classData;
    qint32 m_legCount = 0;
    qint32 m_penaCount = 0;
    DateTimeValue m_finishTime = 0;
    // The card slot punched at each position, 0 for none: a slot number
    // instead of a copied time keeps a check small, and a load holds one
    // per runner.
    std::array<qint8, 51> m_unitSlot{};
    QString m_result;
};

} // namespace vantrell
