/*
 * Turns the course data read from a file into classes, letting the user choose the race, the
 * finish unit's code and whether twin courses become one class. Every change to these runs
 * refresh, which lists the classes that would be added, changed or removed compared with the
 * current ones, plus the classes running each course and the import's notes. chosenImport builds
 * the import from the stored data again on each call, so classText and classCount always follow
 * the settings shown.
 */
#include "ui/windows/frmImportCourses.h"

#include "storage/ClassFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QSpinBox>

namespace vantrell {

namespace {

constexpr int DefaultFinishCode = 100;

} // namespace

frmImportCourses::frmImportCourses(IofCourseData data, const ClassCollection& current,
                                   QWidget* parent)
    : QDialog(parent), m_data(std::move(data)), m_current(current)
{
    setWindowTitle(tr("コースの取り込み"));
    m_cboRace = new QComboBox(this);
    m_cboRace->setObjectName(QStringLiteral("cboRace"));
    // A race without a name is listed by its number from 1.
    for (size_t i = 0; i < m_data.races.size(); ++i) {
        const IofRace& race = m_data.races[i];
        m_cboRace->addItem(race.name.isEmpty()
                               ? tr("レース %1（%2 コース）").arg(i + 1).arg(race.courses.size())
                               : tr("%1（%2 コース）").arg(race.name).arg(race.courses.size()));
    }
    m_spnFinishCode = new QSpinBox(this);
    m_spnFinishCode->setObjectName(QStringLiteral("spnFinishCode"));
    // The finish code is limited to 1 to 255.
    m_spnFinishCode->setRange(1, 255);
    m_spnFinishCode->setValue(DefaultFinishCode);
    m_chkMergeTwins = new QCheckBox(tr("同じコントロールのコースを 1 クラスにまとめる"), this);
    m_chkMergeTwins->setObjectName(QStringLiteral("chkMergeTwins"));
    m_lstPreview = new QListWidget(this);
    m_lstPreview->setObjectName(QStringLiteral("lstPreview"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    // The race choice is offered only when there is more than one race; otherwise the hidden box
    // stays on index 0, the only race.
    if (m_data.races.size() > 1)
        form->addRow(tr("レース"), m_cboRace);
    else
        m_cboRace->hide();
    form->addRow(tr("フィニッシュのコード"), m_spnFinishCode);
    form->addRow(m_chkMergeTwins);
    form->addRow(m_lstPreview);
    form->addRow(buttons);
    connect(m_cboRace, &QComboBox::currentIndexChanged, this, &frmImportCourses::refresh);
    connect(m_spnFinishCode, &QSpinBox::valueChanged, this, &frmImportCourses::refresh);
    connect(m_chkMergeTwins, &QCheckBox::toggled, this, &frmImportCourses::refresh);
    resize(560, 420);
    refresh();
}

CourseImport frmImportCourses::chosenImport() const
{
    // With no races the index is -1 and is clamped to 0, and the size check then returns an empty
    // import.
    const int race = std::max(0, m_cboRace->currentIndex());
    if (size_t(race) >= m_data.races.size())
        return {};
    CourseImport import = importCourses(m_data.races[size_t(race)]);
    if (m_chkMergeTwins->isChecked())
        mergeTwins(import);
    return import;
}

QString frmImportCourses::classText() const
{
    // Built by the same chosenImport and finish code as the preview, so the text written matches
    // what was shown.
    return classFileText(chosenImport(), m_spnFinishCode->value());
}

int frmImportCourses::classCount() const
{
    return int(chosenImport().classes.size());
}

void frmImportCourses::refresh()
{
    const CourseImport import = chosenImport();
    // The merge box stays visible while it is checked, even when the merge leaves no twins, so it
    // can still be cleared.
    m_chkMergeTwins->setVisible(!import.twins.empty() || m_chkMergeTwins->isChecked());
    // The preview compares the current classes with the exact text classText would return.
    const ClassChanges changes =
        classChanges(m_current, classFileText(import, m_spnFinishCode->value()));
    m_lstPreview->clear();
    const auto list = [this](const QString& what, const QStringList& names) {
        for (const QString& name : names)
            m_lstPreview->addItem(what.arg(name));
    };
    list(tr("追加: %1"), changes.added);
    list(tr("コース変更: %1"), changes.changed);
    list(tr("削除: %1"), changes.removed);
    for (const ImportedClass& imported : import.classes) {
        if (!imported.assignedClasses.isEmpty())
            m_lstPreview->addItem(tr("%1 を走るクラス: %2")
                                      .arg(imported.name, imported.assignedClasses.join(tr("、"))));
    }
    for (const QString& note : import.notes)
        m_lstPreview->addItem(note);
}

} // namespace vantrell
