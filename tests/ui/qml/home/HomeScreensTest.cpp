// The first pages an operator meets, in the real window against the model
// host (listed through its datagram answers): the discovery list, the
// password dialog after a refusal, the home screen's grids and configuration
// mode, each checked by the driver, its screenshot kept and its bindings
// audited against the processor.

#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/HttpTestServer.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ReachCheck.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "screens/HomeScreenModel.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/WatchdogWiring.h"
#include "discovery/DiscoveredDevicesModel.h"
#include "discovery/DiscoveredDevicesProvider.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using KstTest::BindingAudit;
using KstTest::MainWindowDriver;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

// Pixels taken from the window are compared with this by plain equality, with no tolerance, so the
// points the tests sample have to lie on a flat fill of the item and not on its text or edge.
const QColor Accent("#2D9CDB");

// One window and one model host serve all the tests, so state passes from each to the next: the
// page shown, the login, the settings, the host's password and configuration. A test therefore
// begins with toDiscovery() or toHostHome() instead of trusting the page it finds, and puts back
// what a later one relies on. The checks come from two sides: the driver reads the window, while
// read() and the helpers built on it ask the host itself.
class HomeScreensTest : public ::testing::Test
{
protected:
    // Runs once, before the first test. The order matters: the host's options are set before get()
    // is asked for its port, the sandbox exists before the first settings object, and the settings
    // are written before the driver is built, so that whatever the window reads while starting is
    // already there.
    static void SetUpTestSuite()
    {
        // One host for the program: the options of every suite in it.
        SharedModelHost::setOptions({"--datagrams", "--storage"});
        // The host answers at once on loopback: shorter windows than a network's.
        DiscoveredDevicesModel::setDefaultReplyWindowMs(500);
        // Made before any settings are written and released after the driver in the teardown, so
        // the window lives wholly inside it.
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("true"));
        settings.setValue(SettingsKeys::ExtraFeaturesReady, QStringLiteral("true"));
        settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        // The port is asked of the running host and not fixed here. Like the switches above, it is
        // stored as text.
        settings.setValue(SettingsKeys::ConsolePort, QString::number(SharedModelHost::get().port()));
        settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
        // The updaters handed to the pages are the same instances that the tests call through
        // instance(), so a check started or reset in a test acts on what the window shows.
        std::vector<ViewLoader::ContextObject> contextObjects = watchdogContextObjects();
        contextObjects.push_back({"applicationUpdater", ApplicationUpdater::instance()});
        contextObjects.push_back({"firmwareUpdater", FirmwareUpdater::instance()});
        driver = std::make_unique<MainWindowDriver>(contextObjects);
    }
    // Releases things in the reverse order of their making. The resets are explicit because static
    // members would otherwise be destroyed only after main has returned.
    static void TearDownTestSuite()
    {
        // The link is closed while the window still exists. The wait's result is not used: if the
        // link does not close in time, the teardown goes on all the same.
        TCPAdaptor::instance()->doDisconnect();
        waitUntil([] { return !TCPAdaptor::instance()->isConnected(); });
        driver.reset();
        sandbox.reset();
        // The reply window is a setting of the whole program, so the normal value is put back for
        // suites that run after this one.
        DiscoveredDevicesModel::setDefaultReplyWindowMs(DiscoveredDevicesProvider::ReplyWindowMs);
    }

    // A state variable's text, as a second console reads it.
    static QString read(const std::string& path) { return QString::fromStdString(SharedModelHost::read(path)); }

    // Back on the discovery page, logged out.
    static bool toDiscovery()
    {
        // Sent whatever page is shown, so a test may call this without knowing where the one
        // before it ended.
        driver->sendGuiSignal("DisconnectDevice");
        return driver->waitForPage("Zq8Discovery.qml");
    }

    // Logged in to the host from its row of the list.
    static bool toHostHome()
    {
        // A link that is ready and not in offline mode is used again, which saves the search and
        // the login. Otherwise the long way through the discovery list is taken.
        if (TCPAdaptor::instance()->isReady() && !driver->view().offlineMode()) {
            // The signal is sent only from another page; on the home screen there is nothing to
            // leave.
            if (driver->pageFile() != "Zq8HomeScreen.qml")
                driver->sendGuiSignal("HomeButtonPressed");
            // The page's file alone is not enough: the first cell of the in grid must exist too,
            // so that callers can address cells at once.
            return driver->waitForPage("Zq8HomeScreen.qml") && driver->waitForItem("home.cell.in.0.0");
        }
        if (!toDiscovery())
            return false;
        Zq8Settings settings;
        // Emptied so that no address from an earlier connection is stored when the row is clicked.
        settings.setValue(SettingsKeys::CurrentDeviceAddress, QString());
        return driver->clickWhenReady("discovery.row.0") && driver->waitForPage("Zq8HomeScreen.qml")
               && driver->waitForItem("home.cell.in.0.0");
    }

    static void expectBindingsAnswered()
    {
        // Takes the bindings of the page now shown, so the caller has to be on the page it wants
        // audited. They are then checked over a separate login, independent of the window's own
        // link.
        const auto bindings = BindingAudit::collect(driver->page());
        // Without this, a page on which no binding was found would pass the audit below with
        // nothing checked.
        EXPECT_FALSE(bindings.empty());
        auto console = SharedModelHost::login();
        const auto failures = BindingAudit::check(bindings, *console);
        EXPECT_TRUE(failures.empty()) << BindingAudit::describe(failures);
    }

    // In configuration mode with the first block of the out grid that can be
    // lengthened chosen; its name ("home.cell.out.c.r"), empty when none.
    static QString chooseLinkableBlock()
    {
        // Enters configuration mode and tries the blocks one after another, since whether a block
        // can be lengthened shows only in the link button after the block is clicked. On success
        // the block found is still the chosen one and the mode is still open, so the caller can
        // press the link button straight away.
        if (!driver->clickWhenReady("home.configure") || !driver->waitForItem("config.overlay"))
            return QString();
        for (const QString& name : driver->objectNames("home.cell.out.")) {
            // The prefix also matches the cells themselves and their other parts, such as ".text"
            // and ".toggle"; only the visible buttons can be clicked.
            if (!name.endsWith(".button") || !driver->property(name, "visible").toBool())
                continue;
            driver->click(name);
            // The suffix is cut to give the cell's own name. sizeof counts the closing null, so it
            // is 8 for ".button" and the 1 is added back: "home.cell.out.4.0.button" has 24
            // characters, 24 - 8 + 1 = 17, which leaves "home.cell.out.4.0".
            if (driver->property("config.link", "enabled").toBool())
                return name.left(name.size() - int(sizeof(".button")) + 1);
        }
        return QString();
    }

    // The columns of a grid of the host's own configuration document, as a second console reads it.
    static QJsonArray hostGrid(const QString& grid)
    {
        // The document arrives with backticks where JSON has double quotes, so they are exchanged
        // before parsing. Text that does not parse gives an empty object and, in the end, an empty
        // array, the same answer as for a grid name that is not found.
        QString text = read(R"(\\Node\Config\SV\Config)");
        text.replace('`', '"');
        const QJsonArray grids = QJsonDocument::fromJson(text.toUtf8()).object().value("gridsDisplay").toArray();
        for (const QJsonValue& each : grids) {
            if (each.toObject().value("Name").toString() == grid)
                return each.toObject().value("Map").toArray();
        }
        return QJsonArray();
    }
    static QString hostCell(const QString& grid, int column, int row)
    {
        // Column first, then row, both from 0. An index beyond the end yields an undefined value,
        // which turns into an empty string and not a crash, so asking for the row below the last
        // one is allowed.
        return hostGrid(grid).at(column).toArray().at(row).toString();
    }
    // The blocks the home page draws in the grid that differ from the host's; empty when none.
    static QStringList cellsNotAsOnHost(const QString& grid)
    {
        // Read once before the loop, so all cells are compared with the same state of the host.
        const QJsonArray columns = hostGrid(grid);
        QStringList differing;
        for (const QString& name : driver->objectNames("home.cell." + grid + ".")) {
            const QStringList place = name.split('.');
            // A cell's name has five parts, as in home, cell, out, 4, 0. Its button, text or
            // toggle has a sixth and is passed over, so each cell is compared once.
            if (place.size() != 5)
                continue;
            // A cell whose info carries no name is not compared; the list holds named blocks that
            // stand where the host has something else.
            const QString block = driver->property(name, "info").toMap().value("name").toString();
            const QString host = columns.at(place.at(3).toInt()).toArray().at(place.at(4).toInt()).toString();
            if (!block.isEmpty() && block != host)
                differing << name + " " + block + " (host: " + host + ")";
        }
        return differing;
    }
    static void leaveConfigurationMode()
    {
        // Discard asks for confirmation even when nothing was changed, so both clicks are needed.
        // A failed ASSERT here ends this helper but not the test that called it, which is why
        // callers use it as their last step.
        ASSERT_TRUE(driver->clickWhenReady("config.discard"));
        ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
        // Leaving the mode removes the overlay from the window; the test is that it can no longer
        // be found, not that it is hidden.
        EXPECT_TRUE(waitUntil([] { return driver->find("config.overlay") == nullptr; }));
    }
    static HomeScreenModel* homeModel()
    {
        // Null when the object is not found or is of another type. A pointer got here belongs to
        // the window and must not be deleted.
        return qobject_cast<HomeScreenModel*>(driver->find("main.homeScreenModel"));
    }

    // Static because the framework makes a new fixture object for every test, while the sandbox
    // and the window have to outlast them all.
    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(HomeScreensTest, DiscoveryListsTheHostBesideTheOfflineCard)
{
    ASSERT_TRUE(toDiscovery());
    ASSERT_TRUE(driver->waitForItem("discovery.row.0.name"));
    // The expected name is read from the host over a second console, so the test does not depend
    // on what the host happens to be called.
    EXPECT_TRUE(driver->waitForText("discovery.row.0.name", read(R"(\\Node\AT\Instance_Name)")));
    EXPECT_TRUE(driver->waitForText("discovery.row.0.address", "127.0.0.1"));
    EXPECT_TRUE(driver->property("discovery.offline", "visible").toBool());
    EXPECT_EQ(driver->pixel("discovery.hardware.0", QPointF(4, 4)), Accent);
    EXPECT_TRUE(KstTest::ReachCheck::inReach(*driver->window()));
    driver->screenshot("discovery-listed");
    // The list comes by datagram: the page binds no state variable.
    EXPECT_TRUE(BindingAudit::collect(driver->page()).empty());
}

TEST_F(HomeScreensTest, DiscoveryWithNothingAnsweringSaysWhatToDo)
{
    // The target is changed before the page is opened, so that the search made there already uses
    // it.
    Zq8Settings settings;
    settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.3"));
    ASSERT_TRUE(toDiscovery());
    EXPECT_TRUE(driver->waitForText("discovery.empty", "No processor found. Check the network or work offline."));
    // Looked at only after the message has appeared, when the search has ended; earlier, a missing
    // row would prove nothing.
    EXPECT_EQ(driver->find("discovery.row.0"), nullptr);
    driver->screenshot("discovery-nothing-found");
    // The settings outlast the test, and later logins need the host's row in the list again.
    settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
}

TEST_F(HomeScreensTest, APasswordChangedOnTheProcessorIsAskedForAndTheRightOneReachesHome)
{
    ASSERT_TRUE(toDiscovery());
    // A console changes the processor's password; picking it from the list sends the default one.
    const std::string changed = "stage-left-7";
    {
        auto console = SharedModelHost::login();
        // Without the escapes the line is set "\\Node\SV\Password\" followed by the new password
        // in quotes and closed by CR LF. The backslash before the path's closing quote belongs to
        // the path.
        console->send("set \"\\\\Node\\SV\\Password\\\" \"" + changed + "\"\r\n");
        // Waits for the host's answer, so the new password is in force before the window tries to
        // log in. The block then closes this console.
        console->readLine();
    }
    Zq8Settings settings;
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QString());
    ASSERT_TRUE(driver->clickWhenReady("discovery.row.0"));
    // The refused login shows itself as the dialog; its field being visible tells it from a dialog
    // that has only buttons.
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    EXPECT_TRUE(driver->property("dialog.field", "visible").toBool());
    driver->screenshot("password-dialog");
    ASSERT_TRUE(driver->typeText("dialog.field.input", QString::fromStdString(changed)));
    // The dialog is answered from the keyboard, without a click on one of its buttons.
    driver->pressKey(Qt::Key_Return);
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    EXPECT_TRUE(driver->waitForItem("home.cell.in.0.0"));

    // The host's own password again for the tests after this one.
    auto console = SharedModelHost::get().connectAs(SharedModelHost::user(), changed);
    // The host's usual password is the same text as its user name. This console had to log in with
    // the changed one to be able to set it back.
    console->send("set \"\\\\Node\\SV\\Password\\\" \"" + SharedModelHost::user() + "\"\r\n");
    console->readLine();
    // Proves that the usual login works again. The second-console helpers depend on it, and so
    // does the window's next login from the list.
    EXPECT_NO_THROW(SharedModelHost::login());
}

TEST_F(HomeScreensTest, ATypedAddressIsCheckedBeforeTheLinkConnects)
{
    ASSERT_TRUE(toDiscovery());
    // An address where nothing answers has to leave the operator on the list, with both the banner
    // and the field showing the error.
    ASSERT_TRUE(driver->typeText("discovery.address.input", "127.0.0.3"));
    driver->pressKey(Qt::Key_Return);
    EXPECT_TRUE(driver->waitForText("banner", "No processor found at 127.0.0.3."));
    EXPECT_TRUE(driver->property("discovery.address", "error").toBool());
    EXPECT_EQ(driver->pageFile(), QStringLiteral("Zq8Discovery.qml"));

    Zq8Settings settings;
    // Emptied first, so that the address read from the settings after the login can only have been
    // stored by this connection.
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QString());
    ASSERT_TRUE(driver->typeText("discovery.address.input", "127.0.0.1"));
    // The second address is sent with the button, the first was sent with the Return key, so both
    // ways are covered.
    ASSERT_TRUE(driver->clickWhenReady("discovery.check"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDeviceAddress).toString(), QStringLiteral("127.0.0.1"));
    // A banner is still up at this point, and the next test uses the same window.
    ASSERT_TRUE(driver->clickWhenReady("banner.dismiss"));
}

TEST_F(HomeScreensTest, ALostProcessorLeadsBackToTheListWhichNamesIt)
{
    ASSERT_TRUE(toHostHome());
    // The watchdog's signal is raised directly. The host keeps running and still answers, so this
    // tests what the window does on the signal, not how a loss is detected.
    emit RemoteConnectionWatchDog::instance()->connectionLost();
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    EXPECT_TRUE(driver->waitForText("banner", "Connection lost: 127.0.0.1"));
    EXPECT_EQ(driver->property("banner", "kind").toString(), QStringLiteral("error"));
    driver->screenshot("connection-lost");
    // Nothing connects by itself: the list stays.
    KstTest::runEvents(300);
    // Something that should not happen cannot be waited for, so the events run for 300 ms first.
    // With the host still within reach, a connection made without the operator would have had time
    // to begin.
    EXPECT_EQ(driver->pageFile(), QStringLiteral("Zq8Discovery.qml"));
    ASSERT_TRUE(driver->clickWhenReady("banner.dismiss"));
}

TEST_F(HomeScreensTest, HomeShowsTheGridsOfTheProcessorsConfiguration)
{
    ASSERT_TRUE(toHostHome());
    EXPECT_TRUE(driver->waitForText("home.inLabel.0", "Input A"));
    EXPECT_TRUE(driver->waitForText("home.outLabel.5", "Output 6"));
    EXPECT_FALSE(driver->objectNames("home.cell.out.").isEmpty());
    // Long block names wrap at their words instead of being cut short.
    for (const char* cell : {"home.cell.out.3.0.text", "home.cell.out.4.0.text", "home.cell.out.6.0.text"}) {
        // Names the cell in any failure of this round, as the checks themselves do not say which
        // of the three it was.
        SCOPED_TRACE(cell);
        EXPECT_TRUE(driver->waitForProperty(QLatin1String(cell), "truncated", false));
        // Wrapping is accepted up to two lines; a name that needs a third fails even if nothing of
        // it is cut off.
        EXPECT_LE(driver->property(QLatin1String(cell), "lineCount").toInt(), 2);
    }
    driver->screenshot("home");
    expectBindingsAnswered();
}

TEST_F(HomeScreensTest, ABlocksToggleSwitchesItOnTheProcessorAndTheBlockOpensItsScreen)
{
    ASSERT_TRUE(toHostHome());
    // The output EQ of Output 1.
    const QString cell = QStringLiteral("home.cell.out.4.0");
    ASSERT_TRUE(driver->waitForItem(cell + ".toggle"));
    QObject* toggle = driver->find(cell + ".toggle");
    // The starting state is read and not assumed, so the test works from either. The second click
    // returns the switch to it.
    const bool wasOn = toggle->property("on").toBool();
    ASSERT_TRUE(driver->clickWhenReady(cell + ".toggle"));
    ASSERT_TRUE(driver->waitForProperty(cell + ".toggle", "on", !wasOn));
    // The colour expected is that of the new state: a toggle that was on is now grey, one that was
    // off now has the accent. It is waited for, since the drawing may follow the property.
    EXPECT_TRUE(driver->waitForPixel(cell + ".toggle", QPointF(3, 10), wasOn ? QColor("#2C2C2C") : Accent));
    driver->screenshot("toggled");
    ASSERT_TRUE(driver->clickWhenReady(cell + ".toggle"));
    ASSERT_TRUE(driver->waitForProperty(cell + ".toggle", "on", wasOn));

    ASSERT_TRUE(driver->clickWhenReady(cell + ".button"));
    ASSERT_TRUE(driver->waitForPage("Zq8PEQ.qml"));
    QString channel;
    // If the call does not succeed, channel stays empty and the comparison below fails, so the
    // result of invokeMethod need not be tested by itself.
    QMetaObject::invokeMethod(driver->find("main.appDataStore"), "channelName", Q_RETURN_ARG(QString, channel));
    EXPECT_EQ(channel, QStringLiteral("Output 1"));
    EXPECT_TRUE(Zq8Settings().value(SettingsKeys::CurrentPOData).toString().contains("POName"));
    driver->sendGuiSignal("HomeButtonPressed");
    EXPECT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

TEST_F(HomeScreensTest, NewerFirmwareOnTheUpdateServerIsOfferedOnceAndLeadsToTheUtilities)
{
    KstTest::HttpTestServer updates;
    ASSERT_TRUE(updates.started()) << updates.startupOutput().toStdString();
    // The path under the server's root has to exist before the manifest can be written into it.
    std::filesystem::create_directories(updates.root() / "sb-moravex-update");
    QFile manifest(QString::fromStdString((updates.root() / "sb-moravex-update" / "updateMora.xml").string()));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // The version is set very high so that it counts as newer than the installed one. No fw.bin is
    // written, because the test goes no further than the offer.
    manifest.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config><Brand Name=\"Zel\"><Family Name=\"Sonabrick\">"
                   "<Product Name=\"Moravex\" ProductID=\"0x1\"><Revisions>"
                   "<Revision Version=\"99.0.0.0\" ImageUrl=\"" + updates.baseUrl().toUtf8() + "/fw.bin\"/>"
                   "</Revisions></Product></Family></Brand></Config>\n");
    // Closing writes out what is still buffered, so the server cannot hand out half a manifest.
    manifest.close();
    Zq8Settings settings;
    settings.setValue(SettingsKeys::UpdateBaseUrl, updates.baseUrl());
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("true"));

    ASSERT_TRUE(toHostHome());
    // As after a fresh start: this processor not checked yet.
    driver->root()->setProperty("firmwareCheckedFor", QString());
    // Sent although the home screen is already shown: with this argument it starts the check
    // again, now that the mark of the processor already checked is empty.
    driver->sendGuiSignal("HomeButtonPressed", "DeviceNotBusy");
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    EXPECT_EQ(driver->property("dialog.title", "text").toString(), QStringLiteral("Firmware update"));
    EXPECT_TRUE(driver->property("dialog.text", "text").toString().contains("99.0.0.0"));
    driver->screenshot("firmware-prompt");
    // Accepting the offer leads to the utilities page; it does not start the update from the
    // dialog.
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    ASSERT_TRUE(driver->waitForPage("ScreenUtilities.qml"));
    EXPECT_EQ(settings.value(SettingsKeys::AutoCheckNavigation).toString(), QStringLiteral("false"));

    // Home again: no second prompt for the same processor.
    driver->sendGuiSignal("HomeButtonPressed");
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    // Gives a second prompt time to appear before its absence is checked.
    KstTest::runEvents(300);
    EXPECT_FALSE(driver->property("dialog.overlay", "visible").toBool());
    // The server stops at the end of this test, so its address is taken out of the settings and
    // the updater's result is reset, lest later tests meet the offer.
    settings.setValue(SettingsKeys::UpdateBaseUrl, QString());
    FirmwareUpdater::instance()->resetAll();
}

TEST_F(HomeScreensTest, ClearCacheIsOfferedOnlyWhileBothUpdatersAreIdle)
{
    // An update server that takes a request and never answers: a check keeps running.
    QTcpServer silent;
    // With no port given, the system picks a free one, which serverPort() then supplies. The
    // connection is accepted but nothing reads from it or writes to it, so a request stays open
    // until it is cancelled.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Zq8Settings settings;
    settings.setValue(SettingsKeys::UpdateBaseUrl, QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    // No check may start by itself here: the button's state has to follow from the check the test
    // starts.
    settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("false"));
    ASSERT_TRUE(toHostHome());
    driver->sendGuiSignal("Utilities");
    ASSERT_TRUE(driver->waitForPage("ScreenUtilities.qml"));
    // Both are handled through their common base, one after the other, which shows that either of
    // them alone is enough to disable the button.
    UpdaterBase* const updaters[] = {ApplicationUpdater::instance(), FirmwareUpdater::instance()};
    // The starting point: with nothing running the button is enabled. If it were disabled for some
    // other reason, the rounds below would mean little.
    EXPECT_TRUE(driver->waitForProperty("utilities.clearCache", "enabled", true));
    for (UpdaterBase* updater : updaters) {
        SCOPED_TRACE(updater->metaObject()->className());
        QMetaObject::invokeMethod(updater, "checkForUpdate");
        EXPECT_TRUE(driver->waitForProperty("utilities.clearCache", "enabled", false));
        // The check would otherwise go on waiting for the silent server. Cancelling makes the
        // updater idle again and must give the button back before the next one is tried.
        updater->cancelDownload();
        EXPECT_TRUE(driver->waitForProperty("utilities.clearCache", "enabled", true));
    }
    settings.setValue(SettingsKeys::UpdateBaseUrl, QString());
    FirmwareUpdater::instance()->resetAll();
    // The cancels' banner would cover the next page's top.
    if (driver->property("banner", "visible").toBool())
        driver->click("banner.dismiss");
    EXPECT_TRUE(driver->waitForProperty("banner", "visible", false));
}

TEST_F(HomeScreensTest, ConfigurationModeDiscardRestoresTheGrid)
{
    ASSERT_TRUE(toHostHome());
    const QString cell = chooseLinkableBlock();
    ASSERT_FALSE(cell.isEmpty());
    // Kept from before the link, as the measure both for the lengthened block and for its return.
    const qreal height = driver->property(cell, "height").toReal();
    // Choosing a block is not an edit yet, so there must be nothing to apply.
    EXPECT_FALSE(driver->property("config.apply", "enabled").toBool());
    ASSERT_TRUE(driver->clickWhenReady("config.link"));
    ASSERT_TRUE(driver->waitForEnabled("config.apply"));
    // Linking stretches the block over the row below it, so its cell grows at once, before
    // anything is applied.
    EXPECT_GT(driver->property(cell, "height").toReal(), height);
    EXPECT_EQ(driver->pixel("config.apply", QPointF(4, 4)), Accent);
    driver->screenshot("config-pending");

    ASSERT_TRUE(driver->clickWhenReady("config.discard"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    EXPECT_TRUE(waitUntil([] { return driver->find("config.overlay") == nullptr; }));
    // The grid is laid out anew after the discard, so the old height is waited for and not read
    // immediately.
    EXPECT_TRUE(driver->waitForProperty(cell, "height", height));
}

TEST_F(HomeScreensTest, ConfigurationModeLeftThroughTheTopBarLeavesItsEditsBehind)
{
    ASSERT_TRUE(toHostHome());
    const QString cell = chooseLinkableBlock();
    ASSERT_FALSE(cell.isEmpty());
    const qreal height = driver->property(cell, "height").toReal();
    ASSERT_TRUE(driver->clickWhenReady("config.link"));
    // Makes sure that there really is an unapplied edit before the page is left; otherwise the
    // rest would pass with nothing to lose.
    ASSERT_TRUE(driver->waitForText("config.state", "Changes pending"));

    // Leaving this way brings no question about the pending edit, unlike the discard button.
    ASSERT_TRUE(driver->clickWhenReady("top.presets"));
    ASSERT_TRUE(driver->waitForPage("ScreenPresets.qml"));
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    ASSERT_TRUE(driver->waitForItem(cell));
    // The grid is the processor's again: the edit was never applied.
    EXPECT_TRUE(driver->waitForProperty(cell, "height", height));
    // The height covers one block. This compares all named blocks of the grid with the host's
    // document, so an edit left anywhere else would show too.
    EXPECT_EQ(cellsNotAsOnHost("out"), QStringList());
    EXPECT_EQ(cellsNotAsOnHost("in"), QStringList());
    ASSERT_NE(homeModel(), nullptr);
    // The page could look right while the model still held the edit, so the model is asked as
    // well: nothing to apply, and the working configuration equal to the saved one.
    EXPECT_FALSE(homeModel()->enCfgApply());
    EXPECT_EQ(homeModel()->workingConfiguration(), homeModel()->savedConfiguration());
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::IsConfigMode).toString(), QStringLiteral("false"));
    KstTest::runEvents(200);
    driver->screenshot("config-left-through-top-bar");

    // Configuration mode again starts from it, with nothing to apply.
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    // The same block that was linked before is chosen again, where a leftover of the edit would be
    // most likely to show.
    ASSERT_TRUE(driver->clickWhenReady(cell + ".button"));
    EXPECT_TRUE(driver->waitForText("config.state", "No changes"));
    EXPECT_FALSE(driver->property("config.apply", "enabled").toBool());
    leaveConfigurationMode();
}

TEST_F(HomeScreensTest, ConfigurationModeMarksTheCurrentTypeAndVariantAndChoosingThemChangesNothing)
{
    ASSERT_TRUE(toHostHome());
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    // (cell, choices marked current): the output EQ, the crossover (its type and its variant), the output.
    const std::pair<const char*, int> cells[] = {
        {"home.cell.out.4.0", 1}, {"home.cell.out.3.0", 2}, {"home.cell.out.7.0", 1}};
    // The number beside each cell is how many of its choices must be marked current: the crossover
    // has two, one for its type and one for its variant.
    for (const auto& [cell, marked] : cells) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(driver->clickWhenReady(QString::fromLatin1(cell) + ".button"));
        QVariantList choices;
        // The choices are filled in some time after the click. The lambda writes into the outer
        // list, so what ended the wait is also what is examined below.
        ASSERT_TRUE(waitUntil([&] {
            choices = driver->property("config.overlay", "choices").toList();
            return !choices.isEmpty();
        }));
        QList<int> current;
        for (int i = 0; i < choices.size(); ++i) {
            if (choices.at(i).toMap().value("current").toBool())
                current << i;
        }
        // On a failure the total number of choices is printed too, which tells an empty or short
        // list from one with wrong marks.
        EXPECT_EQ(current.size(), marked) << choices.size();
        for (int index : current) {
            const QString choice = "config.choice." + QString::number(index);
            // The row is brought into view first, because a list need not have an item for a row
            // that is scrolled out of sight.
            ASSERT_TRUE(driver->showRow("config.choices", index));
            ASSERT_TRUE(driver->waitForItem(choice));
            EXPECT_TRUE(driver->property(choice, "current").toBool());
            EXPECT_EQ(driver->pixel(choice, QPointF(4, 4)), Accent);
            ASSERT_TRUE(driver->clickWhenReady(choice));
            // Lets the click take effect, so that an edit wrongly made by it would be seen by the
            // checks that follow.
            KstTest::runEvents(100);
            EXPECT_FALSE(homeModel()->enCfgApply()) << choice.toStdString();
            EXPECT_EQ(homeModel()->workingConfiguration(), homeModel()->savedConfiguration());
        }
        EXPECT_EQ(driver->property("config.state", "text").toString(), QStringLiteral("No changes"));
        // True for the crossover alone, so one picture is kept.
        if (marked > 1)
            driver->screenshot("config-current-type-and-variant");
    }
    leaveConfigurationMode();
}

TEST_F(HomeScreensTest, AChosenCrossoverVariantStaysInViewWhenTheListIsMadeAgain)
{
    ASSERT_TRUE(toHostHome());
    ASSERT_TRUE(driver->clickWhenReady("home.configure"));
    ASSERT_TRUE(driver->waitForItem("config.overlay"));
    ASSERT_TRUE(driver->clickWhenReady("home.cell.out.3.0.button"));
    QVariantList choices;
    ASSERT_TRUE(waitUntil([&] {
        choices = driver->property("config.overlay", "choices").toList();
        return !choices.isEmpty();
    }));
    // The last variant, far beyond the list's first screen.
    const int last = choices.size() - 1;
    // These two checks guard the test itself: the last row has to be a crossover variant, and not
    // the current one, or clicking it would change nothing and the list would not be made again.
    ASSERT_EQ(choices.at(last).toMap().value("kind").toString(), QStringLiteral("xover"));
    ASSERT_FALSE(choices.at(last).toMap().value("current").toBool());
    const QString choice = "config.choice." + QString::number(last);
    ASSERT_TRUE(driver->showRow("config.choices", last));
    ASSERT_TRUE(driver->clickWhenReady(choice));
    // Waits for the new list by its content. If it is shorter for a moment, value(last) gives an
    // empty map and the wait goes on; comparing the text makes sure that the row is still the same
    // variant.
    ASSERT_TRUE(waitUntil([&] {
        const QVariantList now = driver->property("config.overlay", "choices").toList();
        const QVariantMap made = now.value(last).toMap();
        return made.value("text") == choices.at(last).toMap().value("text") && made.value("current").toBool();
    }));
    ASSERT_TRUE(driver->waitForProperty(choice, "current", true));
    KstTest::runEvents(100);
    // Both items are fetched only now, because those from before the click may have gone with the
    // old list.
    const QQuickItem* list = driver->item("config.choices");
    const QQuickItem* chosen = driver->item(choice);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(chosen, nullptr);
    // Both rectangles are brought to scene coordinates so they can be compared. contains() asks
    // for the whole row: one that is partly scrolled off fails, one that just touches the edge
    // passes.
    const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF shown = chosen->mapRectToScene(QRectF(0, 0, chosen->width(), chosen->height()));
    EXPECT_TRUE(view.contains(shown)) << shown.x() << " in " << view.x() << " + " << view.width();
    EXPECT_EQ(driver->pixel(choice, QPointF(4, 4)), Accent);
    driver->screenshot("config-variant-chosen");
    leaveConfigurationMode();
}

TEST_F(HomeScreensTest, ALinkAppliedFromConfigurationModeReachesTheProcessor)
{
    ASSERT_TRUE(toHostHome());
    const QString cell = chooseLinkableBlock();
    ASSERT_FALSE(cell.isEmpty());
    // For "home.cell.out.4.0" the parts at 3 and 4 give column 4 and row 0; the link would then
    // show in row 1 of the same column.
    const QStringList place = cell.split('.');
    const int column = place.at(3).toInt();
    const int row = place.at(4).toInt();
    // The row below must not be linked yet, or the wait for that very mark would end at once
    // without the apply having done anything.
    ASSERT_NE(hostCell("out", column, row + 1), QStringLiteral("LINKED"));
    ASSERT_TRUE(driver->clickWhenReady("config.link"));
    ASSERT_TRUE(driver->clickWhenReady("config.apply"));
    ASSERT_TRUE(driver->waitForVisible("dialog.overlay"));
    // While the processor reconfigures, the window is dimmed: 60 % black over the top bar's surface.
    auto* model = qobject_cast<HomeScreenModel*>(driver->find("main.homeScreenModel"));
    ASSERT_NE(model, nullptr);
    QColor scrim;
    // The dimmed state may be over before a polling check sees it, so the pixel is taken inside
    // the signal, the first time it reports running. The lambda holds a reference to scrim, so it
    // must be disconnected before this function ends.
    const QMetaObject::Connection busy =
        QObject::connect(model, &HomeScreenModel::reconfigBusyChanged, [&scrim](bool running) {
            if (running && !scrim.isValid())
                scrim = driver->pixel("busy", QPointF(4, 4));
        });
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    // The host is asked directly, since the window could show the link without having sent it.
    // Reconfiguring takes longer than a page change, hence the limit of 30 seconds.
    EXPECT_TRUE(waitUntil([&] { return hostCell("out", column, row + 1) == "LINKED"; }, 30000));
    QObject::disconnect(busy);
    // Stays invalid if the busy signal never reported running, in which case there is no colour to
    // judge.
    ASSERT_TRUE(scrim.isValid());
    const QColor surface("#1A1A1A");
    // 60 % black leaves 40 % of the surface: 1A is 26, and 26 * 4 / 10 is 10 in whole numbers. One
    // step either way is allowed for rounding in the blending.
    EXPECT_LE(std::abs(scrim.red() - surface.red() * 4 / 10), 1) << scrim.name().toStdString();
    EXPECT_LE(std::abs(scrim.blue() - surface.blue() * 4 / 10), 1) << scrim.name().toStdString();
    EXPECT_TRUE(waitUntil([] { return driver->find("config.overlay") == nullptr; }, 30000));
    driver->screenshot("config-applied");
}

TEST_F(HomeScreensTest, TheInputRouterShowsItsFifteenSourcesAndDiscardsAnEditOfASlot)
{
    ASSERT_TRUE(toHostHome());
    ASSERT_TRUE(driver->clickWhenReady("home.cell.in.0.0.button"));
    ASSERT_TRUE(driver->waitForPage("ScreenInputRouter.qml"));
    // Sources count from 0, so 14 is the last of the fifteen; once it exists, the loop can ask for
    // each by name.
    ASSERT_TRUE(driver->waitForItem("router.source.14"));
    for (int source = 0; source < 15; ++source) {
        const QString name = "router.source." + QString::number(source);
        // The names arrive after the items do, so each is waited for until it is no longer empty.
        EXPECT_TRUE(waitUntil([&] { return !driver->property(name, "text").toString().isEmpty(); })) << source;
    }
    EXPECT_FALSE(driver->property("router.slot.1.source", "text").toString().isEmpty());
    // Input 1 is the chosen slot when the page opens, so the options shown and the click on one
    // further down apply to it.
    EXPECT_EQ(driver->pixel("router.slot.1", QPointF(4, 4)), Accent);
    EXPECT_TRUE(driver->waitForItem("router.option.0"));
    EXPECT_FALSE(driver->property("router.apply", "enabled").toBool());
    EXPECT_TRUE(KstTest::ReachCheck::inReach(*driver->window()));
    driver->screenshot("input-router");
    // The routing comes from the configuration and the names in a report of their own, so the page
    // has no state variable to audit.
    EXPECT_TRUE(BindingAudit::collect(driver->page()).empty());

    // An option card's first channel into Input 1 is an edit to apply; Discard undoes it.
    const QString before = driver->property("router.slot.1.source", "text").toString();
    const QString card = driver->property("router.source.7", "text").toString();
    ASSERT_TRUE(driver->clickWhenReady("router.option.7"));
    EXPECT_TRUE(driver->waitForText("router.slot.1.source", card));
    ASSERT_TRUE(driver->waitForEnabled("router.apply"));
    ASSERT_TRUE(driver->clickWhenReady("router.discard"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    EXPECT_TRUE(driver->waitForText("router.slot.1.source", before));
    // Waits for the button to become disabled, which shows that the discard left no pending edit
    // behind.
    EXPECT_TRUE(driver->waitForEnabled("router.apply", false));
    ASSERT_TRUE(driver->clickWhenReady("router.header.home"));
    EXPECT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

TEST_F(HomeScreensTest, TheInputRouterSwapsASourceThatAnotherInputHolds)
{
    ASSERT_TRUE(toHostHome());
    ASSERT_TRUE(driver->clickWhenReady("home.cell.in.0.0.button"));
    ASSERT_TRUE(driver->waitForPage("ScreenInputRouter.qml"));
    // Slots count from 1 but sources and options from 0, so Input 2's own source is option 1 and
    // Input 4's is option 3.
    const auto source = [](int slot) {
        return driver->property("router.slot." + QString::number(slot) + ".source", "text").toString();
    };
    // Both names must have arrived before they are copied, or the later comparisons would be with
    // empty text.
    ASSERT_TRUE(waitUntil([&] { return !source(2).isEmpty() && !source(4).isEmpty(); }));
    const QString second = source(2);
    const QString fourth = source(4);
    // The host routes each input from its own jack: Input 4 holds the fourth source.
    ASSERT_EQ(driver->property("router.source.3", "text").toString(), fourth);

    ASSERT_TRUE(driver->clickWhenReady("router.slot.2"));
    ASSERT_TRUE(driver->waitForItem("router.option.3"));
    // Input 2's own source is marked and changes nothing; Input 4's is offered to swap with.
    EXPECT_TRUE(driver->waitForProperty("router.option.1", "current", true));
    EXPECT_EQ(driver->pixel("router.option.1", QPointF(4, 4)), Accent);
    // An option that another input holds carries that input's name in brackets, which tells the
    // operator that taking it means a swap.
    EXPECT_EQ(driver->property("router.option.3", "text").toString(), fourth + " (Input 4)");
    ASSERT_TRUE(driver->clickWhenReady("router.option.1"));
    KstTest::runEvents(100);
    EXPECT_FALSE(driver->property("router.apply", "enabled").toBool());

    ASSERT_TRUE(driver->clickWhenReady("router.option.3"));
    // Taking the source gives Input 4 what Input 2 had, so both slots have to change from the one
    // click.
    EXPECT_TRUE(driver->waitForText("router.slot.2.source", fourth));
    EXPECT_TRUE(driver->waitForText("router.slot.4.source", second));
    EXPECT_TRUE(driver->waitForEnabled("router.apply"));
    QStringList routed;
    for (int slot = 1; slot <= 7; ++slot)
        routed << source(slot);
    // removeDuplicates() returns how many entries it took out; 0 means that the seven inputs have
    // seven different sources after the swap.
    EXPECT_EQ(routed.removeDuplicates(), 0) << routed.join(", ").toStdString();
    driver->screenshot("input-router-swapped");

    // Left through the top bar, the swap was never applied: the page shows the processor's routing again.
    ASSERT_TRUE(driver->clickWhenReady("top.home"));
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    ASSERT_TRUE(driver->clickWhenReady("home.cell.in.0.0.button"));
    ASSERT_TRUE(driver->waitForPage("ScreenInputRouter.qml"));
    EXPECT_TRUE(driver->waitForText("router.slot.2.source", second));
    EXPECT_TRUE(driver->waitForText("router.slot.4.source", fourth));
    EXPECT_FALSE(driver->property("router.apply", "enabled").toBool());
    ASSERT_TRUE(driver->clickWhenReady("router.header.home"));
    EXPECT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

// The host has no option card: it routes every input from its own jack
// whatever is applied, and the page then shows that. Sources are told
// apart by id, not by their names, which the processor may give twice.
TEST_F(HomeScreensTest, TheInputRouterAfterApplyShowsTheProcessorsRouting)
{
    // The routing expected at the end holds for this hardware, so the test stops here if the host
    // is set up as another.
    ASSERT_EQ(read(R"(\\Node\SV\HardwareVersion)"), QStringLiteral("Standard"));
    ASSERT_TRUE(toHostHome());
    ASSERT_TRUE(driver->clickWhenReady("home.cell.in.0.0.button"));
    ASSERT_TRUE(driver->waitForPage("ScreenInputRouter.qml"));
    const auto text = [](const QString& name) { return driver->property(name, "text").toString(); };
    // The last source and the fourth slot stand for the rest: both have to be filled before the
    // names are collected.
    ASSERT_TRUE(waitUntil([&] { return !text("router.source.14").isEmpty() && !text("router.slot.4.source").isEmpty(); }));
    HomeScreenModel* model = homeModel();
    ASSERT_NE(model, nullptr);
    // The second and the fourth source by one name.
    QStringList names;
    for (int source = 0; source < 15; ++source)
        names << text("router.source." + QString::number(source));
    // A copy from before the change below, kept to recognise the true names when they return.
    const QStringList reported = names;
    names[3] = names[1];
    // Every list the processor reports reaches the page as that.
    const QMetaObject::Connection renaming = QObject::connect(
        TCPAdaptor::instance(), &TCPAdaptor::optionCardSourceNames, model, [&] { model->onOptionCardSourceNames(names); });
    // Asks for a new report, whose arrival calls the lambda above. The lambda refers to this
    // function's locals, so the connection has to be cut before they go.
    model->requestOptionCardSourceNames();
    ASSERT_TRUE(driver->waitForText("router.source.3", names[1]));

    ASSERT_TRUE(driver->clickWhenReady("router.slot.2"));
    ASSERT_TRUE(driver->waitForItem("router.option.3"));
    EXPECT_TRUE(driver->waitForProperty("router.option.1", "current", true));
    // Option 3 now reads the same as option 1. If the mark were set by name, both would carry it.
    EXPECT_FALSE(driver->property("router.option.3", "current").toBool());
    EXPECT_EQ(text("router.option.3"), names[1] + " (Input 4)");
    ASSERT_TRUE(driver->clickWhenReady("router.option.3"));
    ASSERT_TRUE(driver->waitForEnabled("router.apply"));
    // Input 4 now takes the second source: marked among its options.
    ASSERT_TRUE(driver->clickWhenReady("router.slot.4"));
    // After the swap Input 4 has source 1, and the mark follows it, although the name at option 3
    // is the same.
    EXPECT_TRUE(driver->waitForProperty("router.option.1", "current", true));
    EXPECT_FALSE(driver->property("router.option.3", "current").toBool());
    EXPECT_EQ(text("router.option.3"), names[1] + " (Input 2)");
    driver->screenshot("input-router-one-name-twice");

    ASSERT_TRUE(driver->clickWhenReady("router.apply"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    // Two conditions, because the page may settle later than the model: the reconfiguration has
    // ended and the page can be used again.
    ASSERT_TRUE(waitUntil([&] { return !model->reconfigBusy() && driver->property("router.discard", "enabled").toBool(); },
                          30000));
    // The page shows what the processor's configuration routes.
    QString document = read(R"(\\Node\Config\SV\Config)");
    document.replace('`', '"');
    // The routing lies at [0][1][1] within Columns: an array with one source id for each input, in
    // the order of the inputs.
    const QJsonArray routed = QJsonDocument::fromJson(document.toUtf8())
                                  .object()
                                  .value(".builderConfig")
                                  .toObject()
                                  .value("Columns")
                                  .toArray()
                                  .at(0)
                                  .toArray()
                                  .at(1)
                                  .toArray()
                                  .at(1)
                                  .toArray();
    // Checked before the loop indexes the array. On a failure the start of the document shows
    // whether it could be read at all.
    ASSERT_EQ(routed.size(), 7) << document.left(300).toStdString();
    for (int slot = 1; slot <= 7; ++slot) {
        SCOPED_TRACE(slot);
        // Input 1 takes source 0, Input 2 source 1 and so on, so the swap that was applied is not
        // what the host ended up with.
        EXPECT_EQ(routed.at(slot - 1).toInt(), slot - 1);
        EXPECT_TRUE(driver->waitForText("router.slot." + QString::number(slot) + ".source", names[routed.at(slot - 1).toInt()]));
    }
    // The text cannot tell source 1 from source 3 while they share a name, so the page's own ids
    // are compared as well.
    EXPECT_EQ(driver->property("page.InputRouter", "slotSourceIds").toList(),
              QVariantList({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(driver->property("router.apply", "enabled").toBool());
    EXPECT_EQ(model->workingConfiguration(), model->savedConfiguration());
    // Input 4 is still the chosen slot, and its mark has moved back from option 1 to its own
    // source.
    EXPECT_TRUE(driver->waitForProperty("router.option.3", "current", true));
    driver->screenshot("input-router-applied");

    // Cut before the new request; otherwise the lambda would put the doubled name in again and the
    // true one would not come back.
    QObject::disconnect(renaming);
    model->requestOptionCardSourceNames();
    EXPECT_TRUE(driver->waitForText("router.source.3", reported[3]));
    ASSERT_TRUE(driver->clickWhenReady("router.header.home"));
    EXPECT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
}

TEST_F(HomeScreensTest, UtilitiesShowTheFirmwareAndKeepTheValidationSwitchInTheAdvancedGroup)
{
    ASSERT_TRUE(toHostHome());
    driver->sendGuiSignal("Utilities");
    ASSERT_TRUE(driver->waitForPage("ScreenUtilities.qml"));
    const QString version = read(R"(\\Node\AT\Software_Version)");
    ASSERT_FALSE(version.isEmpty());
    // The expected version comes from the host over the second console, so the page is compared
    // with the processor and not with a fixed text.
    EXPECT_TRUE(driver->waitForText("utilities.firmware.versions", "Installed: " + version));
    EXPECT_TRUE(driver->property("utilities.receive", "enabled").toBool());
    // The switch has to be hidden until the advanced group is opened, so this comes before that
    // click.
    EXPECT_FALSE(driver->property("utilities.validationMode", "visible").toBool());
    ASSERT_TRUE(driver->clickWhenReady("utilities.advanced.show"));
    ASSERT_TRUE(driver->clickWhenReady("utilities.validationMode"));
    // Asked of the view itself, as the box could be drawn as ticked without the mode having
    // changed.
    EXPECT_TRUE(driver->view().validationMode());
    EXPECT_EQ(driver->pixelAtCentre("utilities.validationMode.box"), Accent);
    driver->screenshot("utilities");
    // Switched off again because the view is shared with the tests that follow; it also shows that
    // the switch works in both directions.
    ASSERT_TRUE(driver->clickWhenReady("utilities.validationMode"));
    EXPECT_FALSE(driver->view().validationMode());
    expectBindingsAnswered();
}

} // namespace
