/*
 * Runs a DownloadManager against a shared local HTTP server, or against a scripted peer where the
 * test must decide when bytes arrive, and checks both the signals and the files on disk. A typical
 * test puts files on the server, attaches a DownloadLog before making a request, and waits for the
 * batch count to rise before looking at results. Files of a batch are fetched one after another, a
 * failed file is counted and passed over, and batches follow each other in the order requested.
 * The fixture supplies a temporary folder whose target subfolder receives the downloads.
 */
#include "updates/DownloadManager.h"

#include "ScriptedHttpPeer.h"
#include "SharedHttpServer.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

using KstTest::HttpTestServer;
using KstTest::ScriptedHttpPeer;
using KstTest::waitUntil;

// What the manager reported, in order, as text: "finished <url> <ok> <error>",
// "all <count> <total>", "progress <url> <received> <total>".
struct DownloadLog : QObject
{
    // The log is the context object of each connection, so the connections end with it. Tests
    // declare it after the manager, which means it is destroyed first.
    explicit DownloadLog(DownloadManager& manager)
    {
        connect(&manager, &DownloadManager::currentDownloadFinished, this,
                [this](const QUrl& url, bool success, const QString& error) {
                    // QUrl::path() decodes percent escapes, so expected entries hold the plain
                    // characters: /x/%2E%2E is logged as /x/.. here. An entry in finished and one
                    // in errors with the same index belong to the same file.
                    finished.append(url.path() + (success ? " true" : " false"));
                    errors.append(error);
                    events.append(QStringLiteral("finished ") + url.path());
                });
        connect(&manager, &DownloadManager::allDonwloadsFinished, this, [this](int count, int total) {
            events.append(QStringLiteral("all %1 %2").arg(count).arg(total));
            // Counted after the event is stored, so a wait on batches finds the batch's last event
            // already in the list.
            ++batches;
        });
        // Only the total is kept, since the number and size of progress steps vary from run to
        // run.
        connect(&manager, &DownloadManager::currentDownloadProgress, this,
                [this](const QUrl&, qlonglong, qlonglong total) { totals.append(total); });
    }

    QStringList finished;
    QStringList errors;
    QStringList events;
    QList<qlonglong> totals;
    int batches = 0;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DownloadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server->started()) << server->startupOutput().toStdString();
        // Only the path is built here. Tests that need the folder to hold something beforehand
        // create it themselves.
        target = QString::fromStdString(folder.string()) + "/target";
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code doesn't throw when removal fails, so cleanup can't turn
        // a finished test into a failure.
        std::filesystem::remove_all(folder, ignored);
    }

    QStringList targetFiles() const
    {
        // Hidden and system entries are included so that a leftover temporary file would show up.
        // Subfolders are not listed, and sorting by name makes the result comparable with a fixed
        // list.
        return QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    HttpTestServer* server = &KstTest::sharedHttpServer();
    std::filesystem::path folder = KstTest::makeTempFolder("download-manager");
    QString target;
};

TEST_F(DownloadManagerTest, AFailedFileDoesNotStopTheBatch)
{
    server->put("/batch/one.bin", "first");
    server->put("/batch/three.bin", "third");
    DownloadManager manager;
    DownloadLog log(manager);
    manager.requestDownloadMultiple(
        {server->url("/batch/one.bin"), server->url("/batch/missing.bin"), server->url("/batch/three.bin")}, target,
        true);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    EXPECT_EQ(log.finished, QStringList({"/batch/one.bin true", "/batch/missing.bin false", "/batch/three.bin true"}));
    EXPECT_EQ(log.errors.at(0), "No error");
    EXPECT_NE(log.errors.at(1), "No error");
    // Two files succeeded out of three requested: the failed one still counts in the total.
    EXPECT_EQ(log.events.last(), "all 2 3");
    // The failed file leaves nothing, not even a temporary one.
    EXPECT_EQ(targetFiles(), QStringList({"one.bin", "three.bin"}));
    EXPECT_EQ(readFile(target + "/three.bin"), "third");
}

// Save names: the address's last element, decoded, never a way out of the folder.
struct SaveNameCase
{
    const char* path;
    const char* servedAs;
    const char* savedAs;
};

class DownloadSaveNameTest : public DownloadManagerTest, public ::testing::WithParamInterface<SaveNameCase>
{};

TEST_P(DownloadSaveNameTest, SavesUnderTheLastElementInsideTheFolder)
{
    const SaveNameCase& c = GetParam();
    server->put(c.servedAs, "content");
    DownloadManager manager;
    DownloadLog log(manager);
    // The request uses the escaped path, while the file was put under the path the server resolves
    // it to. For /a%2F..%2Fx that is /x.
    manager.requestDownload(server->url(c.path), target, true);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    EXPECT_EQ(log.events.last(), "all 1 1");
    // Exactly one entry is expected, so this covers the chosen name and the absence of leftovers
    // together.
    EXPECT_EQ(targetFiles(), QStringList({c.savedAs}));
    // Nothing was written beside the target folder.
    EXPECT_EQ(QDir(QString::fromStdString(folder.string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"target"}));
}

// The name is cut after decoding, and a backslash separates elements just as a slash does:
// b%5C..%5Cy becomes b\..\y, of which y remains. A path ending in a slash has no last element and
// falls back to index.html.
INSTANTIATE_TEST_SUITE_P(Names, DownloadSaveNameTest,
                         ::testing::Values(SaveNameCase{"/listing/", "/listing/file.txt", "index.html"},
                                           SaveNameCase{"/a%2F..%2Fx", "/x", "x"},
                                           SaveNameCase{"/dir/b%5C..%5Cy", "/dir/b\\..\\y", "y"},
                                           SaveNameCase{"/spaced%20name.txt", "/spaced name.txt", "spaced name.txt"}));

TEST_F(DownloadManagerTest, AnUnusableNameFailsThatFileOnly)
{
    server->put("/ok.txt", "ok");
    DownloadManager manager;
    DownloadLog log(manager);
    // Decoded, the first name is the parent folder and the second contains a line break. Both are
    // reported as failed, and the batch still goes on to ok.txt.
    manager.requestDownloadMultiple({server->url("/x/%2E%2E"), server->url("/x/a%0Ab"), server->url("/ok.txt")}, target,
                                    true);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    EXPECT_EQ(log.finished, QStringList({"/x/.. false", "/x/a\nb false", "/ok.txt true"}));
    EXPECT_EQ(log.events.last(), "all 1 3");
    EXPECT_EQ(targetFiles(), QStringList({"ok.txt"}));
}

TEST_F(DownloadManagerTest, SameNameReplacesAndDeleteExistingDecidesWhatElseStays)
{
    server->put("/v1/same.txt", "old");
    server->put("/v2/same.txt", "new");
    QDir().mkpath(target + "/sub");
    // The unnamed QFile is closed at the end of the statement and leaves an empty file behind.
    QFile(target + "/other.txt").open(QIODevice::WriteOnly);
    QFile(target + "/sub/deep.txt").open(QIODevice::WriteOnly);

    DownloadManager manager;
    DownloadLog log(manager);
    // With false, unrelated files and subfolders stay, but a file of the same name is still
    // replaced. The two addresses share a name and run in order, so the v2 content is what
    // remains.
    manager.requestDownloadMultiple({server->url("/v1/same.txt"), server->url("/v2/same.txt")}, target, false);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    EXPECT_EQ(targetFiles(), QStringList({"other.txt", "same.txt"}));
    EXPECT_TRUE(QFile::exists(target + "/sub/deep.txt"));
    EXPECT_EQ(readFile(target + "/same.txt"), "new");

    // With true, the target is cleared first: other.txt and the whole sub folder must go. The
    // listing below therefore includes folders, which targetFiles() would leave out.
    manager.requestDownload(server->url("/v1/same.txt"), target, true);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 2; }));
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"same.txt"}));
    EXPECT_EQ(readFile(target + "/same.txt"), "old");
}

TEST_F(DownloadManagerTest, DeletingTheFolderRemovesLinksNotWhatTheyPointAt)
{
    const QString outside = QString::fromStdString(folder.string()) + "/outside";
    QDir().mkpath(outside);
    QFile(outside + "/keep.txt").open(QIODevice::WriteOnly);
    QDir().mkpath(target);
    // The first argument is what the link points at, the second is the link itself. Following it
    // during deletion would take keep.txt, which lies outside the target.
    QFile::link(outside, target + "/linked");

    DownloadManager::removeDirectoryRecursively(target);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
}

TEST_F(DownloadManagerTest, ABatchRequestedDuringAnotherFollowsIt)
{
    // This peer holds back its answer, which keeps the first batch running while the second is
    // requested.
    ScriptedHttpPeer slow;
    server->put("/later.txt", "later");
    server->put("/first-fast.txt", "fast");
    DownloadManager manager;
    DownloadLog log(manager);
    manager.requestDownloadMultiple({QUrl(slow.url("/held.txt")), server->url("/first-fast.txt")}, target, true);
    const QString second = QString::fromStdString(folder.string()) + "/second";
    manager.requestDownload(server->url("/later.txt"), second, true);
    ASSERT_TRUE(waitUntil([&] { return slow.requestCount() == 1; }));
    // The fast file could have been served by now, but it waits its turn behind the held one, so
    // nothing has been reported.
    EXPECT_TRUE(log.events.isEmpty());
    // The announced length matches the four bytes of the body, so the transfer is complete.
    slow.finish("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nheld");
    ASSERT_TRUE(waitUntil([&] { return log.batches == 2; }));
    // The second batch starts only after the first has reported its end, and each batch counts its
    // own files.
    EXPECT_EQ(log.events, QStringList({"finished /held.txt", "finished /first-fast.txt", "all 2 2",
                                       "finished /later.txt", "all 1 1"}));
    EXPECT_EQ(readFile(target + "/held.txt"), "held");
    EXPECT_EQ(readFile(second + "/later.txt"), "later");
}

TEST_F(DownloadManagerTest, AStalledTransferIsCutOffAndLeavesNoFile)
{
    ScriptedHttpPeer stalling;
    // The peer announces 100000 bytes and sends 12, then stays silent with the connection open.
    stalling.setFirstPart("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial data");
    server->put("/after.txt", "after");
    DownloadManager manager(nullptr, 300);
    DownloadLog log(manager);
    manager.requestDownloadMultiple({QUrl(stalling.url("/stalls.bin")), server->url("/after.txt")}, target, true);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    // The stalled file fails and its partial data is removed, yet the batch moves on to the next
    // file.
    EXPECT_EQ(log.finished, QStringList({"/stalls.bin false", "/after.txt true"}));
    EXPECT_TRUE(log.errors.at(0).contains("cut off")) << log.errors.at(0).toStdString();
    EXPECT_EQ(targetFiles(), QStringList({"after.txt"}));
}

TEST_F(DownloadManagerTest, ABodyWithoutLengthReportsAnUnknownTotal)
{
    ScriptedHttpPeer peer;
    // Without a Content-Length, the end of the connection marks the end of the body.
    peer.setFirstPart("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    DownloadManager manager;
    DownloadLog log(manager);
    manager.requestDownload(QUrl(peer.url("/unsized.txt")), target, true);
    // The peer needs a connected client before it can send pieces.
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() == 1; }));
    // The network layer reports progress at most every 100 ms: pieces keep
    // coming until one is reported.
    QByteArray sent;
    // The limit of 50 pieces ends the loop even if no progress is ever reported; the assertion
    // after it then fails the test.
    for (int piece = 0; piece < 50 && log.totals.isEmpty(); ++piece) {
        peer.send("piece ");
        sent += "piece ";
        waitUntil([&] { return !log.totals.isEmpty(); }, 200);
    }
    ASSERT_FALSE(log.totals.isEmpty());
    peer.finish("last");
    ASSERT_TRUE(waitUntil([&] { return log.batches == 1; }));
    EXPECT_EQ(log.finished, QStringList({"/unsized.txt true"}));
    // Qt reports a total of -1 when the length is unknown.
    EXPECT_EQ(log.totals.first(), -1);
    // How many pieces went out depends on timing, so the expected content is built from what was
    // sent. After one piece it is "piece last".
    EXPECT_EQ(readFile(target + "/unsized.txt"), sent + "last");
}

TEST_F(DownloadManagerTest, AnEmptyListEndsAtOnceAndFreesTheQueue)
{
    server->put("/next.txt", "next");
    DownloadManager manager;
    DownloadLog log(manager);
    // An empty batch must still report its end. Otherwise the request below would stay queued
    // behind it and the wait for two batches would time out.
    manager.requestDownloadMultiple({}, target, true);
    manager.requestDownload(server->url("/next.txt"), target, false);
    ASSERT_TRUE(waitUntil([&] { return log.batches == 2; }));
    EXPECT_EQ(log.events, QStringList({"all 0 0", "finished /next.txt", "all 1 1"}));
}

} // namespace
