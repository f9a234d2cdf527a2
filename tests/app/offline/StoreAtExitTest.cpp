// The offline processor's store at exit: it waits out a reader in another
// process, and when it fails all the same, the failure is in the log.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/HeldDatabase.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/OfflineDataFolder.h"
#include "appsupport/UnusedPort.h"
#include "common/ModelPaths.h"
#include "common/SQLiteKeyedTable.h"
#include "offline/ModelThreadObject.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "startup/LogMessageHandler.h"
#include "startup/ModelOutputLog.h"
#include "storage/SQLiteConnectionSettings.h"
#include "values/ObjectOutputHandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

// The model thread over a copied-out data folder of the sandbox, its
// offline processor started.
class StoreAtExitTest : public KstTest::ClientTest
{
protected:
    void SetUp() override
    {
        KstTest::prepareOfflineDataFolder(data);
        Zq8Settings().setValue(SettingsKeys::ConsolePort, QString::number(KstTest::unusedPort()));
        modelThread = std::make_unique<ModelThreadObject>();
        QObject::connect(
            modelThread.get(), &ModelThreadObject::offlineModelStarted, modelThread.get(), [this] { started = true; },
            Qt::DirectConnection);
        modelThread->start();
        QMetaObject::invokeMethod(modelThread.get(), &ModelThreadObject::onStartOfflineModel, Qt::QueuedConnection);
        ASSERT_TRUE(KstTest::waitUntil([this] { return started.load(); }, 60000));
        // Row "0" is what the store at exit writes.
        SQLiteKeyedTable table(database(), "Presets", "NameID");
        ASSERT_TRUE(table.deleteRow("0"));
    }
    void TearDown() override { quit(); }
    void quit()
    {
        if (!modelThread)
            return;
        ClientStartup::finishModelThread(*modelThread);
        modelThread.reset();
    }
    static std::string database() { return getModelPaths().presetsDatabase; }
    static bool hasWorkingCopy()
    {
        SQLiteKeyedTable table(database(), "Presets", "NameID");
        return table.hasRow("0");
    }

    const QString data = sandbox.applicationDataFolder();
    std::unique_ptr<KstTest::MessageRecorder> quiet = std::make_unique<KstTest::MessageRecorder>();
    std::unique_ptr<ModelThreadObject> modelThread;
    std::atomic<bool> started{false};
};

TEST_F(StoreAtExitTest, TheStoreAtExitOutwaitsAReaderInAnotherProcess)
{
    // A viewer or a backup reading the database for two seconds.
    KstTest::HeldDatabase reader(database(), KstTest::HeldDatabase::Lock::Reader, 2);
    ASSERT_TRUE(reader.waitUntilHeld());

    quit();
    EXPECT_TRUE(hasWorkingCopy());
    QByteArray errors;
    EXPECT_TRUE(reader.finish(errors)) << errors.toStdString();
}

// A tool holding the database for good: the store gives up once its one busy
// timeout is spent, however many of its steps meet the lock, and says so.
TEST_F(StoreAtExitTest, AStoreThatMeetsALockHeldForGoodGivesUpWithinOneBusyTimeoutAndSaysSo)
{
    // Long enough that stopping the model thread on a loaded machine stays well inside
    // the margin between one busy timeout and two.
    const int busyMs = 3000;
    KstStorage::SQLiteConnectionSettings::setBusyTimeout(busyMs);
    ModelOutputLog::install();
    KstTest::HeldDatabase tool(database(), KstTest::HeldDatabase::Lock::Exclusive, 30);
    ASSERT_TRUE(tool.waitUntilHeld());

    QElapsedTimer took;
    took.start();
    quit();
    const qint64 elapsed = took.elapsed();
    Kst::setObjectOutputHandler(nullptr);
    KstStorage::SQLiteConnectionSettings::setBusyTimeout(
        KstStorage::SQLiteConnectionSettings::DefaultBusyTimeoutMilliseconds);
    // A busy timeout per step would be several.
    EXPECT_LT(elapsed, 2 * busyMs) << elapsed << " ms";
    EXPECT_TRUE(quiet->contains("Model: Preset 0 could not be stored: "))
        << quiet->messages().join('\n').toStdString();
}

TEST_F(StoreAtExitTest, AStoreThatFailsAtExitIsInTheLog)
{
    quiet.reset();
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    ClientStartup::startLog(data);
    // Where the database was, something no connection can open.
    const QString path = QFile::decodeName(database().c_str());
    ASSERT_TRUE(QFile::rename(path, path + ".moved"));
    ASSERT_TRUE(QDir().mkdir(path));

    quit();
    qInstallMessageHandler(previous);
    Kst::setObjectOutputHandler(nullptr);
    setLogFile(QString());
    QFile log(sandbox.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QByteArray failure;
    for (const QByteArray& line : logged.split('\n')) {
        if (line.contains("Model: Preset 0 could not be stored: "))
            failure = line;
    }
    EXPECT_TRUE(failure.contains(" Warning [")) << logged.toStdString();
}

} // namespace
