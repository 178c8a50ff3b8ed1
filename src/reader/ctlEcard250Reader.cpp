#include "reader/ctlEcard250Reader.h"

#include "reader/SerialPortNames.h"
#include "reader/SystemSerialDevices.h"
#include "storage/Registry.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vantrell {

namespace {

const QString SavedPropertiesKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Reader");
const QColor DefaultBackColor(224, 224, 224);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// The strip is 3780 x 435 twips: 252 x 29 pixels at 96 dpi.
constexpr int StripWidth = 252;
constexpr int StripHeight = 29;
// How often a device that went away is looked for.
constexpr int ReconnectIntervalMs = 1000;

} // namespace

ctlEcard250Reader::ctlEcard250Reader(QWidget* parent, std::unique_ptr<SerialDeviceCatalog> devices)
    : QWidget(parent), m_comEcard(new QSerialPort(this)), m_devices(std::move(devices))
{
    if (!m_devices)
        m_devices = std::make_unique<SystemSerialDevices>();
    buildStrip();
    m_assembler.setHandlers(
        [this](qint32 number) { Q_EMIT Reading(number); },
        [this](std::shared_ptr<clsEcardTagData> card) { Q_EMIT ReadTag(std::move(card)); });
    connect(m_comEcard, &QSerialPort::readyRead, this, &ctlEcard250Reader::onReadyRead);
    connect(m_comEcard, &QSerialPort::errorOccurred, this, &ctlEcard250Reader::onPortError);
    m_reconnect = new QTimer(this);
    m_reconnect->setInterval(ReconnectIntervalMs);
    connect(m_reconnect, &QTimer::timeout, this, &ctlEcard250Reader::tryReconnect);
    DisConnect();
    restoreSavedProperties();
}

void ctlEcard250Reader::buildStrip()
{
    m_cboComPort = new QComboBox(this);
    m_cboComPort->setObjectName(QStringLiteral("cboComPort"));
    for (int port = 1; port <= SerialPortCount; ++port)
        m_cboComPort->addItem(QStringLiteral("COM%1").arg(port));
    m_cboComPort->installEventFilter(this);
    m_quiet = true;
    m_cboComPort->setCurrentIndex(0);
    m_quiet = false;
    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlEcard250Reader::onPortPicked);

    m_cmdMode = new QPushButton(this);
    m_cmdMode->setObjectName(QStringLiteral("cmdMode"));
    connect(m_cmdMode, &QPushButton::clicked, this, [this] {
        if (m_connected)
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
    m_lblInfo->setText(tr("○ 接続しました (%1)").arg(QStringLiteral("/dev/ttyUSB10")));
    const QSize hint = layout->sizeHint();
    setFixedSize(std::max(StripWidth, hint.width()), std::max(StripHeight, hint.height()));
    m_lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lblInfo->installEventFilter(this);
    setAutoFillBackground(true);
}

void ctlEcard250Reader::restoreSavedProperties()
{
    const QColor saved(RegReadString(SavedPropertiesKey, QStringLiteral("BackColor")));
    const QString savedPort = RegReadString(SavedPropertiesKey, QStringLiteral("ComPort"));
    m_quiet = true;
    m_backColor = saved.isValid() ? saved : DefaultBackColor;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_backColor);
    setPalette(palette);
    m_cboComPort->setCurrentIndex(savedPort.isEmpty() ? 0 : savedPort.toInt() - 1);
    m_quiet = false;
}

int ctlEcard250Reader::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void ctlEcard250Reader::setComPort(int port)
{
    if (port > SerialPortCount)
        return;
    m_quiet = true;
    m_cboComPort->setCurrentIndex(port - 1 < 0 ? -1 : port - 1);
    m_quiet = false;
    if (port >= 1)
        RegWriteString(SavedPropertiesKey, QStringLiteral("ComPort"), QString::number(port));
}

void ctlEcard250Reader::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    RegWriteString(SavedPropertiesKey, QStringLiteral("BackColor"), color.name());
}

QStringList ctlEcard250Reader::orderedLocations(const QList<SerialDevice>& devices) const
{
    QStringList locations;
    for (const SerialDevice& device : devices)
        locations.append(device.location);
    return orderSerialDevices(locations);
}

QString ctlEcard250Reader::deviceForPort(int port) const
{
    return serialDeviceForPort(port, orderedLocations(m_devices->devices()));
}

void ctlEcard250Reader::onPortPicked(int index)
{
    if (m_quiet || index < 0)
        return;
    if (IsWaitingForDevice()) {
        // The operator chose another port: the device that went away is
        // no longer waited for.
        m_reconnect->stop();
        showStatus(tr("× 接続していません"), Red);
    }
    Q_EMIT ComPortChanged(index + 1);
}

void ctlEcard250Reader::Connect()
{
    m_reconnect->stop();
    if (m_connected)
        return;
    showStatus(tr("　 接続中です ..."), Grey);
    m_lblInfo->repaint();

    openDevice(deviceForPort(ComPort()));
}

void ctlEcard250Reader::openDevice(const QString& device)
{
    m_comEcard->setPortName(device);
    m_comEcard->setBaudRate(QSerialPort::Baud9600);
    m_comEcard->setParity(QSerialPort::NoParity);
    m_comEcard->setDataBits(QSerialPort::Data8);
    m_comEcard->setStopBits(QSerialPort::TwoStop);
    m_comEcard->setFlowControl(QSerialPort::NoFlowControl);
    // Unlimited: bytes that arrive while the host handles a card are kept.
    m_comEcard->setReadBufferSize(0);
    if (device.isEmpty() || !m_comEcard->open(QIODevice::ReadOnly)) {
        const QString reason =
            device.isEmpty() ? tr("COM%1: このポートに当たる装置がありません").arg(ComPort())
                             : QStringLiteral("%1: %2").arg(device, m_comEcard->errorString());
        DisConnect();
        showStatus(tr("× 接続できません"), Red, reason);
        return;
    }

    m_device = serialDeviceAt(device);
    for (const SerialDevice& listed : m_devices->devices()) {
        if (listed.location == device)
            m_device = listed;
    }
    m_cboComPort->setEnabled(false);
    m_cmdMode->setText(tr("切断"));
    showStatus(tr("○ 接続しました (%1)"), Blue, serialDeviceDetails(m_device), device);
    m_connected = true;
    Q_EMIT Connected();
    onReadyRead(); // bytes that were waiting before the notifier was set up
}

void ctlEcard250Reader::DisConnect()
{
    m_reconnect->stop();
    closePort();
}

bool ctlEcard250Reader::IsWaitingForDevice() const
{
    return m_reconnect->isActive();
}

void ctlEcard250Reader::closePort()
{
    m_cboComPort->setEnabled(true);
    m_cmdMode->setText(tr("接続"));
    showStatus(tr("× 接続していません"), Red);
    if (!m_connected)
        return;
    m_connected = false;
    if (m_comEcard->isOpen()) {
        m_comEcard->close();
        Q_EMIT DisConnected();
    }
}

void ctlEcard250Reader::onReadyRead()
{
    // A host that opens a window while handling a card runs a nested event
    // loop; bytes arriving then wait until the card is handled.
    if (m_processing)
        return;
    m_processing = true;
    while (m_comEcard->isOpen() && m_comEcard->bytesAvailable() > 0)
        m_assembler.feed(m_comEcard->readAll());
    m_processing = false;
}

void ctlEcard250Reader::onPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_connected)
        return;
    // The device went away (adapter pulled, line hung up): drop the link so
    // nothing spins on a dead port, and take it up again once it is back.
    const QString reason =
        QStringLiteral("%1: %2").arg(m_comEcard->portName(), m_comEcard->errorString());
    closePort();
    showWaiting(reason);
    m_reconnect->start();
}

void ctlEcard250Reader::showWaiting(const QString& reason)
{
    m_waitReason = reason;
    showStatus(tr("× 接続が切れました (%1)"), Red, serialDeviceDetails(m_device) + u'\n' + reason,
               m_device.label);
}

void ctlEcard250Reader::tryReconnect()
{
    // Only the device that went away: another one may have its port number
    // now (an on-board port when the USB adapter is pulled).
    const QString device = locateSerialDevice(m_device, m_devices->devices());
    if (device.isEmpty())
        return;
    const QString reason = m_waitReason;
    const SerialDevice awaited = m_device;
    openDevice(device);
    if (!m_connected) {
        m_device = awaited;
        showWaiting(reason);
        m_reconnect->start();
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
    const int deviceRoom = room - metrics.horizontalAdvance(m_status.arg(QString()));
    m_lblInfo->setText(
        m_status.arg(metrics.elidedText(m_statusDevice, Qt::ElideMiddle, std::max(0, deviceRoom))));
}

void ctlEcard250Reader::refreshPortTooltips()
{
    const QStringList devices = orderedLocations(m_devices->devices());
    for (int port = 1; port <= SerialPortCount; ++port) {
        const QString device = serialDeviceForPort(port, devices);
        m_cboComPort->setItemData(
            port - 1, device.isEmpty() ? QStringLiteral("(no device)") : device, Qt::ToolTipRole);
    }
    const QString current = serialDeviceForPort(ComPort(), devices);
    m_cboComPort->setToolTip(current.isEmpty() ? QStringLiteral("(no device)") : current);
}

bool ctlEcard250Reader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblInfo && event->type() == QEvent::Resize)
        fitStatus();
    // Devices come and go: name them afresh whenever the operator looks.
    if (watched == m_cboComPort &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseButtonPress))
        refreshPortTooltips();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrell
