#pragma once

#include "model/ProgramState.h"
#include "share/CardExchange.h"

#include <QObject>

#include <functional>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's link to the other finish stations of the event: this
// station's cards go to the shared server, theirs come back to be logged and
// filed here, and the status bar shows the link and the cards still to send.
class StationSharing : public QObject
{
    Q_OBJECT

public:
    using CardsReceived = std::function<void(const QList<SharedCard>&)>;

    StationSharing(const ProgramState& state, CardsReceived fileCards, QWidget* window);

    QLabel* statusLabel() const { return m_label; }
    void addCommands(QMenu* settingsMenu);

    // A folder was loaded: the link starts over and offers every card of it.
    void folderLoaded();
    // This station read and logged a card.
    void cardLogged(const clsEcardTagData& card);
    void editSettings();

    const CardExchange& exchange() const { return m_exchange; }

    static SharedCard sharedCard(const clsEcardTagData& card, qint64 stationSeq);

private:
    void showState();

    const ProgramState& m_state;
    QWidget* m_window;
    SharedSettings m_settings;
    CardExchange m_exchange;
    QLabel* m_label = nullptr;
};

} // namespace vantrell
