#pragma once

#include <QString>

namespace vantrell {

class clsClassData;
class clsEcardTagData;

// "0" then the codes of slots 2, 3, ... up to the first empty slot: the
// course as the card holds it, slot 1 standing for the start.
QString cardPatternText(const clsEcardTagData& card);

// "0" then the class's codes: a "Class.txt" line without its class name.
QString classPatternText(const clsClassData& classData);

// A card pattern made into a course: the reading unit's 250, and the stale
// 250s that follow it on real cards, are not controls of the course. Only a
// trailing run goes; a 250 inside the course stays.
QString withoutReadingUnitPunches(const QString& pattern);

} // namespace vantrell
