#pragma once

#include "print/SlipContent.h"

#include <QString>

#include <optional>

namespace vantrell {

// The [Print] settings: where slips go, on what paper, and whether every
// card read prints one.
struct PrintSettings
{
    enum class Output
    {
        None,
        Printer,
        PdfFolder,
        Device,
        Network
    };

    Output output = Output::None;
    QString printerName; // empty: the system's default printer
    QString pdfFolder;
    QString device = QStringLiteral("/dev/usb/lp0");
    int baudRate = 9600; // a receipt printer on a serial port
    QString address;     // host, or host:port (9100 unless given)
    SlipPaper paper = SlipPaper::Roll80;
    int dots = 576; // a receipt printer's dots across: 384 on 58 mm
    bool autoPrint = false;
    QString eventName; // empty: the data folder's name
    int timeoutMs = 5000;

    bool receiptPrinter() const { return output == Output::Device || output == Output::Network; }

    static PrintSettings load();
    // False when the settings store could not be written.
    bool save() const;
};

// A network printer's address: "host" or "host:port", "[v6 address]:port".
struct PrinterAddress
{
    static constexpr quint16 DefaultPort = 9100; // raw printing, by custom
    QString host;
    quint16 port = DefaultPort;
};

// Nothing when the text is no such address (no host, or a port that is not
// a number from 1 to 65535).
std::optional<PrinterAddress> parsePrinterAddress(const QString& text);

} // namespace vantrell
