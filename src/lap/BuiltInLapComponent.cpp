/*
 * Implements the lap component that ships with the program: each object-model wrapper holds a
 * reference into the component's LapDocument and writes what it is given straight into it.
 * AddClass, AddCourse and AddLap append to deques of the document and keep one wrapper per
 * element; a deque's emplace_back never moves existing elements, so references held by earlier
 * wrappers stay valid. EventData, MetaData and FileControl create their wrapper on first call and
 * return that same one afterwards. Saving runs from Files: FileSaveMode checks the picked filter
 * index against SaveMode, and SaveLapFile has the component render the bytes and writes them,
 * throwing LapComponentError on any failure.
 */
#include "lap/BuiltInLapComponent.h"

#include "lap/LapFileFormat.h"
#include "lap/ResultWriters.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace vantrell {

class BuiltInLapComponent::Runner : public LapRunnerObject
{
public:
    explicit Runner(LapDocument::Runner& runner) : m_runner(runner) {}
    void setRunnerName(const QString& name) override { m_runner.name = name; }
    void setClubName(const QString& club) override { m_runner.club = club; }
    void setID(const QString& id) override { m_runner.id = id; }
    void setResult(const QString& result) override { m_runner.result = result; }
    void setRank(const QString& rank) override { m_runner.rank = rank; }
    void setStartTime(DateTimeValue start) override { m_runner.startTime = start; }
    void setEcard(const QString& ecard) override { m_runner.ecard = ecard; }
    void setReadDate(DateTimeValue date) override { m_runner.readDate = date; }
    void setLap(qint32 index, const QVariant& value) override
    {
        // -2, an integer, stands for a leg without a time.
        if (value.typeId() == QMetaType::Int && value.toInt() == -2)
            m_runner.laps[index] = std::nullopt;
        else
            m_runner.laps[index] = value.toDouble();
    }

private:
    LapDocument::Runner& m_runner;
};

class BuiltInLapComponent::Class : public LapClassObject
{
public:
    explicit Class(LapDocument::Class& lapClass) : m_class(lapClass) {}
    void setControlCount(qint32 count) override { m_class.controlCount = count; }
    void setCourseNum(qint32 number) override { m_class.courseNumber = number; }
    LapRunnerObject& AddLap() override
    {
        // Appends a runner to the document's class and a wrapper pointing at it; the returned
        // reference lives as long as this class wrapper, which owns it through m_runners.
        return *m_runners.emplace_back(std::make_unique<Runner>(m_class.runners.emplace_back()));
    }

private:
    LapDocument::Class& m_class;
    std::deque<std::unique_ptr<Runner>> m_runners;
};

class BuiltInLapComponent::Course : public LapCourseObject
{
public:
    explicit Course(LapDocument::Course& course) : m_course(course) {}
    void setControlCount(qint32 count) override { m_course.controlCount = count; }
    // Any index is stored under its position key; setControlCount does not bound it.
    void setControlNum(qint32 index, qint32 code) override { m_course.controls[index] = code; }

private:
    LapDocument::Course& m_course;
};

class BuiltInLapComponent::EventDate : public LapEventDateObject
{
public:
    explicit EventDate(LapDocument& document) : m_document(document) {}
    void setValue(DateTimeValue date) override { m_document.eventDate = date; }

private:
    LapDocument& m_document;
};

class BuiltInLapComponent::Event : public LapEventDataObject
{
public:
    // The date wrapper is built on the same document, so EventDate() hands out a member that
    // writes eventDate directly.
    explicit Event(LapDocument& document) : m_document(document), m_date(document) {}
    LapEventDateObject& EventDate() override { return m_date; }
    void setEventName(const QString& name) override { m_document.eventName = name; }

private:
    LapDocument& m_document;
    BuiltInLapComponent::EventDate m_date;
};

class BuiltInLapComponent::Meta : public LapMetaDataObject
{
public:
    explicit Meta(LapDocument& document) : m_document(document) {}
    void setCreateApplication(const QString& application) override
    {
        m_document.createApplication = application;
    }
    void setCreateDate(DateTimeValue created) override { m_document.createDate = created; }

private:
    LapDocument& m_document;
};

class BuiltInLapComponent::Files : public LapFileControlObject
{
public:
    explicit Files(const BuiltInLapComponent& component) : m_component(component) {}

    QString FileSaveFilter() override
    {
        return QCoreApplication::translate("BuiltInLapComponent",
                                           "ラップファイル (*.lxm)|*.lxm|IOF XML 3.0 リザルト "
                                           "(*.xml)|*.xml|成績ページ (*.html)|*.html");
    }

    QVariant FileSaveMode(qint16 filterIndex) override
    {
        // Filter indices count from 1 in the order of FileSaveFilter (*.lxm, *.xml, *.html), which
        // matches the SaveMode values 1 to 3, so the index is returned unchanged; 0 or 4 throws.
        if (filterIndex < LapFile || filterIndex > HtmlPage)
            throw LapComponentError(
                QCoreApplication::translate("BuiltInLapComponent", "保存形式 %1 はありません")
                    .arg(filterIndex));
        return int(filterIndex);
    }

    void SaveLapFile(QString& path, const QVariant& saveMode) override
    {
        // Rendering comes first, so an unknown mode throws before any file is opened. QSaveFile
        // writes to a temporary file and commit replaces the target, so a failed write leaves the
        // old file as it was.
        const QByteArray bytes = m_component.render(saveMode.toInt());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw LapComponentError(
                QCoreApplication::translate("BuiltInLapComponent", "%1 を保存できません: %2")
                    .arg(path, file.errorString()));
    }

private:
    const BuiltInLapComponent& m_component;
};

QVariant BuiltInLapComponent::Version(bool detailed)
{
    // The short form is what the export parses to decide whether the 2.1 features are sent.
    return detailed ? QStringLiteral("2.1 (Vantrell)") : QStringLiteral("2.1");
}

LapEventDataObject& BuiltInLapComponent::EventData()
{
    if (!m_event)
        m_event = std::make_unique<Event>(m_document);
    return *m_event;
}

LapMetaDataObject& BuiltInLapComponent::MetaData()
{
    if (!m_meta)
        m_meta = std::make_unique<Meta>(m_document);
    return *m_meta;
}

LapClassObject& BuiltInLapComponent::AddClass(const QString& name)
{
    auto& lapClass = m_document.classes.emplace_back();
    lapClass.name = name;
    // Every call adds a new class, even for a name already added.
    return *m_classes.emplace_back(std::make_unique<Class>(lapClass));
}

LapCourseObject& BuiltInLapComponent::AddCourse(qint32& number)
{
    auto& course = m_document.courses.emplace_back();
    // The number is only read. Two courses with the same number are both kept, and
    // LapDocument::course finds the first.
    course.number = number;
    return *m_courses.emplace_back(std::make_unique<Course>(course));
}

LapFileControlObject& BuiltInLapComponent::FileControl()
{
    if (!m_files)
        m_files = std::make_unique<Files>(*this);
    return *m_files;
}

QByteArray BuiltInLapComponent::render(int saveMode) const
{
    switch (saveMode) {
    case LapFile:
        return writeLapFile(m_document);
    case IofResultList: {
        // Without a create date from MetaData the current time is used at render time, so two
        // saves of the same document can differ in their stamp.
        const QDateTime created = m_document.createDate ? toQDateTime(*m_document.createDate)
                                                        : QDateTime::currentDateTime();
        return writeIofResultList(m_document, m_document.createApplication, created);
    }
    case HtmlPage:
        return writeHtmlResults(m_document);
    }
    // Reached for any mode outside the three cases.
    throw LapComponentError(
        QCoreApplication::translate("BuiltInLapComponent", "保存形式 %1 はありません")
            .arg(saveMode));
}

LapComponentRegistry defaultLapComponents()
{
    LapComponentRegistry registry;
    // Each create call builds a fresh component, so nothing one export filled carries over to the
    // next.
    registry.add(LapComponentName, [] { return std::make_unique<BuiltInLapComponent>(); });
    return registry;
}

} // namespace vantrell
