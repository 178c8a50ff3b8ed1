/*
 * Runs the emit simulator as a child process and checks its command line, then connects the real
 * ReaderLink to the pseudo-terminal it opens and collects the cards it sends. runSimulator covers
 * one-shot runs that only look at the exit status and output. EmitSimLink covers live runs in
 * three calls: start reads the device path the simulator prints and points the reader at it,
 * readCards gathers ReadTag signals, and finish disconnects and waits for a clean exit. The cards
 * collected accumulate in the fixture across readCards calls within one test.
 */
#include "reader/ReaderLink.h"
#include "reader/SerialPortNames.h"
#include "storage/Registry.h"
#include "support/QtPrinters.h"
#include "support/TestData.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace vantrell;

namespace {

// Path of the simulator program, taken from the VANTRELL_EMIT_SIM macro the build must define.
const QString Simulator = QStringLiteral(VANTRELL_EMIT_SIM);

struct Finished
{
    int exitCode;
    QString output;
    QString errors;
};

// Returns whatever the process has produced after waiting up to ten seconds; output and errors are
// decoded from the local 8-bit encoding.
Finished runSimulator(const QStringList& arguments)
{
    QProcess process;
    process.start(Simulator, arguments);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(EmitSim, HelpDocumentsTheOptions)
{
    const Finished help = runSimulator({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Each listed option must appear in the help text, and a failure names the missing option.
    for (const char16_t* option : {u"--device", u"--link", u"--log", u"--capture", u"--random",
                                   u"--seed", u"--repeat", u"--duration", u"--pace"})
        EXPECT_TRUE(help.output.contains(QString::fromUtf16(option)))
            << QString::fromUtf16(option).toStdString();
}

TEST(EmitSim, BadArgumentsExitWithStatusTwo)
{
    // Each case must exit with status 2 and start its error with the program name: no arguments,
    // an unknown option, a non-numeric, zero or fractional --random count, --repeat 0, --log mixed
    // with --random, --device mixed with --link, and a stray positional argument.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--bogus")},
        {QStringLiteral("--random"), QStringLiteral("x")},
        {QStringLiteral("--random"), QStringLiteral("0")},
        {QStringLiteral("--random"), QStringLiteral("2.5")},
        {QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("--repeat"),
         QStringLiteral("0")},
        {QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("--log"),
         QStringLiteral("Ecard.txt")},
        {QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("--device"),
         QStringLiteral("/dev/ttyS0"), QStringLiteral("--link"), QStringLiteral("/tmp/unit")},
        {QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("extra")},
    };
    for (const QStringList& arguments : cases) {
        const Finished run = runSimulator(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.startsWith(u"vantrell-emit-sim: ")) << run.errors.toStdString();
    }
    // A log path that cannot be opened is not a usage error, so it gives status 1 instead of 2.
    EXPECT_EQ(
        runSimulator({QStringLiteral("--log"), QStringLiteral("/no/such/Ecard.txt")}).exitCode, 1);
}

// The simulator on a pseudo-terminal, read by the real reader link.
class EmitSimLink : public ::testing::Test
{
protected:
    // Starts the simulator and connects the reader to the device it prints.
    void start(const QStringList& arguments)
    {
        // The first line the simulator writes is the pseudo-terminal path; the registry entry must
        // be written before connectPort, which picks up the port named COM1.
        m_simulator.start(Simulator, arguments);
        ASSERT_TRUE(m_simulator.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(m_simulator.readLine()).trimmed();
        ASSERT_TRUE(device.startsWith(u"/dev/")) << device.toStdString();
        RegWriteString(PortsKeyPath, QStringLiteral("COM1"), device);
        m_reader.connectPort();
        ASSERT_TRUE(m_reader.isConnected());
    }

    // Waits until the cards already kept plus the pending signals reach expected, or until five
    // seconds pass with no new signal. It then moves the pending signals into m_cards and clears
    // the spy. The result is every card so far, so readCards(1) followed by readCards(2) yields
    // two cards in all.
    std::vector<std::shared_ptr<clsEcardTagData>> readCards(size_t expected)
    {
        while (m_cards.size() + size_t(m_spy.count()) < expected && m_spy.wait(5000)) {
        }
        for (const QList<QVariant>& call : m_spy)
            m_cards.push_back(call.at(0).value<std::shared_ptr<clsEcardTagData>>());
        m_spy.clear();
        return m_cards;
    }

    // The simulator ends once the reader lets go of the line.
    void finish()
    {
        m_reader.disconnectPort();
        ASSERT_TRUE(m_simulator.waitForFinished(5000));
        EXPECT_EQ(m_simulator.exitCode(), 0) << m_simulator.readAllStandardError().toStdString();
    }

    ReaderLink m_reader;
    // Declared after m_reader because it is built from its address, and members are initialised in
    // declaration order.
    QSignalSpy m_spy{&m_reader, &ReaderLink::ReadTag};
    std::vector<std::shared_ptr<clsEcardTagData>> m_cards;
    QProcess m_simulator;
};

TEST_F(EmitSimLink, GeneratedEventArrivesCardByCard)
{
    start({QStringLiteral("--random"), QStringLiteral("20"), QStringLiteral("--seed"),
           QStringLiteral("7")});
    const auto cards = readCards(20);
    ASSERT_EQ(cards.size(), 20u);
    std::set<qint32> numbers;
    for (const auto& card : cards) {
        EXPECT_TRUE(card->IsValid());
        // Every generated card must carry control 250 at the reading unit position, and the set
        // below must end with 20 distinct card numbers.
        EXPECT_EQ(card->ControlNum(card->ReadingUnitPosIndex), 250);
        numbers.insert(card->EcardNo);
    }
    EXPECT_EQ(numbers.size(), 20u);
    finish();
}

TEST_F(EmitSimLink, StepPlacesOneCardPerLineOfInput)
{
    start({QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("--step")});
    // With --step no card arrives until a newline is written to the simulator's input.
    EXPECT_FALSE(m_spy.wait(500)) << "no card before the first line";
    m_simulator.write("\n");
    ASSERT_EQ(readCards(1).size(), 1u);
    EXPECT_FALSE(m_spy.wait(500)) << "one card per line";
    m_simulator.write("\n");
    ASSERT_EQ(readCards(2).size(), 2u);
    // The end of the input ends the cards.
    m_simulator.closeWriteChannel();
    EXPECT_FALSE(m_spy.wait(500));
    EXPECT_EQ(m_cards.size(), 2u);
    finish();
}

TEST_F(EmitSimLink, CaptureFramesArriveAsRecorded)
{
    start({QStringLiteral("--capture"),
           test::testDataPath(QStringLiteral("emit250/two-cards-208560-206853.bin")),
           QStringLiteral("--repeat"), QStringLiteral("3")});
    // Only the two recorded cards are expected, in recorded order, even though --repeat 3 is
    // given.
    const auto cards = readCards(2);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->EcardNo, 208560);
    EXPECT_EQ(cards[1]->EcardNo, 206853);
    finish();
}

TEST_F(EmitSimLink, CardLogLinesArriveAndBadLinesAreReported)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Ecard.txt"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One valid card line and one malformed second line, both ending in CRLF; the malformed line
    // is reported later as Ecard.txt:2.
    file.write("06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, "
               "00:12:40, 99, 00:40:02;\r\nnot a card;\r\n");
    file.close();

    start({QStringLiteral("--log"), log, QStringLiteral("--link"),
           dir.filePath(QStringLiteral("unit"))});
    // --link creates a symbolic link to the pseudo-terminal at the given path while the simulator
    // runs.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("unit"))).isSymLink());
    const auto cards = readCards(1);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->EcardNo, 123456);
    EXPECT_EQ(cards[0]->ProductionYear, 2005);
    // The last time on the line, 00:40:02, is 40*60+2 = 2402 seconds, which ControlTime(3) must
    // return.
    EXPECT_EQ(cards[0]->ControlTime(3), secondsToDateTime(2402));
    finish();
    EXPECT_TRUE(
        QString::fromLocal8Bit(m_simulator.readAllStandardError()).contains(u"Ecard.txt:2"));
    // The link must be gone once the simulator has exited.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("unit"))));
}

} // namespace
