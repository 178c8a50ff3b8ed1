#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrell {

// What course-setting programs export as IOF XML 3.0 CourseData: per race,
// the controls and the courses, and which classes run which course.
struct IofCourseControl
{
    enum class Kind
    {
        Start,
        Control,
        Finish,
        CrossingPoint,
        EndOfMarkedRoute,
        MapExchange, // not in the standard, but some programs write it so
    };
    Kind kind = Kind::Control;
    QString id; // the control's code as the file gives it
    bool scored = false;
};

struct IofCourse
{
    QString name;
    QString family;
    std::vector<IofCourseControl> controls;
};

struct IofRace
{
    QString name;
    std::vector<IofCourse> courses;
    // Class name and course name of each ClassCourseAssignment.
    std::vector<std::pair<QString, QString>> classCourses;
};

struct IofCourseData
{
    std::vector<IofRace> races;
};

// One competitor of an EntryList, CompetitorList or StartList.
struct IofEntry
{
    QString family;
    QString given;
    QString club;
    QString className;
    QString card;      // empty when the entry has no EMIT card
    QString otherCard; // a card of another punching system, when that is all
};

// Reads the bytes of an IOF XML 3.0 file: any encoding its declaration
// names, a byte-order mark or none, a default or prefixed namespace. A file
// with a DTD is refused, so that no entity is ever expanded. Nothing, with
// the reason in `error`, when the file is not the kind asked for.
std::optional<IofCourseData> readIofCourseData(const QByteArray& bytes, QString* error);
std::optional<std::vector<IofEntry>> readIofEntries(const QByteArray& bytes, QString* error);

} // namespace vantrell
