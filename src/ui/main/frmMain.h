#pragma once

#include <QMainWindow>

namespace vantrell {

// The main window: shows the ranking of the chosen class.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
};

} // namespace vantrell
