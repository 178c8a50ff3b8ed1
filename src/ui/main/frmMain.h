#pragma once

#include <QMainWindow>

namespace vantrell {

class ctlEcard250Reader;

// The main window: shows the ranking of the chosen class.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);

    ctlEcard250Reader* reader() const { return m_ctlEcard250Reader1; }

private:
    ctlEcard250Reader* m_ctlEcard250Reader1;
};

} // namespace vantrell
