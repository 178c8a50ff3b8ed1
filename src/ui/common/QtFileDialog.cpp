#include "ui/common/QtFileDialog.h"

#include <QFileDialog>

namespace vantrell {

bool QtFileDialog::choose(FileDialogMode mode, const QString& title, const QStringList& nameFilters)
{
    QFileDialog dialog(m_parent, title);
    dialog.setNameFilters(nameFilters);
    if (mode == FileDialogMode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == FileDialogMode::Save);
    }
    if (!fileName().isEmpty())
        dialog.selectFile(fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The dialog normalises spaces in its filters; look the choice up in its own list.
    const int filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    setChoice(dialog.selectedFiles().constFirst(), filter < 0 ? 1 : filter + 1);
    return true;
}

} // namespace vantrell
