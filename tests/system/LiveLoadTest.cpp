// The results server under load while cards arrive: 100 pages on a WebSocket
// and 100 polling clients, all on loopback, against the real program fed
// 500 cards over a pseudo-terminal. Cards come first.
#include "EventFolder.h"
#include "support/CrowdClients.h"
#include "system/ProgramFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

using vantrell::test::crowdAddress;
using vantrell::test::CrowdPhone;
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

// Reads one field of /proc/<pid>/status and returns its number in kB: for "VmRSS:   51200 kB" the
// text after the field name trims to "51200 kB", whose first word is 51200. Returns -1 when the
// file cannot be opened or has no such line.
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
    // The debug category makes the program log "handled in N us" for each card, which the median
    // below is taken from.
    m_environment = {
        {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantrell.cards.debug=true")},
        {QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                                             QStringLiteral("quarantine_size_mb=8")}};
    // With --step the simulator sends a card for each newline written to its input, so the cards
    // go out only with the write of Cards newlines further down.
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
    // Opens pages one at a time until all 100 are open or 20 s have passed; a page not open within
    // 2 s is dropped and tried again after 100 ms, since the program may not be listening yet.
    while (pages.size() < WebSocketClients && clock.elapsed() < 20000) {
        auto page = std::make_unique<CrowdWebSocket>(crowdAddress(int(pages.size())), port);
        // Counts text messages on all pages together; pushes is declared before pages, so it
        // outlives every lambda that holds it.
        page->onText = [&pushes](const QByteArray&) { ++pushes; };
        if (QTest::qWaitFor([&] { return page->isOpen(); }, 2000))
            pages.push_back(std::move(page));
        else
            QTest::qWait(100); // the program is still starting
    }
    ASSERT_EQ(pages.size(), size_t(WebSocketClients));
    std::vector<std::unique_ptr<CrowdPoller>> pollers;
    // Half the pollers ask for the Open class, the only class in the fixture's Class.txt, and half
    // for the front page.
    for (int i = 0; i < PollingClients; ++i)
        pollers.push_back(std::make_unique<CrowdPoller>(
            crowdAddress(WebSocketClients + i), port,
            i % 2 == 0 ? QByteArrayLiteral("/class/Open") : QByteArrayLiteral("/")));
    QTest::qWait(500);
    // The baseline is taken with all 200 clients connected, so later growth comes from the cards.
    const qint64 idleKb = residentKb(m_program.processId(), "VmRSS:");

    // All 500 cards are released in one write, so the clients are served while the whole burst is
    // handled.
    m_simulator.write(QByteArray(Cards, '\n'));
    ASSERT_TRUE(waitForLoggedCards(Cards, 120000)) << loggedCards().size();
    QTest::qWait(1000);
    // VmHWM is the highest resident size the process has had; VmRSS is its size now.
    const qint64 peakKb = residentKb(m_program.processId(), "VmHWM:");
    const qint64 afterKb = residentKb(m_program.processId(), "VmRSS:");

    const QStringList logged = loggedCards();
    EXPECT_EQ(logged.size(), Cards);
    // A set as large as the list means no card was logged twice.
    EXPECT_EQ(QSet<QString>(logged.begin(), logged.end()).size(), Cards);

    // How long each card took on the window thread, as the program logs it.
    static const QRegularExpression handled(QStringLiteral("handled in (\\d+) us"));
    std::vector<qint64> micros;
    for (const auto& match :
         handled.globalMatch(QString::fromUtf8(m_program.readAllStandardError())))
        micros.push_back(match.captured(1).toLongLong());
    ASSERT_EQ(micros.size(), size_t(Cards));
    // Partially orders the times so that index 250 holds what a full sort would put there: the
    // upper of the two middle values of 500.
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
    // More answers than pollers: on average each poller was answered more than once during the
    // burst.
    EXPECT_GT(answered, PollingClients);
    EXPECT_GE(pushes, 2 * WebSocketClients) << "pages hear of new cards while they arrive";
    for (const auto& page : pages)
        EXPECT_TRUE(page->isOpen());
    EXPECT_LT(afterKb - idleKb, 100 * 1024);
    EXPECT_LT(peakKb, 400 * 1024);
}

// The 20,000-runner event with 200 phones on its class pages while cards
// arrive one every half second: memory stays bounded, and each card is on
// every open page of its class soon after it was placed on the unit.
TEST_F(LiveLoadTest, TwoHundredPhonesOnTheTwentyThousandRunnerEvent)
{
    constexpr int Phones = 200;
    constexpr int LaterCards = 30;
#ifdef VANTRELL_SANITIZED
    constexpr int Slowdown = 4; // the window and the pages under ASan and UBSan
#else
    constexpr int Slowdown = 1;
#endif
    // 500 ms between cards, 2000 ms in a sanitized build; the p99 latency must stay under this
    // gap.
    constexpr int CardIntervalMs = 500 * Slowdown;
    vantrell::eventgen::EventFolderSpec spec;
    // This total must match waitForLoggedCards(20000 + LaterCards) below, which the log reaches
    // once the later cards from later.txt are placed.
    spec.event.cards = 20000 + LaterCards;
    spec.event.classes = 100;
    spec.event.seed = 35;
    spec.laterCards = LaterCards;
    spec.laterFile = m_root.file(QStringLiteral("later.txt"));
    QString error;
    ASSERT_TRUE(
        vantrell::eventgen::writeEventFolder(m_root.file(QStringLiteral("data")), spec, &error))
        << error.toStdString();

    const quint16 port = freePort();
    m_arguments = {QStringLiteral("--serve"), QString::number(port)};
    startUnit(m_simulator, {QStringLiteral("--log"), spec.laterFile, QStringLiteral("--step")});
    startProgram();
    QStringList classes;
    QNetworkAccessManager network;
    // Polls /api/classes for up to 60 s until it lists all 100 classes; each try waits up to 2 s
    // for its reply, and the list is rebuilt from scratch each time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QNetworkReply* reply = network.get(
                QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/classes").arg(port))));
            QSignalSpy done(reply, &QNetworkReply::finished);
            done.wait(2000);
            const QJsonArray listed =
                QJsonDocument::fromJson(reply->readAll()).object()[u"classes"].toArray();
            reply->deleteLater();
            classes.clear();
            for (const QJsonValue& liveClass : listed)
                classes.append(liveClass[u"name"].toString());
            return classes.size() == spec.event.classes;
        },
        60000));

    std::vector<std::unique_ptr<CrowdPhone>> phones;
    QElapsedTimer sincePlaced;
    std::vector<double> cardOnPageMs;
    for (int i = 0; i < Phones; ++i) {
        // Phone i watches class i % 100, so each of the 100 classes has two phones.
        phones.push_back(std::make_unique<CrowdPhone>(crowdAddress(i), port, classes[i % 100]));
        // sincePlaced restarts for each card, so a page renewal is measured from the latest card
        // placed, which is the card that caused it as long as it comes within the card gap.
        phones.back()->onFresh = [&] {
            cardOnPageMs.push_back(double(sincePlaced.nsecsElapsed()) / 1e6);
        };
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(phones.begin(), phones.end(), [](const auto& phone) {
                return phone->loaded() && phone->listening();
            });
        },
        60000));
    const qint64 idleKb = residentKb(m_program.processId(), "VmRSS:");

    for (int card = 0; card < LaterCards; ++card) {
        sincePlaced.start();
        m_simulator.write("\n");
        QTest::qWait(CardIntervalMs);
    }
    ASSERT_TRUE(waitForLoggedCards(20000 + LaterCards));
    QTest::qWait(1000);
    const qint64 peakKb = residentKb(m_program.processId(), "VmHWM:");

    int failed = 0;
    for (const auto& phone : phones)
        failed += phone->failed;
    // With two phones per class, about two renewals arrive per card; fewer than one per card means
    // pages missed cards.
    ASSERT_GE(cardOnPageMs.size(), size_t(LaterCards)) << "pages heard of their cards";
    std::sort(cardOnPageMs.begin(), cardOnPageMs.end());
    // Index of the 99th percentile in the sorted times: with 60 renewals, 59 × 0.99 = 58.41, which
    // truncates to 58, the second-largest value.
    const double p99 = cardOnPageMs[size_t(double(cardOnPageMs.size() - 1) * 0.99)];
    std::cout << cardOnPageMs.size() << " pages renewed; card on its pages within " << p99
              << " ms (p99); RSS with the phones " << idleKb << " kB, peak " << peakKb << " kB\n";
    EXPECT_EQ(failed, 0);
    EXPECT_LT(p99, double(CardIntervalMs)) << "each card on its pages before the next one";
#ifndef VANTRELL_SANITIZED
    // ASan keeps shadow memory and a quarantine of its own.
    EXPECT_LT(peakKb, 350 * 1024);
#endif
}

} // namespace
