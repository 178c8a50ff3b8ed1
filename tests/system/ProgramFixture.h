// The real program, headless, fed by the reading-unit simulator through a
// pseudo-terminal, with its own settings and data folder.
#pragma once

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrell::test {

// One station: a data folder with one class, its settings, the program and
// a simulated reading unit.
class ProgramRun
{
public:
    // `settings` go on after the program's own ([1.0] and [Ports]).
    explicit ProgramRun(const QString& settings = {})
    {
        m_root.write(QStringLiteral("data/Class.txt"), "Open,0,31,100\r\n");
        m_root.write(
            QStringLiteral("config/Brenwick/Vantrell.conf"),
            QStringLiteral("[1.0]\nLatestDataFolder=%1\nComPort=1\n\n[Ports]\nCOM1=%2\n\n%3")
                .arg(m_root.file(QStringLiteral("data/")), unit(), settings)
                .toUtf8());
    }

    ~ProgramRun()
    {
        for (QProcess* process : {&m_program, &m_simulator}) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

    QString unit() const { return m_root.file(QStringLiteral("unit")); }
    QString log() const { return m_root.file(QStringLiteral("data/Ecard.txt")); }

    // A simulated unit on the stable name; returns once the name is there.
    void startUnit(QProcess& simulator, const QStringList& arguments)
    {
        QFile::remove(unit());
        simulator.start(QStringLiteral(VANTRELL_EMIT_SIM),
                        arguments + QStringList{QStringLiteral("--link"), unit()});
        ASSERT_TRUE(simulator.waitForReadyRead(5000));
        ASSERT_TRUE(QFileInfo::exists(unit()));
    }

    // The program, or with a wrapper (strace and its options) the wrapper running it.
    void startProgram(const QStringList& wrapper = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_root.file(QStringLiteral("config")));
        for (const auto& [name, value] : m_environment)
            environment.insert(name, value);
        for (const QString& name : m_unsetEnvironment)
            environment.remove(name);
        m_program.setProcessEnvironment(environment);
        const QStringList command =
            wrapper + QStringList{QStringLiteral(VANTRELL_PROGRAM)} + m_arguments;
        m_program.start(command.first(), command.mid(1));
        ASSERT_TRUE(m_program.waitForStarted(5000));
    }

    // The card numbers of the card log, in file order.
    QStringList loggedCards() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression number(QStringLiteral("Card No\\. \\((\\d+)\\)"));
        QStringList cards;
        for (const auto& match : number.globalMatch(QString::fromLatin1(file.readAll())))
            cards.append(match.captured(1));
        return cards;
    }

    // True once the log holds `count` cards; false when it stops growing for
    // `stallMs` first. A machine busy with other tests is slow, which is no
    // fault; a log that stops growing is.
    bool waitForLoggedCards(int count, int stallMs = 20000) const
    {
        // Looked at now and then, not in a tight loop: reading and counting a
        // long log would take the core the program needs.
        constexpr int PollMs = 50;
        qsizetype logged = 0;
        for (int still = 0; still < stallMs; still += PollMs) {
            const qsizetype now = loggedCards().size();
            if (now >= count)
                return true;
            if (now > logged) {
                logged = now;
                still = 0;
            }
            QTest::qWait(PollMs);
        }
        return false;
    }

    // The card numbers the simulator sent, in order.
    static QStringList sentCards(QProcess& simulator)
    {
        static const QRegularExpression sent(QStringLiteral("^sent card (\\d+)$"),
                                             QRegularExpression::MultilineOption);
        QStringList cards;
        for (const auto& match :
             sent.globalMatch(QString::fromLatin1(simulator.readAllStandardError())))
            cards.append(match.captured(1));
        return cards;
    }

    // Rows of the results the loader makes of the folder.
    QStringList resultRows() const
    {
        QProcess results;
        results.start(QStringLiteral(VANTRELL_RESULTS), {m_root.file(QStringLiteral("data/"))});
        results.waitForFinished(30000);
        EXPECT_EQ(results.exitCode(), 0);
        EXPECT_TRUE(results.readAllStandardError().isEmpty());
        return QString::fromUtf8(results.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    TempFolder m_root;
    // For the program: its arguments and more of its environment.
    QStringList m_arguments;
    QList<std::pair<QString, QString>> m_environment;
    QStringList m_unsetEnvironment;
    QProcess m_program;
    QProcess m_simulator;
};

class ProgramFixture : public ::testing::Test, public ProgramRun
{};

} // namespace vantrell::test
