#include "reader/ReaderLink.h"

#include "reader/SerialPortNames.h"
#include "reader/SystemSerialDevices.h"
#include "storage/Registry.h"

#include <QCoreApplication>
#include <QTimer>

namespace vantrell {

namespace {

const QString SavedPropertiesKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Reader");
// How often a device that went away is looked for.
constexpr int ReconnectIntervalMs = 1000;

} // namespace

ReaderLink::ReaderLink(std::unique_ptr<SerialDeviceCatalog> devices, QObject* parent)
    : QObject(parent), m_serial(new QSerialPort(this)), m_devices(std::move(devices))
{
    if (!m_devices)
        m_devices = std::make_unique<SystemSerialDevices>();
    m_assembler.setHandlers(
        [this](qint32 number) { Q_EMIT Reading(number); },
        [this](std::shared_ptr<clsEcardTagData> card) { Q_EMIT ReadTag(std::move(card)); });
    connect(m_serial, &QSerialPort::readyRead, this, &ReaderLink::onReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this, &ReaderLink::onPortError);
    m_reconnect = new QTimer(this);
    m_reconnect->setInterval(ReconnectIntervalMs);
    connect(m_reconnect, &QTimer::timeout, this, &ReaderLink::tryReconnect);

    const QString saved = RegReadString(SavedPropertiesKey, QStringLiteral("ComPort"));
    const int port = saved.isEmpty() ? 1 : saved.toInt();
    m_port = port >= 1 && port <= SerialPortCount ? port : 0;
}

void ReaderLink::setComPort(int port)
{
    if (port > SerialPortCount)
        return;
    m_port = std::max(port, 0);
    if (port >= 1)
        RegWriteString(SavedPropertiesKey, QStringLiteral("ComPort"), QString::number(port));
}

void ReaderLink::pickPort(int port)
{
    if (port < 1 || port > SerialPortCount)
        return;
    m_port = port;
    if (isWaitingForDevice()) {
        // The device that went away is no longer waited for.
        m_reconnect->stop();
        setState(State::Disconnected);
    }
    Q_EMIT ComPortChanged(port);
}

QStringList ReaderLink::portDevices() const
{
    QStringList locations;
    for (const SerialDevice& device : m_devices->devices())
        locations.append(device.location);
    return orderSerialDevices(locations);
}

QString ReaderLink::deviceForPort(int port) const
{
    return serialDeviceForPort(port, portDevices());
}

void ReaderLink::connectPort()
{
    m_reconnect->stop();
    if (m_connected)
        return;
    setState(State::Connecting);
    openDevice(deviceForPort(m_port));
}

void ReaderLink::openDevice(const QString& device)
{
    m_serial->setPortName(device);
    m_serial->setBaudRate(QSerialPort::Baud9600);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setStopBits(QSerialPort::TwoStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    // Unlimited: bytes that arrive while the host handles a card are kept.
    m_serial->setReadBufferSize(0);
    if (device.isEmpty() || !m_serial->open(QIODevice::ReadOnly)) {
        const QString reason = device.isEmpty()
                                   ? QCoreApplication::translate(
                                         "ReaderLink", "COM%1: このポートに当たる装置がありません")
                                         .arg(m_port)
                                   : QStringLiteral("%1: %2").arg(device, m_serial->errorString());
        closePort();
        setState(State::Failed, reason);
        return;
    }

    m_device = serialDeviceAt(device);
    for (const SerialDevice& listed : m_devices->devices()) {
        if (listed.location == device)
            m_device = listed;
    }
    m_connected = true;
    setState(State::Connected);
    Q_EMIT Connected();
    onReadyRead(); // bytes that were waiting before the notifier was set up
}

void ReaderLink::disconnectPort()
{
    m_reconnect->stop();
    closePort();
    setState(State::Disconnected);
}

bool ReaderLink::isWaitingForDevice() const
{
    return m_reconnect->isActive();
}

void ReaderLink::closePort()
{
    if (!m_connected)
        return;
    m_connected = false;
    if (m_serial->isOpen()) {
        m_serial->close();
        Q_EMIT DisConnected();
    }
}

void ReaderLink::onReadyRead()
{
    // A host that opens a window while handling a card runs a nested event
    // loop; bytes arriving then wait until the card is handled.
    if (m_processing)
        return;
    m_processing = true;
    while (m_serial->isOpen() && m_serial->bytesAvailable() > 0)
        m_assembler.feed(m_serial->readAll());
    m_processing = false;
}

void ReaderLink::onPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_connected)
        return;
    // The device went away (adapter pulled, line hung up): drop the link so
    // nothing spins on a dead port, and take it up again once it is back.
    const QString reason =
        QStringLiteral("%1: %2").arg(m_serial->portName(), m_serial->errorString());
    closePort();
    m_reconnect->start();
    setState(State::Lost, reason);
}

void ReaderLink::tryReconnect()
{
    // Only the device that went away: another one may have its port number
    // now (an on-board port when the USB adapter is pulled).
    const QString device = locateSerialDevice(m_device, m_devices->devices());
    if (device.isEmpty())
        return;
    const QString reason = m_problem;
    const SerialDevice awaited = m_device;
    openDevice(device);
    if (!m_connected) {
        m_device = awaited;
        m_reconnect->start();
        setState(State::Lost, reason);
    }
}

void ReaderLink::setState(State state, const QString& problem)
{
    m_state = state;
    m_problem = problem;
    Q_EMIT stateChanged();
}

} // namespace vantrell
