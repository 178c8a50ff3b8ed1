// The results server under load while cards arrive: 100 pages on a WebSocket
// and 100 polling clients, all on loopback, against the real program fed
// 500 cards over a pseudo-terminal. Cards come first.
#include "support/CrowdClients.h"
#include "system/ProgramFixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

using vantrell::test::crowdAddress;
using vantrell::test::CrowdPoller;
using vantrell::test::CrowdWebSocket;
using vantrell::test::ProgramFixture;

constexpr int Cards = 500;
constexpr int WebSocketClients = 100;
constexpr int PollingClients = 100;

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

qint64 residentKb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

class LiveLoadTest : public ProgramFixture
{};

TEST_F(LiveLoadTest, TwoHundredClientsWhileFiveHundredCardsArrive)
{
    const quint16 port = freePort();
    m_arguments = {QStringLiteral("--serve"), QString::number(port)};
    // Under AddressSanitizer freed memory waits in a quarantine (256 MB by
    // default); a small one keeps the bound below about the program's own.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    m_environment = {
        {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantrell.cards.debug=true")},
        {QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                                             QStringLiteral("quarantine_size_mb=8")}};
    startUnit(m_simulator,
              {QStringLiteral("--random"), QString::number(Cards), QStringLiteral("--seed"),
               QStringLiteral("21"), QStringLiteral("--step"), QStringLiteral("--gap"),
               QStringLiteral("0.005")});
    startProgram();

    // Each client a phone of its own.
    std::vector<std::unique_ptr<CrowdWebSocket>> pages;
    int pushes = 0;
    QElapsedTimer clock;
    clock.start();
    while (pages.size() < WebSocketClients && clock.elapsed() < 20000) {
        auto page = std::make_unique<CrowdWebSocket>(crowdAddress(int(pages.size())), port);
        page->onText = [&pushes](const QByteArray&) { ++pushes; };
        if (QTest::qWaitFor([&] { return page->isOpen(); }, 2000))
            pages.push_back(std::move(page));
        else
            QTest::qWait(100); // the program is still starting
    }
    ASSERT_EQ(pages.size(), size_t(WebSocketClients));
    std::vector<std::unique_ptr<CrowdPoller>> pollers;
    for (int i = 0; i < PollingClients; ++i)
        pollers.push_back(std::make_unique<CrowdPoller>(
            crowdAddress(WebSocketClients + i), port,
            i % 2 == 0 ? QByteArrayLiteral("/class/Open") : QByteArrayLiteral("/")));
    QTest::qWait(500);
    const qint64 idleKb = residentKb(m_program.processId(), "VmRSS:");

    m_simulator.write(QByteArray(Cards, '\n'));
    ASSERT_TRUE(waitForLoggedCards(Cards, 120000)) << loggedCards().size();
    QTest::qWait(1000);
    const qint64 peakKb = residentKb(m_program.processId(), "VmHWM:");
    const qint64 afterKb = residentKb(m_program.processId(), "VmRSS:");

    const QStringList logged = loggedCards();
    EXPECT_EQ(logged.size(), Cards);
    EXPECT_EQ(QSet<QString>(logged.begin(), logged.end()).size(), Cards);

    // How long each card took on the window thread, as the program logs it.
    static const QRegularExpression handled(QStringLiteral("handled in (\\d+) us"));
    std::vector<qint64> micros;
    for (const auto& match :
         handled.globalMatch(QString::fromUtf8(m_program.readAllStandardError())))
        micros.push_back(match.captured(1).toLongLong());
    ASSERT_EQ(micros.size(), size_t(Cards));
    std::nth_element(micros.begin(), micros.begin() + Cards / 2, micros.end());
    const qint64 median = micros[Cards / 2];
    int answered = 0, failed = 0;
    for (const auto& poller : pollers) {
        answered += poller->answered;
        failed += poller->failed;
    }
    std::cout << "median card handling " << median << " us; " << pushes << " pushes, " << answered
              << " polls answered; RSS idle " << idleKb << " kB, after " << afterKb << " kB, peak "
              << peakKb << " kB\n";
    EXPECT_LT(median, 5000);

    // Every client kept being served, and memory stayed bounded.
    EXPECT_EQ(failed, 0);
    EXPECT_GT(answered, PollingClients);
    EXPECT_GE(pushes, 2 * WebSocketClients) << "pages hear of new cards while they arrive";
    for (const auto& page : pages)
        EXPECT_TRUE(page->isOpen());
    EXPECT_LT(afterKb - idleKb, 100 * 1024);
    EXPECT_LT(peakKb, 400 * 1024);
}

} // namespace
