/*
 * Drives a FirmwareUpdater through checking, downloading and resetting against a local server,
 * with 1.0.6 set as the installed firmware version. A test serves a manifest, runs a check to its
 * end and then reads the version, image address and state the updater settled on. The state moves
 * from CheckForUpdate to DownloadUpdate when a newer image is listed, and to UploadUpdate once
 * that image is in the cache. An UpdaterLog collects outcomes, errors and finished downloads,
 * which the waits rely on.
 */
#include "updates/FirmwareUpdater.h"

#include "UpdaterTestSupport.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using KstTest::ManifestRevision;
using KstTest::manifestXml;
using KstTest::UpdaterLog;
using KstTest::waitUntil;

class FirmwareUpdaterTest : public KstTest::UpdaterTest
{
protected:
    FirmwareUpdaterTest()
        : UpdaterTest(FirmwareUpdater::CacheFolderName)
    {
    }

    void SetUp() override
    {
        UpdaterTest::SetUp();
        updater = std::make_unique<FirmwareUpdater>(setupFor(testBaseUrl()));
        log = std::make_unique<UpdaterLog>(*updater);
        updater->setFirmwareVersion("1.0.6");
    }
    void TearDown() override
    {
        // The log was built on the updater, so it goes first, and both go before the base fixture
        // they were set up from.
        log.reset();
        updater.reset();
        UpdaterTest::TearDown();
    }

    void serveManifest(const QList<ManifestRevision>& firmware)
    {
        // The 9.0 entry is in the other list and beats every firmware version used here, so it
        // would show in latestVersion() if the lists were mixed up.
        server->put(manifestPath(), manifestXml({{"9.0", "http://127.0.0.1:1/app.exe"}}, firmware));
    }

    void check()
    {
        // Outcomes and errors are added up so that a failed check ends the wait too. Comparing
        // with the earlier sum lets a test call this more than once.
        const int before = log->outcomes.size() + log->errors.size();
        updater->checkForUpdate();
        ASSERT_TRUE(waitUntil([&] { return log->outcomes.size() + log->errors.size() > before && updater->isIdle(); }));
    }

    std::unique_ptr<FirmwareUpdater> updater;
    std::unique_ptr<UpdaterLog> log;
};

TEST_F(FirmwareUpdaterTest, EveryPlatformCountsAndTheGreatestNewerImageWins)
{
    // The greatest version stands in the middle and under another platform than the first, so
    // neither the order nor the platform can produce the expected result by chance.
    serveManifest({{"1.0.8", "http://127.0.0.1:1/a", "Win"},
                   {"1.1.0", "http://127.0.0.1:1/b", "Linux"},
                   {"1.0.9", "http://127.0.0.1:1/c", ""}});
    check();
    EXPECT_EQ(updater->latestVersion(), "1.1.0");
    EXPECT_EQ(updater->imageUrl(), "http://127.0.0.1:1/b");
    EXPECT_EQ(updater->updateState(), FirmwareUpdater::DownloadUpdate);
    EXPECT_FALSE(updater->checkInProgress());
}

TEST_F(FirmwareUpdaterTest, NothingNewerMeansUpToDate)
{
    // The installed version itself is listed: it is reported as the latest, but being equal it
    // offers no image.
    serveManifest({{"1.0.6", "http://127.0.0.1:1/same"}, {"1.0.5", "http://127.0.0.1:1/older"}});
    check();
    EXPECT_EQ(updater->latestVersion(), "1.0.6");
    EXPECT_EQ(updater->imageUrl(), "");
    EXPECT_EQ(updater->updateState(), FirmwareUpdater::CheckForUpdate);
}

TEST_F(FirmwareUpdaterTest, ASecondCheckWhileOneRunsIsIgnored)
{
    serveManifest({{"1.0.8", "http://127.0.0.1:1/a"}});
    updater->checkForUpdate();
    updater->checkForUpdate();
    ASSERT_TRUE(waitUntil([&] { return log->outcomes.size() == 1 && updater->isIdle(); }));
    // The condition is never true, so this just lets time pass in which a wrongly started second
    // check would reach the server.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(server->requestedPaths().count(manifestPath()), 1);
    EXPECT_EQ(log->outcomes.size(), 1);
}

TEST_F(FirmwareUpdaterTest, ASignedImageIsDownloadedUnderItsVersionAndOfferedForUpload)
{
    const QString image = prefix + "/fw/moravex-1.0.8.tar";
    // Writes the image together with its signature, which the updater also fetches.
    signer.writeSigned(servedFile(image), QByteArray(30000, 'f'));
    serveManifest({{"1.0.8", server->url(image).toString()}});
    check();
    ASSERT_EQ(updater->updateState(), FirmwareUpdater::DownloadUpdate);
    updater->downLoadUpdate();
    ASSERT_TRUE(waitUntil([&] { return log->downloaded == 1; }));
    EXPECT_EQ(updater->updateState(), FirmwareUpdater::UploadUpdate);
    // The cached file is named after the version, not after the file name in the address, with the
    // signature beside it.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files, QDir::Name), QStringList({"1.0.8", "1.0.8.sig"}));

    // The next check finds it cached and offers it again without a download.
    check();
    EXPECT_EQ(updater->updateState(), FirmwareUpdater::UploadUpdate);
    // Still one request after two checks: the second offer came from the cache.
    EXPECT_EQ(server->requestedPaths().count(image), 1);
    EXPECT_TRUE(log->errors.isEmpty()) << log->errors.join(", ").toStdString();
}

TEST_F(FirmwareUpdaterTest, ResetEndsARunningCheckAsCancelled)
{
    // A manifest request that never ends: the base points at a silent listener.
    QTcpServer silent;
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    FirmwareUpdater hanging(setupFor(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    UpdaterLog hangingLog(hanging);
    hanging.checkForUpdate();
    // Waiting for the connection makes sure the reset hits a request that is really under way.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    EXPECT_TRUE(hanging.checkInProgress());
    hanging.resetAll();
    // Read without a wait, so the error has to be reported before resetAll() returns.
    EXPECT_EQ(hangingLog.errors, QStringList({"The operation was canceled."}));
    EXPECT_FALSE(hanging.checkInProgress());
    EXPECT_TRUE(hanging.isIdle());
    EXPECT_EQ(hanging.updateState(), FirmwareUpdater::CheckForUpdate);
    EXPECT_EQ(hanging.latestVersion(), "");
}

TEST_F(FirmwareUpdaterTest, TheScreensCompareVersionsThroughTheUpdater)
{
    EXPECT_TRUE(updater->isFirstGreaterThanSecond("1.0.7", "1.0.6"));
    // The second group decides: 0 is less than 1, and the larger 7 after it no longer matters.
    EXPECT_FALSE(updater->isFirstGreaterThanSecond("1.0.7", "1.1.4"));
}

} // namespace
