#include "ui/main/StationSharing.h"

#include "model/ClassChooser.h"
#include "model/clsEcardTagData.h"
#include "model/clsRunnerData.h"
#include "share/SharedIdentity.h"
#include "storage/ClassFile.h"
#include "storage/FolderLoader.h"
#include "storage/NameList.h"
#include "storage/TextFile.h"
#include "ui/windows/frmSharedSettings.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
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

StationSharing::StationSharing(ProgramState& state, QWidget* window)
    : QObject(window), m_state(state), m_window(window), m_settings(SharedSettings::load())
{
    m_label = new QLabel(window);
    m_label->setObjectName(QStringLiteral("lblShared"));
    m_label->hide();
    connect(&m_exchange, &CardExchange::received, this, &StationSharing::cardsReceived);
    connect(&m_exchange, &CardExchange::namesReceived, this, &StationSharing::takeNames);
    connect(&m_exchange, &CardExchange::classesReceived, this, &StationSharing::takeClasses);
    connect(&m_exchange, &CardExchange::stateChanged, this, &StationSharing::showState);
}

SharedCard StationSharing::sharedCard(const clsEcardTagData& card, qint64 stationSeq)
{
    SharedCard shared;
    shared.stationSeq = stationSeq;
    shared.readTime = toQDateTime(card.ReadTime);
    shared.line = card.RuvuziFormat() + u';';
    shared.identity = sharedIdentity(card);
    return shared;
}

void StationSharing::addCommands(QMenu* settingsMenu)
{
    QAction* edit = settingsMenu->addAction(tr("複数ステーションの設定(&S)..."));
    edit->setObjectName(QStringLiteral("mnuSharedSettings"));
    connect(edit, &QAction::triggered, this, &StationSharing::editSettings);
}

void StationSharing::editSettings()
{
    frmSharedSettings window(m_settings, m_window);
    if (window.exec() != QDialog::Accepted)
        return;
    m_settings = window.settings();
    folderLoaded();
}

void StationSharing::folderLoaded()
{
    m_exchange.stop();
    if (!m_settings.complete() || !m_state.CardLog) {
        showState();
        return;
    }
    m_exchange.start(m_settings, holdings());
}

StationHoldings StationSharing::holdings() const
{
    // Whatever the server lacks goes up, made here or received before.
    StationHoldings held;
    qint64 seq = 0;
    m_state.CardLog->forEach([&](const std::shared_ptr<clsEcardTagData>& card) {
        held.cards.append(sharedCard(*card, ++seq));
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

void StationSharing::cardLogged(const clsEcardTagData& card)
{
    if (m_settings.complete() && m_state.CardLog)
        m_exchange.offer({sharedCard(card, m_state.CardLog->Count())});
}

void StationSharing::nameStored(const clsRunnerData& runner)
{
    if (m_settings.complete() && m_state.CardLog)
        m_exchange.offerName({runner.TagData()->EcardNo,
                              nameEntryLine(runner.EcardNo(), runner.RunnerName(),
                                            runner.ClubName(), runner.IsRefer()),
                              {}});
}

void StationSharing::classesSaved()
{
    if (!m_settings.complete() || !m_state.CardLog)
        return;
    SharedClasses classes = classFile(m_state.DataFolder);
    classes.savedAt = QDateTime::currentDateTimeUtc();
    m_exchange.offerClasses(classes);
}

void StationSharing::takeNames(const QList<SharedName>& names)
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

void StationSharing::takeClasses(const SharedClasses& classes)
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

void StationSharing::showState()
{
    QString text;
    QString style;
    switch (m_exchange.link()) {
    case CardExchange::Link::Off:
        break;
    case CardExchange::Link::Connecting:
        text = tr("共有: 接続中...");
        break;
    case CardExchange::Link::Linked:
        text = tr("共有: %1 に接続").arg(m_settings.host);
        break;
    case CardExchange::Link::Offline:
        text = tr("共有: 未接続（再試行します）");
        style = QStringLiteral("QLabel { color: black; background: rgb(255, 200, 0); }");
        break;
    }
    if (!text.isEmpty() && m_exchange.waiting() > 0)
        text += tr("  送信待ち %1 枚").arg(m_exchange.waiting());
    m_label->setText(text);
    m_label->setStyleSheet(style);
    m_label->setToolTip(m_exchange.problem());
    m_label->setVisible(!text.isEmpty());
}

} // namespace vantrell
