// The whole road of a card: simulator, pseudo-terminal, reader strip, main
// window, card log and result grid.
#include "reader/PseudoTerminal.h"
#include "storage/Settings.h"
#include "support/EmitCaptures.h"
#include "support/QtPrinters.h"
#include "ui/main/MainWindowFixture.h"

#include <QProcess>
#include <QTest>

using namespace vantrell;

namespace {

class CardArrivalEndToEnd : public test::MainWindowFixture
{
protected:
    // The main window on a folder, its reader on a new pseudo-terminal.
    void startOn(const QByteArray& classes)
    {
        ASSERT_TRUE(m_unit.isOpen());
        m_data.write(QStringLiteral("Class.txt"), classes);
        RegWriteString(PortsKeyPath, QStringLiteral("COM1"), m_unit.slavePath());
        m_window->SelectFolder(m_data.path());
        m_window->show();
        ASSERT_TRUE(m_window->reader()->IsConnected());
    }

    // Sends the bytes and waits until the window has beeped for that many cards.
    void send(const QByteArray& wire, int beeps)
    {
        ASSERT_TRUE(m_unit.write(wire));
        for (int waited = 0; m_beeps < beeps && waited < 10000; waited += 20)
            QTest::qWait(20);
        QTest::qWait(100); // anything more would come now
        EXPECT_EQ(m_beeps, beeps);
    }

    QList<QByteArray> loggedLines() const
    {
        QList<QByteArray> lines = m_data.read(QStringLiteral("Ecard.txt")).split('\n');
        lines.removeLast(); // after the last line end
        return lines;
    }

    PseudoTerminal m_unit;
};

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

TEST_F(CardArrivalEndToEnd, CardLeftOnTheUnitIsFiledOnce)
{
    using test::capturedCard206853;
    startOn("Long,0,101,102,112,113,114,116,117,150,175\r\n");
    QByteArray lying;
    for (const auto& [seconds, copies] : {std::pair{368, 4}, {369, 4}, {370, 3}})
        lying += capturedCard206853(quint16(seconds)).repeated(copies);
    send(lying, 1);
    ASSERT_EQ(loggedLines().size(), 1);
    // The line keeps every listed slot of the first reading.
    EXPECT_TRUE(loggedLines()[0].endsWith(", 250, 00:06:08;\r")) << loggedLines()[0].data();
    EXPECT_EQ(label("lblTags"), u"1");

    // Placed again after another card, the unit having counted on: a repeat.
    const QByteArray other = test::readTestData(QStringLiteral("emit250/single-card-208560.bin"));
    send(other + other + capturedCard206853(500).repeated(2), 3);
    EXPECT_EQ(loggedLines().size(), 2);
    EXPECT_EQ(label("lblTags"), u"2");
    // A repeat: the runner is told the first reading's class and result.
    EXPECT_TRUE(label("lblTagInfo").startsWith(u"(206853)"));
    EXPECT_TRUE(label("lblTagInfo").contains(u"Long")) << label("lblTagInfo").toStdString();
    EXPECT_TRUE(label("lblTagInfo").contains(u"読取済")) << label("lblTagInfo").toStdString();

    // One more control before the unit's punch: a new reading, logged and filed.
    send(capturedCard206853(501, {{31, 3500}}).repeated(2), 4);
    ASSERT_EQ(loggedLines().size(), 3);
    EXPECT_TRUE(loggedLines()[2].contains(", 175, 00:58:04, 31, 00:58:20, 250,"));
    EXPECT_EQ(label("lblTags"), u"3");

    // A reload finds one card per reading, and the last card's runner again.
    m_window->SelectFolder(m_data.path());
    EXPECT_EQ(label("lblTags"), u"3");
    ASSERT_TRUE(m_window->LastRunner());
    EXPECT_EQ(m_window->LastRunner()->ClassName(), u"Long");
    EXPECT_TRUE(label("lblTagInfo").contains(u"Long"));
    EXPECT_TRUE(child<QListWidget>("lstLoadWarnings")->isHidden());
}

TEST_F(CardArrivalEndToEnd, LowBatteryCardIsFiledAndTheOperatorIsTold)
{
    using test::capturedCard206853;
    startOn("Long,0,101,102,112,113,114,116,117,150,175\r\n");
    EXPECT_TRUE(child<QLabel>("lblLowBattery")->isHidden());
    send(capturedCard206853(368, {}, {{99, 369}}).repeated(2), 1);
    ASSERT_EQ(loggedLines().size(), 1);
    EXPECT_TRUE(loggedLines()[0].endsWith(", 250, 00:06:08, 99, 00:06:09;\r"));
    ASSERT_TRUE(m_window->LastRunner());
    EXPECT_EQ(m_window->LastRunner()->TagData()->ReadingUnitPosIndex, 11);
    EXPECT_EQ(m_window->LastRunner()->ClassName(), u"Long");
    auto* notice = child<QLabel>("lblLowBattery");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(u"電池残量が少ないカードです"));
    EXPECT_TRUE(notice->text().contains(label("lblTagInfo")));

    // It stays through other cards until the operator dismisses it.
    const QByteArray other = test::readTestData(QStringLiteral("emit250/single-card-208560.bin"));
    send(other + other, 2);
    EXPECT_TRUE(notice->isVisible());
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_TRUE(notice->isHidden());
}

TEST_F(CardArrivalEndToEnd, HeldCardShowsItsClassOnceFiled)
{
    m_data.write(QStringLiteral("Class.txt"), "Short,0,31,100\r\n");
    m_window->show();
    deliver(QStringLiteral("06/12/06 10:21:00, Card No. (654321), (2005,Week 12), 31, 00:06:00, "
                           "100, 00:30:00, 250, 00:31:00"));
    EXPECT_EQ(label("lblTagInfo"), u"(654321)   [654321]       ");
    m_window->SelectFolder(m_data.path());
    EXPECT_EQ(label("lblTagInfo"), u"(654321)   [654321]   Short    0:30:00");

    // Another event does not hold that card: its summary goes.
    test::TempFolder other;
    m_window->SelectFolder(other.path());
    EXPECT_EQ(label("lblTagInfo"), u"");
    EXPECT_FALSE(m_window->LastRunner());
}

} // namespace
