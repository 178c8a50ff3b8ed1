/*
 * Builds comma-separated code texts for comparing a card with a class: both start with "0" for the
 * start. Trailing reading-unit punches can then be taken off a card's text so that it reads as a
 * course.
 */
#include "model/PatternText.h"

#include "model/clsClassData.h"
#include "model/clsEcardTagData.h"

namespace vantrell {

QString cardPatternText(const clsEcardTagData& card)
{
    QString text = QStringLiteral("0");
    // The loop stops at the first zero code or after the last slot, so later codes are never
    // listed: codes 31, 0, 45 in slots 2 to 4 give "0,31".
    for (int slot = 2; slot <= clsEcardTagData::SlotCount && card.ControlNum(slot) != 0; ++slot)
        text += u',' + QString::number(card.ControlNum(slot));
    return text;
}

QString classPatternText(const clsClassData& classData)
{
    QString text = QStringLiteral("0");
    for (const qint32 code : classData.Pattern())
        text += u',' + QString::number(code);
    return text;
}

QString withoutReadingUnitPunches(const QString& pattern)
{
    static const QString unitPunch = QStringLiteral(",250");
    QString text = pattern;
    // Chops repeatedly: "0,31,250,250" becomes "0,31". A text without the suffix, such as "0",
    // comes back unchanged.
    while (text.endsWith(unitPunch))
        text.chop(unitPunch.size());
    return text;
}

} // namespace vantrell
