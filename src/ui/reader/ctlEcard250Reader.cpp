/*
 * Builds the reading unit's strip and keeps it in step with a ReaderLink. The link's stateChanged
 * drives showLink, which colours the status and hands it to fitStatus, and the link's other
 * signals pass straight through as the strip's own. Port choices flow the other way, from the
 * combo box to the link, while m_quiet keeps selections made from code from being taken as the
 * operator's. The status is stored with a %1 for the device name, so fitStatus can shorten just
 * that name each time the label is resized.
 */
#include "ui/reader/ctlEcard250Reader.h"

#include "reader/SerialPortNames.h"
#include "storage/Registry.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantrell {

namespace {

// Where the background colour is kept between runs: setBackColor writes it and restoreBackColor
// reads it back.
const QString SavedPropertiesKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Reader");
const QColor DefaultBackColor(224, 224, 224);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// The strip is 3780 x 435 twips: 252 x 29 pixels at 96 dpi.
constexpr int StripWidth = 252;
constexpr int StripHeight = 29;

} // namespace

ctlEcard250Reader::ctlEcard250Reader(ReaderLink& link, QWidget* parent)
    : QWidget(parent), m_link(&link)
{
    buildStrip();
    connect(m_link, &ReaderLink::stateChanged, this, &ctlEcard250Reader::showLink);
    connect(m_link, &ReaderLink::ComPortChanged, this, &ctlEcard250Reader::ComPortChanged);
    connect(m_link, &ReaderLink::Connected, this, &ctlEcard250Reader::Connected);
    connect(m_link, &ReaderLink::DisConnected, this, &ctlEcard250Reader::DisConnected);
    connect(m_link, &ReaderLink::ReadTag, this, &ctlEcard250Reader::ReadTag);
    connect(m_link, &ReaderLink::Reading, this, &ctlEcard250Reader::Reading);
    restoreBackColor();
    showPort();
    showLink();
}

ctlEcard250Reader::ctlEcard250Reader(QWidget* parent, std::unique_ptr<SerialDeviceCatalog> devices)
    : ctlEcard250Reader(*new ReaderLink(std::move(devices)), parent)
{
    // This link belongs to the strip: with the strip as its parent, Qt deletes it along with the
    // strip, unlike a link passed to the other constructor.
    m_link->setParent(this);
}

void ctlEcard250Reader::buildStrip()
{
    m_cboComPort = new QComboBox(this);
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    for (int port = 1; port <= SerialPortCount; ++port)
        m_cboComPort->addItem(QStringLiteral("COM%1").arg(port));
    // Watched so the port tooltips are refreshed when the pointer enters or clicks the list; see
    // eventFilter.
    m_cboComPort->installEventFilter(this);
    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlEcard250Reader::onPortPicked);

    m_cmdMode = new QPushButton(this);
    m_cmdMode->setObjectName(QStringLiteral("cmdMode"));
    // One button both connects and disconnects, deciding by the link's current state; showLink
    // relabels it.
    connect(m_cmdMode, &QPushButton::clicked, this, [this] {
        if (IsConnected())
            DisConnect();
        else
            Connect();
    });

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_cboComPort);
    layout->addWidget(m_cmdMode);
    layout->addWidget(m_lblInfo, 1);

    // Fixed size, widened where this system's fonts need more room than the
    // nominal strip for a usual device. A longer device name is shortened in
    // its middle, where names differ least, and the tooltip names it in full.
    m_cmdMode->setText(tr("切断"));
    // These texts are only for measuring: the connected status with a typical device name is about
    // the widest the strip shows, and showLink replaces both before the constructor returns.
    m_lblInfo->setText(tr("○ 接続しました (%1)").arg(QStringLiteral("/dev/ttyUSB10")));
    const QSize hint = layout->sizeHint();
    // Each side takes the larger of the nominal size and the layout's hint, so a hint of 270 x 27
    // gives a strip of 270 x 29.
    setFixedSize(std::max(StripWidth, hint.width()), std::max(StripHeight, hint.height()));
    // Ignored keeps a later, longer text from widening the strip; fitStatus shortens the text
    // instead.
    m_lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblInfo->installEventFilter(this);
    setAutoFillBackground(true);
}

void ctlEcard250Reader::restoreBackColor()
{
    // An empty or unreadable stored value gives an invalid colour, and the default grey is used.
    const QColor saved(RegReadString(SavedPropertiesKey, QStringLiteral("BackColor")));
    m_backColor = saved.isValid() ? saved : DefaultBackColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_backColor);
    setPalette(palette);
}

void ctlEcard250Reader::showPort()
{
    m_quiet = true;
    // m_quiet makes onPortPicked ignore this change, so a port set from code never reaches
    // pickPort. Port 1 is index 0; port 0 gives index -1, which clears the selection.
    m_cboComPort->setCurrentIndex(m_link->comPort() - 1);
    m_quiet = false;
}

void ctlEcard250Reader::setComPort(int port)
{
    m_link->setComPort(port);
    showPort();
}

void ctlEcard250Reader::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    RegWriteString(SavedPropertiesKey, QStringLiteral("BackColor"), color.name());
}

void ctlEcard250Reader::onPortPicked(int index)
{
    // Index -1 comes from a cleared selection and names no port; otherwise the index is one below
    // the port, so index 2 picks COM3.
    if (!m_quiet && index >= 0)
        m_link->pickPort(index + 1);
}

void ctlEcard250Reader::showLink()
{
    const bool connected = m_link->isConnected();
    m_cboComPort->setEnabled(!connected);
    m_cmdMode->setText(connected ? tr("切断") : tr("接続"));
    const SerialDevice& device = m_link->device();
    switch (m_link->state()) {
    case ReaderLink::State::Disconnected:
        showStatus(tr("× 接続していません"), Red);
        break;
    case ReaderLink::State::Connecting:
        showStatus(tr("　 接続中です ..."), Grey);
        // Opening may take a moment: the operator sees it is under way.
        m_lblInfo->repaint();
        break;
    case ReaderLink::State::Failed:
        showStatus(tr("× 接続できません"), Red, m_link->problem());
        break;
    case ReaderLink::State::Connected:
        // Connected shows the device's location in the text, while Lost below shows its label and
        // adds the link's problem to the tooltip.
        showStatus(tr("○ 接続しました (%1)"), Blue, serialDeviceDetails(device), device.location);
        break;
    case ReaderLink::State::Lost:
        showStatus(tr("× 接続が切れました (%1)"), Red,
                   serialDeviceDetails(device) + u'\n' + m_link->problem(), device.label);
        break;
    }
}

void ctlEcard250Reader::showStatus(const QString& text, const QColor& color, const QString& detail,
                                   const QString& device)
{
    m_status = text;
    m_statusDevice = device;
    fitStatus();
    m_lblInfo->setToolTip(detail);
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, color);
    m_lblInfo->setPalette(palette);
}

QString ctlEcard250Reader::statusText() const
{
    // Without a device the text is returned as given; in this file only the connected and lost
    // texts carry a %1.
    return m_statusDevice.isEmpty() ? m_status : m_status.arg(m_statusDevice);
}

void ctlEcard250Reader::fitStatus()
{
    const QString full = statusText();
    m_lblInfo->setAccessibleName(full);
    const QFontMetrics metrics = m_lblInfo->fontMetrics();
    const int room = m_lblInfo->contentsRect().width();
    // Until it is laid out, the label has no room to measure; a resize follows.
    if (m_statusDevice.isEmpty() || !isVisible() || metrics.horizontalAdvance(full) <= room) {
        m_lblInfo->setText(full);
        return;
    }
    // The room left for the name once the rest of the text is placed. With 200 pixels of room and
    // 120 taken by the surrounding text, the name gets 80 and is cut in its middle to fit. The max
    // keeps the width at zero or above when even the rest does not fit.
    const int deviceRoom = room - metrics.horizontalAdvance(m_status.arg(QString()));
    m_lblInfo->setText(
        m_status.arg(metrics.elidedText(m_statusDevice, Qt::ElideMiddle, std::max(0, deviceRoom))));
}

void ctlEcard250Reader::refreshPortTooltips()
{
    const QStringList devices = m_link->portDevices();
    for (int port = 1; port <= SerialPortCount; ++port) {
        const QString device = serialDeviceForPort(port, devices);
        // Item port - 1 holds that port's entry, the same mapping that showPort and onPortPicked
        // use.
        m_cboComPort->setItemData(
            port - 1, device.isEmpty() ? QStringLiteral("(no device)") : device, Qt::ToolTipRole);
    }
    const QString current = serialDeviceForPort(ComPort(), devices);
    m_cboComPort->setToolTip(current.isEmpty() ? QStringLiteral("(no device)") : current);
}

bool ctlEcard250Reader::eventFilter(QObject* watched, QEvent* event)
{
    // Each resize of the label reflows the status to its new width; this is where the text is
    // first shortened once it has been laid out.
    if (watched == m_lblInfo && event->type() == QEvent::Resize)
        fitStatus();
    // Devices come and go: name them afresh whenever the operator looks.
    if (watched == m_cboComPort &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress))
        refreshPortTooltips();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrell
