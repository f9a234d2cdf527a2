/*
 * Runs FwUpdateUploader through whole uploads of signed images and checks both the bytes the
 * console receives and the signals the uploader gives. Most tests write an image into a temporary
 * cache folder, start the upload and then play the console's side step by step: greeting, login
 * answer, "writer OK", receipt. An UploadLog gathers the signals, so the waits poll either that
 * log or the bytes held by the scripted console. One test talks to a model host process instead,
 * and the last checks only how the connection target is built from the settings.
 */
#include "updates/FwUpdateUploader.h"

#include "TestSigner.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"
#include "updates/Ed25519Verifier.h"
#include "updates/UpdaterBase.h"
#include "users/UserTable.h"

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::TestSigner;
using KstTest::waitUntil;

// Ends in a newline because the uploader sends it as it stands; waitForLine gives lines back
// without one, so the comparisons add "\n" again.
const QByteArray UploadLogin = QByteArrayLiteral("connect tuner \"secret\"\n");

// What an uploader reported, in order.
struct UploadLog : QObject
{
    // The log is the context object of its connections, so they end when it goes. The tests
    // declare it after the uploader, and it is therefore destroyed first.
    explicit UploadLog(FwUpdateUploader& uploader)
    {
        // Keeps sizes only, since the content is compared on the console's side. The tests expect
        // this list to be still empty after the login and command lines have gone out, so the
        // signal must report image chunks and nothing else.
        connect(&uploader, &FwUpdateUploader::write, this,
                [this](const QByteArray& chunk) { chunks.append(chunk.size()); });
        connect(&uploader, &FwUpdateUploader::progressChanged, this, [this](float value) { progress.append(value); });
        connect(&uploader, &FwUpdateUploader::uploadDone, this, [this] { ++done; });
        connect(&uploader, &FwUpdateUploader::error, this, [this](const QString& text) { errors.append(text); });
    }

    QList<int> chunks;
    QList<float> progress;
    QStringList errors;
    int done = 0;
};

// GoogleTest builds a new fixture object for each test, so folder, key pair and console are not
// shared between tests, and connection numbers start at 0 again.
class FwUpdateUploaderTest : public ::testing::Test
{
protected:
    void SetUp() override { cache = QString::fromStdString(folder.string()); }
    void TearDown() override
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The default reply timeout is long enough not to interfere with a scripted exchange; the test
    // of a silent console passes a short one. Files pass the verifier only when this fixture's
    // signer signed them, as it is given that signer's public key.
    std::unique_ptr<FwUpdateUploader> makeUploader(quint16 port, int replyTimeoutMs = 30000)
    {
        FwUpdateUploader::Setup setup;
        setup.folder = cache;
        // The port is captured by value, so the function stays usable after makeUploader has
        // returned.
        setup.target = [port] {
            return FwUpdateUploader::Target{QStringLiteral("127.0.0.1"), port, QStringLiteral("tuner"), UploadLogin};
        };
        setup.verifier = std::make_unique<Ed25519Verifier>(signer.publicKeyPem());
        setup.replyTimeoutMs = replyTimeoutMs;
        return std::make_unique<FwUpdateUploader>(std::move(setup));
    }

    static QByteArray image(int size)
    {
        QByteArray bytes(size, '\0');
        // Byte i is (i * 7 + 3) modulo 256, which gives 3, 10, 17 and so on. As 7 is odd, 256
        // bytes in a row hold each value once, including zero, quotes and line ends; byte 1 is
        // already a line feed. An upload that treated the image as text would not pass the
        // comparison.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        return bytes;
    }

    // As the console on the connection of that number: greets, takes the login
    // line and answers it, takes the command line.
    void acceptUpload(int connection, QByteArray& command)
    {
        // Connections are numbered from 0 but awaited by count, so connection 0 needs one and
        // connection 1 needs two. The function returns void because the ASSERT macros require it;
        // the command line goes out through the reference.
        ASSERT_TRUE(peer.waitForConnections(connection + 1));
        peer.greet(connection);
        QByteArray login;
        ASSERT_TRUE(peer.waitForLine(login, connection));
        EXPECT_EQ(login + "\n", UploadLogin);
        peer.send("connect logged in as tuner\n", connection);
        ASSERT_TRUE(peer.waitForLine(command, connection));
    }

    std::filesystem::path folder = KstTest::makeTempFolder("firmware-upload");
    QString cache;
    TestSigner signer;
    ScriptedConsoleServer peer;
};

// How the console's answers arrive: each alone, greeting and login answer in
// one packet, split anywhere, with CR LF line ends.
struct AnswerDelivery
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // The login answer is then already there before the uploader has sent its login line, so it
    // must not drop what follows the greeting in the same read.
    bool merged;
    bool split;
    const char* lineEnd;
};

class FwUpdateUploaderDeliveryTest : public FwUpdateUploaderTest, public ::testing::WithParamInterface<AnswerDelivery>
{};

TEST_P(FwUpdateUploaderDeliveryTest, SendsTheImageInChunksAndIsDoneOnlyWhenTheConsoleHasIt)
{
    const AnswerDelivery& c = GetParam();
    const QByteArray lineEnd(c.lineEnd);
    const QByteArray firmware = image(20000);
    signer.writeSigned(cache + "/1.0.8", firmware);
    auto uploader = makeUploader(peer.port());
    UploadLog log(*uploader);
    uploader->upload("1.0.8");
    EXPECT_TRUE(uploader->uploadInProgress());
    ASSERT_TRUE(peer.waitForConnections(1));

    // Sends one console line with the case's line end. In the split case it goes out three bytes
    // at a time: "writer OK\n" becomes "wri", "ter", " OK" and "\n", so the uploader has to
    // collect input until a line is complete.
    const auto answer = [&](const QByteArray& line) {
        if (!c.split) {
            peer.send(line + lineEnd);
            return;
        }
        const QByteArray whole = line + lineEnd;
        for (int at = 0; at < whole.size(); at += 3) {
            peer.send(whole.mid(at, 3));
            // A condition that never holds turns waitUntil into a plain pause, here to keep the
            // pieces from arriving together.
            waitUntil([] { return false; }, 5);
        }
    };
    QByteArray line;
    if (c.merged) {
        peer.send("Oxanet Console\r\nconnect logged in as tuner" + lineEnd);
        ASSERT_TRUE(peer.waitForLine(line));
        EXPECT_EQ(line + "\n", UploadLogin);
    } else {
        answer("Oxanet Console");
        ASSERT_TRUE(peer.waitForLine(line));
        EXPECT_EQ(line + "\n", UploadLogin);
        answer("connect logged in as tuner");
    }
    ASSERT_TRUE(peer.waitForLine(line));
    EXPECT_EQ(line + "\n", QByteArray("write \"file\\updMoraTar\" 20000 \n"));
    // No image byte may leave before the console has answered the write command.
    EXPECT_TRUE(log.chunks.isEmpty());
    answer("writer OK");
    // Waits for at least the full size, so surplus bytes show up in the comparison below and not
    // as a timeout.
    ASSERT_TRUE(waitUntil([&] { return peer.pending().size() >= firmware.size(); }));
    EXPECT_EQ(peer.pending(), firmware);
    // 20000 bytes are two full chunks of 8192, which make 16384, and a rest of 3616.
    EXPECT_EQ(log.chunks, QList<int>({8192, 8192, 3616}));
    // One value at the start and one after each chunk: 0, then 8192 / 20000 = 40.96 percent, 16384
    // / 20000 = 81.92 percent and 100.
    ASSERT_TRUE(waitUntil([&] { return log.progress.size() == 4; }));
    EXPECT_FLOAT_EQ(log.progress.at(0), 0.0f);
    EXPECT_FLOAT_EQ(log.progress.at(1), 40.96f);
    EXPECT_FLOAT_EQ(log.progress.at(2), 81.92f);
    EXPECT_FLOAT_EQ(log.progress.at(3), 100.0f);
    // Written is not received: only the console's receipt ends the upload.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(log.done, 0);
    EXPECT_TRUE(uploader->uploadInProgress());
    answer("writer Received");
    ASSERT_TRUE(waitUntil([&] { return log.done == 1; }));
    EXPECT_FALSE(uploader->uploadInProgress());
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join(", ").toStdString();
    // The processor restarts and drops the connection: no error after the end.
    peer.close();
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(log.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, FwUpdateUploaderDeliveryTest,
                         ::testing::Values(AnswerDelivery{"separate", false, false, "\n"},
                                           AnswerDelivery{"merged", true, false, "\n"},
                                           AnswerDelivery{"split", false, true, "\n"},
                                           AnswerDelivery{"crlf", false, false, "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Images that never reach the connection.
struct RefusedImage
{
    const char* name;
    const char* fileName;
    QByteArray content;
    // False leaves out the ".sig" file.
    bool signature;
    // Appends a byte after signing, so the signature is present but no longer fits the content.
    bool tamper;
    // A pointer, read only when the test runs, so building the parameters does not depend on the
    // static string being constructed already.
    const QString* message;
};

class FwUpdateUploaderRefusalTest : public FwUpdateUploaderTest, public ::testing::WithParamInterface<RefusedImage>
{};

TEST_P(FwUpdateUploaderRefusalTest, IsRefusedBeforeAnyConnection)
{
    const RefusedImage& c = GetParam();
    // The image is stored as 1.0.8 in every case; the "missing" and "outside" cases differ only in
    // the name they ask for.
    signer.writeSigned(cache + "/1.0.8", c.content, c.signature);
    if (c.tamper) {
        QFile file(cache + "/1.0.8");
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("!");
    }
    auto uploader = makeUploader(peer.port());
    UploadLog log(*uploader);
    uploader->upload(c.fileName);
    // Compared right after upload() with no wait between, so a refusal has to be reported before
    // that call returns, and exactly once.
    EXPECT_EQ(log.errors, QStringList({*c.message}));
    EXPECT_FALSE(uploader->uploadInProgress());
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(peer.connectionCount(), 0);
}

// The "empty" image carries a valid signature, so its own message shows that emptiness is checked
// apart from the signature.
INSTANTIATE_TEST_SUITE_P(
    Images, FwUpdateUploaderRefusalTest,
    ::testing::Values(RefusedImage{"missing", "1.0.9", "x", true, false, &FwUpdateUploader::FileMissingMessage},
                      RefusedImage{"outside", "../1.0.8", "x", true, false, &FwUpdateUploader::FileMissingMessage},
                      RefusedImage{"empty", "1.0.8", "", true, false, &FwUpdateUploader::FileEmptyMessage},
                      RefusedImage{"unsigned", "1.0.8", "x", false, false, &UpdaterBase::VerificationFailedMessage},
                      RefusedImage{"tampered", "1.0.8", "x", true, true, &UpdaterBase::VerificationFailedMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FwUpdateUploaderTest, AnyOtherAnswerEndsTheUpload)
{
    signer.writeSigned(cache + "/1.0.8", image(100));
    auto uploader = makeUploader(peer.port());
    UploadLog log(*uploader);
    uploader->upload("1.0.8");
    QByteArray command;
    acceptUpload(0, command);
    peer.send("error storage is not enabled\n");
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty(); }));
    EXPECT_TRUE(log.errors.first().contains("error storage is not enabled")) << log.errors.first().toStdString();
    EXPECT_TRUE(log.chunks.isEmpty());
    EXPECT_FALSE(uploader->uploadInProgress());

    // Again, now with a wrong receipt.
    log.errors.clear();
    // The same uploader must be usable again after a failure and opens a second connection, number
    // 1. The errors are cleared first, as the wait below would otherwise end at once on the old
    // one.
    uploader->upload("1.0.8");
    acceptUpload(1, command);
    peer.send("writer OK\n");
    ASSERT_TRUE(waitUntil([&] { return peer.pending().size() >= 100; }));
    peer.send("writer Deleted\n");
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty(); }));
    EXPECT_EQ(log.done, 0);
    EXPECT_FALSE(uploader->uploadInProgress());
}

TEST_F(FwUpdateUploaderTest, ARefusedLoginEndsTheUpload)
{
    signer.writeSigned(cache + "/1.0.8", image(100));
    auto uploader = makeUploader(peer.port());
    UploadLog log(*uploader);
    uploader->upload("1.0.8");
    ASSERT_TRUE(peer.waitForConnections(1));
    peer.greet();
    QByteArray line;
    ASSERT_TRUE(peer.waitForLine(line));
    peer.send("error could not connect as tuner\n");
    ASSERT_TRUE(waitUntil([&] { return !log.errors.isEmpty(); }));
    EXPECT_EQ(log.errors, QStringList({FwUpdateUploader::LoginRefusedMessage}));
    EXPECT_FALSE(uploader->uploadInProgress());
    waitUntil([] { return false; }, 50);
    // The login line was already taken by waitForLine, so anything left here would be a command
    // sent in spite of the refusal.
    EXPECT_EQ(peer.pending(), QByteArray());
}

TEST_F(FwUpdateUploaderTest, ASilentConsoleOrNoConsoleEndsTheUpload)
{
    signer.writeSigned(cache + "/1.0.8", image(100));
    // The console accepts the connection but never greets, so the 300 ms run out while the
    // uploader waits for its first line.
    auto silent = makeUploader(peer.port(), 300);
    UploadLog silentLog(*silent);
    silent->upload("1.0.8");
    ASSERT_TRUE(waitUntil([&] { return !silentLog.errors.isEmpty(); }));
    EXPECT_EQ(silentLog.errors, QStringList({FwUpdateUploader::NoAnswerMessage}));
    EXPECT_FALSE(silent->uploadInProgress());

    // Port 0 lets the system pick a free port; closing the server again leaves a number on which
    // nobody listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    auto unreachable = makeUploader(port);
    UploadLog unreachableLog(*unreachable);
    unreachable->upload("1.0.8");
    ASSERT_TRUE(waitUntil([&] { return !unreachableLog.errors.isEmpty(); }));
    EXPECT_FALSE(unreachable->uploadInProgress());
}

TEST_F(FwUpdateUploaderTest, ASecondUploadCountsFromZero)
{
    signer.writeSigned(cache + "/1.0.8", image(9000));
    auto uploader = makeUploader(peer.port());
    UploadLog log(*uploader);
    for (int round = 1; round <= 2; ++round) {
        uploader->upload("1.0.8");
        QByteArray command;
        acceptUpload(round - 1, command);
        peer.send("writer OK\n");
        ASSERT_TRUE(waitUntil([&] { return peer.pending().size() >= 9000; }));
        peer.send("writer Received\n");
        ASSERT_TRUE(waitUntil([&] { return log.done == round; }));
    }
    ASSERT_TRUE(waitUntil([&] { return log.progress.size() == 6; }));
    // 9000 bytes go as 8192 and 808, so each round reports 0, about 91.02 and 100 percent. Six
    // values make two rounds, and i % 3 compares the second with the same three, which fails if
    // the byte count carries over.
    const QList<float> expected = {0.0f, 8192.0f / 9000 * 100, 100.0f};
    for (int i = 0; i < log.progress.size(); ++i)
        EXPECT_FLOAT_EQ(log.progress.at(i), expected.at(i % 3)) << i;
}

TEST_F(FwUpdateUploaderTest, TheModelHostKeepsTheImageInItsStorage)
{
    const std::filesystem::path hostFolder = KstTest::makeTempFolder("firmware-host");
    {
        // The inner block ends the uploader and then the host process before the host's folder is
        // removed.
        KstTest::ModelHostProcess host(hostFolder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", 0, {"--storage"});
        ASSERT_TRUE(host.started()) << host.startupOutput();
        const QByteArray firmware = image(20000);
        signer.writeSigned(cache + "/1.0.8", firmware);
        const QString user = QString::fromStdString(Kst::UserTable::getBuiltInCredential());
        FwUpdateUploader::Setup setup;
        setup.folder = cache;
        setup.target = [&host, user] {
            return FwUpdateUploader::Target{QStringLiteral("127.0.0.1"), host.port(), user,
                                            ("connect " + user + " \"" + user + "\"\n").toUtf8()};
        };
        setup.verifier = std::make_unique<Ed25519Verifier>(signer.publicKeyPem());
        FwUpdateUploader uploader(std::move(setup));
        UploadLog log(uploader);
        uploader.upload("1.0.8");
        // Stops on an error as well, so a failed upload is reported at once and not after 30
        // seconds.
        ASSERT_TRUE(waitUntil([&log] { return log.done > 0 || !log.errors.isEmpty(); }, 30000));
        EXPECT_EQ(log.done, 1);
        EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join(", ").toStdString();
        std::ifstream stored(hostFolder / "Storage" / "updMoraTar", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
        EXPECT_EQ(QByteArray::fromStdString(bytes), firmware);
    }
    std::filesystem::remove_all(hostFolder);
}

class FwUpdateUploaderSettingsTest : public KstTest::ClientTest
{};

TEST_F(FwUpdateUploaderSettingsTest, ConnectsWhereTheLinkDoesWithItsLogin)
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::CurrentDeviceAddress, "127.0.0.1");
    settings.setValue(SettingsKeys::ConsolePort, "20001");
    settings.setValue(SettingsKeys::CurrentDevicePassword, "Quiet Harbour");
    // Only reads the settings, so no console is needed here. The port is stored as text and must
    // come back as a number.
    const FwUpdateUploader::Target target = FwUpdateUploader::connectedDevice();
    EXPECT_EQ(target.address, "127.0.0.1");
    EXPECT_EQ(target.port, 20001);
    EXPECT_EQ(target.user, NetworkSettings::consoleUser());
    EXPECT_EQ(target.loginLine, "connect " + NetworkSettings::consoleUser().toUtf8() + " \"Quiet Harbour\"\n");

    // A password the login line cannot carry gives no line, and the upload is refused.
    settings.setValue(SettingsKeys::CurrentDevicePassword, "say \"hi\"");
    // The password stands between double quotes in the login line, so one that contains a quote
    // would end early.
    EXPECT_TRUE(FwUpdateUploader::connectedDevice().loginLine.isEmpty());
}

} // namespace
