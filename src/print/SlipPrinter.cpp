/*
 * Provides two slip printers. The ESC/POS printer renders the slip to a raster of its dot width,
 * passes the raster to escPosJob, and sends the resulting bytes through its link. The Qt printer
 * draws through printSlips on a QPrinter aimed either at a system printer or, when the PDF folder
 * is non-empty, at a new file in that folder.
 */
#include "print/SlipPrinter.h"

#include "print/EscPos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace vantrell {

EscPosSlipPrinter::EscPosSlipPrinter(std::unique_ptr<PrinterLink> link, int widthDots)
    : m_link(std::move(link)), m_widthDots(widthDots)
{}

bool EscPosSlipPrinter::print(const Slip& slip, QString* error)
{
    return m_link->send(escPosJob(renderSlipImage(slip, m_widthDots)), error);
}

QtSlipPrinter::QtSlipPrinter(QString printerName, QString pdfFolder, SlipPaper paper)
    : m_printerName(std::move(printerName)), m_pdfFolder(std::move(pdfFolder)), m_paper(paper)
{}

std::unique_ptr<QtSlipPrinter> QtSlipPrinter::toPrinter(const QString& printerName, SlipPaper paper)
{
    return std::unique_ptr<QtSlipPrinter>(new QtSlipPrinter(printerName, QString(), paper));
}

std::unique_ptr<QtSlipPrinter> QtSlipPrinter::toPdfFolder(const QString& folder, SlipPaper paper)
{
    return std::unique_ptr<QtSlipPrinter>(new QtSlipPrinter(QString(), folder, paper));
}

bool QtSlipPrinter::print(const Slip& slip, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_pdfFolder.isEmpty()) {
        // The folder and any missing parents are created on each print.
        if (!QDir().mkpath(m_pdfFolder)) {
            *error =
                QCoreApplication::translate("PrintText", "%1: 作成できません").arg(m_pdfFolder);
            return false;
        }
        // One file per slip, never replaced, named by printing time and card:
        // the folder lists them in printing order.
        const QString stem = QDir(m_pdfFolder)
                                 .filePath(QDateTime::currentDateTime().toString(
                                               QStringLiteral("yyyyMMdd-hhmmss-zzz-")) +
                                           slip.cardNumber);
        QString path = stem + QStringLiteral(".pdf");
        // Slips from the same card in the same millisecond get -2, -3 and so on before .pdf.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QStringLiteral("%1-%2.pdf").arg(stem).arg(n);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Written under another name first: a folder that is watched or
        // synced never holds half a slip.
        printer.setOutputFileName(path + QStringLiteral(".part"));
    } else {
        // An empty name asks for the system default; a name the system does not know yields a null
        // info, and nothing is printed.
        const QPrinterInfo info = m_printerName.isEmpty()
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(m_printerName);
        if (info.isNull()) {
            *error =
                m_printerName.isEmpty()
                    ? QCoreApplication::translate("PrintText",
                                                  "既定のプリンターが設定されていません")
                    : QCoreApplication::translate("PrintText", "プリンター %1 が設定されていません")
                          .arg(m_printerName);
            return false;
        }
        printer.setPrinterName(info.printerName());
    }
    printer.setDocName(QStringLiteral("%1 %2").arg(slip.cardNumber, slip.runnerName));
    const bool printed =
        printSlips(printer, {slip}, m_paper) && printer.printerState() != QPrinter::Error;
    if (m_pdfFolder.isEmpty()) {
        if (!printed)
            *error = QCoreApplication::translate("PrintText", "%1: 印刷できませんでした")
                         .arg(printer.printerName());
        return printed;
    }
    const QString part = printer.outputFileName();
    // chopped(5) removes the five characters of ".part", which gives back the name chosen above.
    const QString path = part.chopped(5);
    // A failed print or a failed rename deletes the partial file, so the folder keeps only
    // finished PDFs.
    if (!printed || !QFile::rename(part, path)) {
        QFile::remove(part);
        *error = QCoreApplication::translate("PrintText", "%1: 書き込めません").arg(path);
        return false;
    }
    return true;
}

} // namespace vantrell
