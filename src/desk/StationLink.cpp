#include "desk/StationLink.h"

#include "model/clsEcardTagData.h"
#include "model/clsRunnerData.h"
#include "model/RunnerFiling.h"
#include "share/SharedIdentity.h"
#include "storage/ClassFile.h"
#include "storage/FolderLoader.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace vantrell {

namespace {

// The text of a file of the data folder and its time, when it can be read.
SharedClasses classFile(const QString& dataFolder)
{
    const QString path = dataFolder + ClassFileName;
    SharedClasses classes;
    try {
        if (const auto text = ReadTextFile(path, false)) {
            classes.content = *text;
            classes.savedAt = QFileInfo(path).lastModified().toUTC();
        }
    } catch (const FileReadError&) {
        // The load reported it; the other stations' list is taken instead.
    }
    return classes;
}

// The lines of Name.txt; a line yet to be written after the last line
// break is no line.
QStringList nameListLines(const QString& path)
{
    QStringList lines;
    try {
        lines = ReadTextLines(path, false).value_or(QStringList());
    } catch (const FileReadError&) {
        return {}; // the load reported it
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The libpq message's first line, in words an operator can act on where it
// is a usual one; the whole message is in the tooltip.
QString linkProblemInWords(const QString& problem, const SharedSettings& settings)
{
    const struct
    {
        const char* found;
        const char* words;
    } usual[] = {
        {"Connection refused",
         QT_TRANSLATE_NOOP("StationLink", "%1 のサーバーが接続を受け付けません")},
        {"timeout expired", QT_TRANSLATE_NOOP("StationLink", "%1 のサーバーが応答しません")},
        {"No route to host", QT_TRANSLATE_NOOP("StationLink", "%1 に届きません（ネットワーク）")},
        {"Network is unreachable",
         QT_TRANSLATE_NOOP("StationLink", "%1 に届きません（ネットワーク）")},
        {"could not translate host name",
         QT_TRANSLATE_NOOP("StationLink", "ホスト名 %1 が見つかりません")},
        {"password authentication failed",
         QT_TRANSLATE_NOOP("StationLink", "%1 でパスワードが認められません")},
        {"no password supplied",
         QT_TRANSLATE_NOOP("StationLink", "%1 のパスワードがありません（~/.pgpass）")},
        {"server closed the connection",
         QT_TRANSLATE_NOOP("StationLink", "%1 のサーバーとの接続が切れました")},
        {"could not receive data",
         QT_TRANSLATE_NOOP("StationLink", "%1 のサーバーとの接続が切れました")},
        {"no connection to the server",
         QT_TRANSLATE_NOOP("StationLink", "%1 のサーバーとの接続が切れました")},
    };
    for (const auto& known : usual) {
        if (problem.contains(QLatin1String(known.found), Qt::CaseInsensitive))
            return QCoreApplication::translate("StationLink", known.words).arg(settings.host);
    }
    if (problem.contains(QLatin1String("database \"")) &&
        problem.contains(QLatin1String("does not exist")))
        return StationLink::tr("データベース %1 がありません").arg(settings.database);
    const QString firstLine = problem.section(u'\n', 0, 0).trimmed();
    return firstLine.isEmpty() ? StationLink::tr("理由不明") : firstLine;
}

} // namespace

StationLink::StationLink(ProgramState& state, QObject* parent)
    : QObject(parent), m_state(state), m_settings(SharedSettings::load())
{
    connect(&m_exchange, &CardExchange::received, this, &StationLink::cardsReceived);
    connect(&m_exchange, &CardExchange::namesReceived, this, &StationLink::takeNames);
    connect(&m_exchange, &CardExchange::classesReceived, this, &StationLink::takeClasses);
    connect(&m_exchange, &CardExchange::stateChanged, this, &StationLink::stateChanged);
    connect(&m_exchange, &CardExchange::progressed, this, &StationLink::takeProgress);
    connect(&m_exchange, &CardExchange::notice, this, &StationLink::notice);
    // Progress comes with every batch; a few seconds of it lost only
    // overstate the backlog shown after a restart.
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(2000);
    connect(&m_saveSoon, &QTimer::timeout, this, &StationLink::saveMemory);
}

StationLink::~StationLink()
{
    if (m_saveSoon.isActive())
        saveMemory();
}

SharedCard StationLink::sharedCard(const clsEcardTagData& card, const QString& line,
                                   qint64 stationSeq)
{
    SharedCard shared;
    shared.stationSeq = stationSeq;
    shared.readTime = toQDateTime(card.ReadTime);
    shared.line = line;
    shared.identity = sharedIdentity(card);
    return shared;
}

void StationLink::setSettings(const SharedSettings& settings)
{
    m_settings = settings;
    folderLoaded();
}

void StationLink::folderLoaded()
{
    m_exchange.stop();
    if (m_saveSoon.isActive())
        saveMemory();
    if (!m_settings.complete() || !m_state.CardLog) {
        Q_EMIT stateChanged();
        return;
    }
    m_memoryFolder = m_state.DataFolder;
    m_classesUnwritten = false;
    m_memory = StationMemory::load(m_memoryFolder);
    const StationHoldings held = holdings();
    m_nameCorrectionsOffered = held.nameCorrections.size();
    m_nameCorrectionsSent = 0;
    m_exchange.start(m_settings, m_memory.stationId, held);
}

StationHoldings StationLink::holdings()
{
    // Whatever the server lacks goes up, made here or received before.
    StationHoldings held;
    qint64 seq = 0;
    m_state.CardLog->forEach([&](const std::shared_ptr<clsEcardTagData>& card) {
        held.cards.append(sharedCard(*card, card->RuvuziFormat() + u';', ++seq));
    });
    held.serverInstance = m_memory.serverInstance;
    held.cardsOnServer = m_memory.cardsOnServer;

    const QString nameList = m_state.DataFolder + NameListFileName;
    ProgramState names;
    LoadReport ignored; // the folder's load reported it
    LoadNameList(names, nameList, ignored);
    names.NameIndex.forEach([&](const std::shared_ptr<clsItem>& entry) {
        held.names.append({entry->TagNo,
                           nameEntryLine(QString::number(entry->TagNo), entry->RunnerName,
                                         entry->ClubName, !entry->ReferRank.isEmpty()),
                           {}});
    });
    // Lines written after the server last had Name.txt were written here:
    // names set while away, also back to one the server had before.
    const QStringList lines = nameListLines(nameList);
    if (m_memory.namesOnServer < 0 || m_memory.namesOnServer > lines.size())
        m_memory.namesOnServer = lines.size();
    for (qsizetype i = m_memory.namesOnServer; i < lines.size(); ++i) {
        if (const auto entry = parseNameEntryLine(lines[i]))
            held.nameCorrections.append({entry->TagNo, lines[i], {}});
    }

    held.classes = classFile(m_state.DataFolder);
    held.classesVersion = m_memory.classesVersion;
    held.classesEdited = StationMemory::hashOf(held.classes.content) != m_memory.classesHash;
    return held;
}

void StationLink::takeProgress(const SharedProgress& progress)
{
    const StationMemory before = m_memory;
    m_memory.serverInstance = progress.serverInstance;
    m_memory.cardsOnServer = progress.cardsOnServer;
    if (!progress.classesEdited && !m_classesUnwritten) {
        m_memory.classesVersion = progress.classesVersion;
        m_memory.classesHash = StationMemory::hashOf(progress.classesContent);
    }
    if (progress.nameCorrectionsSent != m_nameCorrectionsSent) {
        m_nameCorrectionsSent = progress.nameCorrectionsSent;
        noteNamesOnServer();
    }
    // The counts of cards change with every batch and are only shown; what
    // decides about names and classes is kept at once.
    if (m_memory.serverInstance != before.serverInstance ||
        m_memory.namesOnServer != before.namesOnServer ||
        m_memory.classesVersion != before.classesVersion ||
        m_memory.classesHash != before.classesHash)
        saveMemory();
    else if (m_memory.cardsOnServer != before.cardsOnServer && !m_saveSoon.isActive())
        m_saveSoon.start();
}

void StationLink::noteNamesOnServer()
{
    if (m_nameCorrectionsSent < m_nameCorrectionsOffered ||
        m_exchange.link() != CardExchange::Link::Linked)
        return;
    m_memory.namesOnServer = nameListLines(m_state.DataFolder + NameListFileName).size();
}

void StationLink::saveMemory()
{
    m_saveSoon.stop();
    if (!m_memoryFolder.isEmpty() && !m_memory.save(m_memoryFolder))
        Q_EMIT notice(tr("共有の状態を設定ファイルに保存できません"));
}

void StationLink::cardsHandled(const QList<CardArrival>& arrivals)
{
    if (!m_settings.complete() || !m_state.CardLog)
        return;
    // Other stations' cards are on the server already; rescued ones go up
    // with the next start of the link, which offers the whole log.
    QList<SharedCard> cards;
    for (const CardArrival& arrival : arrivals) {
        if (arrival.origin == CardArrival::Origin::Reader && arrival.filed())
            cards.append(
                sharedCard(*arrival.runner->TagData(), arrival.line, m_state.CardLog->Count()));
    }
    if (!cards.isEmpty())
        m_exchange.offer(cards);
}

void StationLink::nameStored(const clsRunnerData& runner)
{
    if (!m_settings.complete() || !m_state.CardLog)
        return;
    ++m_nameCorrectionsOffered;
    m_exchange.offerName(
        {runner.TagData()->EcardNo,
         nameEntryLine(runner.EcardNo(), runner.RunnerName(), runner.ClubName(), runner.IsRefer()),
         {}});
}

void StationLink::classesSaved()
{
    if (!m_settings.complete() || !m_state.CardLog)
        return;
    SharedClasses classes = classFile(m_state.DataFolder);
    classes.savedAt = QDateTime::currentDateTimeUtc();
    m_classesUnwritten = false;
    m_exchange.offerClasses(classes);
}

void StationLink::takeNames(const QList<SharedName>& names)
{
    if (!m_state.CardLog)
        return;
    QStringList lines;
    QSet<qint32> references;
    for (const SharedName& name : names) {
        const auto entry = parseNameEntryLine(name.line);
        if (!entry)
            continue;
        const NameEntryChange change = takeNameEntry(m_state, *entry);
        if (change == NameEntryChange::None)
            continue;
        lines.append(name.line);
        if (change == NameEntryChange::Reference)
            references.insert(entry->TagNo);
    }
    if (lines.isEmpty())
        return;
    // Kept in memory and shown when they cannot be written: the next start
    // takes them from the server again.
    QString error;
    if (!appendNameLines(m_state.DataFolder, lines, &error)) {
        // Written one by one, so that one name with characters Name.txt
        // cannot hold keeps none of the others out.
        QStringList unwritten;
        for (const QString& line : std::as_const(lines)) {
            if (!appendNameLines(m_state.DataFolder, {line}, &error))
                unwritten.append(line);
        }
        Q_EMIT notice(tr("他のステーションの名前 %1 件を Name.txt に保存できません（画面には"
                         "表示します）: %2 — %3")
                          .arg(unwritten.size())
                          .arg(unwritten.join(tr("、")), error));
    }
    const qint64 onServer = m_memory.namesOnServer;
    noteNamesOnServer();
    if (m_memory.namesOnServer != onServer)
        saveMemory();
    if (!references.isEmpty()) {
        // A reference run is ranked otherwise: its runner is filed again.
        for (const auto& runner : m_state.Runners) {
            if (references.contains(runner->TagData()->EcardNo))
                runner->SetTagData(runner->TagData(), m_state.NameIndex);
        }
        RebuildResults(m_state);
    }
    Q_EMIT namesChanged();
}

void StationLink::takeClasses(const SharedClasses& classes)
{
    if (!m_state.CardLog)
        return;
    LoadReport report;
    const ClassChanges changes = replaceClasses(m_state, classes.content, report);
    const QString time = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
    const QString from = tr("%1 %2 のクラス一覧に更新しました").arg(time, classes.station);
    Q_EMIT notice(changes.isEmpty() ? from : from + tr(":"));
    const auto list = [this](const QString& what, const QStringList& names) {
        if (!names.isEmpty())
            Q_EMIT notice(what.arg(names.join(tr("、"))));
    };
    list(tr("  追加: %1"), changes.added);
    list(tr("  コース変更: %1"), changes.changed);
    list(tr("  削除: %1"), changes.removed);
    for (const auto& warning : report.warnings)
        Q_EMIT notice(warning.text());

    // Kept in memory when it cannot be written: the next start takes it again.
    bool lossless = true;
    const QByteArray bytes = encodeAnsi(classes.content, &lossless);
    QString error = lossless ? QString() : tr("Shift_JIS で書けない文字があります");
    if (lossless)
        writeClassFile(m_state.DataFolder, bytes, classes.savedAt, &error);
    // Class.txt then still holds the list this station had before: the
    // memory stays with that one, so that the next start takes the event's
    // again instead of sending the old one as an edit.
    m_classesUnwritten = !error.isEmpty();
    if (!error.isEmpty())
        Q_EMIT notice(
            tr("他のステーションのクラス一覧を Class.txt に保存できません: %1").arg(error));
    Q_EMIT classesChanged();
}

QString StationLink::status() const
{
    const CardExchange::State& state = m_exchange.state();
    QString text;
    switch (state.link) {
    case CardExchange::Link::Off:
        return {};
    case CardExchange::Link::Connecting:
        text = tr("共有: 接続中...");
        break;
    case CardExchange::Link::Linked:
        text = tr("共有: %1 に接続").arg(m_settings.host);
        break;
    case CardExchange::Link::Offline:
        text = tr("共有: 未接続 — %1（%2 秒ごとに再試行）")
                   .arg(linkProblemInWords(state.problem, m_settings))
                   .arg(state.retrySeconds);
        break;
    }
    QStringList waiting;
    if (state.cards > 0)
        waiting.append(tr("カード %1 枚").arg(state.cards));
    if (state.names > 0)
        waiting.append(tr("名前 %1 件").arg(state.names));
    if (state.classes > 0)
        waiting.append(tr("クラス一覧"));
    if (!waiting.isEmpty())
        text += tr("  送信待ち: %1").arg(waiting.join(tr("、")));
    if (state.identityInUse)
        text += tr("  このステーションの識別子で別のステーションが接続しています");
    return text;
}

} // namespace vantrell
