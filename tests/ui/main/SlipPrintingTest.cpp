/*
 * Drives the real main window through slip printing: each test saves PrintSettings, opens the
 * sample event and delivers one card, then judges the print path by what it leaves behind. PDF
 * output is checked by counting the *.pdf files in a temporary folder and reading their text with
 * the external pdftotext tool, and network output by the print-problem bar. The frmPrintSettings
 * tests use the dialog alone and read back PrintSettings::load() after accept, so the table-driven
 * one blanks the stored output after every case.
 */
#include "ui/main/SlipPrinting.h"
#include "print/PrintSettings.h"
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "support/TempFolder.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmPrintSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace vantrell;

namespace {

const QString& CardA = test::SampleCardLine;

// Polls every 20 ms while Qt keeps processing events, until done() holds or ms milliseconds pass;
// done() is asked once more at the end, so a condition met right at the deadline still counts.
template <typename Done> bool waitUntil(Done done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

class SlipPrintingTest : public test::MainWindowFixture
{
protected:
    // The real window over an event, printing as `settings` say.
    void openEvent(PrintSettings settings)
    {
        // Saved before makeWindow, so the window made next already finds these settings.
        ASSERT_TRUE(settings.save());
        writeSampleEvent();
        makeWindow();
        m_window->show();
        m_window->SelectFolder(m_data.path());
    }

    QStringList pdfs() const
    {
        return QDir(m_slips.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    QString pdfText(const QString& name) const
    {
        QProcess process;
        // With "-" as its output, pdftotext writes the text to standard output, read once the
        // process ends or the 10 s wait runs out; without the tool the text is empty and the
        // contains checks fail with it printed.
        process.start(QStringLiteral("pdftotext"), {m_slips.file(name), QStringLiteral("-")});
        process.waitForFinished(10000);
        // NFKC folds compatibility forms such as full-width digits into plain ones, so the
        // extracted text compares with the strings the test looks for.
        return QString::fromUtf8(process.readAllStandardOutput())
            .normalized(QString::NormalizationForm_KC);
    }

    test::TempFolder m_slips;
};

TEST_F(SlipPrintingTest, ReadoutPrintsTheSlipAndTheCommandsPrintAgain)
{
    PrintSettings settings;
    settings.output = PrintSettings::Output::PdfFolder;
    settings.pdfFolder = m_slips.path();
    settings.autoPrint = true;
    openEvent(settings);

    deliver(CardA);
    ASSERT_TRUE(waitUntil([this] { return pdfs().size() == 1; }));
    const QString text = pdfText(pdfs().front());
    EXPECT_TRUE(text.contains(u"山田 太郎")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"123456"));
    EXPECT_TRUE(text.contains(u"1 / 1"));

    // Print-again repeats the last slip, and the slip command prints the row chosen in class Long,
    // so the count of PDFs goes from 1 to 3.
    child<QAction>("mnuPrintAgain")->trigger();
    selectClass(QStringLiteral("Long"));
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    child<QAction>("mnuPrintSlip")->trigger();
    ASSERT_TRUE(waitUntil([this] { return pdfs().size() == 3; }));
    EXPECT_FALSE(child<QWidget>("barPrint")->isVisible());
}

TEST_F(SlipPrintingTest, APrinterThatIsAwayIsShownAndItsSlipsCanBeCleared)
{
    QTcpServer closed;
    // Listening takes a free local port and close gives it back before the window opens, so the
    // address points at a port where connections are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    PrintSettings settings;
    settings.output = PrintSettings::Output::Network;
    settings.address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    settings.autoPrint = true;
    closed.close();
    openEvent(settings);

    deliver(CardA);
    // The card is logged and filed at once, whatever the printer does.
    EXPECT_TRUE(m_data.read(QStringLiteral("Ecard.txt")).contains("123456"));
    auto* bar = child<QWidget>("barPrint");
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    EXPECT_TRUE(label("lblPrintProblem").contains(u"待ち 1 枚"))
        << label("lblPrintProblem").toStdString();
    EXPECT_TRUE(label("lblPrintProblem").contains(u"127.0.0.1"));

    // Clearing acts at once: the bar hides and the queue is emptied within the click, with no
    // wait.
    child<QPushButton>("cmdClearSlips")->click();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(m_window->slipPrinting().queue().waiting(), 0);
}

TEST(frmPrintSettings, OkStoresWhatTheWindowShows)
{
    PrintSettings before;
    before.output = PrintSettings::Output::Device;
    before.device = QStringLiteral("/dev/usb/lp1");
    // Device output is loaded first, so the later checks show that the device path survives a
    // switch to Network.
    frmPrintSettings window(before);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("txtDevice"))->text(), u"/dev/usb/lp1");

    auto* output = window.findChild<QComboBox*>(QStringLiteral("cboOutput"));
    output->setCurrentIndex(output->findData(int(PrintSettings::Output::Network)));
    window.findChild<QLineEdit*>(QStringLiteral("txtAddress"))->setText(u"192.168.1.50:9101"_qs);
    auto* paper = window.findChild<QComboBox*>(QStringLiteral("cboPaper"));
    paper->setCurrentIndex(paper->findData(int(SlipPaper::Roll58)));
    window.findChild<QCheckBox*>(QStringLiteral("chkAutoPrint"))->setChecked(true);
    window.findChild<QLineEdit*>(QStringLiteral("txtEventName"))->setText(u"春の大会"_qs);
    // accept() stands in for the OK button; load() then reads back what it stored.
    window.accept();

    const PrintSettings stored = PrintSettings::load();
    EXPECT_EQ(stored.output, PrintSettings::Output::Network);
    EXPECT_EQ(stored.address, u"192.168.1.50:9101");
    EXPECT_EQ(stored.device, u"/dev/usb/lp1");
    EXPECT_EQ(stored.paper, SlipPaper::Roll58);
    EXPECT_EQ(stored.dots, 384);
    EXPECT_TRUE(stored.autoPrint);
    EXPECT_EQ(stored.eventName, u"春の大会");
}

TEST(frmPrintSettings, OkRefusesAWrongAddressAndAsksBeforeMakingAFolder)
{
    // A case gives the output, the address or folder typed, the answer to a question and whether
    // the dialog accepts; NoButton means no question may come. A port of 99999 or 0 and an empty
    // host are refused, an address with no port is taken as is, and a missing folder is made only
    // on Yes.
    const struct
    {
        PrintSettings::Output output;
        QString where;
        QMessageBox::StandardButton answer; // to the question, if one comes
        bool accepted;
    } cases[] = {
        {PrintSettings::Output::Network, QStringLiteral("printer:99999"), QMessageBox::Ok, false},
        {PrintSettings::Output::Network, QStringLiteral("printer:0"), QMessageBox::Ok, false},
        {PrintSettings::Output::Network, QStringLiteral(":9100"), QMessageBox::Ok, false},
        {PrintSettings::Output::Network, QStringLiteral("192.168.1.50"), QMessageBox::NoButton,
         true},
        {PrintSettings::Output::PdfFolder, QStringLiteral("slips"), QMessageBox::No, false},
        {PrintSettings::Output::PdfFolder, QStringLiteral("slips"), QMessageBox::Yes, true},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        // Folder cases become absolute paths in a fresh temporary folder; both use the same
        // "slips" path, and since No leaves nothing behind, the Yes case is asked again.
        const QString where =
            c.output == PrintSettings::Output::PdfFolder ? folder.file(c.where) : c.where;
        PrintSettings before;
        before.output = c.output;
        frmPrintSettings window(before);
        window
            .findChild<QLineEdit*>(c.output == PrintSettings::Output::Network
                                       ? QStringLiteral("txtAddress")
                                       : QStringLiteral("txtPdfFolder"))
            ->setText(where);
        // Answers any QMessageBox that accept() raises with this case's answer; seen() then tells
        // whether one came.
        const test::ModalWatcher<QMessageBox> asked([&c](QMessageBox& box) {
            if (c.answer == QMessageBox::No)
                test::pressEnter(box); // No is what Enter gives
            else
                box.button(c.answer)->click();
        });
        window.show();
        window.accept();
        EXPECT_EQ(asked.seen(), c.answer != QMessageBox::NoButton);
        EXPECT_EQ(window.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(PrintSettings::load().output == c.output, c.accepted);
        if (c.output == PrintSettings::Output::PdfFolder) {
            EXPECT_EQ(QFileInfo(where).isDir(), c.accepted);
        }
        // Blanks the stored output, so the next case's load() check cannot pass on a value stored
        // by this one.
        RegWriteString(QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Print"),
                       QStringLiteral("Output"), QString());
    }
}

} // namespace
