// An offline processor that cannot start says why: the file it could not
// read and the reason, not only the console port it never reached.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/OfflineDataFolder.h"
#include "appsupport/UnusedPort.h"
#include "common/ModelPaths.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Starts the offline model on a real ModelThreadObject over the sandbox's data folder, with one
// file in that folder damaged beforehand, and compares the failure text that comes back. The
// fixture fills the folder once per test and sets an unused console port. After that,
// startFailure() can be called repeatedly, each call with a thread object of its own, so one test
// can go through several states of the files.
class OfflineStartFailureTest : public KstTest::ClientTest
{
protected:
    void SetUp() override
    {
        KstTest::prepareOfflineDataFolder(data);
        Zq8Settings().setValue(SettingsKeys::ConsolePort, QString::number(KstTest::unusedPort()));
    }
    // The reason of a start on the files as they are now; empty when it started.
    QString startFailure()
    {
        ModelThreadObject modelThread;
        QString reason;
        bool answered = false;
        // A direct connection runs the lambda in the thread that emits the signal, so the answer
        // does not depend on an event loop delivering it.
        QObject::connect(
            &modelThread, &ModelThreadObject::offlineModelFailed, &modelThread,
            [&](QString text) {
                reason = text;
                answered = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            &modelThread, &ModelThreadObject::offlineModelStarted, &modelThread, [&] { answered = true; },
            Qt::DirectConnection);
        modelThread.start();
        QMetaObject::invokeMethod(&modelThread, &ModelThreadObject::onStartOfflineModel, Qt::QueuedConnection);
        // Either signal ends the wait. A timeout is recorded without leaving the function, so the
        // thread is still told to quit and is joined.
        EXPECT_TRUE(KstTest::waitUntil([&] { return answered; }, 60000));
        modelThread.quit();
        // The lambdas hold references to reason and answered, so the thread must have ended before
        // these go out of scope.
        modelThread.wait();
        return reason;
    }

    // Keeps the copy-out's lines out of the test's output.
    KstTest::MessageRecorder quiet;
    const QString data = sandbox.applicationDataFolder();
};

TEST_F(OfflineStartFailureTest, TheReasonNamesTheFileTheModelCouldNotRead)
{
    const struct
    {
        const char* file;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml",
         [](const QString& path) {
             // Cut to a third, the file still exists and opens, but its XML breaks off midway.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(file.size() / 3));
         }},
        {"xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml",
         [](const QString& path) {
             // A folder under the file's name: the path exists, yet there is no file to read.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
         }},
    };
    for (const auto& damaged : cases) {
        const QString path = data + "/" + damaged.file;
        // Clears the folder that the second kind of damage leaves, which would block the copy-out.
        // Where the path is a plain file or missing, this does nothing.
        QDir(path).removeRecursively();
        ClientStartup::copyEmbeddedFiles(data, true);
        damaged.damage(path);
        const QString reason = startFailure();
        EXPECT_TRUE(reason.startsWith("The offline processor could not start: ")) << reason.toStdString();
        EXPECT_TRUE(reason.contains(path + " cannot be read (")) << reason.toStdString();
        EXPECT_FALSE(reason.contains("port")) << reason.toStdString();
    }
    // Both cases damage the same path, so restoring the first one's is enough. The clean start
    // shows that the damage alone caused the failures.
    QDir(data + "/" + cases[0].file).removeRecursively();
    ClientStartup::copyEmbeddedFiles(data, true);
    EXPECT_EQ(startFailure(), QString());
}

} // namespace
