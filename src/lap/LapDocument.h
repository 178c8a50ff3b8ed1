#pragma once

#include "model/DateTimeValue.h"

#include <QString>

#include <deque>
#include <map>
#include <optional>

namespace vantrell {

// Everything a lap component was given: the event, the metadata, the
// classes with their runners' laps, and the courses.
struct LapDocument
{
    struct Runner
    {
        QString name;
        QString club;
        QString id;
        QString result;
        QString rank;
        DateTimeValue startTime = 0;
        QString ecard;
        // The day the card was read; the event's date when not given.
        std::optional<DateTimeValue> readDate;
        // Leg number to its time in days; nothing for a leg without a time.
        std::map<qint32, std::optional<DateTimeValue>> laps;
    };

    struct Class
    {
        QString name;
        qint32 controlCount = 0;
        qint32 courseNumber = 0;
        std::deque<Runner> runners; // stable: runner objects point into it
    };

    struct Course
    {
        qint32 number = 0;
        qint32 controlCount = 0;
        std::map<qint32, qint32> controls; // position to code
    };

    DateTimeValue eventDate = 0;
    QString eventName;
    QString createApplication;
    std::optional<DateTimeValue> createDate;
    std::deque<Class> classes;
    std::deque<Course> courses;

    const Course* course(qint32 number) const
    {
        for (const Course& c : courses) {
            if (c.number == number)
                return &c;
        }
        return nullptr;
    }
};

} // namespace vantrell
