/*
 * Implements FileDialog::choose with Qt's own modal QFileDialog over the parent window. Open mode
 * asks for an existing file. Every other mode saves, taking its default suffix from the first
 * filter and, when the filter changes, the new filter's suffix and a name adjusted by
 * nameForFilter. On acceptance, setChoice records the first selected file and the 1-based filter
 * index.
 */
#include "ui/common/QtFileDialog.h"

#include <QFileDialog>
#include <QLineEdit>

namespace vantrell {

bool QtFileDialog::choose(FileDialogMode mode, const QString& title, const QStringList& nameFilters)
{
    QFileDialog dialog(m_parent, title);
    // Qt's own dialog everywhere: it completes names as the filter says and
    // speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters);
    if (!directory().isEmpty())
        dialog.setDirectory(directory());
    // Every mode other than Open is a save.
    const bool saving = mode != FileDialogMode::Open;
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Overwrite confirmation is turned off only for FileDialogMode::Save. Other save modes
        // still ask.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, mode == FileDialogMode::Save);
        dialog.setDefaultSuffix(filterSuffix(nameFilters.value(0)));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) {
                             const auto filters = dialog.nameFilters();
                             // 1-based filter index. A filter not in the list gives 0.
                             const int index = int(filters.indexOf(filter)) + 1;
                             dialog.setDefaultSuffix(filterSuffix(filter));
                             // The name field of Qt's own dialog, found by its object name. When
                             // it is not found, the typed name is left as it is.
                             auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             if (typed)
                                 typed->setText(nameForFilter(typed->text(), filters, index));
                         });
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!fileName().isEmpty())
        dialog.selectFile(saving ? nameForFilter(fileName(), dialog.nameFilters(), 1) : fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The dialog normalises spaces in its filters; look the choice up in its own list.
    const int filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    // A selected filter that cannot be found counts as the first one.
    setChoice(dialog.selectedFiles().constFirst(), filter < 0 ? 1 : filter + 1);
    return true;
}

} // namespace vantrell
