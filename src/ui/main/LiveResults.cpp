/*
 * Builds the main window's live-results widgets, an address panel with a link and a QR image and a
 * yellow warning bar, all created hidden. showState runs once at construction and again on each
 * LiveService::changed. Each time, it shows the panel only when the service has an address and
 * shows the bar only when it lists problems. editSettings runs the settings window modally and
 * passes accepted settings to the service.
 */
#include "ui/main/LiveResults.h"

#include "live/QrCode.h"
#include "ui/windows/frmLiveSettings.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

namespace vantrell {

namespace {

// Large enough for a phone across the finish tent, one pixel per module
// scaled without smoothing.
QPixmap qrPixmap(const QString& text, int side)
{
    const QrCode code = QrCode::encode(text);
    // A size of 0 means nothing was encoded. The empty pixmap leaves the label blank.
    if (code.size == 0)
        return {};
    // The QR standard's margin: readers need it to find the code.
    const int quiet = 4;
    // Index 1 fills the background, and dark modules are set to index 0.
    QImage image(code.size + 2 * quiet, code.size + 2 * quiet, QImage::Format_Mono);
    image.fill(1);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.isDark(x, y))
                image.setPixel(x + quiet, y + quiet, 0);
        }
    }
    // A 21-module code makes a 29 × 29 image that is scaled to 132 × 132, about 4.5 pixels a
    // module. Fast transformation keeps module edges hard instead of blurred.
    return QPixmap::fromImage(
        image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

} // namespace

LiveResults::LiveResults(LiveService& service, const ProgramState& state, QWidget* window)
    : QObject(window), m_service(service), m_state(state), m_window(window)
{
    m_panel = new QWidget(window);
    m_panel->setObjectName(QStringLiteral("pnlLive"));
    m_lblAddress = new QLabel(m_panel);
    m_lblAddress->setObjectName(QStringLiteral("lblLiveAddress"));
    m_lblAddress->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // A click on the address opens it outside the program.
    m_lblAddress->setOpenExternalLinks(true);
    m_lblAddress->setWordWrap(true);
    m_lblQr = new QLabel(m_panel);
    m_lblQr->setObjectName(QStringLiteral("lblLiveQr"));
    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(m_lblAddress);
    panel->addWidget(m_lblQr, 0, Qt::AlignLeft);
    m_panel->hide();

    m_bar = new QLabel(window);
    m_bar->setObjectName(QStringLiteral("barLive"));
    m_bar->setStyleSheet(QStringLiteral(
        "QLabel { color: black; background: rgb(255, 200, 0); font-weight: bold; padding: 4px; }"));
    m_bar->setWordWrap(true);
    m_bar->hide();

    // Connected before the first showState, so no change is missed after construction.
    connect(&m_service, &LiveService::changed, this, &LiveResults::showState);
    showState();
}

void LiveResults::addCommands(QMenu* settingsMenu)
{
    QAction* edit = settingsMenu->addAction(tr("ライブ結果の設定(&W)..."));
    edit->setObjectName(QStringLiteral("mnuLiveSettings"));
    connect(edit, &QAction::triggered, this, &LiveResults::editSettings);
}

void LiveResults::editSettings()
{
    frmLiveSettings window(m_service.settings(), m_state.DataFolder, m_window);
    // A cancelled window leaves the service's settings untouched.
    if (window.exec() == QDialog::Accepted)
        m_service.setSettings(window.settings());
}

void LiveResults::showState()
{
    const QString& address = m_service.address();
    m_panel->setVisible(!address.isEmpty());
    if (!address.isEmpty()) {
        // The escaped address is used both as the link target and as its text.
        m_lblAddress->setText(tr("ライブ結果: <a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
        m_lblQr->setPixmap(qrPixmap(address, 132));
        m_lblQr->setToolTip(address);
    }
    const QStringList problems = m_service.problems();
    // One problem per line. The bar is hidden when there are none.
    m_bar->setText(problems.join(u'\n'));
    m_bar->setVisible(!problems.isEmpty());
}

} // namespace vantrell
