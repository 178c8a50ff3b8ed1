#include "ui/main/LiveResults.h"

#include "live/LiveAddress.h"
#include "live/QrCode.h"
#include "print/PrintSettings.h"
#include "storage/PathRoutines.h"
#include "storage/ProgramVersion.h"
#include "ui/windows/frmLiveSettings.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrell {

namespace {

// Large enough for a phone across the finish tent, one pixel per module
// scaled without smoothing.
QPixmap qrPixmap(const QString& text, int side)
{
    const QrCode code = QrCode::encode(text);
    if (code.size == 0)
        return {};
    const int quiet = 2;
    QImage image(code.size + 2 * quiet, code.size + 2 * quiet, QImage::Format_Mono);
    image.fill(1);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.isDark(x, y))
                image.setPixel(x + quiet, y + quiet, 0);
        }
    }
    return QPixmap::fromImage(
        image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
}

} // namespace

LiveResults::LiveResults(const ProgramState& state, std::optional<quint16> servePort,
                         QWidget* window)
    : QObject(window), m_state(state), m_window(window), m_settings(LiveSettings::load()),
      m_servePort(servePort), m_builder(state)
{
    m_rebuildTimer = new QTimer(this);
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(RebuildDelayMs);
    connect(m_rebuildTimer, &QTimer::timeout, this, &LiveResults::rebuild);
    m_publishTimer = new QTimer(this);
    connect(m_publishTimer, &QTimer::timeout, this, &LiveResults::publishFiles);
    m_takeTimer = new QTimer(this);
    m_takeTimer->setSingleShot(true);
    connect(m_takeTimer, &QTimer::timeout, this, &LiveResults::takeResultsForFiles);
    connect(&m_publisher, &ResultPublisher::finished, this,
            [this](const QString&, const QString& error) {
                m_publishProblem = error;
                // Tried again at the next interval.
                if (!error.isEmpty())
                    m_unpublished = true;
                showProblems();
            });

    m_panel = new QWidget(window);
    m_panel->setObjectName(QStringLiteral("pnlLive"));
    m_lblAddress = new QLabel(m_panel);
    m_lblAddress->setObjectName(QStringLiteral("lblLiveAddress"));
    m_lblAddress->setTextInteractionFlags(Qt::TextBrowserInteraction);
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

    applySettings();
}

LiveResults::~LiveResults()
{
    // The bar and panel may be gone already with the window.
    m_publisher.disconnect(this);
}

void LiveResults::addCommands(QMenu* settingsMenu)
{
    QAction* edit = settingsMenu->addAction(tr("ライブ結果の設定(&W)..."));
    edit->setObjectName(QStringLiteral("mnuLiveSettings"));
    connect(edit, &QAction::triggered, this, &LiveResults::editSettings);
}

void LiveResults::editSettings()
{
    frmLiveSettings window(m_settings, m_state.DataFolder, m_window);
    if (window.exec() != QDialog::Accepted)
        return;
    m_settings = window.settings();
    // The settings now say what to serve.
    m_servePort.reset();
    applySettings();
}

void LiveResults::applySettings()
{
    const bool serve = m_servePort || m_settings.serve;
    const quint16 port = m_servePort ? *m_servePort : quint16(m_settings.port);
    const QHostAddress address = m_settings.address.isEmpty() ? QHostAddress(QHostAddress::Any)
                                                              : QHostAddress(m_settings.address);
    m_server.stop();
    m_address.clear();
    m_serverProblem.clear();
    if (serve) {
        QString error;
        if (m_server.listen(address, port, &error))
            m_address = liveAddress(address, m_server.port());
        else
            m_serverProblem =
                tr("ライブ結果を公開できません（ポート %1）: %2").arg(port).arg(error);
    }
    if (m_settings.publishSeconds > 0 && !m_settings.publishFolder.isEmpty())
        m_publishTimer->start(m_settings.publishSeconds * 1000);
    else
        m_publishTimer->stop();
    m_publishProblem.clear();
    showAddress();
    showProblems();
    resultsChanged();
}

QString LiveResults::eventName() const
{
    const PrintSettings print = PrintSettings::load();
    return print.eventName.isEmpty() ? folderEventName(m_state.DataFolder) : print.eventName;
}

void LiveResults::resultsChanged()
{
    m_builder.setEventName(eventName());
    m_builder.markAll();
    // Classes may have gone: what was being taken starts over.
    m_taking.reset();
    m_takeTimer->stop();
    m_unpublished = true;
    scheduleRebuild();
}

void LiveResults::cardFiled(const std::shared_ptr<clsRunnerData>& runner)
{
    m_builder.cardFiled(*runner);
    m_unpublished = true;
    scheduleRebuild();
}

void LiveResults::scheduleRebuild()
{
    if (m_server.isListening() && !m_rebuildTimer->isActive())
        m_rebuildTimer->start();
}

void LiveResults::rebuild()
{
    m_server.publish(m_builder.build());
}

void LiveResults::publishFiles()
{
    if (!m_unpublished || !m_state.CardLog || m_taking || m_publisher.busy())
        return;
    m_unpublished = false;
    m_taking = std::make_unique<StepwiseLapDocument>(m_state, programCaption(), currentDateTime(),
                                                     eventName());
    takeResultsForFiles();
}

void LiveResults::takeResultsForFiles()
{
    if (!m_taking)
        return;
    if (!m_taking->step(TakeBudget)) {
        // Cards read meanwhile are handled before the next classes.
        m_takeTimer->start(0);
        return;
    }
    m_publisher.publish(m_taking->document(), m_settings.publishFolder, programCaption(),
                        QDateTime::currentDateTime());
    m_taking.reset();
}

void LiveResults::showAddress()
{
    m_panel->setVisible(!m_address.isEmpty());
    if (m_address.isEmpty())
        return;
    m_lblAddress->setText(tr("ライブ結果: <a href=\"%1\">%1</a>").arg(m_address.toHtmlEscaped()));
    m_lblQr->setPixmap(qrPixmap(m_address, 132));
    m_lblQr->setToolTip(m_address);
}

void LiveResults::showProblems()
{
    QStringList problems;
    if (!m_serverProblem.isEmpty())
        problems.append(m_serverProblem);
    if (!m_publishProblem.isEmpty())
        problems.append(
            tr("結果ファイルを書き出せません（次の間隔で再試行します）: %1").arg(m_publishProblem));
    m_bar->setText(problems.join(u'\n'));
    m_bar->setVisible(!problems.isEmpty());
}

} // namespace vantrell
