// The whole road of a card: simulator, pseudo-terminal, reader strip, main
// window, card log and result grid.
#include "storage/Settings.h"
#include "support/QtPrinters.h"
#include "ui/main/MainWindowFixture.h"

#include <QProcess>
#include <QTest>

using namespace vantrell;

namespace {

class CardArrivalEndToEnd : public test::MainWindowFixture
{};

TEST_F(CardArrivalEndToEnd, CardsFromTheUnitReachTheLogAndTheGrid)
{
    m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\nShort,0,31,100\r\n");
    const QByteArray a = "06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, "
                         "00:12:40, 100, 00:40:02";
    const QByteArray b = "06/12/06 10:21:00, Card No. (654321), (2005,Week 12), 31, 00:06:00, 100, "
                         "00:30:00";
    // The same card again after another one: read, but a repeat for the log.
    m_program.write(QStringLiteral("cards.txt"), a + ";\r\n" + b + ";\r\n" + a + ";\r\n");

    QProcess simulator;
    simulator.start(QStringLiteral(VANTRELL_EMIT_SIM),
                    {QStringLiteral("--log"), m_program.file(QStringLiteral("cards.txt"))});
    ASSERT_TRUE(simulator.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    RegWriteString(PortsKeyPath, QStringLiteral("COM1"), device);

    m_window->SelectFolder(m_data.path());
    m_window->show(); // connects the reader on the stored port (1)
    ASSERT_TRUE(m_window->reader()->IsConnected());
    for (int waited = 0; m_beeps < 3 && waited < 5000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(m_beeps, 3);

    EXPECT_EQ(m_data.read(QStringLiteral("Ecard.txt")).count("\r\n"), 2);
    EXPECT_TRUE(m_data.read(QStringLiteral("Ecard.txt")).contains("Card No. (654321)"));
    EXPECT_EQ(label("lblTags"), u"2");
    selectClass(QStringLiteral("Short"));
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("1\t[654321]\t0:30:00\t")});
    selectClass(QStringLiteral("Long"));
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("1\t[123456]\t0:40:02\t")});

    m_window->reader()->DisConnect();
    EXPECT_TRUE(simulator.waitForFinished(5000));
}

} // namespace
