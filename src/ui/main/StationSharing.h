#pragma once

#include "model/ProgramState.h"
#include "share/CardExchange.h"

#include <QObject>

class QLabel;
class QMenu;
class QWidget;

namespace vantrell {

// The main window's link to the other finish stations of the event: this
// station's cards, name corrections and class lists go to the shared server,
// theirs come back to be logged, stored and filed here, and the status bar
// shows the link and the cards still to send.
class StationSharing : public QObject
{
    Q_OBJECT

public:
    StationSharing(ProgramState& state, QWidget* window);

    QLabel* statusLabel() const { return m_label; }
    void addCommands(QMenu* settingsMenu);

    // A folder was loaded: the link starts over and offers everything of it.
    void folderLoaded();
    // This station read and logged a card.
    void cardLogged(const clsEcardTagData& card);
    // The operator stored the runner's name here.
    void nameStored(const clsRunnerData& runner);
    // The operator saved the class list here.
    void classesSaved();
    void editSettings();

    const CardExchange& exchange() const { return m_exchange; }

    static SharedCard sharedCard(const clsEcardTagData& card, qint64 stationSeq);

Q_SIGNALS:
    // Other stations' cards, to be logged and filed.
    void cardsReceived(const QList<SharedCard>& cards);
    // Names, or classes and with them the filing, changed from elsewhere.
    void namesChanged();
    void classesChanged();
    // Something the operator should read, without a box.
    void notice(const QString& text);

private:
    void takeNames(const QList<SharedName>& names);
    void takeClasses(const SharedClasses& classes);
    StationHoldings holdings() const;
    void showState();

    ProgramState& m_state;
    QWidget* m_window;
    SharedSettings m_settings;
    CardExchange m_exchange;
    QLabel* m_label = nullptr;
};

} // namespace vantrell
