#pragma once

#include "storage/FileDialog.h"

class QWidget;

namespace vantrell {

// The file chooser as a modal QFileDialog over the given window.
class QtFileDialog : public FileDialog
{
public:
    explicit QtFileDialog(QWidget* parent = nullptr) : m_parent(parent) {}

    bool choose(FileDialogMode mode, const QString& title, const QStringList& nameFilters) override;

private:
    QWidget* m_parent;
};

} // namespace vantrell
