/*
 * Runs a finish station without a screen by wrapping a FinishStation and turning the signals of
 * its desk, reader, sharing link, live results and slip queue into lines passed to the Say
 * callback. start() comes first. It resolves the data folder and creates it if needed, records it
 * as the latest folder, loads it, calls folderReady() and then connects the reading unit. finish()
 * comes last. It disconnects the reader, retries saving, and writes the lines not yet in the card
 * log to a fallback file, or else says them. Several members remember what was last said, so a
 * signal that repeats an unchanged state stays silent.
 */
#include "desk/HeadlessStation.h"

#include "desk/Readout.h"
#include "model/DateTimeValue.h"
#include "model/TextNumber.h"
#include "storage/PathRoutines.h"
#include "storage/Settings.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace vantrell {

HeadlessStation::HeadlessStation(ProgramState& state, StationServices services, Say say,
                                 QObject* parent)
    : QObject(parent), m_state(state), m_station(state, std::move(services), this),
      m_say(std::move(say))
{
    FinishDesk& desk = m_station.desk();
    connect(&desk, &FinishDesk::cardsHandled, this, &HeadlessStation::sayArrivals);
    connect(&desk, &FinishDesk::savingChanged, this, &HeadlessStation::saySaving);
    connect(&desk, &FinishDesk::notice, this, &HeadlessStation::warn);
    connect(&m_station.reader(), &ReaderLink::stateChanged, this, &HeadlessStation::sayReader);
    StationLink& sharing = m_station.sharing();
    connect(&sharing, &StationLink::notice, this, &HeadlessStation::warn);
    // A status is said only when it is not empty and differs from the last one said. An empty
    // status is still remembered, so a status that goes X, then empty, then X again is said twice.
    connect(&sharing, &StationLink::stateChanged, this, [this] {
        const QString status = m_station.sharing().status();
        if (status != m_sharingSaid && !status.isEmpty())
            m_say(status);
        m_sharingSaid = status;
    });
    // Only problems absent from the previous list are warned about. The list is replaced each
    // time, so a problem that clears and later returns is warned about again.
    connect(&m_station.live(), &LiveService::changed, this, [this] {
        const QStringList problems = m_station.live().problems();
        for (const QString& problem : problems) {
            if (!m_liveSaid.contains(problem))
                warn(problem);
        }
        m_liveSaid = problems;
    });
    // Warns once per distinct problem text. The waiting count is not compared, so the queue
    // growing under the same problem stays silent. An empty problem resets the memory, so the same
    // problem coming back later is warned about again.
    connect(&m_station.slips().queue(), &SlipQueue::changed, this, [this] {
        const QString problem = m_station.slips().queue().problem();
        if (!problem.isEmpty() && problem != m_printSaid)
            warn(tr("スリップを印刷できません（待ち %1 枚）: %2")
                     .arg(m_station.slips().queue().waiting())
                     .arg(problem));
        m_printSaid = problem;
    });
}

bool HeadlessStation::start(const QString& folder, const QString& programFolder)
{
    if (folder.isEmpty()) {
        warn(tr("データフォルダがありません: --folder で指定してください"));
        return false;
    }
    // The folder is made absolute and cleaned before AddPathSep, so a relative path or one with
    // ".." parts is resolved against the current directory.
    const QString dataFolder = AddPathSep(QDir::cleanPath(QDir(folder).absolutePath()));
    // An existing folder is used as is. Otherwise mkpath creates it along with any missing
    // parents, and only failure there stops the start.
    if (!QFileInfo(dataFolder).isDir() && !QDir().mkpath(dataFolder)) {
        warn(tr("データフォルダ %1 を作成できません").arg(dataFolder));
        return false;
    }
    // Failing to remember the folder is only warned about; the start goes on.
    if (!WriteSetting(LatestDataFolderSetting, QString(), dataFolder))
        warn(tr("データフォルダを記憶できません"));
    // Load errors and warnings are said one by one, but neither makes start() return false.
    const LoadReport report = m_station.loadFolder(dataFolder, programFolder);
    for (const auto& error : report.errors)
        warn(tr("読み込めません: %1").arg(error.text()));
    for (const auto& warning : report.warnings)
        warn(warning.text());
    // The count is the number of runners held after the load.
    m_say(tr("データフォルダ: %1（%2 枚）").arg(dataFolder).arg(m_state.Runners.size()));
    m_station.folderReady();
    // The live address is said only while serving; it is empty otherwise.
    if (const QString& address = m_station.live().address(); !address.isEmpty())
        m_say(tr("ライブ結果: %1").arg(address));

    ReaderLink& reader = m_station.reader();
    // The port setting defaults to "1". Text that textToInt32 cannot read as a number gives port
    // 0.
    const auto port = textToInt32(ReadSetting(ComPortSetting, QStringLiteral("1")));
    reader.setComPort(port.value_or(0));
    // The outcome of connecting arrives later through stateChanged and sayReader, so start()
    // returns true whatever it is.
    reader.connectPort();
    return true;
}

// Joins with two spaces: the card number, name, class, result and the kind of arrival, then the
// saving state, the sending station, low battery and the words for the runner, each only when it
// applies.
QString HeadlessStation::cardLine(const CardArrival& arrival)
{
    // The runner is dereferenced unchecked, so every arrival must carry one.
    const clsRunnerData& runner = *arrival.runner;
    QString kind;
    switch (arrival.kind) {
    case CardArrival::Kind::New:
        kind = tr("新規");
        break;
    case CardArrival::Kind::MorePunches:
        kind = tr("再読取（パンチ追加）");
        break;
    case CardArrival::Kind::Repeat:
        kind =
            tr("読取済 %1").arg(toQDateTime(runner.TagData()->ReadTime).time().toString(u"HH:mm"));
        break;
    case CardArrival::Kind::Held:
        kind = tr("保留（データフォルダ待ち）");
        break;
    case CardArrival::Kind::EventReading:
        kind = tr("先に届いた読み取りに合わせました");
        break;
    }
    QString saving;
    // Only filed arrivals show a saving state. Saved shows one text, and any other saving state
    // shows the waiting text.
    if (arrival.filed())
        saving = arrival.saving == CardArrival::Saving::Saved ? tr("保存済") : tr("保存待ち");
    QStringList parts = {tr("カード %1").arg(runner.EcardNo()), runner.RunnerName(),
                         runner.ClassName(), runner.Result(), kind};
    if (!saving.isEmpty())
        parts.append(saving);
    if (arrival.origin == CardArrival::Origin::Station)
        parts.append(tr("%1 から").arg(arrival.station));
    if (arrival.lowBattery)
        parts.append(tr("電池残量少"));
    // What to tell the runner, when a reading unit's card has a word to say.
    const Readout readout = describeReadout(arrival);
    // Only cards from this station's reader get the words. Repeat and Held are left out because
    // their kind text above already tells the same thing their verdict would.
    if (arrival.origin == CardArrival::Origin::Reader && readout.needsWord() &&
        arrival.kind != CardArrival::Kind::Repeat && arrival.kind != CardArrival::Kind::Held)
        parts.append(QStringLiteral("— ") + readoutWords(readout));
    return parts.join(QStringLiteral("  "));
}

void HeadlessStation::sayArrivals(const QList<CardArrival>& arrivals)
{
    for (const CardArrival& arrival : arrivals)
        m_say(cardLine(arrival));
}

void HeadlessStation::sayReader()
{
    const ReaderLink& reader = m_station.reader();
    // Disconnected and Connecting say nothing. Failed and Lost are warnings carrying the reader's
    // problem text.
    switch (reader.state()) {
    case ReaderLink::State::Disconnected:
    case ReaderLink::State::Connecting:
        break;
    case ReaderLink::State::Connected:
        m_say(tr("読取装置に接続しました (%1)").arg(reader.device().location));
        break;
    case ReaderLink::State::Failed:
        warn(tr("読取装置に接続できません: %1").arg(reader.problem()));
        break;
    case ReaderLink::State::Lost:
        warn(tr("読取装置の接続が切れました（戻るのを待ちます）: %1").arg(reader.problem()));
        break;
    }
}

void HeadlessStation::saySaving()
{
    const FinishDesk& desk = m_station.desk();
    const qsizetype pending = desk.pendingCount();
    // Warns whenever the pending count is above zero and has changed, so going from 3 to 4 warns
    // again but 4 staying 4 does not. The all-saved line is said only on the step from some
    // pending to none.
    if (pending > 0 && pending != m_pendingSaid)
        warn(tr("Ecard.txt に保存できていないカードが %1 枚あります（10 秒ごとに再試行します）: %2")
                 .arg(pending)
                 .arg(desk.lastError()));
    else if (pending == 0 && m_pendingSaid > 0)
        m_say(tr("保存待ちのカードをすべて Ecard.txt に保存しました"));
    m_pendingSaid = pending;
}

void HeadlessStation::warn(const QString& text)
{
    m_say(tr("警告: %1").arg(text));
}

QStringList HeadlessStation::unsavedFileCandidates() const
{
    // The timestamp is to the second, so each run's fallback file gets its own name.
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss");
    QStringList candidates;
    if (!m_state.DataFolder.isEmpty()) {
        // chopped(1) drops the trailing separator so that QFileInfo sees the folder itself. For
        // example, /home/u/ev/ gives /home/u/ev-Ecard-unsaved-<stamp>.txt beside it. The
        // home-folder path is always the last candidate.
        const QFileInfo folder(m_state.DataFolder.chopped(1));
        candidates.append(folder.absolutePath() + u'/' + folder.fileName() +
                          QStringLiteral("-Ecard-unsaved-%1.txt").arg(stamp));
    }
    candidates.append(QDir::homePath() +
                      QStringLiteral("/Vantrell-Ecard-unsaved-%1.txt").arg(stamp));
    return candidates;
}

bool HeadlessStation::finish()
{
    // The reader is disconnected first, so no card arrives while the unsaved lines are being
    // collected.
    m_station.reader().disconnectPort();
    FinishDesk& desk = m_station.desk();
    // The card log gets one more attempt to save before whatever is left is taken.
    desk.retry();
    // Waiting slips are only warned about; finish() does not wait for them to print.
    if (const int slips = m_station.slips().queue().waiting(); slips > 0)
        warn(tr("スリップ %1 枚を印刷しないまま終了します").arg(slips));
    const QStringList lines = desk.unsavedLines();
    if (lines.isEmpty())
        return true;
    QString error;
    // The first candidate that accepts the append wins. If all fail, error keeps the text of the
    // last failure.
    for (const QString& path : unsavedFileCandidates()) {
        if (appendTextLines(path, lines, QString(), &error)) {
            warn(tr("Ecard.txt に保存できなかったカード %1 枚を %2 に保存しました")
                     .arg(lines.size())
                     .arg(path));
            return true;
        }
    }
    // Nowhere to write: the lines themselves are the last record.
    warn(tr("カード %1 枚をファイルに保存できません: %2").arg(lines.size()).arg(error));
    // With no file to write to, each card line is said as it is, so the output itself keeps the
    // record.
    for (const QString& line : lines)
        m_say(line);
    return false;
}

} // namespace vantrell
