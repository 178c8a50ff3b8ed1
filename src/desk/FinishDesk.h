#pragma once

#include "desk/CardArrival.h"
#include "model/ProgramState.h"
#include "model/StillOut.h"
#include "share/SharedCard.h"
#include "storage/CardLogWriter.h"
#include "storage/ClassFile.h"
#include "storage/LoadReport.h"

#include <QObject>
#include <QSet>

#include <optional>
#include <vector>

class QTimer;

namespace vantrell {

// What a card's arrival does, below any window: its identity and repeats,
// the card-log append with the cards that wait (held before a folder is in
// use, pending while the log cannot be written, retried every ten seconds),
// filing and ranking once, cards from other stations, and the last card.
// Each card is reported once, as a CardArrival; listeners show, print, serve
// or share it and work nothing out again. Runs on one thread, without widgets.
class FinishDesk : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryIntervalMs = 10'000;

    explicit FinishDesk(ProgramState& state, QObject* parent = nullptr);

    ProgramState& state() const { return m_state; }

    // A card from this station's reading unit.
    void takeCard(const std::shared_ptr<clsEcardTagData>& card);
    // Cards other stations read, as the shared server hands them over; their
    // lines go to the log in one write.
    void takeSharedCards(const QList<SharedCard>& cards);

    // Takes a data folder into use: loads it and logs the held cards there.
    // Cards pending for the folder used before stay that folder's (see
    // strandedLines()).
    LoadReport loadFolder(const QString& folder, const QString& programFolder);
    // Names changed here or elsewhere: reference marks rank otherwise.
    void namesChanged();
    // New classes, from the class editor or an import: every runner is filed
    // again.
    void takeClasses(ClassCollection classes);
    // The same from the text of a "Class.txt".
    ClassChanges takeClassText(const QString& text, LoadReport& report);

    // The entered runners whose cards are not read yet, less those marked
    // as not starting.
    qsizetype stillOutCount() const { return m_stillOut.count(); }
    // Marks the card number's runner as not starting, or takes the mark
    // back, in "Name.txt"; false, with the reason, when it cannot be stored.
    bool markWithdrawn(qint32 cardNumber, bool withdrawn, QString* error);

    // The last card read here and how it arrived; none before the first.
    const CardArrival& lastArrival() const { return m_last; }

    // Lines pending for another card log than this folder's, and taking
    // them into this folder's log, or dropping them once stored elsewhere.
    QStringList strandedLines() const;
    void fileStrandedHere();
    void dropStranded();

    // Writes what is pending; false while anything is left.
    bool retry();
    qsizetype pendingCount() const { return m_cardLog.pendingCount(); }
    qsizetype heldCount() const { return qsizetype(m_held.size()); }
    // Why the last write failed; empty once everything is written.
    const QString& lastError() const { return m_cardLog.lastError(); }
    // Every card not in a card log yet, pending first, as card-log lines.
    QStringList unsavedLines() const;
    QString cardLogPath() const;

Q_SIGNALS:
    // Cards read here (one at a time) or at other stations (several at a time).
    void cardsHandled(const QList<vantrell::CardArrival>& arrivals);
    // Cards began or stopped waiting (held or pending).
    void savingChanged();
    // Something the operator should read, without a box.
    void notice(const QString& text);
    // The runners still out changed otherwise than by a card (a load, names,
    // a "not starting" mark).
    void stillOutChanged();

private:
    // Logs and files the valid cards not logged yet; the others come back
    // as repeats, their runner the first reading's where it is filed.
    QList<CardArrival> fileCards(std::vector<std::shared_ptr<clsEcardTagData>> cards,
                                 CardArrival::Origin origin);
    std::shared_ptr<clsRunnerData> filedRunnerOf(const clsEcardTagData& card) const;
    // Another station's reading of a card logged here, which the event's
    // server had first: it becomes this folder's reading too.
    std::optional<CardArrival> takeEventReading(const std::shared_ptr<clsEcardTagData>& card);
    void eventReadingsTaken(const QList<CardArrival>& replaced);
    // The card numbers of the filed runners.
    const QSet<qint32>& readNumbers();
    void fileHeldCards();
    void savingMayHaveChanged();

    ProgramState& m_state;
    CardLogWriter m_cardLog;
    // Cards read while no data folder was in use, in reading order.
    std::vector<std::shared_ptr<clsEcardTagData>> m_held;
    CardArrival m_last;
    StillOut m_stillOut;
    // Kept as cards are filed: going over every runner for each card would
    // cost more than the rest of the card.
    QSet<qint32> m_readNumbers;
    qsizetype m_readNumbersOf = -1; // the runner count m_readNumbers is of
    QTimer* m_retryTimer = nullptr;
};

} // namespace vantrell
