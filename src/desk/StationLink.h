#pragma once

#include "desk/CardArrival.h"
#include "model/ProgramState.h"
#include "share/CardExchange.h"

#include <QObject>

namespace vantrell {

// The link to the other finish stations of the event: this station's cards,
// name corrections and class lists go to the shared server; theirs come back
// to be logged, stored and filed here.
class StationLink : public QObject
{
    Q_OBJECT

public:
    explicit StationLink(ProgramState& state, QObject* parent = nullptr);

    const SharedSettings& settings() const { return m_settings; }
    // New settings: the link starts over with them.
    void setSettings(const SharedSettings& settings);

    // A folder was loaded: the link starts over and offers everything of it.
    void folderLoaded();
    // Cards read here go to the server.
    void cardsHandled(const QList<CardArrival>& arrivals);
    // The operator stored the runner's name here.
    void nameStored(const clsRunnerData& runner);
    // The operator saved the class list here.
    void classesSaved();

    const CardExchange& exchange() const { return m_exchange; }
    // The link in a few words, with the cards still to send; empty while off.
    QString status() const;

    static SharedCard sharedCard(const clsEcardTagData& card, const QString& line,
                                 qint64 stationSeq);

Q_SIGNALS:
    // Other stations' cards, to be logged and filed.
    void cardsReceived(const QList<vantrell::SharedCard>& cards);
    // Names, or classes and with them the filing, changed from elsewhere.
    void namesChanged();
    void classesChanged();
    // The link or the cards still to send changed.
    void stateChanged();
    // Something the operator should read, without a box.
    void notice(const QString& text);

private:
    void takeNames(const QList<SharedName>& names);
    void takeClasses(const SharedClasses& classes);
    StationHoldings holdings() const;

    ProgramState& m_state;
    SharedSettings m_settings;
    CardExchange m_exchange;
};

} // namespace vantrell
