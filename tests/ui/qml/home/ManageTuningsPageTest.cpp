// The Manage Tunings page in the real window against a real FTP server (the
// processor's tuning store, pyftpdlib) and a loopback HTTP cloud: the rows of
// the tunings on this computer, a brand filter, and an "Add" applied, which
// puts the tuning on the server.

#include "appsupport/BindingAudit.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/FtpTestServer.h"
#include "appsupport/HttpTestServer.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/ReachCheck.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "tuningfiles/TuningFileManager.h"

#include <QQuickWindow>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using KstTest::MainWindowDriver;
using KstTest::waitUntil;

// Tuning work runs in the manager's thread with its pauses: generous waits.
constexpr int TuningWaitMs = 60000;

// Runs one window against an FTP and an HTTP server on this computer, all made once for the suite
// and shared through static members. Set-up writes the servers' ports, login and address to the
// settings before the window is made. The test then walks to the page, marks a tuning, applies it
// and watches the FTP server's folder for the result.
class ManageTuningsPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sandbox = std::make_unique<KstTest::ClientSandbox>();
        ftp = std::make_unique<KstTest::FtpTestServer>();
        http = std::make_unique<KstTest::HttpTestServer>();
        // The server's root gets these folders before any client connects; being directories, they
        // add nothing to serverFileCount().
        for (const char* dir : {"SpeakerTunings", "AmplifierData"})
            std::filesystem::create_directories(ftp->root() / dir);
        // The port and base URL come from the running servers, so these values can only be written
        // after both objects exist.
        Zq8Settings settings;
        settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
        settings.setValue(SettingsKeys::FtpPort, QString::number(ftp->port()));
        settings.setValue(SettingsKeys::TuningsFtpUser, ftp->user());
        settings.setValue(SettingsKeys::TuningsFtpPassword, ftp->password());
        settings.setValue(SettingsKeys::TuningsCloudAddress, http->baseUrl());
        // Gives the page local tunings to list; without them the wait for row 0 would time out.
        ClientStartup::copyFactoryTunings(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), true);
        driver = std::make_unique<MainWindowDriver>();
    }
    // Takes things down from user to used: the window first, then the tuning manager and its
    // thread, and only then the servers and the sandbox they work with.
    static void TearDownTestSuite()
    {
        driver.reset();
        TuningFileManager::instance()->shutdown();
        http.reset();
        ftp.reset();
        sandbox.reset();
    }

    // Goes through Home and the wizard, waiting for each page before sending the next signal, and
    // gives up at the first page that does not come. Returns at once if the page is already open.
    static bool openPage()
    {
        if (driver->pageFile() == "ManageTunings.qml")
            return true;
        driver->sendGuiSignal("HomeButtonPressed");
        if (!driver->waitForPage("Zq8HomeScreen.qml"))
            return false;
        driver->sendGuiSignal("Wizard");
        if (!driver->waitForPage("ScreenWizard.qml"))
            return false;
        driver->sendGuiSignal("ManageTunings");
        return driver->waitForPage("ManageTunings.qml");
    }

    // Counts regular files at any depth under the server's root, read straight from disk and not
    // over FTP.
    static int serverFileCount()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ftp->root()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    static inline std::unique_ptr<KstTest::ClientSandbox> sandbox;
    static inline std::unique_ptr<KstTest::FtpTestServer> ftp;
    static inline std::unique_ptr<KstTest::HttpTestServer> http;
    static inline std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(ManageTuningsPageTest, ListsTheTuningsAndAddsTheChosenOneToTheProcessor)
{
    ASSERT_TRUE(ftp->started()) << ftp->startupOutput().toStdString();
    ASSERT_TRUE(http->started()) << http->startupOutput().toStdString();
    ASSERT_TRUE(openPage());
    ASSERT_TRUE(driver->waitForItem("tunings.row.0.name", TuningWaitMs));
    // A row can show while work still runs, so the checks below wait for the page to settle.
    ASSERT_TRUE(driver->waitForVisible("busy", false, TuningWaitMs));
    EXPECT_TRUE(driver->waitForItem("tunings.brand.0"));
    EXPECT_FALSE(driver->property("tunings.apply", "enabled").toBool());
    EXPECT_EQ(driver->property("tunings.row.0.addRemove", "text").toString(), QStringLiteral("Add"));
    EXPECT_TRUE(KstTest::ReachCheck::inReach(*driver->window()));
    driver->screenshot("tunings");
    // The tunings come by FTP: the page binds no state variable.
    EXPECT_TRUE(KstTest::BindingAudit::collect(driver->page()).empty());

    ASSERT_TRUE(driver->clickWhenReady("tunings.row.0.addRemove"));
    ASSERT_TRUE(driver->waitForEnabled("tunings.apply"));
    EXPECT_TRUE(driver->property("tunings.row.0.state", "text").toString().endsWith("Will Add"));
    // Taken before applying, so the check is for growth and not for a fixed total: from 0 files,
    // the first upload makes it 1 and passes.
    const int before = serverFileCount();
    ASSERT_TRUE(driver->clickWhenReady("tunings.apply"));
    ASSERT_TRUE(driver->clickWhenReady("dialog.button.1"));
    EXPECT_TRUE(waitUntil([before] { return serverFileCount() > before; }, TuningWaitMs));
    // The count can rise while an upload is still under way; the button turning to "Remove" shows
    // that the page has taken in the result too.
    EXPECT_TRUE(driver->waitForText("tunings.row.0.addRemove", "Remove", TuningWaitMs));
    ASSERT_TRUE(driver->waitForVisible("busy", false, TuningWaitMs));
    driver->screenshot("tunings-added");
}

} // namespace
