#pragma once

#include "lap/LapComponent.h"
#include "lap/LapDocument.h"

namespace vantrell {

// The lap component shipped with the program (version 2.1). It keeps what it
// is given as a LapDocument and saves it as a lap file (.lxm), an IOF XML 3.0
// result list (.xml) or a results page (.html), each written whole to a new
// file that then replaces the old one.
class BuiltInLapComponent : public LapComponent
{
public:
    enum SaveMode
    {
        LapFile = 1,
        IofResultList = 2,
        HtmlPage = 3
    };

    QVariant Version(bool detailed) override;
    LapEventDataObject& EventData() override;
    LapMetaDataObject& MetaData() override;
    LapClassObject& AddClass(const QString& name) override;
    LapCourseObject& AddCourse(qint32& number) override;
    LapFileControlObject& FileControl() override;

    const LapDocument& document() const { return m_document; }

    // The file's bytes in the given save mode; throws LapComponentError for
    // an unknown mode.
    QByteArray render(int saveMode) const;

private:
    class Runner;
    class Class;
    class Course;
    class EventDate;
    class Event;
    class Meta;
    class Files;

    LapDocument m_document;
    std::deque<std::unique_ptr<LapClassObject>> m_classes;
    std::deque<std::unique_ptr<LapCourseObject>> m_courses;
    std::unique_ptr<LapEventDataObject> m_event;
    std::unique_ptr<LapMetaDataObject> m_meta;
    std::unique_ptr<LapFileControlObject> m_files;
};

// A registry that offers the built-in component under the lap export's name.
LapComponentRegistry defaultLapComponents();

} // namespace vantrell
