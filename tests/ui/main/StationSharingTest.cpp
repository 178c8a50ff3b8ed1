// The real main window as one station of a shared event, against a second
// station's exchange on the tests' PostgreSQL server: names and class lists
// go both ways, and the settings window starts the link.
#include "ui/main/StationSharing.h"
#include "share/CardExchange.h"
#include "share/SharedIdentity.h"
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmClass.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmSharedSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

using namespace vantrell;

namespace {

class StationSharingTest : public test::MainWindowFixture
{
protected:
    // Each test gets its own event name from a fresh UUID, so desk and peer of one test meet on
    // the server under a name no other run uses.
    StationSharingTest()
        : m_event(QStringLiteral("event-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // The peer's received names are kept as their text lines, in order of arrival, however
        // many batches the signal brings.
        QObject::connect(&m_peer, &CardExchange::namesReceived,
                         [this](const QList<SharedName>& names) {
                             for (const SharedName& name : names)
                                 m_peerNames.append(name.line);
                         });
        QObject::connect(&m_peer, &CardExchange::classesReceived,
                         [this](const SharedClasses& classes) {
                             // Each received class list is kept as its content, '@' and the
                             // sending station, so a test sees both what came and from whom.
                             m_peerClasses.append(classes.content + u'@' + classes.station);
                         });
    }

    SharedSettings settings(const char* station) const
    {
        // Desk and peer differ only in the station name; event, server, port and user are shared.
        SharedSettings settings;
        settings.share = true;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = VANTRELL_PG_PORT;
        settings.user = QStringLiteral("vantrell");
        settings.eventName = m_event;
        settings.stationName = QString::fromLatin1(station);
        return settings;
    }

    void openSharedEvent()
    {
        // The desk's settings go in before the window is made, and the desk is linked before the
        // peer starts, so the peer always joins an event the desk is already on.
        ASSERT_TRUE(settings("desk").save());
        writeSampleEvent();
        makeWindow();
        m_window->show();
        m_window->SelectFolder(m_data.path());
        ASSERT_TRUE(linked());
        // The peer is a second CardExchange in this process, under the fixed id "peer-id", beside
        // the window's own exchange.
        m_peer.start(settings("peer"), QStringLiteral("peer-id"));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return m_peer.link() == CardExchange::Link::Linked; }, 10000));
    }

    bool linked() const
    {
        // Waits up to 10 s for the window's exchange to report Linked and returns false if it
        // never does.
        return QTest::qWaitFor(
            [this] {
                return m_window->stationSharing().exchange().link() == CardExchange::Link::Linked;
            },
            10000);
    }

    QStringList notices() const
    {
        // The rows of the load-warnings list, top first.
        QStringList texts;
        const auto* list = child<QListWidget>("lstLoadWarnings");
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    }

    QString m_event;
    CardExchange m_peer;
    QStringList m_peerNames;
    QStringList m_peerClasses;
};

TEST_F(StationSharingTest, NamesGoBothWays)
{
    openSharedEvent();
    deliver(test::SampleCardLine);
    selectClass(QStringLiteral("Long"));
    ASSERT_EQ(gridRows().size(), 1);

    // Corrected here, in the E-card window the operator opens from the last card.
    test::ModalWatcher<frmEcardInfo> correct([](frmEcardInfo& window) {
        window.findChild<QLineEdit*>(QStringLiteral("txtRunnerName"))
            ->setText(QStringLiteral("山田 花子"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdChange")),
                          Qt::LeftButton);
    });
    // Double-clicking the last-card label opens the E-card window, which the watcher fills and
    // confirms before seen() is asked.
    QTest::mouseDClick(child<QLabel>("lblTagInfo"), Qt::LeftButton);
    ASSERT_TRUE(correct.seen());
    // The last card's panel tells the runner's new name at once.
    EXPECT_EQ(child<QLabel>("lblReadoutName")->text(), u"山田 花子");
    EXPECT_TRUE(child<QLabel>("lblTagInfo")->text().contains(u"山田 花子"));
    // The correction reaches the peer as a whole name line: card number, name, club and an empty
    // last field.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_peerNames.isEmpty(); }, 5000));
    EXPECT_EQ(m_peerNames, QStringList{QStringLiteral("123456,山田 花子,OLC,")});

    // Corrected at the other station: shown and stored here.
    m_peer.offerName({123456, QStringLiteral("123456,Yamada Hanako,OLC,"), {}});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !gridRows().isEmpty() && gridRows()[0].contains(u"Yamada Hanako"); }, 5000))
        << gridRows().join(u'\n').toStdString();
    EXPECT_EQ(child<QLabel>("lblReadoutName")->text(), u"Yamada Hanako");
    // Name.txt keeps both corrections, appended in the order they came, in the file's ANSI
    // encoding with CRLF endings.
    EXPECT_TRUE(
        m_data.read(QStringLiteral("Name.txt"))
            .endsWith(encodeAnsi(u"123456,山田 花子,OLC,\r\n123456,Yamada Hanako,OLC,\r\n")));
}

TEST_F(StationSharingTest, ANameTheNameListCannotHoldIsShownAndTheOperatorToldSo)
{
    openSharedEvent();
    deliver(test::SampleCardLine);
    selectClass(QStringLiteral("Long"));
    // The file's bytes before the offer, to show afterwards that nothing was appended.
    const QByteArray names = m_data.read(QStringLiteral("Name.txt"));

    // Code page 932 has no such characters.
    m_peer.offerName({123456, QStringLiteral("123456,Ünal 😀,OLC,"), {}});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !gridRows().isEmpty() && gridRows()[0].contains(u"Ünal 😀"); }, 5000))
        << gridRows().join(u'\n').toStdString();
    EXPECT_EQ(child<QLabel>("lblReadoutName")->text(), u"Ünal 😀");
    // The file is unchanged byte for byte while the grid and label show the name and the last
    // notice names the file and the runner.
    EXPECT_EQ(m_data.read(QStringLiteral("Name.txt")), names);
    const QStringList shown = notices();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(u"Name.txt") && shown.last().contains(u"Ünal"))
        << shown.join(u'\n').toStdString();
}

TEST_F(StationSharingTest, ReadingsThatDifferLateReachTheOtherStationEach)
{
    openSharedEvent();
    // Collects cards across every batch the signal brings, so its size counts cards, not signals.
    QList<SharedCard> received;
    QObject::connect(&m_peer, &CardExchange::received,
                     [&received](const QList<SharedCard>& cards) { received.append(cards); });
    // Two readings of one card, alike up to the sixth punch's time.
    const QString first = QStringLiteral(
        "06/12/06 10:20:30, Card No. (4711), (2005,Week 12), 0, 00:00:00, 31, 00:05:00, 32, "
        "00:10:00, 33, 00:15:00, 34, 00:20:00, 35, 00:25:00, 100, 00:30:00, 250, 00:31:00");
    // The two lines differ only in the time of the 35 punch: 00:25:00 becomes 00:26:00.
    const QString second =
        QString(first).replace(QStringLiteral("00:25:00"), QStringLiteral("00:26:00"));
    deliver(first);
    deliver(second);
    // Both readings arrive as separate cards; neither is held back as a repeat of the other.
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 2; }, 5000))
        << received.size();
    // Under the identity every station computes from the line.
    for (const SharedCard& card : received)
        EXPECT_EQ(card.identity.toHex(), sharedIdentityOfLine(card.line).toHex())
            << card.line.toStdString();
}

TEST_F(StationSharingTest, ClassListsGoBothWaysAndChangesAreListed)
{
    openSharedEvent();
    deliver(test::SampleCardLine);
    selectClass(QStringLiteral("Long"));
    ASSERT_EQ(gridRows().size(), 1);
    // A station joining takes the event's list.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_peerClasses.isEmpty(); }, 5000));
    // The desk's Class.txt as written for the sample event, sent with the desk as its station.
    EXPECT_EQ(m_peerClasses, QStringList{QStringLiteral("Long,0,31,45,100\r\n@desk")});

    // Another station's newer list: written here, filed again, each change listed.
    const QString list = QStringLiteral("Long,0,31,45,100\r\nShort,0,31\r\n");
    // Stamped one minute ahead, so this list is newer than the desk's and replaces it; it adds
    // class Short.
    m_peer.offerClasses({list, QDateTime::currentDateTimeUtc().addSecs(60), {}});
    // findText above 0 skips the placeholder entry at index 0, so only a real class Short counts.
    ASSERT_TRUE(QTest::qWaitFor([this] { return classes()->findText(u"Short"_qs) > 0; }, 5000));
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")), list.toLatin1());
    EXPECT_EQ(classes()->currentText(), u"Long") << "the operator stays on the class shown";
    EXPECT_EQ(gridRows().size(), 1);
    const QStringList shown = notices();
    ASSERT_GE(shown.size(), 2);
    // The first notice names the station that sent the list, the next the class it added.
    EXPECT_TRUE(shown[0].contains(u"peer")) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[1].contains(u"Short"));

    // Class Short deleted here with the class editor: the other station takes it.
    test::ModalWatcher<frmClass> save([](frmClass& editor) {
        auto* grid = editor.findChild<QTableWidget*>(QStringLiteral("grdClass"));
        EXPECT_EQ(grid->item(1, 0)->text(), u"Short");
        grid->setCurrentCell(1, 0);
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("cmdDelete")),
                          Qt::LeftButton);
        QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    child<QAction>("mnuClass")->trigger();
    ASSERT_TRUE(save.seen());
    // Saving in the editor makes the desk send its list again: the peer's second entry is the list
    // without Short, still from desk.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_peerClasses.size() == 2; }, 5000));
    EXPECT_EQ(m_peerClasses.last(), QStringLiteral("Long,0,31,45,100\r\n@desk"));
}

TEST_F(StationSharingTest, AClassListTheFileCannotHoldIsTakenAgainNotSentBackAfterALoad)
{
    openSharedEvent();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_peerClasses.isEmpty(); }, 5000));
    const QByteArray before = m_data.read(QStringLiteral("Class.txt"));
    // A class name whose characters Class.txt's encoding cannot hold.
    const QString list = QStringLiteral("Long,0,31,45,100\r\nÜ😀,0,31\r\n");
    m_peer.offerClasses({list, QDateTime::currentDateTimeUtc(), {}});
    ASSERT_TRUE(QTest::qWaitFor([this] { return classes()->findText(u"Ü😀"_qs) > 0; }, 5000));
    // Class.txt keeps its old bytes while the combo box shows the new class.
    EXPECT_EQ(m_data.read(QStringLiteral("Class.txt")), before);

    // Loaded again: the old Class.txt is no edit of this station's.
    m_window->SelectFolder(m_data.path());
    ASSERT_TRUE(linked());
    ASSERT_TRUE(QTest::qWaitFor([this] { return classes()->findText(u"Ü😀"_qs) > 0; }, 5000));
    // A list sent back in error cannot be waited for, so a fixed half second passes before
    // counting; one entry means only the list sent when the peer joined.
    QTest::qWait(500);
    EXPECT_EQ(m_peerClasses.size(), 1) << m_peerClasses.join(u'|').toStdString();
}

TEST_F(StationSharingTest, TheStatusBarSaysWhyTheLinkIsDownAndWhatWaits)
{
    SharedSettings nowhere = settings("desk");
    nowhere.port = 1; // nothing listens there
    // Port 1 is saved before the window is made, so the window's link never connects.
    ASSERT_TRUE(nowhere.save());
    writeSampleEvent();
    makeWindow();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    deliver(test::SampleCardLine);
    const auto* label = child<QLabel>("lblShared");
    // The label counts the card waiting for the server; the wait lets the first connection attempt
    // fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().contains(u"カード 1 枚"); }, 10000))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(u"127.0.0.1 のサーバーが接続を受け付けません"))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(u"秒ごとに再試行"));
    EXPECT_TRUE(label->text().contains(u"クラス一覧")) << "never sent to a server";
    // The tooltip carries the system's own error text, while the label gives the operator's
    // wording.
    EXPECT_TRUE(label->toolTip().contains(u"Connection refused")) << label->toolTip().toStdString();
    // The label gets a style sheet while the link is down.
    EXPECT_FALSE(label->styleSheet().isEmpty());
}

TEST_F(StationSharingTest, SettingsWindowTestsTheConnectionAndStartsTheLink)
{
    writeSampleEvent();
    m_window->show();
    m_window->SelectFolder(m_data.path());
    // No shared settings are stored in this test, so the label stays hidden.
    EXPECT_FALSE(child<QLabel>("lblShared")->isVisible()) << "one station needs no server";

    // The watcher uses the test button twice in the open dialog: port 1 must report failure, the
    // server's port success; only then does accept store the form.
    test::ModalWatcher<frmSharedSettings> fill([this](frmSharedSettings& window) {
        const auto text = [&window](const char* name, const QString& value) {
            window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(value);
        };
        window.findChild<QCheckBox*>(QStringLiteral("chkShare"))->setChecked(true);
        text("txtHost", QStringLiteral("127.0.0.1"));
        window.findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(1);
        text("txtUser", QStringLiteral("vantrell"));
        text("txtEvent", m_event);
        text("txtStation", QStringLiteral("desk"));
        auto* test = window.findChild<QPushButton*>(QStringLiteral("cmdTest"));
        auto* answer = window.findChild<QLabel*>(QStringLiteral("lblTest"));
        QTest::mouseClick(test, Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return answer->text().contains(u"接続できません"); }, 10000))
            << answer->text().toStdString();
        window.findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(VANTRELL_PG_PORT);
        QTest::mouseClick(test, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->text() == u"接続できました"; }, 10000))
            << answer->text().toStdString();
        window.accept();
    });
    child<QAction>("mnuSharedSettings")->trigger();
    ASSERT_TRUE(fill.seen());

    // The stored port is the last one typed, the working one, and station() gives the name typed.
    const SharedSettings stored = SharedSettings::load();
    EXPECT_EQ(stored.port, VANTRELL_PG_PORT);
    EXPECT_EQ(stored.eventName, m_event);
    EXPECT_EQ(stored.station(), u"desk");
    // Accepting starts the link at once, without loading the folder again.
    ASSERT_TRUE(linked());
    EXPECT_TRUE(child<QLabel>("lblShared")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblShared")->text().contains(u"127.0.0.1"));
}

} // namespace
