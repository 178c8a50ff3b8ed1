#pragma once

#include "print/SlipPrinter.h"

namespace vantrell {

// A printer on a device file: /dev/usb/lp0, or a serial port set to
// `baudRate`. A printer that is off or out of paper stops taking bytes;
// after `timeoutMs` without progress the job fails instead of waiting.
class DevicePrinterLink : public PrinterLink
{
public:
    DevicePrinterLink(QString path, int baudRate, int timeoutMs);
    bool send(const QByteArray& job, QString* error) override;

private:
    QString m_path;
    int m_baudRate;
    int m_timeoutMs;
};

// A network receipt printer (raw TCP, port 9100 by custom). Connecting,
// each write and the close are bounded by `timeoutMs`, so a printer that
// accepts and then stalls fails the job instead of hanging it.
class TcpPrinterLink : public PrinterLink
{
public:
    TcpPrinterLink(QString host, quint16 port, int timeoutMs);
    bool send(const QByteArray& job, QString* error) override;

private:
    QString m_host;
    quint16 m_port;
    int m_timeoutMs;
};

} // namespace vantrell
