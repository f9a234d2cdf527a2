// The processing screens on the application's own offline processor, as an
// operator starting with the defaults meets them: every screen of the
// default build opened from its home cell, its picture kept, every binding
// answered by the offline processor's console.

#include "HomeCells.h"
#include "appsupport/UnusedPort.h"
#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/LoopbackPeer.h"
#include "tuningfiles/TuningFileManager.h"
#include "users/UserTable.h"

#include <QDir>
#include <QQuickItem>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

namespace {

using KstTest::waitUntil;

// Blocks of the default build and the page each opens.
const std::pair<const char*, const char*> OfflineBlocks[] = {
    {"Limiter2", "Zq8Limiter.qml"},     {"CompressorMid2", "Zq8Compressor.qml"},
    {"DelayOut2", "ScreenDelay.qml"},   {"SubharmonicSynth2", "Zq8SubHarmonic.qml"},
    {"MidMixer2", "ScreenMixer.qml"},   {"InMixer1", "ScreenMixer.qml"},
    {"RTA", "ScreenRTA.qml"},           {"Output2", "ScreenOutputMeters.qml"},
    {"PEQOut2", "Zq8PEQ.qml"},          {"AutoEQ2", "Zq8AEQ.qml"},
    {"GEQ2", "Zq8GEQ.qml"},             {"Hwl2", "ScreenHwl.qml"},
    {"CrossoverIIR2", "CrossOver.qml"},
};

class OfflineScreensTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        const QString data = sandbox->applicationDataFolder();
        QDir().mkpath(data);
        port = KstTest::unusedPort();
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
        ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
        // The model thread is wired to the view before the discovery page opens, as start-up does.
        driver = std::make_unique<KstTest::MainWindowDriver>(
            std::vector<ViewLoader::ContextObject>{},
            [](ViewLoader& view) { modelThread = ClientStartup::startModelThread(view); });
    }
    static void TearDownTestSuite()
    {
        TCPAdaptor::instance()->doDisconnect();
        waitUntil([] { return !TCPAdaptor::instance()->isConnected() && !TCPAdaptor::instance()->isReady(); });
        if (modelThread)
            ClientStartup::finishModelThread(*modelThread);
        modelThread.reset();
        driver.reset();
        TuningFileManager::instance()->shutdown();
        sandbox.reset();
    }

    static std::unique_ptr<KstTest::LoopbackPeer> console()
    {
        auto peer = std::make_unique<KstTest::LoopbackPeer>(port);
        peer->readLine();
        const std::string user = Kst::UserTable::getBuiltInCredential();
        peer->send("connect " + user + " " + user + "\r\n");
        peer->readLine();
        return peer;
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<KstTest::MainWindowDriver> driver;
    static inline std::unique_ptr<ModelThreadObject> modelThread;
    static inline quint16 port = 0;
};

TEST_F(OfflineScreensTest, EveryScreenOfTheDefaultBuildOpensOnTheOfflineProcessor)
{
    // Started with the defaults, the application opens its own processor's home.
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml", 60000));
    ASSERT_TRUE(driver->view().offlineMode());
    for (const auto& block : OfflineBlocks) {
        SCOPED_TRACE(block.first);
        ASSERT_TRUE(KstTest::openFromHome(*driver, QLatin1String(block.first), QLatin1String(block.second)));
        const auto bindings = KstTest::BindingAudit::collect(driver->item(QStringLiteral("main.page")));
        EXPECT_FALSE(bindings.empty());
        auto peer = console();
        const auto failures = KstTest::BindingAudit::check(bindings, *peer);
        EXPECT_TRUE(failures.empty()) << KstTest::BindingAudit::describe(failures);
        KstTest::runEvents(300);
        driver->screenshot(QString::fromLatin1(block.second).section('.', 0, 0) + "-" + QLatin1String(block.first));
        driver->sendGuiSignal("HomeButtonPressed");
        ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml"));
    }
}

} // namespace
