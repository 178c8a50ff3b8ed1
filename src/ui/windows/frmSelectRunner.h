#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;

namespace vantrell {

class clsRunnerData;

// Picks one of several reads of the same card, each shown as its card line.
class frmSelectRunner : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectRunner(QWidget* parent = nullptr);

    // Shows the reads and waits; the chosen read, or none when the window
    // was closed without a choice.
    std::shared_ptr<clsRunnerData>
    GetRunnerData(const std::vector<std::shared_ptr<clsRunnerData>>& runners);

private:
    void fill(const std::vector<std::shared_ptr<clsRunnerData>>& runners);
    void choose();

    QListWidget* m_list1 = nullptr;
    QLabel* m_lblProblem = nullptr;
    std::vector<std::shared_ptr<clsRunnerData>> m_runners;
    std::shared_ptr<clsRunnerData> m_chosen;

    friend class frmSelectRunnerTest;
};

} // namespace vantrell
