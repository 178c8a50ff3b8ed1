// The real program, headless, fed by the reading-unit simulator through a
// pseudo-terminal: bursts, an unplugged unit, an unwritable folder and a
// killed program. A card that was read is never lost.
#include "support/EmitCaptures.h"
#include "support/QtPrinters.h"
#include "system/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using vantrell::test::ProgramFixture;
using vantrell::test::TempFolder;

class ProgramTest : public ProgramFixture
{};

TEST_F(ProgramTest, BurstOfTwoThousandCardsIsLoggedOnceEachInReadingOrder)
{
    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("2000"),
                            QStringLiteral("--seed"), QStringLiteral("11")});
    startProgram();
    ASSERT_TRUE(waitForLoggedCards(2000)) << loggedCards().size();
    QTest::qWait(300);
    const QStringList logged = loggedCards();
    EXPECT_EQ(logged.size(), 2000);
    EXPECT_EQ(QSet<QString>(logged.begin(), logged.end()).size(), 2000);
    m_program.kill();
    m_program.waitForFinished();
    ASSERT_TRUE(m_simulator.waitForFinished(5000));
    EXPECT_EQ(sentCards(m_simulator), logged);
    EXPECT_EQ(resultRows().size(), 2000);
}

TEST_F(ProgramTest, UnitUnpluggedMidFrameAndPluggedBack)
{
    startUnit(m_simulator, {QStringLiteral("--capture"),
                            QStringLiteral(VANTRELL_TEST_DATA_DIR "/emit250/partial-only.bin")});
    startProgram();
    // The unit sends once the program has opened the line; the cut frame must
    // have gone out before the unit is pulled.
    QByteArray said;
    for (int waited = 0; !said.contains("sent cut-off frame") && waited < 10000; waited += 20) {
        QTest::qWait(20);
        said += m_simulator.readAllStandardError();
    }
    ASSERT_TRUE(said.contains("sent cut-off frame")) << said.toStdString();
    m_simulator.kill(); // pulled, with half a frame on the line
    m_simulator.waitForFinished();
    QTest::qWait(500);
    EXPECT_EQ(m_program.state(), QProcess::Running);

    QProcess again;
    // A real unit sends a card's frame again and again while it lies there.
    startUnit(again, {QStringLiteral("--random"), QStringLiteral("3"), QStringLiteral("--seed"),
                      QStringLiteral("5"), QStringLiteral("--repeat"), QStringLiteral("4")});
    ASSERT_TRUE(waitForLoggedCards(3, 15000)) << loggedCards().size();
    QTest::qWait(300);
    again.kill();
    again.waitForFinished();
    const QStringList sent = sentCards(again);
    ASSERT_EQ(sent.size(), 3);
    // Exactly the cards placed after the unit came back: the cut frame gave none.
    EXPECT_EQ(loggedCards(), sent);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(ProgramTest, EachCardLineGoesToTheLogInOneWrite)
{
    // A line written in two calls could be cut by a crash between them.
    const QString trace = m_root.file(QStringLiteral("trace"));
    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("50"),
                            QStringLiteral("--seed"), QStringLiteral("4")});
    startProgram({QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-y"),
                  QStringLiteral("-s"), QStringLiteral("4096"), QStringLiteral("-o"), trace,
                  QStringLiteral("-e"),
                  QStringLiteral("trace=write,writev,pwrite64,pwritev,pwritev2")});
    ASSERT_TRUE(waitForLoggedCards(50));
    // Ends the program itself; strace then ends with it.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(m_program.processId()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const pid_t program = children.readAll().trimmed().toInt();
    ASSERT_GT(program, 0);
    ::kill(program, SIGKILL);
    ASSERT_TRUE(m_program.waitForFinished(10000));

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    static const QRegularExpression logWrite(
        QStringLiteral("(\\w+)\\(\\d+<[^>]*/Ecard\\.txt>, \"(.*)\", (\\d+)\\) += (-?\\d+)"));
    int writes = 0;
    for (const auto& match : logWrite.globalMatch(QString::fromLatin1(traced.readAll()))) {
        ++writes;
        EXPECT_EQ(match.captured(1), u"write");
        EXPECT_TRUE(match.captured(2).endsWith(u";\\r\\n")) << match.captured(2).toStdString();
        EXPECT_EQ(match.captured(2).count(u"\\n"), 1) << match.captured(2).toStdString();
        EXPECT_EQ(match.captured(3), match.captured(4));
    }
    EXPECT_EQ(writes, loggedCards().size());
}

// Cards as a real unit sends them: while a card lies there, the unit counts
// a slot on, the last stale 250 of a card read before or its own punch on a
// card read for the first time. Each case: the frames, and the cards logged.
struct LyingCard
{
    const char* name;
    QByteArray (*frames)();
    QStringList logged;
};

void PrintTo(const LyingCard& card, std::ostream* out)
{
    *out << card.name;
}

QByteArray capturedLying(quint16 from)
{
    QByteArray frames;
    for (const auto& [seconds, copies] : {std::pair{0, 4}, {1, 4}, {2, 3}})
        frames += vantrell::test::capturedCard206853(quint16(from + seconds)).repeated(copies);
    return frames;
}

QByteArray anotherCard()
{
    return vantrell::test::emitCardFrame(5005, {{0, 0}, {31, 400}, {100, 900}, {250, 950}})
        .repeated(4);
}

const LyingCard LyingCards[] = {
    {"CardReadBefore", [] { return capturedLying(368); }, {QStringLiteral("206853")}},
    {"FirstReading",
     [] { return vantrell::test::firstReading4711LyingOnTheUnit(); },
     {QStringLiteral("4711")}},
    {"CardReadBeforePlacedAgain",
     [] { return capturedLying(368) + anotherCard() + capturedLying(400); },
     {QStringLiteral("206853"), QStringLiteral("5005")}},
    {"FirstReadingPlacedAgain",
     [] {
         using vantrell::test::firstReading4711LyingOnTheUnit;
         return firstReading4711LyingOnTheUnit() + anotherCard() +
                firstReading4711LyingOnTheUnit(2500);
     },
     {QStringLiteral("4711"), QStringLiteral("5005")}},
};

class CardLeftOnTheUnit : public ::testing::TestWithParam<LyingCard>,
                          public vantrell::test::ProgramRun
{};

TEST_P(CardLeftOnTheUnit, IsLoggedAndRankedOnce)
{
    m_root.write(QStringLiteral("lying.bin"), GetParam().frames());
    startUnit(m_simulator, {QStringLiteral("--capture"), m_root.file(QStringLiteral("lying.bin"))});
    startProgram();
    QByteArray said;
    for (int waited = 0; !said.contains("card(s) sent") && waited < 15000; waited += 20) {
        QTest::qWait(20);
        said += m_simulator.readAllStandardError();
    }
    ASSERT_TRUE(said.contains("card(s) sent")) << said.toStdString();
    ASSERT_TRUE(waitForLoggedCards(int(GetParam().logged.size()), 15000)) << loggedCards().size();
    QTest::qWait(500); // a further line would come now
    EXPECT_EQ(loggedCards(), GetParam().logged);
    EXPECT_EQ(resultRows().size(), GetParam().logged.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, CardLeftOnTheUnit, ::testing::ValuesIn(LyingCards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, UnwritableFolderLosesNoCard)
{
    // The log cannot take a line (a full disk; root can write anywhere else).
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log()));
    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("3"),
                            QStringLiteral("--seed"), QStringLiteral("7")});
    startProgram();
    QTest::qWait(2000);
    m_simulator.kill();
    m_simulator.waitForFinished();
    const QStringList first = sentCards(m_simulator);
    ASSERT_EQ(first.size(), 3);
    ASSERT_TRUE(QFile::remove(log()));

    QProcess later;
    startUnit(later, {QStringLiteral("--random"), QStringLiteral("1"), QStringLiteral("--seed"),
                      QStringLiteral("8")});
    ASSERT_TRUE(waitForLoggedCards(4, 20000)) << loggedCards().size();
    later.kill();
    later.waitForFinished();
    EXPECT_EQ(loggedCards().mid(0, 3), first);
    EXPECT_EQ(loggedCards().size(), 4);
}

TEST_F(ProgramTest, SlipsWaitWhileThePrinterIsAwayAndComeOutInOrder)
{
    // Slips go to a folder on a share that is away: a file stands in its place.
    const QString slips = m_root.file(QStringLiteral("slips"));
    m_root.write(QStringLiteral("slips"), "not a folder");
    QFile config(m_root.file(QStringLiteral("config/Brenwick/Vantrell.conf")));
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write(
        QStringLiteral("\n[Print]\nOutput=pdf\nPdfFolder=%1\nAutoPrint=1\n").arg(slips).toUtf8());
    config.close();

    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("12"),
                            QStringLiteral("--seed"), QStringLiteral("5")});
    startProgram();
    ASSERT_TRUE(waitForLoggedCards(12, 30000)) << loggedCards().size();
    const QStringList logged = loggedCards();
    QTest::qWait(300);
    EXPECT_TRUE(QFileInfo(slips).isFile()) << "nothing printed while the printer was away";

    ASSERT_TRUE(QFile::remove(slips));
    const auto printed = [&slips] {
        return QDir(slips).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    };
    for (int waited = 0; waited < 30000 && printed().size() < logged.size(); waited += 50)
        QTest::qWait(50);
    // Named by printing time, then card: the order they came out in.
    QStringList cards;
    for (const QString& name : printed())
        cards.append(name.section(u'-', 3, 3).section(u'.', 0, 0));
    EXPECT_EQ(cards, logged);
    EXPECT_EQ(loggedCards(), logged);
}

TEST_F(ProgramTest, KilledProgramLeavesOnlyWholeLines)
{
    startUnit(m_simulator, {QStringLiteral("--random"), QStringLiteral("1000"),
                            QStringLiteral("--seed"), QStringLiteral("3")});
    startProgram();
    ASSERT_TRUE(waitForLoggedCards(100));
    ::kill(pid_t(m_program.processId()), SIGKILL);
    m_program.waitForFinished();

    QFile file(log());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith(";\r\n"));
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines[i].endsWith(";\r")) << i;
    EXPECT_EQ(resultRows().size(), lines.size() - 1);
}

} // namespace
