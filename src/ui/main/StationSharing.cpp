#include "ui/main/StationSharing.h"

#include "model/clsEcardTagData.h"
#include "ui/windows/frmSharedSettings.h"

#include <QLabel>
#include <QMenu>

namespace vantrell {

StationSharing::StationSharing(const ProgramState& state, CardsReceived fileCards, QWidget* window)
    : QObject(window), m_state(state), m_window(window), m_settings(SharedSettings::load())
{
    m_label = new QLabel(window);
    m_label->setObjectName(QStringLiteral("lblShared"));
    m_label->hide();
    connect(&m_exchange, &CardExchange::received, this, std::move(fileCards));
    connect(&m_exchange, &CardExchange::stateChanged, this, &StationSharing::showState);
}

SharedCard StationSharing::sharedCard(const clsEcardTagData& card, qint64 stationSeq)
{
    SharedCard shared;
    shared.stationSeq = stationSeq;
    shared.readTime = toQDateTime(card.ReadTime);
    shared.line = card.RuvuziFormat() + u';';
    const QString key = card.IdentityKey();
    shared.identity = QByteArray(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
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
    m_exchange.start(m_settings);
    // Whatever the server lacks goes up, read here or received before.
    QList<SharedCard> cards;
    qint64 seq = 0;
    m_state.CardLog->forEach([&](const std::shared_ptr<clsEcardTagData>& card) {
        cards.append(sharedCard(*card, ++seq));
    });
    m_exchange.offer(cards);
}

void StationSharing::cardLogged(const clsEcardTagData& card)
{
    if (m_settings.complete() && m_state.CardLog)
        m_exchange.offer({sharedCard(card, m_state.CardLog->Count())});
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
