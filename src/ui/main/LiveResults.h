#pragma once

#include "desk/LiveService.h"

#include <QObject>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's side of the live results: the address with its QR code,
// a warning bar when results cannot be served or published, and the
// settings window.
class LiveResults : public QObject
{
    Q_OBJECT

public:
    LiveResults(LiveService& service, const ProgramState& state, QWidget* window);

    QWidget* addressPanel() const { return m_panel; }
    QLabel* warningBar() const { return m_bar; }
    void addCommands(QMenu* settingsMenu);
    void editSettings();

    QString address() const { return m_service.address(); }

private:
    void showState();

    LiveService& m_service;
    const ProgramState& m_state;
    QWidget* m_window;
    QWidget* m_panel = nullptr;
    QLabel* m_lblAddress = nullptr;
    QLabel* m_lblQr = nullptr;
    QLabel* m_bar = nullptr;
};

} // namespace vantrell
