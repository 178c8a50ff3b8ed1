#pragma once

#include "model/DateTimeValue.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace vantrell {

// A lap-analysis component takes an event's classes, courses and runners'
// laps and saves them as a lap file. Its object model, reached by name like
// an automation object: a root with the event header, metadata, classes,
// courses and file services. Any member may fail with LapComponentError.

class LapComponentError : public std::runtime_error
{
public:
    explicit LapComponentError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class LapRunnerObject
{
public:
    virtual ~LapRunnerObject() = default;
    virtual void setRunnerName(const QString& name) = 0;
    virtual void setClubName(const QString& club) = 0;
    virtual void setID(const QString& id) = 0;
    virtual void setResult(const QString& result) = 0;
    virtual void setRank(const QString& rank) = 0;
    virtual void setStartTime(DateTimeValue start) = 0;
    virtual void setEcard(const QString& ecard) = 0;
    // The day the card was read (whole days); startTime counts from it.
    virtual void setReadDate(DateTimeValue date) = 0;
    // A leg's time in days (double), or -2 (int) for a leg without a time.
    virtual void setLap(qint32 index, const QVariant& value) = 0;
};

class LapClassObject
{
public:
    virtual ~LapClassObject() = default;
    virtual void setControlCount(qint32 count) = 0;
    virtual void setCourseNum(qint32 number) = 0;
    virtual LapRunnerObject& AddLap() = 0;
};

class LapCourseObject
{
public:
    virtual ~LapCourseObject() = default;
    virtual void setControlCount(qint32 count) = 0;
    virtual void setControlNum(qint32 index, qint32 code) = 0;
};

class LapEventDateObject
{
public:
    virtual ~LapEventDateObject() = default;
    virtual void setValue(DateTimeValue date) = 0;
};

class LapEventDataObject
{
public:
    virtual ~LapEventDataObject() = default;
    virtual LapEventDateObject& EventDate() = 0;
    virtual void setEventName(const QString& name) = 0;
};

class LapMetaDataObject
{
public:
    virtual ~LapMetaDataObject() = default;
    virtual void setCreateApplication(const QString& application) = 0;
    virtual void setCreateDate(DateTimeValue created) = 0;
};

class LapFileControlObject
{
public:
    virtual ~LapFileControlObject() = default;
    // A file-dialog filter: "description|pattern|description|pattern...".
    virtual QString FileSaveFilter() = 0;
    // The save mode for the filter the user picked (counting from 1).
    virtual QVariant FileSaveMode(qint16 filterIndex) = 0;
    virtual void SaveLapFile(QString& path, const QVariant& saveMode) = 0;
};

class LapComponent
{
public:
    virtual ~LapComponent() = default;
    virtual QVariant Version(bool detailed) = 0;
    virtual LapEventDataObject& EventData() = 0;
    virtual LapMetaDataObject& MetaData() = 0;
    virtual LapClassObject& AddClass(const QString& name) = 0;
    virtual LapCourseObject& AddCourse(qint32& number) = 0;
    virtual LapFileControlObject& FileControl() = 0;
};

// Lap components by name, as an automation registry would offer them.
class LapComponentRegistry
{
public:
    using Factory = std::function<std::unique_ptr<LapComponent>()>;

    void add(const QString& name, Factory factory) { m_factories[name] = std::move(factory); }
    // A new component, or none when nothing is registered under the name.
    std::unique_ptr<LapComponent> create(const QString& name) const
    {
        const auto found = m_factories.find(name);
        return found == m_factories.end() ? nullptr : found->second();
    }

private:
    std::map<QString, Factory> m_factories;
};

// The name the lap export asks for.
inline const QString LapComponentName = QStringLiteral("Legvista2.clsLegvista2");

} // namespace vantrell
