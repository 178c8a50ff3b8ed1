#include "desk/StationLink.h"

#include "model/clsEcardTagData.h"
#include "model/clsRunnerData.h"
#include "model/RunnerFiling.h"
#include "share/SharedIdentity.h"
#include "storage/ClassFile.h"
#include "storage/FolderLoader.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"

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

} // namespace

StationLink::StationLink(ProgramState& state, QObject* parent)
    : QObject(parent), m_state(state), m_settings(SharedSettings::load())
{
    connect(&m_exchange, &CardExchange::received, this, &StationLink::cardsReceived);
    connect(&m_exchange, &CardExchange::namesReceived, this, &StationLink::takeNames);
    connect(&m_exchange, &CardExchange::classesReceived, this, &StationLink::takeClasses);
    connect(&m_exchange, &CardExchange::stateChanged, this, &StationLink::stateChanged);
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
    if (!m_settings.complete() || !m_state.CardLog) {
        Q_EMIT stateChanged();
        return;
    }
    m_exchange.start(m_settings, holdings());
}

StationHoldings StationLink::holdings() const
{
    // Whatever the server lacks goes up, made here or received before.
    StationHoldings held;
    qint64 seq = 0;
    m_state.CardLog->forEach([&](const std::shared_ptr<clsEcardTagData>& card) {
        held.cards.append(sharedCard(*card, card->RuvuziFormat() + u';', ++seq));
    });
    ProgramState names;
    LoadReport ignored; // the folder's load reported it
    LoadNameList(names, m_state.DataFolder + NameListFileName, ignored);
    names.NameIndex.forEach([&](const std::shared_ptr<clsItem>& entry) {
        held.names.append({entry->TagNo,
                           nameEntryLine(QString::number(entry->TagNo), entry->RunnerName,
                                         entry->ClubName, !entry->ReferRank.isEmpty()),
                           {}});
    });
    held.classes = classFile(m_state.DataFolder);
    return held;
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
    if (m_settings.complete() && m_state.CardLog)
        m_exchange.offerName({runner.TagData()->EcardNo,
                              nameEntryLine(runner.EcardNo(), runner.RunnerName(),
                                            runner.ClubName(), runner.IsRefer()),
                              {}});
}

void StationLink::classesSaved()
{
    if (!m_settings.complete() || !m_state.CardLog)
        return;
    SharedClasses classes = classFile(m_state.DataFolder);
    classes.savedAt = QDateTime::currentDateTimeUtc();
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
    QString error;
    // Kept in memory when it fails: the next start takes the lines again.
    if (!appendNameLines(m_state.DataFolder, lines, &error))
        Q_EMIT notice(tr("他のステーションの名前を Name.txt に保存できません: %1").arg(error));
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
    if (!error.isEmpty())
        Q_EMIT notice(
            tr("他のステーションのクラス一覧を Class.txt に保存できません: %1").arg(error));
    Q_EMIT classesChanged();
}

QString StationLink::status() const
{
    QString text;
    switch (m_exchange.link()) {
    case CardExchange::Link::Off:
        return {};
    case CardExchange::Link::Connecting:
        text = tr("共有: 接続中...");
        break;
    case CardExchange::Link::Linked:
        text = tr("共有: %1 に接続").arg(m_settings.host);
        break;
    case CardExchange::Link::Offline:
        text = tr("共有: 未接続（再試行します）");
        break;
    }
    if (m_exchange.waiting() > 0)
        text += tr("  送信待ち %1 枚").arg(m_exchange.waiting());
    return text;
}

} // namespace vantrell
