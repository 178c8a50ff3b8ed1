#pragma once

#include "model/ProgramState.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vantrell {

class FrozenColumns;

// One runner's card in full: every punch with its elapsed and passing time,
// and which control of each class's course it matches. The runner's name and
// club can be corrected here; the correction goes to "Name.txt".
class frmEcardInfo : public QDialog
{
    Q_OBJECT

public:
    // `nameStored` hears of a name stored, to show it and pass it on.
    frmEcardInfo(const ProgramState& state, std::function<void(const clsRunnerData&)> nameStored,
                 QWidget* parent = nullptr);

    // Fills the window for the runner; set once, before showing.
    void setRunnerData(std::shared_ptr<clsRunnerData> runner);
    // Offers "スリップ印刷", which hands the runner to `printSlip`.
    void setSlipPrinting(std::function<void(const std::shared_ptr<clsRunnerData>&)> printSlip);
    // Marks the card number's runner as not starting ("棄権"), or takes the
    // mark back; false, with the reason, when it cannot be stored. Without
    // it the window offers no mark.
    using Withdrawal = std::function<bool(qint32 cardNumber, bool withdrawn, QString* error)>;
    void setWithdrawal(Withdrawal withdraw);

private:
    void fillGrid(const clsEcardTagData& card);
    void changeName();
    bool eventFilter(QObject* watched, QEvent* event) override;

    const ProgramState& m_state;
    std::function<void(const clsRunnerData&)> m_nameStored;
    std::shared_ptr<clsRunnerData> m_runner;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtRunnerName = nullptr;
    QLineEdit* m_txtClubName = nullptr;
    QPushButton* m_cmdChange = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_cmdPrintSlip = nullptr;
    QCheckBox* m_chkWithdrawn = nullptr;
    Withdrawal m_withdraw;
    std::function<void(const std::shared_ptr<clsRunnerData>&)> m_printSlip;
    QTableWidget* m_grdEcard = nullptr;
    // The code and time columns stay in view across many classes.
    FrozenColumns* m_codeAndTimes = nullptr;
    QLabel* m_lblProblem = nullptr;
};

} // namespace vantrell
