// Live results from the real main window: the results server follows each
// card, and result files are published at the interval. Problems show in a
// bar, never in a box that stops the operator.
#include "ui/main/LiveResults.h"
#include "live/LiveSettings.h"
#include "live/QrCode.h"
#include "live/ResultPublisher.h"
#include "storage/TextFile.h"
#include "support/ModalDialogs.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmLiveSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrell;

namespace {

// A short name for the fixture's sample card, which is filed in class Long.
const QString& CardA = test::SampleCardLine;

quint16 freePort()
{
    // Listening on port 0 lets the system pick a free port. The probe closes when it goes out of
    // scope, so the port is only likely to stay free when the window binds it later.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class LiveResultsTest : public test::MainWindowFixture
{
protected:
    void openEvent(const LiveSettings& settings)
    {
        // The settings are saved before makeWindow, so the new window reads them at start.
        ASSERT_TRUE(settings.save());
        writeSampleEvent();
        makeWindow();
        m_window->show();
        m_window->SelectFolder(m_data.path());
    }

    QJsonObject getJson(const QString& url)
    {
        // Issues a GET and waits up to 5 seconds for it to finish. An error or a non-JSON body
        // parses to an empty object, so a caller's contains check simply fails rather than
        // crashing.
        QNetworkReply* reply = m_network.get(QNetworkRequest(QUrl(url)));
        QSignalSpy done(reply, &QNetworkReply::finished);
        EXPECT_TRUE(reply->isFinished() || done.wait(5000)) << url.toStdString();
        // deleteLater defers the deletion to the event loop, so the readAll on the next line still
        // reads a live reply.
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QLabel* bar() const { return child<QLabel>("barLive"); }

    // One manager is shared by every getJson call of a test. m_published holds the folder that the
    // publish test writes into.
    QNetworkAccessManager m_network;
    test::TempFolder m_published;
};

TEST_F(LiveResultsTest, ServerFollowsEachCardReadAtTheWindow)
{
    LiveSettings settings;
    settings.serve = true;
    settings.port = freePort();
    settings.address = QStringLiteral("127.0.0.1");
    openEvent(settings);

    // The expected address is built from the configured address and port, with a trailing slash.
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(settings.port);
    EXPECT_EQ(m_window->liveResults().address(), address);
    EXPECT_TRUE(child<QWidget>("pnlLive")->isVisible());
    EXPECT_TRUE(label("lblLiveAddress").contains(address));
    // The code keeps the standard's margin of 4 modules on every side.
    const QImage qr = child<QLabel>("lblLiveQr")->pixmap().toImage();
    ASSERT_FALSE(qr.isNull());
    // Modules across the image are the symbol size plus a margin of 4 on each side. Example: a
    // 25-module code gives 33, so a 330-pixel image has 10 pixels per module and the first dark
    // column must be at least 39.
    const int modules = QrCode::encode(address).size + 2 * 4;
    int firstDark = qr.width();
    // Each row is scanned only left of the darkest column found so far, so firstDark ends as the
    // leftmost dark column over the whole image.
    for (int y = 0; y < qr.height(); ++y) {
        for (int x = 0; x < firstDark; ++x) {
            // A grey value below 128 counts as a dark module.
            if (qGray(qr.pixel(x, y)) < 128)
                firstDark = x;
        }
    }
    // The minus one allows for rounding when the width is not a whole multiple of the module
    // count.
    EXPECT_GE(firstDark, 4 * qr.width() / modules - 1);
    EXPECT_FALSE(bar()->isVisible());

    const QString api = address + QStringLiteral("api/class/Long");
    // Polls until the server answers with a runners key, since it may start listening only after
    // the window opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return getJson(api).contains(u"runners"); }, 3000));
    EXPECT_TRUE(getJson(api)[u"runners"].toArray().isEmpty());

    // Measured from delivery to the runner's appearance, bounding the update delay at 2 seconds.
    QElapsedTimer clock;
    clock.start();
    deliver(CardA);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !getJson(api)[u"runners"].toArray().isEmpty(); }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);
    const QJsonObject runner = getJson(api)[u"runners"].toArray()[0].toObject();
    EXPECT_EQ(runner[u"name"].toString(), u"山田 太郎");
    EXPECT_EQ(runner[u"place"].toString(), u"1");
    // After one card, api/latest lists exactly one readout.
    EXPECT_EQ(getJson(address + QStringLiteral("api/latest"))[u"latest"].toArray().size(), 1);
}

TEST_F(LiveResultsTest, PortInUseShowsInTheBarNotInABox)
{
    QTcpServer taken;
    // Holding a port bound on localhost makes the window's own listen on that port fail.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    LiveSettings settings;
    settings.serve = true;
    settings.port = taken.serverPort();
    settings.address = QStringLiteral("127.0.0.1");
    openEvent(settings);

    EXPECT_TRUE(bar()->isVisible());
    EXPECT_TRUE(bar()->text().contains(QString::number(settings.port)))
        << bar()->text().toStdString();
    EXPECT_FALSE(child<QWidget>("pnlLive")->isVisible());
    // No modal widget is open, so the failure has not stopped the operator.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Cards are filed as ever.
    deliver(CardA);
    EXPECT_EQ(m_state.Runners.size(), 1);
}

TEST_F(LiveResultsTest, ResultFilesArePublishedWholeAndAFailureIsRetried)
{
    // Only a path inside the temporary folder; the web folder itself does not exist yet.
    const QString folder = m_published.file(QStringLiteral("web"));
    LiveSettings settings;
    settings.publishFolder = folder; // not there yet
    settings.publishSeconds = 1;
    openEvent(settings);
    deliver(CardA);

    // The first publish fails, and the bar names the missing folder in native separators.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->isVisible(); }, 3000));
    EXPECT_TRUE(bar()->text().contains(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Once the folder exists, a later publish round succeeds within 3 seconds and the bar hides
    // again.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar()->isVisible(); }, 3000))
        << bar()->text().toStdString();
    QDir written(folder);
    // Sorted by name, only the two finished files are there, with no temporary or partial file
    // beside them.
    EXPECT_EQ(written.entryList(QDir::Files, QDir::Name),
              (QStringList{ResultPublisher::PageFileName, ResultPublisher::ResultListFileName}))
        << "whole files only, nothing left half-written";
    QFile page(written.filePath(ResultPublisher::PageFileName));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(u"山田 太郎"));
    QFile list(written.filePath(ResultPublisher::ResultListFileName));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The result list file is an XML ResultList.
    EXPECT_TRUE(list.readAll().contains("<ResultList"));
}

TEST(frmLiveSettings, OkStoresWhatTheWindowShowsAndRefusesABadAddress)
{
    // Starts from default settings, then fills every field through its widget.
    frmLiveSettings window(LiveSettings{});
    window.findChild<QCheckBox*>(QStringLiteral("chkServe"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(8090);
    window.findChild<QLineEdit*>(QStringLiteral("txtAddress"))->setText(QStringLiteral("arena"));
    window.findChild<QLineEdit*>(QStringLiteral("txtPublishFolder"))
        ->setText(QStringLiteral("/srv/web"));
    window.findChild<QSpinBox*>(QStringLiteral("spnPublishSeconds"))->setValue(30);

    // With the address "arena", accept shows a warning, the dialog is not accepted and nothing is
    // stored.
    test::ModalWatcher<QMessageBox> warning([](QMessageBox& box) { box.accept(); });
    window.accept();
    EXPECT_TRUE(warning.seen());
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_FALSE(LiveSettings::load().serve) << "nothing stored";

    // With a dotted IPv4 address, the same accept stores all five values.
    window.findChild<QLineEdit*>(QStringLiteral("txtAddress"))
        ->setText(QStringLiteral("192.168.1.20"));
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const LiveSettings stored = LiveSettings::load();
    EXPECT_TRUE(stored.serve);
    EXPECT_EQ(stored.port, 8090);
    EXPECT_EQ(stored.address, u"192.168.1.20");
    EXPECT_EQ(stored.publishFolder, u"/srv/web");
    EXPECT_EQ(stored.publishSeconds, 30);
}

TEST(frmLiveSettings, TheFolderChooserStartsInTheDataFolder)
{
    QTemporaryDir data;
    // The second argument is the data folder that the folder chooser should open on.
    frmLiveSettings window(LiveSettings{}, data.path());
    QString shown;
    const test::ModalWatcher<QFileDialog> chooser([&shown](QFileDialog& dialog) {
        // The chooser's starting folder is recorded and the dialog rejected, so the settings stay
        // unchanged.
        shown = dialog.directory().absolutePath();
        dialog.reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    EXPECT_TRUE(chooser.seen());
    // Both sides are compared as absolute paths, so the two forms of the temporary path agree.
    EXPECT_EQ(shown, QDir(data.path()).absolutePath());
}

} // namespace
