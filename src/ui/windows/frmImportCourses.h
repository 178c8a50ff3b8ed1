#pragma once

#include "model/ProgramState.h"
#include "storage/CourseImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;

namespace vantrell {

// The courses of a course-setting program's file before they become the
// classes: the race, the finish unit's code, whether twin courses are one
// class, and a preview of the classes added, changed and removed. Only OK
// lets them be written.
class frmImportCourses : public QDialog
{
    Q_OBJECT

public:
    frmImportCourses(IofCourseData data, const ClassCollection& current, QWidget* parent = nullptr);

    // The Class.txt the window shows.
    QString classText() const;
    int classCount() const;

private:
    void refresh();
    CourseImport chosenImport() const;

    IofCourseData m_data;
    const ClassCollection& m_current;
    QComboBox* m_cboRace = nullptr;
    QSpinBox* m_spnFinishCode = nullptr;
    QCheckBox* m_chkMergeTwins = nullptr;
    QListWidget* m_lstPreview = nullptr;
};

} // namespace vantrell
