#pragma once

#include "model/clsPenaChecker.h"

#include <QString>

#include <vector>

namespace vantrell {

// Whole seconds as "m:ss", or "h:mm:ss" from an hour on.
QString formatSplit(qint64 seconds);
// The same, added to the end of `text`.
void appendSplit(QString& text, qint64 seconds);

// True when the check filed its card into a class, DNQ aside.
bool countsInClass(const clsPenaChecker* check);

// The class's runners that legs and places are measured against: those
// filed into it, reference runs aside.
std::vector<const clsPenaChecker*> classCompetitors(const clsClassData& classData);

// Elapsed seconds at each course position of one check; positions before
// the first row (a start punch) count as the card's zero. A control missed,
// or punched at the card's zero, is Missing, and so are the legs to and
// from it. The slip, the live pages and their JSON take their splits from
// here; the IOF result list marks the same splits missing.
class CourseTimes
{
public:
    static constexpr qint64 Missing = -1;

    CourseTimes(const clsPenaChecker& check, int firstRow) : m_check(check), m_firstRow(firstRow) {}

    // The first course position with a row of its own: a first control of
    // code 0 is the start.
    static int firstRow(const clsClassData& classData, int legs);

    qint64 at(int position) const;
    // A card clock that ran backwards gives no leg to rank.
    qint64 leg(int position) const;

private:
    const clsPenaChecker& m_check;
    int m_firstRow;
};

} // namespace vantrell
