/*
 * Decides once what each read card is, and records it. takeCard and takeSharedCards turn cards
 * into CardArrival reports through fileCards, which adds new identities to the card log held in
 * the state, files their runners and hands all new lines of a batch to the card-log writer in one
 * append. Cards read before a folder is in use wait in m_held until loadFolder files them. Lines
 * the writer cannot store stay pending, and a timer retries them until none remain. Another
 * station's differing reading of a card logged here replaces this station's reading, and results
 * are rebuilt.
 */
#include "desk/FinishDesk.h"

#include "model/RunnerFiling.h"
#include "storage/CardLog.h"
#include "storage/FolderLoader.h"
#include "storage/NameList.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

// "vantrell.cards.debug=true" logs how long each card took to handle, its
// listeners included.
Q_LOGGING_CATEGORY(lcCards, "vantrell.cards", QtWarningMsg)

namespace vantrell {

namespace {

// A card's report as far as the card alone tells it.
CardArrival arrivalOf(const clsEcardTagData& card, CardArrival::Origin origin)
{
    CardArrival arrival;
    arrival.origin = origin;
    // The log line is the card's text with a trailing ';', the same ending unsavedLines gives held
    // cards.
    arrival.line = card.RuvuziFormat() + u';';
    arrival.lowBattery = card.LowBattery();
    return arrival;
}

std::shared_ptr<clsRunnerData> runnerOf(const std::shared_ptr<clsEcardTagData>& card,
                                        ProgramState& state)
{
    // The runner is not added to state.Runners here; fileCards does that, and only for filed
    // arrivals.
    auto runner = std::make_shared<clsRunnerData>();
    runner->SetTagData(card, state.NameIndex);
    return runner;
}

} // namespace

FinishDesk::FinishDesk(ProgramState& state, QObject* parent) : QObject(parent), m_state(state)
{
    // The timer runs only while lines are pending; savingMayHaveChanged starts and stops it.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("retryTimer"));
    m_retryTimer->setInterval(RetryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &FinishDesk::retry);
}

QString FinishDesk::cardLogPath() const
{
    // Empty while no card log is in use, which is how this class tells that no folder is loaded.
    return m_state.CardLog ? m_state.DataFolder + CardLogFileName : QString();
}

void FinishDesk::takeCard(const std::shared_ptr<clsEcardTagData>& card)
{
    QElapsedTimer handling;
    handling.start();
    CardArrival arrival;
    if (!m_state.CardLog) {
        // No folder in use yet (at start-up, before the last one is loaded, or
        // with the folder dialog cancelled): the card waits for one.
        m_held.push_back(card);
        // A held card gets a runner for display but is not logged, listed or counted among the
        // read numbers until fileHeldCards.
        arrival = arrivalOf(*card, CardArrival::Origin::Reader);
        arrival.runner = runnerOf(card, m_state);
        arrival.kind = CardArrival::Kind::Held;
        arrival.saving = CardArrival::Saving::Held;
    } else {
        const QList<CardArrival> filed = fileCards({card}, CardArrival::Origin::Reader);
        if (filed.isEmpty())
            return; // not a card: the reader hands over none such
        arrival = filed.front();
    }
    // Only takeCard sets a new last arrival, so it is always a card from this station's reader,
    // never a shared one.
    m_last = arrival;
    Q_EMIT cardsHandled({arrival});
    savingMayHaveChanged();
    qCDebug(lcCards, "card %d handled in %lld us", card->EcardNo, handling.nsecsElapsed() / 1000);
}

void FinishDesk::takeSharedCards(const QList<SharedCard>& cards)
{
    if (!m_state.CardLog)
        return; // the link only runs with a folder in use
    std::vector<std::shared_ptr<clsEcardTagData>> valid;
    QHash<const clsEcardTagData*, QString> stations;
    QList<CardArrival> replaced;
    // Unparsable lines get a notice and are skipped, a differing reading of a logged card is taken
    // as the event's, and the rest is filed in one batch.
    for (const SharedCard& shared : cards) {
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(shared.line);
        if (!card->IsValid()) {
            Q_EMIT notice(
                tr("%1 から届いたカードを読めません: %2").arg(shared.station, shared.line));
            continue;
        }
        if (auto arrival = takeEventReading(card)) {
            arrival->station = shared.station;
            replaced.append(*arrival);
            continue;
        }
        // Keyed by the card object's address; after filing, each arrival's station is found again
        // through its runner's card.
        stations.insert(card.get(), shared.station);
        valid.push_back(std::move(card));
    }
    // A card read here too is already in the log and counts once.
    QList<CardArrival> filed = fileCards(std::move(valid), CardArrival::Origin::Station);
    filed.removeIf([](const CardArrival& arrival) { return !arrival.filed(); });
    for (CardArrival& arrival : filed)
        arrival.station = stations.value(arrival.runner->TagData().get());
    // Results are rebuilt and the replaced lines saved before any listener hears of them.
    if (!replaced.isEmpty())
        eventReadingsTaken(replaced);
    // Replaced readings are reported after the newly filed ones, in the same cardsHandled.
    filed.append(replaced);
    if (filed.isEmpty())
        return;
    Q_EMIT cardsHandled(filed);
    savingMayHaveChanged();
}

std::optional<CardArrival>
FinishDesk::takeEventReading(const std::shared_ptr<clsEcardTagData>& card)
{
    // A card counts as the event's reading only when its key is already logged with a different
    // line and a runner is filed for that logged card; otherwise it goes on to fileCards.
    const QString key = card->IdentityKey();
    const auto* logged = m_state.CardLog->Find(key);
    if (!logged || (*logged)->RuvuziFormat() == card->RuvuziFormat())
        return std::nullopt;
    const auto runner = filedRunnerOf(**logged);
    if (!runner)
        return std::nullopt;
    // The logged card is replaced under the same key, and the runner already filed takes the new
    // card; no runner is added, hence the rebuild in eventReadingsTaken.
    m_state.CardLog->Replace(key, card);
    runner->SetTagData(card, m_state.NameIndex);
    CardArrival arrival = arrivalOf(*card, CardArrival::Origin::Station);
    arrival.kind = CardArrival::Kind::EventReading;
    arrival.runner = runner;
    return arrival;
}

void FinishDesk::eventReadingsTaken(const QList<CardArrival>& replaced)
{
    // Filed again with their new times; every folder of the event then
    // gives the same results, this one also after a reload.
    RebuildResults(m_state);
    QStringList lines;
    for (const CardArrival& arrival : replaced)
        lines.append(arrival.line);
    QString error;
    if (!appendEventReadings(m_state.DataFolder, lines, &error))
        Q_EMIT notice(tr("他のステーションの読み取りを %1 に保存できません（次の接続でまた"
                         "受け取ります）: %2")
                          .arg(EventReadingsFileName, error));
}

QList<CardArrival> FinishDesk::fileCards(std::vector<std::shared_ptr<clsEcardTagData>> cards,
                                         CardArrival::Origin origin)
{
    QList<CardArrival> arrivals;
    QStringList lines;
    // This is a reference to m_readNumbers, which the loop updates, so a second card of the same
    // number in one batch sees the first: two cards numbered 7 with different punches come out
    // New, then MorePunches.
    const QSet<qint32>& readBefore = readNumbers();
    for (auto& card : cards) {
        if (!card->IsValid())
            continue;
        CardArrival arrival = arrivalOf(*card, origin);
        // Add refuses a key already logged; such a card is a repeat.
        if (m_state.CardLog->Add(card->IdentityKey(), card)) {
            arrival.kind = readBefore.contains(card->EcardNo) ? CardArrival::Kind::MorePunches
                                                              : CardArrival::Kind::New;
            m_readNumbers.insert(card->EcardNo);
            arrival.runner = runnerOf(card, m_state);
            lines.append(arrival.line);
        } else {
            // Read before with the same punches: the runner is told the
            // first reading's class and result.
            arrival.kind = CardArrival::Kind::Repeat;
            arrival.runner = filedRunnerOf(*card);
            // With no filed runner for the logged card, a new unlisted runner stands in, so every
            // arrival has one.
            if (!arrival.runner)
                arrival.runner = runnerOf(card, m_state);
        }
        arrivals.append(std::move(arrival));
    }
    // Only repeats or invalid cards: nothing is written and no runner is added.
    if (lines.isEmpty())
        return arrivals;
    const QString log = cardLogPath();
    m_cardLog.append(log, lines);
    // Lines of a log keep their order: with any of this log's lines still
    // waiting, these wait too.
    const bool pending = m_cardLog.pendingCount() > m_cardLog.pendingLinesExcept(log).size();
    for (CardArrival& arrival : arrivals) {
        if (!arrival.filed())
            continue;
        // Runners are added after the append, in batch order, and each leaves the still-out count.
        AddRunner(m_state, arrival.runner);
        m_stillOut.cardRead(arrival.runner->TagData()->EcardNo);
        if (pending)
            arrival.saving = CardArrival::Saving::Pending;
    }
    // Matched after adding, so the next readNumbers call keeps the set this loop kept up instead
    // of rebuilding it.
    m_readNumbersOf = m_state.Runners.size();
    return arrivals;
}

const QSet<qint32>& FinishDesk::readNumbers()
{
    // Runners only ever grow between loads: a count that moved means they
    // were filed elsewhere or loaded anew.
    if (m_readNumbersOf != m_state.Runners.size()) {
        m_readNumbers = filedCardNumbers(m_state);
        m_readNumbersOf = m_state.Runners.size();
    }
    return m_readNumbers;
}

std::shared_ptr<clsRunnerData> FinishDesk::filedRunnerOf(const clsEcardTagData& card) const
{
    const auto* filed = m_state.CardLog->Find(card.IdentityKey());
    if (!filed)
        return nullptr;
    // A linear search over every runner for the one holding the very card logged under this key.
    const auto runner = std::find_if(m_state.Runners.cbegin(), m_state.Runners.cend(),
                                     [&](const auto& r) { return r->TagData() == *filed; });
    return runner == m_state.Runners.cend() ? nullptr : *runner;
}

LoadReport FinishDesk::loadFolder(const QString& folder, const QString& programFolder)
{
    LoadReport report = loadDataFolder(m_state, folder, programFolder);
    // -1 matches no runner count, so the next readNumbers rebuilds from the loaded runners.
    m_readNumbersOf = -1;
    // Held cards go into the new folder's log before the last card is looked up in it.
    fileHeldCards();
    // A card of another event is not this event's last card.
    if (m_last.runner) {
        m_last.runner = filedRunnerOf(*m_last.runner->TagData());
        if (!m_last.runner)
            m_last = {};
    }
    m_stillOut.reset(m_state);
    savingMayHaveChanged();
    Q_EMIT stillOutChanged();
    return report;
}

void FinishDesk::fileHeldCards()
{
    // Each its own write, as when it was read.
    for (auto& card : std::exchange(m_held, {}))
        fileCards({std::move(card)}, CardArrival::Origin::Reader);
}

void FinishDesk::namesChanged()
{
    // Every class is ranked again; runners are not filed again.
    rankAllClasses(m_state);
    // Another station's names may enter runners.
    m_stillOut.reset(m_state);
    Q_EMIT stillOutChanged();
}

bool FinishDesk::markWithdrawn(qint32 cardNumber, bool withdrawn, QString* error)
{
    // Without a folder nothing is written and the still-out count stays as it was.
    if (!m_state.CardLog) {
        *error = tr("データフォルダが選ばれていません");
        return false;
    }
    // The index entry, if the number has one, changes only after the line is stored.
    if (!appendNameLines(m_state.DataFolder, {withdrawalLine(cardNumber, withdrawn)}, error))
        return false;
    if (const auto* entry = m_state.NameIndex.Find(QString::number(cardNumber)))
        (*entry)->Withdrawn = withdrawn;
    m_stillOut.reset(m_state);
    Q_EMIT stillOutChanged();
    return true;
}

void FinishDesk::takeClasses(ClassCollection classes)
{
    m_state.Classes = std::move(classes);
    // Every runner is filed again against the new classes.
    RebuildResults(m_state);
}

ClassChanges FinishDesk::takeClassText(const QString& text, LoadReport& report)
{
    return replaceClasses(m_state, text, report);
}

QStringList FinishDesk::strandedLines() const
{
    return m_state.CardLog ? m_cardLog.pendingLinesExcept(cardLogPath()) : QStringList();
}

void FinishDesk::fileStrandedHere()
{
    const QStringList stranded = strandedLines();
    // Stranded lines are dropped from the writer before parsing, so they are not also written to
    // the old log; invalid ones are skipped by fileCards.
    m_cardLog.dropPendingExcept(cardLogPath());
    std::vector<std::shared_ptr<clsEcardTagData>> cards;
    for (const QString& line : stranded) {
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(line);
        cards.push_back(std::move(card));
    }
    QList<CardArrival> filed = fileCards(std::move(cards), CardArrival::Origin::Rescued);
    // Lines already in this log come back as repeats and are not reported again.
    filed.removeIf([](const CardArrival& arrival) { return !arrival.filed(); });
    if (!filed.isEmpty())
        Q_EMIT cardsHandled(filed);
    savingMayHaveChanged();
}

void FinishDesk::dropStranded()
{
    m_cardLog.dropPendingExcept(cardLogPath());
    savingMayHaveChanged();
}

bool FinishDesk::retry()
{
    const bool done = m_cardLog.retry();
    savingMayHaveChanged();
    return done;
}

QStringList FinishDesk::unsavedLines() const
{
    QStringList lines = m_cardLog.pendingLines();
    for (const auto& card : m_held)
        lines.append(card->RuvuziFormat() + u';');
    return lines;
}

void FinishDesk::savingMayHaveChanged()
{
    // Follows pending lines only: held cards alone never start the timer.
    if (pendingCount() == 0)
        m_retryTimer->stop();
    else if (!m_retryTimer->isActive())
        m_retryTimer->start();
    // Emitted on every call, whether or not a count changed.
    Q_EMIT savingChanged();
}

} // namespace vantrell
