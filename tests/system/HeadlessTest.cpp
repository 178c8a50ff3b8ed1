// The station without a screen: no display server and no platform named,
// cards logged and announced, live results served, and a clean end on a
// signal that leaves no card behind.
#include "system/ProgramFixture.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using vantrell::test::ProgramFixture;

// Asks the system for an unused loopback port by listening on port 0 and reading back the one
// assigned; the probe server closes when the function returns, so the program can bind that port
// itself.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Sends one HTTP/1.1 GET and returns the raw reply, status line and headers included, or an empty
// array when no connection is made within 5 s.
QByteArray get(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // With Connection: close the server ends the connection once it has answered, so reading until
    // no data comes for 5 s gathers the whole reply.
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer;
}

class HeadlessTest : public ProgramFixture
{
protected:
    // startProgram first sets QT_QPA_PLATFORM to offscreen and then removes every name in
    // m_unsetEnvironment, so the program runs with no display variables and no platform named at
    // all; --lang en keeps its messages in the English the checks below match.
    void startHeadless(quint16 port)
    {
        m_arguments = {QStringLiteral("--headless"),
                       QStringLiteral("--lang"),
                       QStringLiteral("en"),
                       QStringLiteral("--folder"),
                       m_root.file(QStringLiteral("data")),
                       QStringLiteral("--serve"),
                       QString::number(port)};
        m_unsetEnvironment = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                              QStringLiteral("QT_QPA_PLATFORM")};
        startProgram();
    }

    // Ends the program as systemd or Ctrl+C would; what it said on the way.
    QString stop(int signal)
    {
        ::kill(pid_t(m_program.processId()), signal);
        EXPECT_TRUE(m_program.waitForFinished(10000));
        return QString::fromUtf8(m_program.readAllStandardError());
    }
};

TEST_F(HeadlessTest, LogsAndServesCardsAndEndsCleanlyOnASignal)
{
    // Both rounds share one fixture: the card log is removed and a new port taken so each round
    // counts only its own five cards.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(log());
        const quint16 port = freePort();
        startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("5"),
                                QStringLiteral("--seed"), QStringLiteral("3")});
        startHeadless(port);
        ASSERT_TRUE(waitForLoggedCards(5)) << loggedCards().size();
        const QByteArray page = get(port, "/");
        EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.left(200).toStdString();

        // Read after the program has ended, so this holds everything it wrote to stderr in the
        // round.
        const QString said = stop(signal);
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(m_program.exitCode(), 0) << said.toStdString();
        // One line per card, with its number and what became of it.
        for (const QString& card : loggedCards()) {
            // A line such as card 123 … new  saved, optionally followed by two spaces, a dash and
            // a note; MultilineOption lets ^ and $ match at each line of the whole stderr.
            const QRegularExpression line(
                QStringLiteral("^card %1 .* new  saved(  — .*)?$").arg(card),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(line.match(said).hasMatch()) << card.toStdString() << "\n"
                                                     << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("Live results: http://"))) << said.toStdString();
        // What to tell the runners: their cards are in no name list.
        EXPECT_TRUE(said.contains(QStringLiteral("— Card not in the name list")))
            << said.toStdString();
        m_simulator.kill();
        m_simulator.waitForFinished();
    }
}

TEST_F(HeadlessTest, CardsTheLogCannotTakeAreWrittenBesideTheFolderOnTheWayOut)
{
    // A folder whose card log cannot be written: here a folder in its place.
    ASSERT_TRUE(QDir().mkpath(log()));
    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("3"),
                            QStringLiteral("--seed"), QStringLiteral("7")});
    startHeadless(freePort());
    QString said;
    // Each read empties the stderr buffer, so the text is added up as it comes; the loop ends at
    // three "  pending" lines or after 15 s.
    for (int waited = 0; said.count(QStringLiteral("  pending")) < 3 && waited < 15000;
         waited += 50) {
        QTest::qWait(50);
        said += QString::fromUtf8(m_program.readAllStandardError());
    }
    ASSERT_EQ(said.count(QStringLiteral("  pending")), 3) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("warning: 3 card(s) could not be saved")))
        << said.toStdString();

    said += stop(SIGTERM);
    EXPECT_EQ(m_program.exitCode(), 0) << said.toStdString();
    // The rescued lines land in the root, beside the data folder, under a name that starts with
    // the folder's name; exactly one such file is expected, and its full path must appear in
    // stderr.
    const QStringList rescued =
        QDir(m_root.path()).entryList({QStringLiteral("data-Ecard-unsaved-*.txt")});
    ASSERT_EQ(rescued.size(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(m_root.file(rescued.front()))) << said.toStdString();
    const QByteArray lines = m_root.read(rescued.front());
    // Each card line ends in ";\r\n", so three rescued cards make three.
    EXPECT_EQ(lines.count(";\r\n"), 3) << lines.toStdString();
    m_simulator.kill();
    m_simulator.waitForFinished();
    // Read after the simulator has finished, so its stderr holds every sent card line; each of
    // those cards must be in the rescued file.
    EXPECT_EQ(sentCards(m_simulator).size(), 3);
    for (const QString& card : sentCards(m_simulator))
        EXPECT_TRUE(lines.contains("Card No. (" + card.toLatin1() + ")"));
}

} // namespace
