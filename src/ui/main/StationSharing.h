#pragma once

#include "desk/StationLink.h"

#include <QObject>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's side of the link to the other stations: the status bar
// shows the link and the cards still to send, and the settings window.
class StationSharing : public QObject
{
    Q_OBJECT

public:
    StationSharing(StationLink& link, QWidget* window);

    QLabel* statusLabel() const { return m_label; }
    void addCommands(QMenu* settingsMenu);
    void editSettings();

    const CardExchange& exchange() const { return m_link.exchange(); }

private:
    void showState();

    StationLink& m_link;
    QWidget* m_window;
    QLabel* m_label = nullptr;
};

} // namespace vantrell
