#pragma once

#include "model/ProgramState.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vantrell {

// The class editor: classes are named here and get their course from the
// pattern of a card already read. OK rewrites "Class.txt" and hands the
// classes to `saved`, which files every runner again; nothing changes
// before that.
class frmClass : public QDialog
{
    Q_OBJECT

public:
    using ClassesSaved = std::function<void(ClassCollection classes)>;

    frmClass(const ProgramState& state, ClassesSaved saved, QWidget* parent = nullptr);

private:
    void fillCards();
    void fillClasses();
    void add();
    void deleteClass();
    void accept() override;
    // Escape and the close box: edits are not thrown away without asking.
    void reject() override;
    // The class rows as the grid holds them now.
    QStringList classRows() const;
    // Writes the classes of the grid; false, with the reason shown, when they
    // cannot be stored.
    bool save();
    void showProblem(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const ProgramState& m_state;
    ClassesSaved m_saved;
    QStringList m_rowsAsLoaded;
    QTableWidget* m_grdTags = nullptr;
    QTableWidget* m_grdClass = nullptr;
    QLineEdit* m_txtClass = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QLabel* m_lblProblem = nullptr;
};

} // namespace vantrell
