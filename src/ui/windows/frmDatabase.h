#pragma once

#include "model/ProgramState.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace vantrell {

// The entries of one name database, with the cards already read marked. A
// double-click opens the read card of an entry.
class frmDatabase : public QDialog
{
    Q_OBJECT

public:
    // `nameStored` is handed on to the E-card information window.
    frmDatabase(const ProgramState& state, std::function<void(const clsRunnerData&)> nameStored,
                QWidget* parent = nullptr);

    // Fills the window for the file; set once, before showing.
    void setFileData(std::shared_ptr<clsFile> file);
    // Handed on to the E-card information window, which then offers slips.
    void setSlipPrinting(std::function<void(const std::shared_ptr<clsRunnerData>&)> printSlip)
    {
        m_printSlip = std::move(printSlip);
    }

    // The reads of the entry's card, as last collected for this window.
    static std::vector<std::shared_ptr<clsRunnerData>> readsOf(const clsItem& entry);

private:
    void openReadCard();

    const ProgramState& m_state;
    std::function<void(const clsRunnerData&)> m_nameStored;
    std::function<void(const std::shared_ptr<clsRunnerData>&)> m_printSlip;
    std::shared_ptr<clsFile> m_file;
    QTableWidget* m_grdMain = nullptr;
};

} // namespace vantrell
