#include "ui/main/frmMain.h"

#include "reader/ctlEcard250Reader.h"
#include "storage/ProgramVersion.h"

#include <QVBoxLayout>

namespace vantrell {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(programCaption());
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    m_ctlEcard250Reader1 = new ctlEcard250Reader(panel);
    m_ctlEcard250Reader1->setObjectName(QStringLiteral("ctlEcard250Reader1"));
    layout->addWidget(m_ctlEcard250Reader1);
    layout->addStretch();
    setCentralWidget(panel);
    resize(800, 600);
}

} // namespace vantrell
