/*
 * Drives the application updater from the check for a manifest through download and signature test
 * to the start of the installer. The fixture serves manifests and signed installers, builds
 * updaters with short or long stall limits, and gives them a launcher that only notes the path. An
 * UpdaterLog is attached before each check and collects states, outcomes and errors. The work is
 * asynchronous, so tests wait for a logged event before they look at state or cache. A successful
 * path goes from DownloadUpdate to InstallUpdate, and the failures tested here end in
 * CheckForUpdate.
 */
#include "updates/ApplicationUpdater.h"

#include "ScriptedHttpPeer.h"
#include "UpdaterTestSupport.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "updates/InstallerLauncher.h"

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

// Records what it would start; starts nothing.
class RecordingLauncher : public InstallerLauncher
{
public:
    // Keeps a reference, so the list has to outlive the updater that owns this launcher. The
    // fixture's list does, as the updaters are local to the test bodies.
    explicit RecordingLauncher(QStringList& launched)
        : m_launched(launched)
    {
    }
    bool launch(const QString& installerPath, QString&) override
    {
        m_launched.append(installerPath);
        // Reports success without filling in the failure text, so the updater carries on as after
        // a real start.
        return true;
    }

private:
    QStringList& m_launched;
};

class ApplicationUpdaterTest : public KstTest::UpdaterTest
{
protected:
    // Hands the base fixture the updater's own cache folder name, so that files placed in the
    // cache by a test are the ones the updater looks at.
    ApplicationUpdaterTest()
        : UpdaterTest(ApplicationUpdater::CacheFolderName)
    {
    }

    // The stall limit is in milliseconds. The long default keeps slow machines from causing
    // timeouts; only the stall test shortens it.
    std::unique_ptr<ApplicationUpdater> makeUpdater(int stallTimeoutMs = 30000)
    {
        return makeUpdater(testBaseUrl(), stallTimeoutMs);
    }
    std::unique_ptr<ApplicationUpdater> makeUpdater(const QString& baseUrl, int stallTimeoutMs = 30000)
    {
        // Each updater owns a new launcher, but all of them write to the same list.
        return std::make_unique<ApplicationUpdater>(setupFor(baseUrl, stallTimeoutMs),
                                                    std::make_unique<RecordingLauncher>(launched));
    }

    // Serves a signed installer and a manifest that publishes it as the latest.
    void publish(const QString& version, const QByteArray& installer)
    {
        // Puts the signature beside the image as ".sig"; tests that need a missing signature
        // delete that file.
        signer.writeSigned(servedFile(imagePath(version)), installer);
        server->put(manifestPath(), manifestXml({{version, server->url(imagePath(version)).toString()}}, {}));
    }
    QString imagePath(const QString& version) const { return prefix + "/images/Moravex-" + version + ".exe"; }

    // Includes hidden files, so that leftovers show up as well, and sorts by name, so that the
    // result can be compared with a fixed list.
    QStringList cacheFiles() const { return QDir(cache).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Checks and waits until the check has ended.
    void check(ApplicationUpdater& updater, UpdaterLog& log)
    {
        // Counts what the log already holds, so that results of an earlier check are not taken for
        // this one's.
        const int before = log.outcomes.size() + log.errors.size();
        updater.checkForUpdate();
        // A check ends with either an outcome or an error. Idle is awaited too, since the log
        // entry can arrive before the updater has finished its work.
        ASSERT_TRUE(waitUntil([&] { return log.outcomes.size() + log.errors.size() > before && updater.isIdle(); }));
    }

    QStringList launched;
};

// The greatest revision stands in the middle, so taking the first or the last would fail. The Mac
// entry has a higher number still and must not count.
TEST_F(ApplicationUpdaterTest, TheGreatestWindowsRevisionWinsWithOrWithoutANamespace)
{
    for (const QString& rootNamespace : {QString(), QStringLiteral("http://example.com/update\"&ns")}) {
        const QList<ManifestRevision> revisions = {{"2.0.4", "http://127.0.0.1:1/2.0.4.exe"},
                                                   {"2.0.7", "http://127.0.0.1:1/2.0.7.exe"},
                                                   {"2.0.6", "http://127.0.0.1:1/2.0.6.exe"},
                                                   {"2.0.9", "http://127.0.0.1:1/mac.pkg", "Mac"}};
        QString xmlNamespace = rootNamespace;
        // The ampersand is escaped first; in the other order the one in "&quot;" would be escaped
        // a second time.
        xmlNamespace.replace("&", "&amp;").replace("\"", "&quot;");
        server->put(manifestPath(), manifestXml(revisions, {}, xmlNamespace));
        auto updater = makeUpdater();
        UpdaterLog log(*updater);
        check(*updater, log);
        EXPECT_EQ(updater->latestVersion(), "2.0.7") << rootNamespace.toStdString();
        EXPECT_EQ(updater->imageUrl(), "http://127.0.0.1:1/2.0.7.exe");
        EXPECT_EQ(updater->updateState(), ApplicationUpdater::DownloadUpdate);
        // The state returns to CheckForUpdate when the answer is in, and only then moves on to
        // DownloadUpdate.
        EXPECT_EQ(log.states, QList<int>({ApplicationUpdater::CheckingForUpdate, ApplicationUpdater::CheckForUpdate,
                                          ApplicationUpdater::DownloadUpdate}));
        EXPECT_EQ(log.outcomes, QStringList({"2.0.7|http://127.0.0.1:1/2.0.7.exe"}));
        EXPECT_TRUE(log.errors.isEmpty());
    }
}

// A manifest without a Windows revision is an ordinary result: the version falls back to the
// default, the image address is empty and no download is offered, although the other platforms
// have higher numbers.
TEST_F(ApplicationUpdaterTest, OtherPlatformsOnlyMeanUpToDate)
{
    server->put(manifestPath(),
                manifestXml({{"2.0.8", "http://127.0.0.1:1/a.pkg", "Mac"}, {"2.0.9", "http://127.0.0.1:1/b", "Linux"}},
                            {{"3.0", "http://127.0.0.1:1/fw"}}));
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    EXPECT_EQ(updater->latestVersion(), ApplicationUpdater::DefaultApplicationVersion);
    EXPECT_EQ(updater->imageUrl(), "");
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
}

// The version becomes the name of the file in the cache, so text with path parts must not get that
// far. Both bad versions begin with a higher number than 2.0.6 and would win if they were
// accepted. The trailing newline matters because a pattern that ends in "$" can match just before
// it.
TEST_F(ApplicationUpdaterTest, AVersionThatIsNoDottedNumberIsPassedOver)
{
    server->put(manifestPath(), manifestXml({{"3.0/../../evil", "http://127.0.0.1:1/evil.exe"},
                                             {"2.0.6", "http://127.0.0.1:1/2.0.6.exe"},
                                             {"4.0\n", "http://127.0.0.1:1/newline.exe"}},
                                            {}));
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    EXPECT_EQ(updater->latestVersion(), "2.0.6");
    EXPECT_EQ(updater->imageUrl(), "http://127.0.0.1:1/2.0.6.exe");
}

// Turning the mode on sends the check to a different manifest path.
TEST_F(ApplicationUpdaterTest, ValidationModeReadsTheTestManifest)
{
    server->put(prefix + "/sb-moravex-update-test/updateMora.xml",
                manifestXml({{"2.1", "http://127.0.0.1:1/2.1.exe"}}, {}));
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    // The mode is already off, so neither a state nor a mode signal may follow.
    updater->setValidationMode(false);
    EXPECT_TRUE(log.sequence.isEmpty());
    updater->setValidationMode(true);
    // The state is reset before the new mode is announced, so a listener sees the old result
    // withdrawn first.
    EXPECT_EQ(log.sequence, QStringList({"state 0", "validation on"}));
    check(*updater, log);
    EXPECT_EQ(updater->latestVersion(), "2.1");
    // Looks only at requests under this test's own prefix, the last of which is the check just
    // made.
    EXPECT_EQ(server->requestedPaths().filter(prefix).last(), prefix + "/sb-moravex-update-test/updateMora.xml");
}

TEST_F(ApplicationUpdaterTest, ASignedDownloadIsOfferedForInstallAndLaunched)
{
    const QByteArray installer(100000, 'i');
    publish("2.0.7", installer);
    QDir().mkpath(cache);
    // An older installer left in the cache, which the successful download has to clear away.
    QFile(cache + "/2.0.6.exe").open(QIODevice::WriteOnly);
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    ASSERT_EQ(updater->updateState(), ApplicationUpdater::DownloadUpdate);
    updater->downLoadUpdate();
    // The download signal comes after the signature has been accepted, so the state can be read
    // right after it.
    ASSERT_TRUE(waitUntil([&] { return log.downloaded == 1; }));
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::InstallUpdate);
    EXPECT_FALSE(updater->downloadInProgress());
    EXPECT_TRUE(updater->isIdle());
    EXPECT_FLOAT_EQ(log.progress.last(), 100.0f);
    // Only the new installer and its signature stay.
    EXPECT_EQ(cacheFiles(), QStringList({"2.0.7.exe", "2.0.7.exe.sig"}));
    QFile cached(cache + "/2.0.7.exe");
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), installer);

    updater->installUpdate();
    // The start does not happen within installUpdate, so the list is awaited.
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched, QStringList({cache + "/2.0.7.exe"}));
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join(", ").toStdString();
}

// Whatever does not pass its signature is deleted, never offered.
struct RejectedDownload
{
    const char* name;
    // Serves bytes that differ from the ones that were signed.
    bool tamper;
    // False removes the signature from the server and leaves the image as it was signed.
    bool signature;
    // Points at the updater's own constant, so the expected text is not repeated here.
    const QString* message;
};

class ApplicationUpdaterRejectTest : public ApplicationUpdaterTest,
                                     public ::testing::WithParamInterface<RejectedDownload>
{};

// Each case has one cause for the refusal. Afterwards the image, its signature and the temporary
// file must all be gone, and a later install request must find nothing to start.
TEST_P(ApplicationUpdaterRejectTest, AnImageThatFailsItsSignatureIsDeletedAndReported)
{
    const RejectedDownload& c = GetParam();
    const QByteArray installer(5000, 'x');
    publish("2.0.7", installer);
    const QString served = servedFile(imagePath("2.0.7"));
    // Replaces what the server gives out for this path; the signature still belongs to the
    // installer without the "!".
    if (c.tamper)
        server->put(imagePath("2.0.7"), installer + "!");
    if (!c.signature)
        QFile::remove(served + ".sig");
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    updater->downLoadUpdate();
    // Waits for idle as well as for the error, so that the clean-up is over before the cache is
    // listed.
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty() && updater->isIdle(); }));
    EXPECT_EQ(log.errors, QStringList({*c.message}));
    EXPECT_EQ(log.downloaded, 0);
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
    EXPECT_FALSE(updater->downloadInProgress());
    EXPECT_EQ(cacheFiles(), QStringList());
    updater->installUpdate();
    // The install request adds a second error of its own instead of starting anything.
    ASSERT_TRUE(waitUntil([&] { return log.errors.size() == 2; }));
    EXPECT_TRUE(launched.isEmpty());
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ApplicationUpdaterRejectTest,
    ::testing::Values(RejectedDownload{"tampered", true, true, &UpdaterBase::VerificationFailedMessage},
                      RejectedDownload{"unsigned", false, false, &UpdaterBase::SignatureMissingMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bounds are inclusive: a manifest of exactly the permitted size and a signature of 64 bytes
// under a bound of 64 pass, while one byte less room refuses them.
TEST_F(ApplicationUpdaterTest, AManifestOrSignatureOverItsBoundIsRefusedAndNothingIsCached)
{
    // Built here rather than by publish(), because the cases need its size.
    const QByteArray manifest = manifestXml({{"2.0.7", server->url(imagePath("2.0.7")).toString()}}, {});
    signer.writeSigned(servedFile(imagePath("2.0.7")), "installer");
    server->put(manifestPath(), manifest);
    const struct
    {
        const char* name;
        qint64 manifestBound;
        // The signature is 64 bytes.
        qint64 signatureBound;
        // Empty for the case that must succeed.
        QString error;
    } cases[] = {
        {"manifest", manifest.size() - 1, 64, UpdaterBase::ManifestTooLargeMessage},
        {"signature", manifest.size(), 63, UpdaterBase::VerificationFailedMessage},
        {"both at their bounds", manifest.size(), 64, QString()},
    };
    // The successful case has to come last: it leaves an installer in the cache, and the two
    // refusals expect the cache to be empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterBase::Setup setup = setupFor(testBaseUrl());
        setup.maxManifestBytes = c.manifestBound;
        setup.maxSignatureBytes = c.signatureBound;
        ApplicationUpdater updater(std::move(setup), std::make_unique<RecordingLauncher>(launched));
        UpdaterLog log(updater);
        check(updater, log);
        // A refused manifest ends the matter at the check. The other cases have a valid manifest
        // and meet the signature bound only during the download.
        if (c.error != UpdaterBase::ManifestTooLargeMessage) {
            ASSERT_EQ(updater.updateState(), ApplicationUpdater::DownloadUpdate);
            updater.downLoadUpdate();
            // Accepts success or failure, so that a wrong result shows up in the expectations
            // below instead of as a timeout.
            ASSERT_TRUE(waitUntil([&] { return (log.downloaded == 1 || !log.errors.isEmpty()) && updater.isIdle(); }));
        }
        EXPECT_EQ(log.errors, c.error.isEmpty() ? QStringList() : QStringList({c.error}));
        EXPECT_EQ(cacheFiles(), c.error.isEmpty() ? QStringList({"2.0.7.exe", "2.0.7.exe.sig"}) : QStringList());
        EXPECT_EQ(updater.updateState(),
                  c.error.isEmpty() ? ApplicationUpdater::InstallUpdate : ApplicationUpdater::CheckForUpdate);
    }
}

TEST_F(ApplicationUpdaterTest, CancelLeavesNoTemporaryFileAndDoesNotLookInTheCache)
{
    // Takes the request but is given no reply to send, which keeps the download open until it is
    // cancelled.
    KstTest::ScriptedHttpPeer held;
    server->put(manifestPath(), manifestXml({{"2.0.8", held.url("/2.0.8.exe")}}, {}));
    // A newer signed installer in the cache must not be offered after a cancel.
    signer.writeSigned(cache + "/2.0.7.exe", "cached");
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    ASSERT_EQ(updater->updateState(), ApplicationUpdater::DownloadUpdate);
    updater->downLoadUpdate();
    // Once the request has arrived the download is certainly under way, so the cancel cannot come
    // too early.
    ASSERT_TRUE(waitUntil([&] { return held.requestCount() == 1; }));
    EXPECT_TRUE(updater->downloadInProgress());
    EXPECT_TRUE(QFile::exists(cache + "/2.0.8.exe.tmp"));
    updater->cancelDownload();
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty(); }));
    EXPECT_EQ(log.errors, QStringList({"The operation was canceled."}));
    // Time for a cache lookup to show itself, were one started.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(log.cachedInfo, 0);
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
    EXPECT_FALSE(updater->downloadInProgress());
    EXPECT_TRUE(updater->isIdle());
    // The temporary file is gone, but the older cached installer and its signature are left alone.
    EXPECT_EQ(cacheFiles(), QStringList({"2.0.7.exe", "2.0.7.exe.sig"}));
}

TEST_F(ApplicationUpdaterTest, AStalledDownloadTimesOutAndLeavesNoTemporaryFile)
{
    KstTest::ScriptedHttpPeer stalling;
    // Promises 100000 bytes, sends the five of "start" and then falls silent, so the transfer has
    // begun but makes no progress.
    stalling.setFirstPart("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nstart");
    server->put(manifestPath(), manifestXml({{"2.0.8", stalling.url("/2.0.8.exe")}}, {}));
    // 300 ms without data are enough to end the download here.
    auto updater = makeUpdater(300);
    UpdaterLog log(*updater);
    check(*updater, log);
    updater->downLoadUpdate();
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty(); }));
    // Code 4 is the timeout; its text is checked in the table of messages further down.
    EXPECT_EQ(log.errors.first(), UpdaterBase::networkErrorMessage(4));
    EXPECT_EQ(cacheFiles(), QStringList());
}

TEST_F(ApplicationUpdaterTest, AnUnreachableServerOffersAVerifiedNewerCachedInstaller)
{
    // Listens only to be given a free port and then closes it, so that a connection to that port
    // is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    {
        // Properly signed, yet not offered, because its version is not newer than the running one.
        signer.writeSigned(cache + "/2.0.4.exe", "older");
        auto updater = makeUpdater(unreachable);
        UpdaterLog log(*updater);
        check(*updater, log);
        // An offer from the cache would come after the network error, so it is given 200 ms to
        // appear before its absence is checked.
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(log.errors, QStringList({UpdaterBase::networkErrorMessage(1)}));
        EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
        EXPECT_EQ(log.cachedInfo, 0);
    }

    signer.writeSigned(cache + "/2.0.9.exe", "newer");
    auto updater = makeUpdater(unreachable);
    UpdaterLog log(*updater);
    // Called directly rather than through check(), since the event of interest is the cached offer
    // that follows the error.
    updater->checkForUpdate();
    ASSERT_TRUE(waitUntil([&] { return log.cachedInfo == 1; }));
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::InstallUpdate);
    EXPECT_EQ(updater->latestVersion(), "2.0.9");
    updater->installUpdate();
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched, QStringList({cache + "/2.0.9.exe"}));

    // Changed after the check: refused at install, deleted.
    launched.clear();
    // One added byte breaks the signature that was accepted at the check. Installing tests it
    // again, so the earlier result does not carry over to the changed file.
    QFile changed(cache + "/2.0.9.exe");
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("!");
    changed.close();
    updater->installUpdate();
    ASSERT_TRUE(waitUntil([&] { return log.errors.contains(UpdaterBase::VerificationFailedMessage); }));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_FALSE(QFile::exists(cache + "/2.0.9.exe"));
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
}

TEST_F(ApplicationUpdaterTest, AnUnsignedCachedInstallerIsDeletedNotOffered)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // The last argument leaves out the signature file.
    signer.writeSigned(cache + "/2.0.9.exe", "unsigned", false);
    auto updater = makeUpdater(unreachable);
    UpdaterLog log(*updater);
    updater->checkForUpdate();
    // The first error is the failed connection, the second the refused cached file.
    ASSERT_TRUE(waitUntil([&] { return log.errors.size() == 2; }));
    // A cached file without a signature gives the verification message, not the missing-signature
    // message of a download.
    EXPECT_EQ(log.errors.last(), UpdaterBase::VerificationFailedMessage);
    EXPECT_EQ(log.cachedInfo, 0);
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
    EXPECT_EQ(cacheFiles(), QStringList());
}

// The cache holds the same version that the manifest publishes, so the check goes straight to
// InstallUpdate and the image is not requested from the server.
TEST_F(ApplicationUpdaterTest, TheCachedLatestInstallerIsOfferedWithoutADownload)
{
    publish("2.0.7", "installer");
    signer.writeSigned(cache + "/2.0.7.exe", "installer");
    auto updater = makeUpdater();
    UpdaterLog log(*updater);
    check(*updater, log);
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::InstallUpdate);
    EXPECT_FALSE(server->requestedPaths().contains(imagePath("2.0.7")));
    updater->clearCache();
    EXPECT_EQ(cacheFiles(), QStringList());
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
    // Clearing the cache also forgets the version found, which is now empty rather than the
    // default.
    EXPECT_EQ(updater->latestVersion(), "");
}

// Where the check must not go.
struct RefusedServer
{
    const char* name;
    // Empty stands for no configured server.
    const char* baseUrl;
    const QString* message;
};

class ApplicationUpdaterServerTest : public ApplicationUpdaterTest, public ::testing::WithParamInterface<RefusedServer>
{};

// Plain HTTP is refused for another host although the tests use it with the local machine, and a
// scheme other than HTTP is refused even there. Each case ends with exactly one error and an idle
// updater.
TEST_P(ApplicationUpdaterServerTest, ACheckWithoutAUsableServerEndsAtOnce)
{
    auto updater = makeUpdater(QString::fromUtf8(GetParam().baseUrl));
    UpdaterLog log(*updater);
    check(*updater, log);
    EXPECT_EQ(log.errors, QStringList({*GetParam().message}));
    EXPECT_EQ(updater->updateState(), ApplicationUpdater::CheckForUpdate);
    EXPECT_TRUE(updater->isIdle());
}

INSTANTIATE_TEST_SUITE_P(Servers, ApplicationUpdaterServerTest,
                         ::testing::Values(RefusedServer{"none", "", &UpdaterBase::NoServerMessage},
                                           RefusedServer{"plainHttpElsewhere", "http://updates.example.com",
                                                         &UpdaterBase::InsecureAddressMessage},
                                           RefusedServer{"otherScheme", "ftp://127.0.0.1",
                                                         &UpdaterBase::InsecureAddressMessage}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last row holds values at the edges of the known groups, such as 10, 99, 106 and 208,
// together with 0 and -1; they must all fall back to the general text.
TEST(UpdaterErrorTextTest, EveryNetworkErrorCodeHasItsMessage)
{
    const QString connect =
        "Failed to connect to update server. Please check your internet connection and try again.";
    const QString timedOut = "The connection timed out. Please check your internet connection and try again.";
    const QString canceled = "The operation was canceled.";
    const QString unavailable =
        "The server is temporarily unable to handle the request at this time. Please try again after sometime.";
    const QString proxy = "Proxy authentication failed. Please disable the firewall or connect to an open network.";
    const QString notFound = "The content requested was not found in the remote server. Please contact customer care.";
    const QString unknown = "Unknown network error. Please check your internet connection and try again.";
    const struct
    {
        QList<int> codes;
        // A reference to one of the strings above, which therefore have to be declared before the
        // table.
        const QString& message;
    } cases[] = {
        {{1, 2, 3, 6, 8, 9, 101, 102, 103}, connect},
        {{4, 104}, timedOut},
        {{5}, canceled},
        {{7, 301, 302, 399, 401, 402, 403}, unavailable},
        {{105, 201, 202, 204}, proxy},
        {{203, 205, 206, 207}, notFound},
        {{0, 10, 99, 100, 106, 199, 208, 299, 303, 404, 499, -1}, unknown},
    };
    for (const auto& c : cases) {
        for (const int code : c.codes)
            EXPECT_EQ(UpdaterBase::networkErrorMessage(code), c.message) << code;
    }
}

// Uses the real platform launcher instead of the recording one. It returns false and gives its
// reason through the second argument; the file named here has not been created.
TEST_F(ApplicationUpdaterTest, ThePlatformLauncherRefusesOnThisPlatform)
{
    QString failure;
    EXPECT_FALSE(InstallerLauncher::forPlatform()->launch(cache + "/2.0.7.exe", failure));
    EXPECT_EQ(failure, "Installing updates is not supported on this platform.");
}

} // namespace
