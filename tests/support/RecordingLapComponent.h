/*
 * Stands in for a lap component in tests. The component itself also serves as its event data,
 * event date, metadata and file-control objects, so every setter on those lands in one shared call
 * list as text. Classes, courses and runners are small owned objects holding a back pointer, and
 * they log to the same list with leading spaces, so the order of the log shows which class each
 * runner follows. Version returns the string given at construction, and the file-control calls
 * give fixed answers that tests can trace into SaveLapFile.
 */
#pragma once

#include "lap/LapComponent.h"

#include <QStringList>

#include <deque>

namespace vantrell::test {

// A lap component that reports a chosen version and records every call, in
// order, as text.
class RecordingLapComponent : public LapComponent,
                              LapEventDataObject,
                              LapEventDateObject,
                              LapMetaDataObject,
                              LapFileControlObject
{
public:
    // The call list belongs to the caller and must outlive this object and every class, course and
    // runner it hands out.
    RecordingLapComponent(QString version, QStringList* calls)
        : m_version(std::move(version)), m_calls(calls)
    {}

    QVariant Version(bool detailed) override
    {
        // The flag is written as True or False, so the log reads Version(True) or Version(False).
        record(QStringLiteral("Version(%1)").arg(detailed ? u"True" : u"False"));
        return m_version;
    }
    // Returning itself lets each sub-object call reach the same record and the same log.
    LapEventDataObject& EventData() override { return *this; }
    LapEventDateObject& EventDate() override { return *this; }
    void setValue(DateTimeValue date) override
    {
        record(QStringLiteral("EventDate.Value=%1").arg(toQDateTime(date).toString(Qt::ISODate)));
    }
    void setEventName(const QString& name) override { record(QStringLiteral("EventName=") + name); }
    LapMetaDataObject& MetaData() override { return *this; }
    void setCreateApplication(const QString& application) override
    {
        record(QStringLiteral("MetaData.CreateApplication=") + application);
    }
    void setCreateDate(DateTimeValue created) override
    {
        record(QStringLiteral("MetaData.CreateDate=%1")
                   .arg(toQDateTime(created).toString(Qt::ISODate)));
    }
    LapClassObject& AddClass(const QString& name) override
    {
        record(QStringLiteral("AddClass(") + name + u')');
        // A deque keeps earlier elements in place as more are added, so references already
        // returned stay valid.
        return m_classes.emplace_back(this);
    }
    LapCourseObject& AddCourse(qint32& number) override
    {
        // The number is taken by reference but only read.
        record(QStringLiteral("AddCourse(%1)").arg(number));
        return m_courses.emplace_back(this);
    }
    LapFileControlObject& FileControl() override { return *this; }
    QString FileSaveFilter() override
    {
        record(QStringLiteral("FileSaveFilter"));
        return QStringLiteral("Laps (*.lxm)|*.lxm|Other (*.xml)|*.xml");
    }
    QVariant FileSaveMode(qint16 filterIndex) override
    {
        record(QStringLiteral("FileSaveMode(%1)").arg(filterIndex));
        // The mode is 40 plus the filter index, so index 2 gives 42 and SaveLapFile's entry shows
        // which filter reached it.
        return 40 + filterIndex;
    }
    void SaveLapFile(QString& path, const QVariant& saveMode) override
    {
        record(QStringLiteral("SaveLapFile(%1,%2)").arg(path).arg(saveMode.toInt()));
    }

private:
    struct Runner : LapRunnerObject
    {
        explicit Runner(RecordingLapComponent* owner) : owner(owner) {}
        // Runner entries carry two leading spaces, class and course entries one, top-level calls
        // none.
        void setRunnerName(const QString& v) override
        {
            owner->record(QStringLiteral("  RunnerName=") + v);
        }
        void setClubName(const QString& v) override
        {
            owner->record(QStringLiteral("  ClubName=") + v);
        }
        void setID(const QString& v) override { owner->record(QStringLiteral("  ID=") + v); }
        void setResult(const QString& v) override
        {
            owner->record(QStringLiteral("  Result=") + v);
        }
        void setRank(const QString& v) override { owner->record(QStringLiteral("  Rank=") + v); }
        void setStartTime(DateTimeValue v) override
        {
            owner->record(QStringLiteral("  StartTime=") + formatHhNnSs(v));
        }
        void setEcard(const QString& v) override { owner->record(QStringLiteral("  Ecard=") + v); }
        void setReadDate(DateTimeValue v) override
        {
            owner->record(QStringLiteral("  ReadDate=") + formatYyyymmdd(v));
        }
        void setLap(qint32 index, const QVariant& value) override
        {
            owner->record(value.typeId() == QMetaType::Int
                              ? QStringLiteral("  Lap(%1)=%2").arg(index).arg(value.toInt())
                              : QStringLiteral("  Lap(%1)=%2s")
                                    .arg(index)
                                    .arg(toWholeSeconds(value.toDouble())));
        }
        RecordingLapComponent* owner;
    };
    struct Class : LapClassObject
    {
        explicit Class(RecordingLapComponent* owner) : owner(owner) {}
        void setControlCount(qint32 n) override
        {
            owner->record(QStringLiteral(" ControlCount=%1").arg(n));
        }
        void setCourseNum(qint32 n) override
        {
            owner->record(QStringLiteral(" CourseNum=%1").arg(n));
        }
        LapRunnerObject& AddLap() override
        {
            owner->record(QStringLiteral(" AddLap"));
            // Runners live in their class's deque, so a returned runner stays valid while more
            // laps are added.
            return runners.emplace_back(owner);
        }
        RecordingLapComponent* owner;
        std::deque<Runner> runners;
    };
    struct Course : LapCourseObject
    {
        explicit Course(RecordingLapComponent* owner) : owner(owner) {}
        void setControlCount(qint32 n) override
        {
            owner->record(QStringLiteral(" Course.ControlCount=%1").arg(n));
        }
        void setControlNum(qint32 i, qint32 code) override
        {
            owner->record(QStringLiteral(" Course.ControlNum(%1)=%2").arg(i).arg(code));
        }
        RecordingLapComponent* owner;
    };

    // Each call appends exactly one entry, so the list's order is the order of the calls.
    void record(const QString& call) { m_calls->append(call); }

    QString m_version;
    QStringList* m_calls;
    std::deque<Class> m_classes;
    std::deque<Course> m_courses;
};

} // namespace vantrell::test
