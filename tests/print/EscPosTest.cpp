/*
 * Tests slip printing from end to end. renderSlipImage draws a Slip at a given dot width,
 * escPosJob turns the image into an ESC/POS byte job, and the printer links send the job over TCP
 * or write it to a device path. decode() takes a job apart again, so its raster can be compared
 * byte for byte with the image's scan lines. Each link must either deliver the whole job or fail
 * within its timeout, with an error that names the destination and the reason.
 */
#include "print/EscPos.h"
#include "print/PrinterLinks.h"
#include "print/SlipDocument.h"
#include "support/StalledPrinter.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrell;
using vantrell::test::TempFolder;

namespace {

Slip sampleSlip()
{
    Slip slip;
    slip.eventName = QStringLiteral("春の大会");
    slip.runnerName = QStringLiteral("山田 太郎");
    slip.clubName = QStringLiteral("みちの会");
    slip.cardNumber = QStringLiteral("123456");
    slip.className = QStringLiteral("M21");
    slip.result = QStringLiteral("0:40:02");
    slip.place = QStringLiteral("3 / 25");
    slip.behind = QStringLiteral("+4:12");
    // Thirty course lines make the image tall enough to need several raster bands.
    for (int i = 1; i <= 30; ++i)
        slip.course.append({QString::number(i), 30 + i, QStringLiteral("1:2%1").arg(i % 10),
                            QStringLiteral("%1:00").arg(i), QString::number(i), u"+0:05"_qs,
                            i % 7 == 0, false});
    slip.readTime = QStringLiteral("2026/12/13 10:20:30");
    return slip;
}

// A job taken apart again: the raster it carries, and what framed it.
struct DecodedJob
{
    bool initialised = false;
    bool cut = false;
    int widthBytes = 0;
    int height = 0;
    QByteArray dots; // widthBytes per row
    QString problem;
};

// Parses an optional ESC @ initialise, then a run of GS v 0 raster bands, each with an 8-byte
// header. The width in bytes and the row count are little-endian, low byte + 256 × high, so a
// 576-dot line is 72 = 0x48 0x00. Each header is followed by width × rows bytes of dots. Whatever
// is left must be exactly ESC d 4 followed by GS V 1 for cut to be set.
DecodedJob decode(const QByteArray& job)
{
    DecodedJob decoded;
    qsizetype at = 0;
    const auto byte = [&job](qsizetype i) { return int(uchar(job.at(i))); };
    if (job.startsWith("\x1b\x40")) {
        decoded.initialised = true;
        at = 2;
    }
    // The size check ensures a whole header is present before it is read. A partial band is
    // treated as trailing bytes, which then fail the cut check.
    while (at + 8 <= job.size() && job.mid(at, 4) == QByteArray("\x1dv0\0", 4)) {
        const int width = byte(at + 4) + 256 * byte(at + 5);
        const int rows = byte(at + 6) + 256 * byte(at + 7);
        // Differing band widths are recorded as a problem, and parsing continues.
        if (decoded.widthBytes != 0 && width != decoded.widthBytes)
            decoded.problem = QStringLiteral("bands of different widths");
        decoded.widthBytes = width;
        at += 8;
        decoded.dots += job.mid(at, qsizetype(width) * rows);
        decoded.height += rows;
        at += qsizetype(width) * rows;
    }
    decoded.cut = job.mid(at) == QByteArray("\x1b\x64\x04\x1d\x56\x01");
    return decoded;
}

// Reports whether any byte in rows from to to-1 is non-zero.
bool inkInRows(const DecodedJob& job, int from, int to)
{
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < job.widthBytes; ++x) {
            if (job.dots.at(qsizetype(y) * job.widthBytes + x) != 0)
                return true;
        }
    }
    return false;
}

TEST(EscPos, SlipGoesAsRasterBandsThenACut)
{
    for (const int width : {384, 576}) {
        const QImage image = renderSlipImage(sampleSlip(), width);
        const DecodedJob job = decode(escPosJob(image));
        EXPECT_TRUE(job.problem.isEmpty()) << job.problem.toStdString();
        EXPECT_TRUE(job.initialised) << width;
        EXPECT_TRUE(job.cut) << width;
        EXPECT_EQ(job.widthBytes, width / 8);
        EXPECT_EQ(job.height, image.height());
        // EscPosBandRows is the height of a band, so a job more than two bands tall proves the
        // image was split.
        EXPECT_GT(job.height, 2 * EscPosBandRows) << "a 30-control slip spans several bands";
        // Text at the head, a blank foot to tear off.
        EXPECT_TRUE(inkInRows(job, 0, 60)) << width;
        EXPECT_FALSE(inkInRows(job, job.height - 20, job.height)) << width;
        // The dots are the image's, row by row.
        for (int y = 0; y < image.height(); y += 37)
            ASSERT_EQ(
                job.dots.mid(qsizetype(y) * job.widthBytes, job.widthBytes),
                QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), job.widthBytes))
                << "row " << y;
    }
}

// A network printer on loopback, read by the test's event loop while the
// link sends from another thread, as the print queue does.
TEST(TcpPrinterLink, WholeJobArrives)
{
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
    const QByteArray job = escPosJob(renderSlipImage(sampleSlip(), 576));
    // send blocks until the job is delivered, so it runs on its own thread. Meanwhile this thread
    // pumps the Qt event loop so that the server can accept the connection and read.
    auto sent = std::async(std::launch::async, [&] {
        QString error;
        return TcpPrinterLink(QStringLiteral("127.0.0.1"), printer.serverPort(), 3000)
                       .send(job, &error)
                   ? QString()
                   : error;
    });
    // Read until the link has closed its side and nothing is left to read.
    QByteArray received;
    QTcpSocket* connection = nullptr;
    QElapsedTimer clock;
    clock.start();
    // Finished only when the link has disconnected and every buffered byte has been read. Stopping
    // at the disconnect alone could drop the tail of the job.
    const auto closed = [&] {
        return connection && connection->state() == QAbstractSocket::UnconnectedState &&
               connection->bytesAvailable() == 0;
    };
    // The 10-second cap keeps a broken link from hanging the test.
    while (clock.elapsed() < 10000 && !closed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!connection && printer.hasPendingConnections())
            connection = printer.nextPendingConnection();
        if (connection)
            received += connection->readAll();
    }
    // get() waits for the sender, and an empty string means send succeeded.
    EXPECT_EQ(sent.get(), QString());
    EXPECT_EQ(received.size(), job.size());
    EXPECT_TRUE(received == job);
}

TEST(TcpPrinterLink, PrinterThatIsOffOrStallsFailsWithinItsTimeout)
{
    const auto [stalledPort, stalled] = test::stalledPrinter();
    // A slip small enough for the system's buffers: handed over at once,
    // never printed.
    const auto [quietPort, quiet] = test::stalledPrinter();

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is taken from a listener that is then closed, so nothing listens there and
    // connecting is refused.
    const quint16 closedPort = closed.serverPort();
    closed.close();

    const struct
    {
        const char* printer;
        quint16 port;
        int bytes;
        const char16_t* where;
        const char16_t* why;
    } cases[] = {
        {"stalled", stalledPort, 32 << 20, u"127.0.0.1", u"データを受け取らなくなりました"},
        {"stalled, one slip", quietPort, 100 << 10, u"127.0.0.1",
         u"スリップを最後まで受け取りませんでした"},
        {"off", closedPort, 1000, u"127.0.0.1", u"refused"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        EXPECT_FALSE(TcpPrinterLink(QStringLiteral("127.0.0.1"), c.port, 500)
                         .send(QByteArray(c.bytes, '\x55'), &error))
            << c.printer;
        // With a 500 ms timeout, each case must end well under 3 s, including the
        // connection-refused case.
        EXPECT_LT(clock.elapsed(), 3000) << c.printer;
        EXPECT_TRUE(error.contains(c.where)) << c.printer << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(c.why, Qt::CaseInsensitive))
            << c.printer << ": " << error.toStdString();
    }
    ::close(stalled);
    ::close(quiet);
}

TEST(DevicePrinterLink, WritesTheJobOrFailsWithinItsTimeout)
{
    const TempFolder folder;
    const QByteArray job = escPosJob(renderSlipImage(sampleSlip(), 384));

    // A file stands in for a printer that takes everything: each slip comes
    // after the last, and a missing file is made.
    const QString file = folder.file(QStringLiteral("lp0"));
    // The existing content must survive, so the link appends instead of truncating.
    folder.write(QStringLiteral("lp0"), "earlier slip");
    QString error;
    EXPECT_TRUE(DevicePrinterLink(file, 9600, 500).send(job, &error)) << error.toStdString();
    EXPECT_TRUE(folder.read(QStringLiteral("lp0")) == "earlier slip" + job);
    EXPECT_TRUE(
        DevicePrinterLink(folder.file(QStringLiteral("slips.bin")), 9600, 500).send(job, &error))
        << error.toStdString();
    EXPECT_TRUE(folder.read(QStringLiteral("slips.bin")) == job);

    // A pipe whose reader never reads: a printer out of paper.
    const QString fifo = folder.file(QStringLiteral("stalled"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // O_NONBLOCK lets this open return without a writer, and the open reader then lets the link
    // open the pipe for writing. Because nothing reads, 1 MiB cannot fit in the pipe, and the
    // write stalls until the 300 ms timeout.
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(DevicePrinterLink(fifo, 9600, 300).send(QByteArray(1 << 20, 'x'), &error));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(error.contains(u"データを受け取らなくなりました")) << error.toStdString();
    ::close(reader);

    // No printer plugged in.
    EXPECT_FALSE(
        DevicePrinterLink(folder.file(QStringLiteral("usb/lp9")), 9600, 300).send(job, &error));
    // The missing usb folder is not created, and the error names the path.
    EXPECT_TRUE(error.contains(u"usb/lp9")) << error.toStdString();
    // A device unplugged is no file to make.
    const QString unplugged = QStringLiteral("/dev/vantrell-test-unplugged-lp");
    // The unplugged device path must not be created as a file. The remove below only cleans up if
    // the link made it anyway.
    EXPECT_FALSE(DevicePrinterLink(unplugged, 9600, 300).send(job, &error));
    EXPECT_FALSE(QFile::exists(unplugged));
    QFile::remove(unplugged);
    EXPECT_TRUE(error.contains(u"No such file")) << error.toStdString();
}

} // namespace
