#include "ui/main/frmMain.h"

#include "storage/ProgramVersion.h"

namespace vantrell {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(programCaption());
    resize(800, 600);
}

} // namespace vantrell
