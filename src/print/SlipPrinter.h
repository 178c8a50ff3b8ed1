#pragma once

#include "print/SlipContent.h"
#include "print/SlipDocument.h"

#include <QString>

#include <memory>

namespace vantrell {

// Where slips are printed: the seam between the print queue and a printer.
// Called on the queue's own thread; returns within the printer's timeouts.
class SlipPrinter
{
public:
    virtual ~SlipPrinter() = default;
    // Prints the slip, or says why it could not.
    virtual bool print(const Slip& slip, QString* error) = 0;
};

// The way bytes reach a receipt printer.
class PrinterLink
{
public:
    virtual ~PrinterLink() = default;
    // Sends the whole job, or says why not.
    virtual bool send(const QByteArray& job, QString* error) = 0;
};

// A receipt printer taking ESC/POS: the slip as a raster `widthDots` wide
// (384 on a 58 mm roll, 576 on 80 mm).
class EscPosSlipPrinter : public SlipPrinter
{
public:
    EscPosSlipPrinter(std::unique_ptr<PrinterLink> link, int widthDots);
    bool print(const Slip& slip, QString* error) override;

private:
    std::unique_ptr<PrinterLink> m_link;
    int m_widthDots;
};

// Any printer Qt knows (CUPS on Linux), or a PDF file per slip in a folder:
// the same drawing either way.
class QtSlipPrinter : public SlipPrinter
{
public:
    // An empty printer name is the system's default printer.
    static std::unique_ptr<QtSlipPrinter> toPrinter(const QString& printerName, SlipPaper paper);
    static std::unique_ptr<QtSlipPrinter> toPdfFolder(const QString& folder, SlipPaper paper);

    bool print(const Slip& slip, QString* error) override;

private:
    QtSlipPrinter(QString printerName, QString pdfFolder, SlipPaper paper);

    QString m_printerName;
    QString m_pdfFolder;
    SlipPaper m_paper;
};

} // namespace vantrell
