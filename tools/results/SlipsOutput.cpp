/*
 * Turns a loaded ProgramState into split slips and prints them to a PDF file through QPrinter.
 * writeSlips first reads the paper, the event name and the card filter from the parsed options,
 * then builds one slip per matching runner, then prints. Each failure returns false with its
 * reason in *error for the caller to print.
 */
#include "SlipsOutput.h"

#include "model/clsResultSet.h"
#include "print/SlipDocument.h"

#include <QFileInfo>
#include <QPrinter>

using namespace vantrell;

bool writeSlips(const ProgramState& state, const QCommandLineParser& parser, QString* error)
{
    const QString paperText = parser.value(QStringLiteral("paper"));
    SlipPaper paper = SlipPaper::Roll80;
    // "58" and "80" must match exactly, "a4" in any case: "A4" is accepted, "080" is rejected.
    if (paperText == u"58")
        paper = SlipPaper::Roll58;
    else if (paperText.compare(u"a4", Qt::CaseInsensitive) == 0)
        paper = SlipPaper::A4;
    else if (paperText != u"80") {
        *error = QStringLiteral("unknown paper '%1' (58, 80 or a4)").arg(paperText);
        return false;
    }
    const QString event = parser.isSet(QStringLiteral("event"))
                              ? parser.value(QStringLiteral("event"))
                              : folderEventName(state.DataFolder);
    const QString card = parser.value(QStringLiteral("card"));

    // In class order and ranking order, as the results read.
    QList<Slip> slips;
    state.Classes.forEach([&](const std::shared_ptr<clsClassData>& classData) {
        const auto& set = *classData->ResultSet();
        // Result set items are numbered from 1 up to Count.
        for (qsizetype i = 1; i <= set.Count(); ++i) {
            const auto& runner = *set.Item(i);
            // An empty --card keeps every runner; otherwise the text must equal EcardNo exactly.
            if (card.isEmpty() || runner.EcardNo() == card)
                slips.append(buildSlip(runner, event));
        }
    });
    if (slips.isEmpty()) {
        *error = card.isEmpty() ? QStringLiteral("no runner is filed; no slips written")
                                : QStringLiteral("card %1 is not filed; no slip written").arg(card);
        return false;
    }

    const QString output = parser.value(QStringLiteral("output"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setCreator(QStringLiteral("Vantrell"));
    printer.setDocName(event);
    // The file check also fails the write when no file exists at the output path after printing.
    if (!printSlips(printer, slips, paper) || !QFileInfo(output).isFile()) {
        *error = QStringLiteral("%1: cannot be written").arg(output);
        return false;
    }
    return true;
}
