#pragma once

#include "model/clsEcardTagData.h"
#include "reader/EmitFrameAssembler.h"
#include "reader/SerialDevice.h"

#include <QColor>
#include <QSerialPort>
#include <QWidget>

#include <memory>

class QComboBox;
class QTimer;
class QLabel;
class QPushButton;

namespace vantrell {

// The reading unit's strip: port list, connect button and status. It owns the
// serial port, finds card frames in what arrives and hands each new card to
// its host through ReadTag. Signals are raised synchronously.
class ctlEcard250Reader : public QWidget
{
    Q_OBJECT

public:
    // The system's serial devices unless a catalog is given.
    explicit ctlEcard250Reader(QWidget* parent = nullptr,
                               std::unique_ptr<SerialDeviceCatalog> devices = {});

    bool IsConnected() const { return m_connected; }
    void Connect();
    void DisConnect();
    // After the device went away, whether the strip is waiting for it to come
    // back; it takes up only that device again, wherever it turns up.
    bool IsWaitingForDevice() const;

    // Port 1 to 15; 0 when no port is selected. Setting 1 to 15 selects it
    // without ComPortChanged; above 15 is ignored; below 1 clears the choice.
    int ComPort() const;
    void setComPort(int port);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

    // The device that port n stands for now; empty when there is none.
    QString deviceForPort(int port) const;

    // The status in full; the strip may show its device name shortened.
    QString statusText() const;

Q_SIGNALS:
    // The user picked another port.
    void ComPortChanged(int NewPortNumber);
    void Connected();
    void DisConnected();
    void ReadTag(std::shared_ptr<vantrell::clsEcardTagData> card);
    // A card other than the last one is being read.
    void Reading(int cardNumber);

private:
    void buildStrip();
    void restoreSavedProperties();
    void onPortPicked(int index);
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void openDevice(const QString& location);
    void closePort();
    void tryReconnect();
    // After the device went away: the status names it, and why it went.
    void showWaiting(const QString& reason);
    QStringList orderedLocations(const QList<SerialDevice>& devices) const;
    // `text` takes the device name as %1 when one is given.
    void showStatus(const QString& text, const QColor& color, const QString& detail = {},
                    const QString& device = {});
    // Shows the status in the room the label has, the device shortened if need be.
    void fitStatus();
    void refreshPortTooltips();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QLabel* m_lblInfo = nullptr;
    QSerialPort* m_comEcard = nullptr;
    QTimer* m_reconnect = nullptr;
    std::unique_ptr<SerialDeviceCatalog> m_devices;
    // The device open now, or the one that went away and is waited for.
    SerialDevice m_device;
    QString m_waitReason; // why the device went away
    QString m_status;
    QString m_statusDevice;
    EmitFrameAssembler m_assembler;
    QColor m_backColor;
    bool m_connected = false;
    bool m_quiet = false;
    bool m_processing = false;
};

} // namespace vantrell
