#pragma once

#include "model/ProgramState.h"
#include "print/PrintSettings.h"
#include "print/SlipQueue.h"

#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's split slips: printing on readout when the settings ask
// for it, the print commands, and a warning bar while slips cannot print.
class SlipPrinting : public QObject
{
    Q_OBJECT

public:
    using RunnerSource = std::function<std::shared_ptr<clsRunnerData>()>;

    // An empty factory prints as the [Print] settings say.
    SlipPrinting(const ProgramState& state, SlipQueue::PrinterFactory factory, QWidget* window);
    ~SlipPrinting() override;

    // Hidden while slips print; says why they do not and how many wait.
    QWidget* warningBar() const { return m_bar; }
    // "スリップ印刷" (the runner `selected` gives), "再印刷" (the last card
    // printed or read) and the settings window.
    void addCommands(QMenu* printMenu, QMenu* settingsMenu, RunnerSource selected);

    // A card was read and filed: its slip prints if the settings say so.
    void cardFiled(const std::shared_ptr<clsRunnerData>& runner);
    void print(const std::shared_ptr<clsRunnerData>& runner);
    void printAgain();
    void editSettings();

    const SlipQueue& queue() const { return *m_queue; }
    const PrintSettings& settings() const { return m_settings; }

private:
    void showState();

    const ProgramState& m_state;
    QWidget* m_window;
    PrintSettings m_settings;
    bool m_factoryGiven;
    std::unique_ptr<SlipQueue> m_queue;
    std::shared_ptr<clsRunnerData> m_last;
    QWidget* m_bar = nullptr;
    QLabel* m_lblProblem = nullptr;
};

} // namespace vantrell
