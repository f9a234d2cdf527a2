// The application's window on a real display: where it opens, the frame it
// draws around the pages, and what its top bar says about the processor it
// is logged in to (the shared model host) and its loaded preset. One window
// for the suite.

#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "support/JsonRpcReply.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using KstTest::MainWindowDriver;
using KstTest::SharedModelHost;
using KstTest::waitUntil;

const QColor Background("#121212");
const QColor OkDot("#3DBE5A");

class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        Zq8Settings settings;
        settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("true"));
        // The list stays: no offline processor is started by itself.
        settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        settings.setValue(SettingsKeys::ConsolePort, QString::number(SharedModelHost::get().port()));
        driver = std::make_unique<MainWindowDriver>();
    }
    static void TearDownTestSuite()
    {
        TCPAdaptor::instance()->doDisconnect();
        waitUntil([] { return !TCPAdaptor::instance()->isConnected(); });
        driver.reset();
        sandbox.reset();
    }

    // The top bar shows the host once the link is logged in and the home page is up.
    static bool logInToHost()
    {
        if (TCPAdaptor::instance()->isReady())
            return true;
        driver->sendGuiSignal("ConnectDevice", "127.0.0.1:" + QString::fromStdString(SharedModelHost::user()));
        return driver->waitForPage("Zq8HomeScreen.qml") && driver->waitForProperty("top.chip.text", "text",
                                                                                   "127.0.0.1 - MORAVEX");
    }

    // A JSON-RPC request of a second console, its reply read.
    static std::string request(const std::string& json)
    {
        auto peer = SharedModelHost::login();
        peer->send(json + "\r\n");
        return peer->readLine();
    }

    // A state variable's text, as a second console reads it.
    static QString read(const std::string& path) { return QString::fromStdString(SharedModelHost::read(path)); }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(MainWindowTest, OpensAt1024x768InTheMiddleOfTheScreenOnTheDiscoveryPage)
{
    ASSERT_TRUE(driver->waitForPage("Zq8Discovery.qml"));
    QQuickView* window = driver->view().view();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->size(), QSize(1024, 768));
    EXPECT_EQ(window->minimumSize(), QSize(768, 560));
    EXPECT_EQ(window->title(), QStringLiteral("MORAVEX"));
    const QRect frame = window->frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1) << frame.x();
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1) << frame.y();

    EXPECT_EQ(driver->property("top.chip.text", "text").toString(), QStringLiteral("Not connected"));
    EXPECT_FALSE(driver->property("top.home", "enabled").toBool());
    EXPECT_FALSE(driver->property("top.help", "visible").toBool());
    EXPECT_EQ(driver->property("page.Discovery", "screenName").toString(), QStringLiteral("Discovery"));
    EXPECT_EQ(driver->pixel("main.pageArea", QPointF(4, 4)), Background);
    driver->screenshot("discovery");
}

TEST_F(MainWindowTest, LoggedInTheTopBarNamesTheProcessorAndFollowsItsLoadedPreset)
{
    ASSERT_TRUE(logInToHost()) << driver->property("top.chip.text", "text").toString().toStdString();
    // The host's own loaded preset, as a second console reads it.
    const QString id = read(R"(\\Node\Settings\SV\LoadedPresetID)");
    const QString name = read(R"(\\Node\Settings\SV\LoadedPresetName)");
    const QString modified = read(R"(\\Node\Settings\SV\PresetIsModified)");
    ASSERT_FALSE(id.isEmpty());
    const QString loaded = name.isEmpty() ? id : id + " - " + name;
    EXPECT_TRUE(driver->waitForProperty("top.preset", "text", loaded))
        << driver->property("top.preset", "text").toString().toStdString();
    EXPECT_TRUE(driver->waitForVisible("top.preset.modified", modified == "Modified"));
    EXPECT_EQ(driver->pixelAtCentre("top.chip.dot"), OkDot);
    EXPECT_TRUE(driver->property("top.home", "enabled").toBool());
    EXPECT_TRUE(driver->property("top.help", "visible").toBool());
    EXPECT_EQ(driver->property("page.HomeScreen", "screenName").toString(), QStringLiteral("HomeScreen"));
    driver->screenshot("home");

    const std::string reply = request(R"({"method":"Store","params":["12","Band"],"id":"bar"})");
    EXPECT_NE(reply.find("\"bar\""), std::string::npos) << reply;
    EXPECT_TRUE(driver->waitForProperty("top.preset", "text", QStringLiteral("12 - Band")))
        << driver->property("top.preset", "text").toString().toStdString();
    driver->screenshot("home-stored");

    // The longest name a preset takes, in the last slot, still shows whole.
    request(R"({"method":"Store","params":["100","Wedding Reception Late 2"],"id":"long"})");
    EXPECT_TRUE(waitUntil([] {
        return driver->property("top.preset", "text").toString().startsWith("100 - Wedding Reception Late 2");
    })) << driver->property("top.preset", "text").toString().toStdString();
    EXPECT_FALSE(driver->property("top.preset", "truncated").toBool());
    EXPECT_FALSE(driver->property("top.chip.text", "truncated").toBool());
    driver->screenshot("home-long-preset");
}

// The "*" of a modified preset stands beside its name however long the name
// (the wizard names presets after their systems), and a name an older
// database holds with a quote in it shows whole.
TEST_F(MainWindowTest, TheModifiedMarkStaysBesideALongNameAndAQuotedNameShowsWhole)
{
    ASSERT_TRUE(logInToHost());
    const std::string name = "Stereo ST12 2Way + Mono ST18 Sub + Monitor + Delay Line 1234";
    ASSERT_EQ(name.size(), 60u);
    // Naming the working copy marks it modified.
    request(R"({"method":"SetPresetName","params":["0",")" + name + R"("],"id":"long"})");
    const QString id = read(R"(\\Node\Settings\SV\LoadedPresetID)");
    ASSERT_TRUE(driver->waitForProperty("top.preset", "text", id + " - " + QString::fromStdString(name)))
        << driver->property("top.preset", "text").toString().toStdString();
    ASSERT_TRUE(driver->waitForVisible("top.preset.modified"));
    EXPECT_TRUE(driver->property("top.preset", "truncated").toBool());
    const QQuickItem* preset = driver->item("top.preset");
    const QQuickItem* mark = driver->item("top.preset.modified");
    const QQuickItem* help = driver->item("top.help");
    ASSERT_TRUE(preset && mark && help);
    const QRectF markAt = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
    // Right after the name's last drawn character.
    const double drawnEnd = preset->mapToScene(QPointF(0, 0)).x() + preset->property("leftPadding").toDouble()
                            + preset->property("contentWidth").toDouble();
    EXPECT_NEAR(markAt.left(), drawnEnd, 1.0);
    EXPECT_LE(markAt.right(), help->mapToScene(QPointF(0, 0)).x());
    EXPECT_EQ(mark->property("text").toString(), QStringLiteral(" *"));
    driver->screenshot("home-long-preset-modified");

    // A slot an older database holds under a quoted name, recalled.
    const std::string got = request(R"({"method":"Get","params":["0","0","preset"],"id":"get"})");
    const QJsonObject working = QJsonDocument::fromJson(QByteArray::fromStdString(got)).object();
    QJsonObject record = working.value("result").toObject().value("0").toObject();
    ASSERT_FALSE(record.isEmpty());
    record.insert("PresetName", QStringLiteral("Sub 18\" Test"));
    const QJsonObject setPreset{{"method", "SetPreset"}, {"params", QJsonArray{"44", record}}, {"id", "old"}};
    request(QJsonDocument(setPreset).toJson(QJsonDocument::Compact).toStdString());
    KstTest::MessageRecorder messages;
    auto console = SharedModelHost::login();
    KstTest::requestFinalReply(*console, R"({"method":"Load","params":["44"],"id":"recall"})", "\"recall\"");
    EXPECT_TRUE(driver->waitForProperty("top.preset", "text", QStringLiteral("44 - Sub 18\" Test")))
        << driver->property("top.preset", "text").toString().toStdString();
    // Where the window saw the processor busy with the load, its end makes the home page anew:
    // that is waited for, so that no later test meets the page being made.
    ASSERT_TRUE(waitUntil([&messages] { return messages.contains("Command status: Load:Complete"); }));
    if (messages.contains("Command status: Load:InProgress")) {
        ASSERT_TRUE(waitUntil([&messages] { return messages.contains("Home screen drawn."); }));
    }
    // A recall leaves the preset unmodified, and the short name is not elided.
    EXPECT_TRUE(driver->waitForVisible("top.preset.modified", false));
    EXPECT_TRUE(waitUntil([] { return !driver->property("top.preset", "truncated").toBool(); }));
    driver->screenshot("home-quoted-preset-name");
}

TEST_F(MainWindowTest, HelpCoversThePageUntilTapped)
{
    ASSERT_TRUE(logInToHost());
    ASSERT_TRUE(driver->click("top.help"));
    ASSERT_TRUE(driver->waitForProperty("help.overlay", "visible", true));
    ASSERT_TRUE(driver->waitForProperty("help.image", "status", 1));
    const QImage help = driver->grabItem("help.overlay");
    ASSERT_FALSE(help.isNull());
    bool drawn = false;
    for (int y = 0; y < help.height() && !drawn; y += 4) {
        for (int x = 0; x < help.width() && !drawn; x += 4)
            drawn = help.pixelColor(x, y) != Background;
    }
    EXPECT_TRUE(drawn);
    driver->screenshot("help");
    ASSERT_TRUE(driver->click("help.overlay"));
    EXPECT_TRUE(driver->waitForProperty("help.overlay", "visible", false));
}

// What start-up or the offline processor tells the user (a full disk, a start
// that failed) stays on the page as a banner until dismissed.
TEST_F(MainWindowTest, WhatTheApplicationTellsTheUserIsABanner)
{
    const QString told = QStringLiteral("The disk holding /home/user/.local/share/moravex is full: the application's "
                                        "files and the offline processor's presets cannot be written there.");
    ASSERT_TRUE(waitUntil([] { return !driver->pageFile().isEmpty(); }));
    driver->view().tellUser(told);
    ASSERT_TRUE(driver->waitForProperty("banner", "visible", true));
    EXPECT_EQ(driver->property("banner.text", "text").toString(), told);
    driver->screenshot("told");
    ASSERT_TRUE(driver->click("banner.dismiss"));
    EXPECT_TRUE(driver->waitForProperty("banner", "visible", false));
}

TEST_F(MainWindowTest, ARefusedCloseIsExplainedAndTheOverlaysCoverTheWindow)
{
    ASSERT_TRUE(logInToHost());
    driver->view().setAppBusyPreventClose(true);
    EXPECT_TRUE(driver->property("top.spinner", "visible").toBool());
    driver->view().view()->close();
    ASSERT_TRUE(driver->waitForProperty("banner", "visible", true));
    EXPECT_TRUE(driver->view().view()->isVisible());
    driver->screenshot("close-refused");
    driver->view().setAppBusyPreventClose(false);
    EXPECT_FALSE(driver->property("top.spinner", "visible").toBool());
    ASSERT_TRUE(driver->click("banner.dismiss"));

    QMetaObject::invokeMethod(driver->root(), "showBusy", Q_ARG(QVariant, QStringLiteral("Storing Preset: Band")));
    ASSERT_TRUE(driver->waitForProperty("busy", "visible", true));
    driver->screenshot("busy");
    QMetaObject::invokeMethod(driver->root(), "hideBusy");

    QMetaObject::invokeMethod(driver->root(), "showDialog", Q_ARG(QVariant, QStringLiteral("Delete preset")),
                              Q_ARG(QVariant, QStringLiteral("Preset 12 \"Band\" will be deleted.")),
                              Q_ARG(QVariant, QStringList({"Cancel", "Delete"})));
    ASSERT_TRUE(driver->waitForProperty("dialog.overlay", "visible", true));
    driver->screenshot("dialog");
    QSignalSpy chosen(driver->root(), SIGNAL(dialogChosen(int)));
    ASSERT_TRUE(driver->click("dialog.button.1"));
    ASSERT_TRUE(waitUntil([&chosen] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(driver->property("dialog.overlay", "visible").toBool());
}

} // namespace
