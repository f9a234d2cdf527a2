// The processing screens on the application's own offline processor, as an
// operator starting with the defaults meets them: every screen of the
// default build opened from its home cell, its picture kept, every binding
// answered by the offline processor's console, and every control in reach in
// the 1024 x 768 window; the same on a build with a two-way crossover.

#include "RebuiltProcessor.h"
#include "appsupport/UnusedPort.h"
#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/HomeCells.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/ReachCheck.h"
#include "link/TCPAdaptor.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/ConsoleLogin.h"
#include "support/LoopbackPeer.h"
#include "tuningfiles/TuningFileManager.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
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

// What a page shows in one style with the others: values with a space before
// their unit (a pattern of the whole text), drop-down lists with their arrow
// (no pattern: the item is shown).
struct Shown
{
    const char* block;
    const char* item;
    const char* text;
};
const Shown WhatPagesShow[] = {
    {"InMixer1", "mixer.fader.0.readout", R"(-?\d+\.\d dB)"},
    {"CrossoverIIR2", "crossover.hptype.arrow", nullptr},
    {"CrossoverIIR2", "crossover.polarity.arrow", nullptr},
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
        return KstTest::builtInUserConsole(port);
    }

    // Every control of the window as it is now can be reached.
    static void expectInReach()
    {
        EXPECT_TRUE(KstTest::ReachCheck::inReach(*driver->window())) << driver->pageFile().toStdString();
    }
    // The home page's block captions and output names show whole.
    static void expectWholeCaptions()
    {
        for (const QString& name : driver->objectNames("home.")) {
            if (name.endsWith(".text") || name.startsWith("home.outName.")) {
                EXPECT_FALSE(driver->property(name, "truncated").toBool())
                    << name.toStdString() << ": " << driver->property(name, "text").toString().toStdString();
            }
        }
    }
    static bool home()
    {
        driver->sendGuiSignal("HomeButtonPressed");
        return driver->waitForPage("Zq8HomeScreen.qml") && driver->waitForItem("home.cell.in.0.0");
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
    ASSERT_TRUE(driver->waitForItem("home.cell.in.0.0"));
    expectInReach();
    expectWholeCaptions();
    driver->screenshot("home");
    for (const auto& block : OfflineBlocks) {
        SCOPED_TRACE(block.first);
        ASSERT_TRUE(KstTest::openFromHome(*driver, QLatin1String(block.first), QLatin1String(block.second)));
        const auto bindings = KstTest::BindingAudit::collect(driver->item(QStringLiteral("main.page")));
        EXPECT_FALSE(bindings.empty());
        auto peer = console();
        const auto failures = KstTest::BindingAudit::check(bindings, *peer);
        EXPECT_TRUE(failures.empty()) << KstTest::BindingAudit::describe(failures);
        KstTest::runEvents(300);
        expectInReach();
        for (const Shown& shown : WhatPagesShow) {
            if (QLatin1String(shown.block) != QLatin1String(block.first))
                continue;
            const QRegularExpression text(
                QRegularExpression::anchoredPattern(QLatin1String(shown.text ? shown.text : ".*")));
            EXPECT_TRUE(driver->waitForItemState(shown.item,
                                                 [&text](const QQuickItem& item) {
                                                     return item.isVisible()
                                                            && text.match(item.property("text").toString()).hasMatch();
                                                 }))
                << shown.item << ": " << driver->property(shown.item, "text").toString().toStdString();
        }
        driver->screenshot(QString::fromLatin1(block.second).section('.', 0, 0) + "-" + QLatin1String(block.first));
        ASSERT_TRUE(home());
    }
    // The pages of the top bar.
    for (const char* page : {"Presets", "Utilities", "Wizard"}) {
        SCOPED_TRACE(page);
        driver->sendGuiSignal(QLatin1String(page));
        ASSERT_TRUE(waitUntil([] { return driver->pageFile() != "Zq8HomeScreen.qml"; }));
        ASSERT_TRUE(driver->waitForPage(driver->pageFile()));
        KstTest::runEvents(300);
        expectInReach();
        driver->screenshot(driver->pageFile().section('.', 0, 0));
        ASSERT_TRUE(home());
    }
}

TEST_F(OfflineScreensTest, EveryControlOfATwoWayCrossoverBuildIsInReach)
{
    ASSERT_TRUE(driver->waitForPage("Zq8HomeScreen.qml", 60000));
    KstTest::RebuiltProcessor build([] { return console(); },
                                    {{"Column_Out_Crossover", -1, KstTest::TwoWayCrossoverColumn}});
    ASSERT_TRUE(build.ok());
    const QString twoWay = build.blockWith(".type", "IIR Mono 2-Way");
    ASSERT_FALSE(twoWay.isEmpty());
    ASSERT_TRUE(home());
    ASSERT_TRUE(waitUntil([&] { return !KstTest::homeCellOf(*driver, twoWay).isEmpty(); }));
    KstTest::runEvents(300);
    expectInReach();
    expectWholeCaptions();
    driver->screenshot("home-two-way");
    ASSERT_TRUE(KstTest::openFromHome(*driver, twoWay, "CrossOver.qml"));
    ASSERT_TRUE(driver->waitForItem("crossover.band.2"));
    KstTest::runEvents(300);
    expectInReach();
    driver->screenshot("CrossOver-two-way");
    ASSERT_TRUE(home());
}

} // namespace
