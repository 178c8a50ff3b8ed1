/*
 * Drives the card-reader widget through its child widgets, its public calls and its signals,
 * against pseudo-terminals that act as the reading unit. Each test starts from a cleared saved
 * port and colour, so a new widget begins on port 1; plugIn then maps port 1 to a fresh
 * pseudo-terminal. Bytes written into the terminal reach the widget's read path, and QSignalSpy
 * collects what it emits. Later tests swap in a scripted device catalog to check that, after a
 * hang-up, the widget waits for the same device rather than the same port number.
 */
#include "ui/reader/ctlEcard250Reader.h"
#include "reader/EmitFrame.h"
#include "reader/PseudoTerminal.h"
#include "reader/SerialPortNames.h"
#include "storage/Registry.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vantrell;

namespace {

const QString ReaderKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Reader");

// Builds the bytes of one card as they arrive on the line: a frame holding the card number and two
// punches, run through the line encoding.
QByteArray wireFrame(quint32 cardNumber)
{
    EmitFrameContent content;
    content.cardNumber = cardNumber;
    content.punches[0] = {31, 120};
    content.punches[1] = {250, 300};
    return xorLineEncoding(buildEmitFrame(content));
}

class ReaderTest : public ::testing::Test
{
protected:
    // The saved values are blanked before the widget is made, because the constructor reads them
    // back, as SavedPropertiesComeBack shows with a second instance.
    void SetUp() override
    {
        RegWriteString(ReaderKey, QStringLiteral("ComPort"), QString());
        RegWriteString(ReaderKey, QStringLiteral("BackColor"), QString());
        m_reader = std::make_unique<ctlEcard250Reader>();
    }

    // Finds a child widget by its object name; gives null when no child of that type has the name.
    template <typename T> T* child(const char16_t* name)
    {
        return m_reader->findChild<T*>(QString::fromUtf16(name));
    }

    // The status in full; the strip may show its device shortened.
    QString status() { return m_reader->statusText(); }
    QColor statusColor()
    {
        // The status colour is read from the label's WindowText palette role.
        return child<QLabel>(u"lblInfo")->palette().color(QPalette::WindowText);
    }

    // A new reading unit on port 1.
    std::unique_ptr<PseudoTerminal> plugIn()
    {
        auto unit = std::make_unique<PseudoTerminal>();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function and this one
        // returns the terminal.
        EXPECT_TRUE(unit->isOpen()) << unit->errorString().toStdString();
        // Maps port name COM1 to the terminal's slave path, so Connect on port 1 opens this
        // terminal.
        RegWriteString(PortsKeyPath, QStringLiteral("COM1"), unit->slavePath());
        return unit;
    }

    std::unique_ptr<ctlEcard250Reader> m_reader;
};

TEST_F(ReaderTest, StartsDisconnectedOnPortOne)
{
    auto* ports = child<QComboBox>(u"cboComPort");
    // The list holds exactly COM1 to COM15, in order.
    ASSERT_EQ(ports->count(), 15);
    EXPECT_EQ(ports->itemText(0), u"COM1");
    EXPECT_EQ(ports->itemText(14), u"COM15");
    EXPECT_EQ(m_reader->ComPort(), 1);
    EXPECT_FALSE(m_reader->IsConnected());
    EXPECT_EQ(child<QPushButton>(u"cmdMode")->text(), u"接続");
    EXPECT_EQ(status(), u"× 接続していません");
    EXPECT_EQ(statusColor(), QColor(255, 0, 0));
    EXPECT_EQ(m_reader->BackColor(), QColor(224, 224, 224));
    EXPECT_GE(m_reader->width(), 252);
    EXPECT_GE(m_reader->height(), 29);
}

TEST_F(ReaderTest, OnlyTheUsersChoiceRaisesComPortChanged)
{
    QSignalSpy changed(m_reader.get(), &ctlEcard250Reader::ComPortChanged);
    // 16 is past the list and is ignored: the port stays at 1.
    m_reader->setComPort(16);
    EXPECT_EQ(m_reader->ComPort(), 1);
    m_reader->setComPort(3);
    EXPECT_EQ(m_reader->ComPort(), 3);
    EXPECT_EQ(child<QComboBox>(u"cboComPort")->currentText(), u"COM3");
    // Setting the port from code never raises ComPortChanged; only the combo box does, below.
    EXPECT_EQ(changed.count(), 0);

    auto* ports = child<QComboBox>(u"cboComPort");
    ports->setFocus();
    // Down moves the selection from COM3 to COM4, so the signal carries 4.
    QTest::keyClick(ports, Qt::Key_Down);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 4);

    // Port 0 is accepted as a value, but connecting to it fails with the cannot-connect status.
    m_reader->setComPort(0);
    EXPECT_EQ(m_reader->ComPort(), 0);
    m_reader->Connect();
    EXPECT_EQ(status(), u"× 接続できません");
    EXPECT_FALSE(m_reader->IsConnected());
}

TEST_F(ReaderTest, SavedPropertiesComeBack)
{
    m_reader->setComPort(7);
    m_reader->setBackColor(QColor(10, 20, 30));
    const ctlEcard250Reader again;
    EXPECT_EQ(again.ComPort(), 7);
    EXPECT_EQ(again.BackColor(), QColor(10, 20, 30));
}

TEST_F(ReaderTest, MissingDeviceCannotConnect)
{
    // The mapping points at a path that does not exist, so the open fails and the path shows in
    // the tooltip.
    RegWriteString(PortsKeyPath, QStringLiteral("COM1"), QStringLiteral("/dev/no-such-reader"));
    QSignalSpy connected(m_reader.get(), &ctlEcard250Reader::Connected);
    QTest::mouseClick(child<QPushButton>(u"cmdMode"), Qt::LeftButton);
    EXPECT_FALSE(m_reader->IsConnected());
    EXPECT_EQ(status(), u"× 接続できません");
    EXPECT_EQ(statusColor(), QColor(255, 0, 0));
    EXPECT_TRUE(child<QLabel>(u"lblInfo")->toolTip().contains(u"/dev/no-such-reader"));
    EXPECT_EQ(connected.count(), 0);
    // After a failed connect the port can still be changed.
    EXPECT_TRUE(child<QComboBox>(u"cboComPort")->isEnabled());
}

TEST_F(ReaderTest, ReadsCardsOverARealLineAndSurvivesAHangUp)
{
    auto unit = plugIn();
    QSignalSpy connected(m_reader.get(), &ctlEcard250Reader::Connected);
    QSignalSpy disconnected(m_reader.get(), &ctlEcard250Reader::DisConnected);
    QSignalSpy cards(m_reader.get(), &ctlEcard250Reader::ReadTag);
    QSignalSpy reading(m_reader.get(), &ctlEcard250Reader::Reading);

    QTest::mouseClick(child<QPushButton>(u"cmdMode"), Qt::LeftButton);
    ASSERT_TRUE(m_reader->IsConnected()) << child<QLabel>(u"lblInfo")->toolTip().toStdString();
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(status(), QStringLiteral("○ 接続しました (%1)").arg(unit->slavePath()));
    EXPECT_EQ(statusColor(), QColor(0, 0, 255));
    EXPECT_EQ(child<QPushButton>(u"cmdMode")->text(), u"切断");
    EXPECT_FALSE(child<QComboBox>(u"cboComPort")->isEnabled());
    // Calling Connect while connected emits no second Connected.
    m_reader->Connect();
    EXPECT_EQ(connected.count(), 1);

    const QByteArray a = wireFrame(5001);
    // The frame is sent twice and yields exactly one card.
    ASSERT_TRUE(unit->write(a + a));
    ASSERT_TRUE(cards.wait(3000));
    ASSERT_EQ(cards.count(), 1);
    const auto card = cards.takeFirst().at(0).value<std::shared_ptr<clsEcardTagData>>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->EcardNo, 5001);
    // Position index of the reading unit's punch within the card.
    EXPECT_EQ(card->ReadingUnitPosIndex, 2);
    EXPECT_EQ(reading.count(), 1);
    // One more copy of the same frame gives no new card within 300 ms.
    ASSERT_TRUE(unit->write(a));
    EXPECT_FALSE(cards.wait(300));

    // The adapter is pulled in the middle of a frame.
    ASSERT_TRUE(unit->write(a.first(120)));
    // Lets the reader take in the first 120 bytes before the line goes away.
    QTest::qWait(100);
    unit->close();
    ASSERT_TRUE(disconnected.wait(3000));
    EXPECT_FALSE(m_reader->IsConnected());
    EXPECT_EQ(status(), QStringLiteral("× 接続が切れました (%1)").arg(unit->slavePath()));
    EXPECT_EQ(child<QPushButton>(u"cmdMode")->text(), u"接続");
    EXPECT_TRUE(child<QComboBox>(u"cboComPort")->isEnabled());

    // Plugged back: the cut frame is continued, the card already delivered
    // is not delivered again, and the next card is read.
    unit = plugIn();
    m_reader->Connect();
    ASSERT_TRUE(m_reader->IsConnected());
    // The rest of the cut frame plus two full copies of card 5001 give nothing, because that card
    // was already delivered.
    ASSERT_TRUE(unit->write(a.sliced(120) + a + a));
    EXPECT_FALSE(cards.wait(300));
    const QByteArray b = wireFrame(5002);
    ASSERT_TRUE(unit->write(b + b));
    ASSERT_TRUE(cards.wait(3000));
    EXPECT_EQ(cards.takeFirst().at(0).value<std::shared_ptr<clsEcardTagData>>()->EcardNo, 5002);

    m_reader->DisConnect();
    // Two disconnects so far: the hang-up and this call; a second DisConnect while disconnected
    // emits nothing.
    EXPECT_EQ(disconnected.count(), 2);
    m_reader->DisConnect();
    EXPECT_EQ(disconnected.count(), 2);
    EXPECT_EQ(status(), u"× 接続していません");
}

TEST_F(ReaderTest, ReconnectsByItselfWhenTheDeviceComesBack)
{
    // A stable name for the device, as udev gives a USB adapter.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("reader"));
    auto unit = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(QFile::link(unit->slavePath(), link));
    // Port 1 is mapped to the link, not to the terminal, so a new terminal behind the same link
    // counts as the same device.
    RegWriteString(PortsKeyPath, QStringLiteral("COM1"), link);
    QSignalSpy cards(m_reader.get(), &ctlEcard250Reader::ReadTag);
    m_reader->Connect();
    ASSERT_TRUE(m_reader->IsConnected());

    unit->close();
    QFile::remove(link);
    // Polls in 20 ms steps, for at most 3 s, until the widget notices the hang-up.
    for (int waited = 0; m_reader->IsConnected() && waited < 3000; waited += 20)
        QTest::qWait(20);
    EXPECT_TRUE(m_reader->IsWaitingForDevice());
    EXPECT_EQ(status(), QStringLiteral("× 接続が切れました (%1)").arg(link));
    // With the link removed there is nothing to open, so the widget stays disconnected and keeps
    // the lost-connection status.
    QTest::qWait(1200); // nothing to connect to yet
    EXPECT_FALSE(m_reader->IsConnected());
    EXPECT_EQ(status(), QStringLiteral("× 接続が切れました (%1)").arg(link));

    unit = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(QFile::link(unit->slavePath(), link));
    // Once the link points at a new terminal, the widget reconnects without any call from the
    // test.
    for (int waited = 0; !m_reader->IsConnected() && waited < 3000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(m_reader->IsConnected());
    const QByteArray b = wireFrame(5003);
    ASSERT_TRUE(unit->write(b + b));
    ASSERT_TRUE(cards.wait(3000));

    // An operator's disconnect ends the waiting.
    unit->close();
    for (int waited = 0; !m_reader->IsWaitingForDevice() && waited < 3000; waited += 20)
        QTest::qWait(20);
    m_reader->DisConnect();
    EXPECT_FALSE(m_reader->IsWaitingForDevice());
}

TEST_F(ReaderTest, ChoosingAnotherPortEndsTheWaitForTheDeviceThatWentAway)
{
    auto unit = plugIn();
    m_reader->Connect();
    ASSERT_TRUE(m_reader->IsConnected());
    unit->close();
    for (int waited = 0; !m_reader->IsWaitingForDevice() && waited < 3000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(m_reader->IsWaitingForDevice());

    QSignalSpy changed(m_reader.get(), &ctlEcard250Reader::ComPortChanged);
    // Unlike setComPort, changing the combo box's index raises ComPortChanged; it also stops the
    // wait and clears the status and tooltip.
    child<QComboBox>(u"cboComPort")->setCurrentIndex(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(m_reader->IsWaitingForDevice());
    EXPECT_EQ(status(), u"× 接続していません");
    EXPECT_EQ(child<QLabel>(u"lblInfo")->toolTip(), u"");
}

// The system's device list as the test sets it; the locations are real
// pseudo-terminals, so the reader opens and reads them.
class ScriptedSerialDevices : public SerialDeviceCatalog
{
public:
    // Holds the list through a shared pointer, so the test can change the listed devices after the
    // catalog has been handed to the widget.
    explicit ScriptedSerialDevices(std::shared_ptr<QList<SerialDevice>> listed)
        : m_listed(std::move(listed))
    {}
    // Each call returns a copy of the list as it stands at that moment.
    QList<SerialDevice> devices() const override { return *m_listed; }

private:
    std::shared_ptr<QList<SerialDevice>> m_listed;
};

TEST_F(ReaderTest, WaitsForItsOwnDeviceNotForItsPortNumber)
{
    // Port 1 has no mapping here, so the location comes from the scripted catalog.
    RegWriteString(PortsKeyPath, QStringLiteral("COM1"), QString());
    const auto devices = std::make_shared<QList<SerialDevice>>();
    QList<SerialDevice>& listed = *devices;
    m_reader = std::make_unique<ctlEcard250Reader>(
        nullptr, std::make_unique<ScriptedSerialDevices>(devices));
    // Describes the terminal as a USB adapter with a serial number and device ids but no by-path
    // or by-id link, so its identity rests on the ids and serial.
    const auto adapter = [](const PseudoTerminal& unit) {
        return identifySerialDevice({unit.slavePath(),
                                     QStringLiteral("A50285BI"),
                                     0x0403,
                                     0x6001,
                                     QStringLiteral("FT232R USB UART"),
                                     {},
                                     {}});
    };
    auto unit = std::make_unique<PseudoTerminal>();
    listed = {adapter(*unit)};
    QSignalSpy cards(m_reader.get(), &ctlEcard250Reader::ReadTag);
    m_reader->Connect();
    ASSERT_TRUE(m_reader->IsConnected());

    // Pulled: the on-board port becomes port 1, and is not taken for it.
    PseudoTerminal onBoard;
    unit->close();
    // The adapter is gone and the on-board port is now first in the list, so port 1 resolves to
    // it.
    listed = {serialDeviceAt(onBoard.slavePath())};
    for (int waited = 0; m_reader->IsConnected() && waited < 3000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(m_reader->IsWaitingForDevice());
    EXPECT_EQ(m_reader->deviceForPort(1), onBoard.slavePath());
    // Waits past a retry period; the on-board port has another identity, so it is neither opened
    // nor attached.
    QTest::qWait(1300);
    EXPECT_FALSE(m_reader->IsConnected());
    EXPECT_FALSE(onBoard.readerAttached());
    EXPECT_EQ(status(), u"× 接続が切れました (FT232R USB UART A50285BI)");

    // The strip shows the device shortened in its middle, and names it in
    // full in its tooltip.
    m_reader->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_reader.get()));
    auto* info = child<QLabel>(u"lblInfo");
    const QString shown = info->text();
    // The shortened text fits the label's contents width, keeps its start and end, and marks the
    // cut with an ellipsis.
    EXPECT_LE(info->fontMetrics().horizontalAdvance(shown), info->contentsRect().width());
    EXPECT_TRUE(shown.startsWith(u"× 接続が切れました (FT")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"BI)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"…")) << shown.toStdString();
    for (const QString& part :
         {unit->slavePath(), QStringLiteral("FT232R USB UART"), QStringLiteral("A50285BI")})
        EXPECT_TRUE(info->toolTip().contains(part)) << info->toolTip().toStdString();

    // Back under another name: the same adapter, so it is taken up again.
    unit = std::make_unique<PseudoTerminal>();
    // The adapter comes back second in the list at a new path; its identity matches, so the widget
    // reconnects there.
    listed = {serialDeviceAt(onBoard.slavePath()), adapter(*unit)};
    for (int waited = 0; !m_reader->IsConnected() && waited < 3000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(m_reader->IsConnected());
    EXPECT_EQ(status(), QStringLiteral("○ 接続しました (%1)").arg(unit->slavePath()));
    const QByteArray b = wireFrame(5004);
    ASSERT_TRUE(unit->write(b + b));
    ASSERT_TRUE(cards.wait(3000));
}

TEST(SerialDeviceTest, IdentityPrefersWhatSurvivesReplugging)
{
    struct Case
    {
        SerialDeviceFacts facts;
        QString identity;
        QString label;
    };
    const QString usb0 = QStringLiteral("/dev/ttyUSB0");
    // Identity sources are tried in turn: device ids with a serial number, then the by-path name,
    // then the by-id name, and last the bare location. Each label follows the same source.
    const Case cases[] = {
        {{usb0, QStringLiteral("A1"), 0x0403, 0x6001, QStringLiteral("FT232R"),
          QStringLiteral("pci-0000:00:14.0-usb-0:2:1.0-port0"), QStringLiteral("usb-FTDI_A1")},
         QStringLiteral("usb:0403:6001:A1"),
         QStringLiteral("FT232R A1")},
        {{usb0,
          {},
          0x1a86,
          0x7523,
          QStringLiteral("USB Serial"),
          QStringLiteral("pci-0000:00:14.0-usb-0:3:1.0-port0"),
          QStringLiteral("usb-1a86_USB")},
         QStringLiteral("by-path:pci-0000:00:14.0-usb-0:3:1.0-port0"),
         QStringLiteral("USB Serial (pci-0000:00:14.0-usb-0:3:1.0-port0)")},
        {{usb0, {}, 0, 0, {}, {}, QStringLiteral("usb-1a86_USB")},
         QStringLiteral("by-id:usb-1a86_USB"),
         QStringLiteral("usb-1a86_USB")},
        {{QStringLiteral("/dev/ttyS0"), {}, 0, 0, {}, {}, {}},
         QStringLiteral("path:/dev/ttyS0"),
         QStringLiteral("/dev/ttyS0")},
    };
    for (const Case& c : cases) {
        const SerialDevice device = identifySerialDevice(c.facts);
        EXPECT_EQ(device.location, c.facts.location);
        EXPECT_EQ(device.identity, c.identity);
        EXPECT_EQ(device.label, c.label);
    }

    QTemporaryDir links;
    PseudoTerminal unit;
    ASSERT_TRUE(QFile::link(unit.slavePath(), links.filePath(QStringLiteral("usb-FTDI_A1"))));
    // serialLinkTo names the link in the folder that points at the device, and gives an empty
    // string when no link does.
    EXPECT_EQ(serialLinkTo(unit.slavePath(), links.path()), u"usb-FTDI_A1");
    EXPECT_EQ(serialLinkTo(QStringLiteral("/dev/null"), links.path()), u"");
}

TEST_F(ReaderTest, RealCapturesSentTwiceGiveTheirCards)
{
    auto unit = plugIn();
    QSignalSpy cards(m_reader.get(), &ctlEcard250Reader::ReadTag);
    m_reader->Connect();
    ASSERT_TRUE(m_reader->IsConnected());

    const QByteArray two =
        test::readTestData(QStringLiteral("emit250/two-cards-208560-206853.bin"));
    // The capture holds two frames of 217 bytes each; each is sent twice, as the unit does.
    ASSERT_EQ(two.size(), 434);
    for (const QByteArray& frame : {two.first(217), two.sliced(217)})
        ASSERT_TRUE(unit->write(frame + frame));
    // Waits until two cards have come or a 3 s wait ends without one.
    while (cards.count() < 2 && cards.wait(3000)) {
    }
    ASSERT_EQ(cards.count(), 2);
    EXPECT_EQ(cards[0].at(0).value<std::shared_ptr<clsEcardTagData>>()->EcardNo, 208560);
    EXPECT_EQ(cards[1].at(0).value<std::shared_ptr<clsEcardTagData>>()->EcardNo, 206853);

    // A cut-off frame gives nothing, however often it comes.
    const QByteArray partial = test::readTestData(QStringLiteral("emit250/partial-only.bin"));
    ASSERT_EQ(partial.size(), 100);
    // A 100-byte cut frame, even repeated, never completes a card.
    ASSERT_TRUE(unit->write(partial + partial));
    EXPECT_FALSE(cards.wait(300));
    EXPECT_EQ(cards.count(), 2);
}

} // namespace
