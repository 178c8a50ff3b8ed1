#pragma once

#include "model/clsEcardTagData.h"
#include "reader/EmitFrameAssembler.h"
#include "reader/SerialDevice.h"

#include <QObject>
#include <QSerialPort>

#include <memory>

class QTimer;

namespace vantrell {

// The reading unit's serial line without any widget: the port setup, the
// device a port number stands for, the wait for a device that went away and
// the search for card frames. Cards and state changes are reported
// synchronously; the reader strip and the headless station only show them.
class ReaderLink : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Disconnected,
        Connecting,
        Connected,
        // Connecting failed: problem() says why.
        Failed,
        // The open device went away and is waited for: problem() says why.
        Lost,
    };

    // The system's serial devices unless a catalog is given.
    explicit ReaderLink(std::unique_ptr<SerialDeviceCatalog> devices = {},
                        QObject* parent = nullptr);

    // Port 1 to 15; 0 when no port is selected. Setting 1 to 15 selects it
    // and remembers it; above 15 is ignored; below 1 clears the choice.
    int comPort() const { return m_port; }
    void setComPort(int port);
    // The operator picked port 1 to 15: a wait for a device that went away ends.
    void pickPort(int port);

    bool isConnected() const { return m_connected; }
    void connectPort();
    void disconnectPort();
    // After the device went away, whether the link waits for it to come back;
    // it takes up only that device again, wherever it turns up.
    bool isWaitingForDevice() const;

    State state() const { return m_state; }
    // The device open now, or the one that went away and is waited for.
    const SerialDevice& device() const { return m_device; }
    // Why the link failed or went away; empty otherwise.
    const QString& problem() const { return m_problem; }

    // The device that port n stands for now; empty when there is none.
    QString deviceForPort(int port) const;
    // The system's devices in port order: port n is entry n - 1.
    QStringList portDevices() const;

Q_SIGNALS:
    void stateChanged();
    // The operator picked another port.
    void ComPortChanged(int NewPortNumber);
    void Connected();
    void DisConnected();
    void ReadTag(std::shared_ptr<vantrell::clsEcardTagData> card);
    // A card other than the last one is being read.
    void Reading(int cardNumber);

private:
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void openDevice(const QString& location);
    void closePort();
    void tryReconnect();
    void setState(State state, const QString& problem = {});

    QSerialPort* m_serial = nullptr;
    QTimer* m_reconnect = nullptr;
    std::unique_ptr<SerialDeviceCatalog> m_devices;
    SerialDevice m_device;
    EmitFrameAssembler m_assembler;
    State m_state = State::Disconnected;
    QString m_problem;
    int m_port = 1;
    bool m_connected = false;
    bool m_processing = false;
};

} // namespace vantrell
