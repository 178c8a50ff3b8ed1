#pragma once

#include "desk/SlipService.h"

#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's side of the split slips: the print commands, the
// settings window and a warning bar while slips cannot print.
class SlipPrinting : public QObject
{
    Q_OBJECT

public:
    using RunnerSource = std::function<std::shared_ptr<clsRunnerData>()>;

    SlipPrinting(SlipService& service, QWidget* window);
    ~SlipPrinting() override;

    // Hidden while slips print; says why they do not and how many wait.
    QWidget* warningBar() const { return m_bar; }
    // "スリップ印刷" (the runner `selected` gives), "再印刷" (the last card
    // printed or read) and the settings window.
    void addCommands(QMenu* printMenu, QMenu* settingsMenu, RunnerSource selected);

    void print(const std::shared_ptr<clsRunnerData>& runner) { m_service.print(runner); }
    void editSettings();

    const SlipQueue& queue() const { return m_service.queue(); }
    const PrintSettings& settings() const { return m_service.settings(); }

private:
    void showState();

    SlipService& m_service;
    QWidget* m_window;
    QWidget* m_bar = nullptr;
    QLabel* m_lblProblem = nullptr;
};

} // namespace vantrell
