// The offline processor's store at exit: it waits out a reader in another
// process, and when it fails all the same, the failure is in the log.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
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
#include "values/ObjectOutputHandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sqlite3.h>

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

// Whether another connection holds a lock on the file that keeps a writer out.
bool heldByAnother(const std::string& path)
{
    sqlite3* probe = nullptr;
    bool held = false;
    if (sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        held = sqlite3_exec(probe, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        if (!held)
            sqlite3_exec(probe, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(probe);
    return held;
}

TEST_F(StoreAtExitTest, TheStoreAtExitOutwaitsAReaderInAnotherProcess)
{
    // A viewer or a backup reading the database for two seconds.
    QProcess reader;
    reader.start(QStringLiteral("sqlite3"), {QFile::decodeName(database().c_str())});
    ASSERT_TRUE(reader.waitForStarted(10000));
    reader.write("BEGIN;\nSELECT count(*) FROM Presets;\n.shell sleep 2\nCOMMIT;\n.quit\n");
    reader.closeWriteChannel();
    ASSERT_TRUE(KstTest::waitUntil([] { return heldByAnother(database()); }, 10000));

    quit();
    EXPECT_TRUE(hasWorkingCopy());
    ASSERT_TRUE(reader.waitForFinished(20000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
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
