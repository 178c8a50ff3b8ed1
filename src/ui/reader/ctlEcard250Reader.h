#pragma once

#include "reader/ReaderLink.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace vantrell {

// The reading unit's strip: port list, connect button and status of a
// ReaderLink, which does the reading. Its signals are the link's.
class ctlEcard250Reader : public QWidget
{
    Q_OBJECT

public:
    // Shows `link`, which outlives the strip.
    explicit ctlEcard250Reader(ReaderLink& link, QWidget* parent = nullptr);
    // With a link of its own, on the system's serial devices unless a
    // catalog is given.
    explicit ctlEcard250Reader(QWidget* parent = nullptr,
                               std::unique_ptr<SerialDeviceCatalog> devices = {});

    ReaderLink& link() const { return *m_link; }
    bool IsConnected() const { return m_link->isConnected(); }
    void Connect() { m_link->connectPort(); }
    void DisConnect() { m_link->disconnectPort(); }
    bool IsWaitingForDevice() const { return m_link->isWaitingForDevice(); }

    // Port 1 to 15; 0 when no port is selected. Setting 1 to 15 selects it
    // without ComPortChanged; above 15 is ignored; below 1 clears the choice.
    int ComPort() const { return m_link->comPort(); }
    void setComPort(int port);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

    QString deviceForPort(int port) const { return m_link->deviceForPort(port); }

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
    void restoreBackColor();
    void onPortPicked(int index);
    void showPort();
    void showLink();
    // `text` takes the device name as %1 when one is given.
    void showStatus(const QString& text, const QColor& color, const QString& detail = {},
                    const QString& device = {});
    // Shows the status in the room the label has, the device shortened if need be.
    void fitStatus();
    void refreshPortTooltips();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ReaderLink* m_link = nullptr;
    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QLabel* m_lblInfo = nullptr;
    QString m_status;
    QString m_statusDevice;
    QColor m_backColor;
    bool m_quiet = false;
};

} // namespace vantrell
