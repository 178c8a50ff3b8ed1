#pragma once

#include "desk/CardArrival.h"
#include "model/ProgramState.h"
#include "share/CardExchange.h"
#include "share/StationMemory.h"

#include <QObject>
#include <QTimer>

namespace vantrell {

// The link to the other finish stations of the event: this station's cards,
// name corrections and class lists go to the shared server; theirs come back
// to be logged, stored and filed here. What the server had of the folder is
// remembered between runs (StationMemory).
class StationLink : public QObject
{
    Q_OBJECT

public:
    explicit StationLink(ProgramState& state, QObject* parent = nullptr);
    ~StationLink() override;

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
    const QString& stationId() const { return m_memory.stationId; }
    // The link in a few words: why it is down, what waits to be sent;
    // empty while off.
    QString status() const;

    static SharedCard sharedCard(const clsEcardTagData& card, const QString& line,
                                 qint64 stationSeq);

Q_SIGNALS:
    // Other stations' cards, to be logged and filed.
    void cardsReceived(const QList<vantrell::SharedCard>& cards);
    // Names, or classes and with them the filing, changed from elsewhere.
    void namesChanged();
    void classesChanged();
    // The link or what waits to be sent changed.
    void stateChanged();
    // Something the operator should read, without a box.
    void notice(const QString& text);

private:
    void takeNames(const QList<SharedName>& names);
    void takeClasses(const SharedClasses& classes);
    void takeProgress(const SharedProgress& progress);
    // Name.txt is all on the server when no correction made here waits.
    void noteNamesOnServer();
    void saveMemory();
    StationHoldings holdings();

    ProgramState& m_state;
    SharedSettings m_settings;
    StationMemory m_memory;
    QString m_memoryFolder;
    qint64 m_nameCorrectionsOffered = 0;
    qint64 m_nameCorrectionsSent = 0;
    // The event's class list could not be written to Class.txt.
    bool m_classesUnwritten = false;
    QTimer m_saveSoon;
    CardExchange m_exchange;
};

} // namespace vantrell
