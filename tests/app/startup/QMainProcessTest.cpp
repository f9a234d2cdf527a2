// The client as a program: a first start on a clean account, a second
// instance (of the same session, or of another with the same home) that
// leaves at once naming the instance it met and adds only that to the first
// one's log, another host's lock that keeps a start out only while it is
// refreshed, another user's lock and processor that keep none out, an upgrade
// start killed early that the next start completes, and starts on a full disk
// that say so in the log and the window.

#include "appsupport/ClientProcess.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/ClientStartup.h"
#include "support/PrivateMount.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

class QMainProcessTest : public KstTest::ClientTest
{
protected:
    ~QMainProcessTest() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(10000);
        }
    }
    // In the sandbox; with a temporary folder of its own when one is given.
    void launch(QProcess& process, const QString& temporaryFolder = QString())
    {
        QProcessEnvironment changed;
        if (!temporaryFolder.isEmpty())
            changed.insert(QStringLiteral("TMPDIR"), temporaryFolder);
        KstTest::startClientProcess(process, sandbox, QStringLiteral(MORAVEX_CLIENT), QStringLiteral("offscreen"),
                                    changed);
    }
    QByteArray log() const { return KstTest::clientLog(sandbox); }

    QProcess first;
};

TEST_F(QMainProcessTest, ASecondInstanceLeavesAtOnceAndTheFirstLogStaysWhole)
{
    launch(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    // Start-up is through once the window shows the discovery screen.
    ASSERT_TRUE(KstTest::waitUntil([this] { return log().contains("About to load ... Zq8Discovery.qml"); }, 60000))
        << log().toStdString() << first.readAllStandardError().toStdString();
    EXPECT_TRUE(log().contains("QT PLATFORM NAME = offscreen"));
    EXPECT_TRUE(log().contains("Init View Loader: offscreen"));

    const QString data = sandbox.applicationDataFolder();
    for (const char* path :
         {"xml/ConfigurationFiles/Moravex/SonabrickMORAVEX.xml", "FactoryPresets/FactoryPresets.db",
          "AutoEq/MicResponses/zelKm9.xml", "TuningFiles/Factory/SpeakerTunings", "TuningFiles/Factory/AmplifierData"})
        EXPECT_TRUE(QFileInfo::exists(data + "/" + path)) << path;
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::CurrentVersion).toString(), ClientStartup::applicationVersion());
    const QByteArray firstLog = log();
    EXPECT_TRUE(firstLog.contains("[QMain.cpp: int qMain(int, char**): ")) << firstLog.toStdString();
    EXPECT_TRUE(firstLog.contains("File locked by process."));

    // However old the lock, it is held while its process lives.
    const QString lockFile = sandbox.tempFolder() + "/" + ClientStartup::LockFileName;
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    const timeval hourAgo[2] = {{QDateTime::currentSecsSinceEpoch() - 3600, 0},
                                {QDateTime::currentSecsSinceEpoch() - 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(lockFile).constData(), hourAgo), 0);

    const QByteArray holder = " is held by process " + QByteArray::number(first.processId())
                              + " (moravex) on this host (" + QSysInfo::machineHostName().toUtf8() + ")";
    // The same session, and another session of the same user (the same home, another temporary folder).
    const QString otherTemporaryFolder = sandbox.root() + "/other-session-tmp";
    ASSERT_TRUE(QDir().mkpath(otherTemporaryFolder));
    for (const QString& temporaryFolder : {QString(), otherTemporaryFolder}) {
        SCOPED_TRACE(temporaryFolder.isEmpty() ? "the same temporary folder" : "another temporary folder");
        QProcess second;
        launch(second, temporaryFolder);
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QByteArray said = second.readAllStandardError();
        EXPECT_TRUE(said.contains("Another instance of the application is already running.")) << said.toStdString();
        // Named on standard error and in the log: the desktop's menu shows no standard error.
        EXPECT_TRUE(said.contains(holder)) << said.toStdString();
        // The first instance may go on writing; its log was not started anew, only told of the refusal.
        EXPECT_TRUE(log().startsWith(firstLog));
        EXPECT_TRUE(log().contains(holder));
        EXPECT_EQ(first.state(), QProcess::Running);
    }
    EXPECT_TRUE(QDir(otherTemporaryFolder).isEmpty());
}

// The data folder's lock as an instance on another host sharing the home
// left it: refreshed lately, it keeps the start out and the refusal names
// host and process; untouched for an hour (that host lost power), the start
// takes it over and says so.
TEST_F(QMainProcessTest, AnotherHostsLockKeepsAStartOutOnlyWhileItIsRefreshed)
{
    KstTest::aimAtLoopback();
    const QString data = sandbox.applicationDataFolder();
    ASSERT_TRUE(QDir().mkpath(data));
    const QString dataLock = data + "/" + ClientStartup::LockFileName;
    const QByteArray record = "4242\nmoravex\nlab-host-a\n";
    const struct
    {
        const char* name;
        qint64 secondsAgo;
        bool refused;
    } cases[] = {{"refreshed a minute ago", 60, true}, {"untouched for an hour", 3600, false}};
    for (const auto& left : cases) {
        SCOPED_TRACE(left.name);
        {
            QFile lock(dataLock);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(record);
        }
        const qint64 then = QDateTime::currentSecsSinceEpoch() - left.secondsAgo;
        const timeval times[2] = {{then, 0}, {then, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(dataLock).constData(), times), 0);

        launch(first);
        ASSERT_TRUE(first.waitForStarted(10000));
        if (left.refused) {
            ASSERT_TRUE(first.waitForFinished(60000));
            EXPECT_EQ(first.exitCode(), 0);
            const QByteArray said = first.readAllStandardError();
            const QByteArray holder =
                "The lock " + QFile::encodeName(dataLock) + " is held by process 4242 (moravex) on the host lab-host-a";
            EXPECT_TRUE(said.contains("Another instance of the application is already running.")) << said.toStdString();
            EXPECT_TRUE(said.contains(holder)) << said.toStdString();
            EXPECT_TRUE(log().contains(holder)) << log().toStdString();
            QFile lock(dataLock);
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            EXPECT_EQ(lock.readAll(), record);
            continue;
        }
        const QByteArray takenOver = "The lock " + QFile::encodeName(dataLock)
                                     + " left behind by process 4242 (moravex) on the host lab-host-a, untouched for ";
        ASSERT_TRUE(KstTest::waitUntil([&] { return log().contains(takenOver); }, 60000))
            << log().toStdString() << first.readAllStandardError().toStdString();
        EXPECT_TRUE(log().contains("File locked by process."));
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
        ASSERT_TRUE(first.waitForFinished(60000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dataLock));
    }
}

// On a machine shared with another user, whose file sits at the shared
// temporary folder's lock path and whose offline processor has the console
// port: the start goes on (the user's own lock decides), the log says what was
// passed over, the offline processor says it could not start on the port, and
// the application never talks to the other user's processor there.
TEST_F(QMainProcessTest, AnotherUsersLockAndProcessorDoNotStopTheStartNorGetItsLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only as root";
    const quint16 port = KstTest::aimAtLoopback();
    KstTest::ScriptedConsoleServer othersProcessor(QHostAddress::LocalHost, port);
    ASSERT_EQ(othersProcessor.port(), port);
    const QString shared = sandbox.root() + "/shared-tmp";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString sharedLock = shared + "/" + ClientStartup::LockFileName;
    const QByteArray othersRecord = "1\nmoravex\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    {
        QFile lock(sharedLock);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(othersRecord);
    }
    ASSERT_EQ(::chown(QFile::encodeName(sharedLock).constData(), 65534, 65534), 0);

    launch(first, shared);
    ASSERT_TRUE(first.waitForStarted(10000));
    const QByteArray failed = "Offline model failed: The offline processor could not start: the console server could "
                              "not open port "
                              + QByteArray::number(port);
    // Two model starts come first (the first makes the presets database): slow on a loaded machine.
    ASSERT_TRUE(KstTest::waitUntil([&] { return log().contains(failed); }, 180000))
        << log().toStdString() << first.readAllStandardError().toStdString();
    const QString dataLock = sandbox.applicationDataFolder() + "/" + ClientStartup::LockFileName;
    EXPECT_TRUE(log().contains(
        ("The lock " + sharedLock + " was passed over: the file there belongs to another user (uid 65534)").toUtf8()));
    EXPECT_TRUE(log().contains(("The process holds the lock " + dataLock + ", not " + sharedLock).toUtf8()));
    EXPECT_FALSE(log().contains("File locked by process."));
    KstTest::runEvents(200);
    EXPECT_EQ(othersProcessor.connectionCount(), 0);

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    QFile lock(sharedLock);
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), othersRecord);
}

// Killed as soon as its copy-out has begun, an upgrade start leaves the old
// version stored (or, got through before the kill, nothing left to do); the
// next start then copies every file and sets the old presets aside.
TEST_F(QMainProcessTest, AnUpgradeStartKilledEarlyIsCompletedByTheNextStart)
{
    const QString data = sandbox.applicationDataFolder();
    ASSERT_TRUE(QDir().mkpath(data));
    Zq8Settings().setValue(SettingsKeys::CurrentVersion, QStringLiteral("0.9"));
    {
        QFile presets(data + "/Presets.db");
        ASSERT_TRUE(presets.open(QIODevice::WriteOnly));
        presets.write("presets of 0.9");
    }
    const auto copiesAreWhole = [&data] {
        QDirIterator entries(QStringLiteral(":/xml"), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString embedded = entries.next();
            QFile original(embedded);
            QFile copy(data + "/xml" + embedded.mid(5));
            if (!original.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly)
                || original.readAll() != copy.readAll())
                return false;
        }
        return true;
    };
    const auto presetsSetAside = [&data] {
        for (const QString& name : QDir(data).entryList({"Presets.db.bak-*"}, QDir::Files)) {
            QFile kept(data + "/" + name);
            if (kept.open(QIODevice::ReadOnly) && kept.readAll() == "presets of 0.9")
                return true;
        }
        return false;
    };

    launch(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    const QByteArray copyLine = QFile::encodeName(data + "/xml/");
    ASSERT_TRUE(KstTest::waitUntil([this, &copyLine] { return log().contains(copyLine); }, 60000))
        << log().toStdString();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    if (Zq8Settings().value(SettingsKeys::CurrentVersion).toString() != QLatin1String("0.9")) {
        EXPECT_TRUE(copiesAreWhole());
        EXPECT_TRUE(presetsSetAside());
    }

    launch(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(KstTest::waitUntil([this] { return log().contains("QT PLATFORM NAME = "); }, 60000))
        << log().toStdString();
    EXPECT_EQ(Zq8Settings().value(SettingsKeys::CurrentVersion).toString(), ClientStartup::applicationVersion());
    EXPECT_TRUE(copiesAreWhole());
    EXPECT_TRUE(presetsSetAside());
}

// A logout right as the application starts (its log has just begun, its files
// are not copied out yet) ends it as a close of its window does: with 0, its
// lock let go, the signal logged.
TEST_F(QMainProcessTest, ASigtermEarlyInTheStartEndsItAsACloseDoes)
{
    launch(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(KstTest::waitUntil([this] { return QFileInfo::exists(sandbox.logFile()); }, 60000))
        << first.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(first.waitForFinished(120000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << log().toStdString();
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(log().contains("Signal 15 received: the application closes.")) << log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
}

// The data folder's disk full: on a first start (nothing copied out yet), and
// with a damaged presets database (set aside, the factory presets not
// written). The log says so, and so does the window; nothing claims a factory
// restore that did not happen. The log itself has room: the copy-out stops
// once the disk counts as full.
TEST_F(QMainProcessTest, OnAFullDiskTheLogAndTheWindowSaySo)
{
    const QString data = sandbox.applicationDataFolder();
    const QString database = data + "/Presets.db";
    const QString fullDisk = "Shown to the user: The disk holding " + data + " is full";
    const struct
    {
        const char* name;
        unsigned long long diskBytes;
        bool damagedDatabase;
        // Once the log holds it, start-up is through with what is looked at.
        QByteArray through;
        QStringList said;
    } cases[] = {
        {"a first start",
         1024 * 1024,
         false,
         "Offline model failed: ",
         {"The disk holding " + data + " is full: ", fullDisk,
          "Offline model failed: The offline processor could not start: the disk holding " + data + " is full."}},
        {"a damaged presets database",
         4 * 1024 * 1024,
         true,
         "The factory presets could not be written",
         {fullDisk, "The presets database " + database + " cannot be read (",
          "The factory presets could not be written to " + database + " (the disk holding " + data + " is full)"}},
    };
    for (const auto& start : cases) {
        SCOPED_TRACE(start.name);
        QDir(sandbox.dataFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(sandbox.dataFolder()));
        const KstTest::PrivateMount disk =
            KstTest::PrivateMount::smallDisk(sandbox.dataFolder().toStdString(), start.diskBytes);
        if (!disk.mounted())
            GTEST_SKIP() << "no small disk: " << disk.failure();
        if (start.damagedDatabase) {
            ASSERT_TRUE(QDir().mkpath(data));
            Zq8Settings settings;
            ClientStartup::prepareApplicationData(settings, data, ClientStartup::applicationVersion());
            QFile damaged(database);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(4096, '\x5a'));
            damaged.close();
            // Room for the log, none for the factory presets.
            ASSERT_TRUE(KstTest::PrivateMount::fill(sandbox.dataFolder().toStdString(), 300 * 1024));
        }

        launch(first);
        ASSERT_TRUE(first.waitForStarted(10000));
        ASSERT_TRUE(KstTest::waitUntil([&] { return log().contains(start.through); }, 60000))
            << log().toStdString() << first.readAllStandardError().toStdString();
        // The window's banner and the model's lines come from threads of their own, in either order.
        for (const QString& line : start.said)
            EXPECT_TRUE(KstTest::waitUntil([&] { return log().contains(line.toUtf8()); }, 30000))
                << line.toStdString() << "\n"
                << log().toStdString();
        EXPECT_FALSE(log().contains("take its place"));
        EXPECT_FALSE(log().contains("was made from the factory presets"));
        ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
        ASSERT_TRUE(first.waitForFinished(60000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    }
}

} // namespace
