#pragma once

#include "storage/IofXml.h"

#include <QStringList>

#include <vector>

namespace vantrell {

// A course of a course-setting program as one class of Class.txt: Vantrell
// files runners by the course they ran.
struct ImportedClass
{
    QString name;
    QString course;
    QStringList assignedClasses; // the program's classes that run the course
    QList<qint32> controls;      // in course order, without start and finish
};

struct CourseImport
{
    std::vector<ImportedClass> classes;
    // What was left out or refused, and why, each naming its course.
    QStringList notes;
    // Classes whose controls are the same: runners of them all are filed into
    // the first.
    std::vector<QStringList> twins;
};

// The classes of a race's courses: the start is 0, then each punched
// control's code (the finish code follows in the file). Crossing points, map exchanges, a second
// start and controls whose code is not a whole number are left out; score
// courses and courses longer than a class can hold are refused.
CourseImport importCourses(const IofRace& race);

// Twin courses as one class each, named "A / B".
void mergeTwins(CourseImport& import);

// The text of a Class.txt holding the classes, each ending in the finish
// unit's code.
QString classFileText(const CourseImport& import, qint32 finishCode);

} // namespace vantrell
