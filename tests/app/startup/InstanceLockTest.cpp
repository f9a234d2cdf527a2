// The instance's locks: the lock that decides is the user's own, another
// host's lock is left behind once nobody refreshes it, and a running
// instance refreshes its own.

#include "startup/InstanceLock.h"
#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "startup/ClientStartup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// No process has this number: it is above the largest the system gives.
constexpr qint64 GonePid = 999999999;

QByteArray lockRecord(qint64 pid, const QString& program, const QString& host)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

// The file at the path holds the bytes and was last touched that long ago.
void placeLockFile(const QString& path, const QByteArray& bytes, qint64 secondsAgo)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    const qint64 then = QDateTime::currentSecsSinceEpoch() - secondsAgo;
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 secondsUntouched(const QString& path)
{
    return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime());
}

class InstanceLockTest : public KstTest::ClientTest
{
protected:
    InstanceLockTest() { QDir().mkpath(data); }

    const QString data = sandbox.applicationDataFolder();
    const QString dataLock = data + "/" + ClientStartup::LockFileName;
    const QString thisHost = QSysInfo::machineHostName();
};

// Another user's file at the temporary folder's lock path (any text, a live
// process, one gone), in a shared sticky folder, is passed over and left as
// it is, though root could remove it; the data folder's lock decides, and
// keeps a second instance of the user out.
TEST_F(InstanceLockTest, AnotherUsersFileInTheSharedTemporaryFolderDoesNotStopTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only as root; the user's own locks are tested elsewhere";
    const QString shared = sandbox.root() + "/shared-tmp";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared));
    const QString sharedLock = shared + "/" + ClientStartup::LockFileName;
    constexpr uid_t otherUser = 65534;

    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"any text", "not a lock of ours\n"},
        {"a live process", lockRecord(1, QStringLiteral("moravex"), thisHost)},
        {"a process gone", lockRecord(GonePid, QStringLiteral("moravex"), thisHost)},
    };
    for (const auto& foreign : cases) {
        SCOPED_TRACE(foreign.name);
        placeLockFile(sharedLock, foreign.bytes, 3600);
        ASSERT_EQ(::chown(QFile::encodeName(sharedLock).constData(), otherUser, otherUser), 0);
        {
            QString refusal;
            std::unique_ptr<InstanceLock> lock = ClientStartup::takeInstanceLock(data, &refusal);
            ASSERT_TRUE(lock) << refusal.toStdString();
            EXPECT_FALSE(lock->holdsEvery());
            EXPECT_EQ(lock->heldText(), "The process holds the lock " + dataLock + ", not " + sharedLock);
            EXPECT_EQ(lock->notes(), QStringList("The lock " + sharedLock
                                                 + " was passed over: the file there belongs to another user (uid "
                                                 + QString::number(otherUser) + ")"));
            QString second;
            EXPECT_FALSE(ClientStartup::takeInstanceLock(data, &second));
            EXPECT_TRUE(second.startsWith("The lock " + dataLock + " is held by process "
                                          + QString::number(QCoreApplication::applicationPid())))
                << second.toStdString();
        }
        EXPECT_EQ(bytesOf(sharedLock), foreign.bytes);
        struct stat status = {};
        ASSERT_EQ(::lstat(QFile::encodeName(sharedLock).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, otherUser);
        EXPECT_FALSE(QFileInfo::exists(dataLock));
    }

    // Another user's file in the data folder too: nothing is held, and the log is to say so.
    placeLockFile(dataLock, "", 0);
    ASSERT_EQ(::chown(QFile::encodeName(dataLock).constData(), otherUser, otherUser), 0);
    std::unique_ptr<InstanceLock> lock = ClientStartup::takeInstanceLock(data);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->heldText(), "The process holds none of its locks (" + sharedLock + ", " + dataLock
                                    + "): another instance is not kept out");
    EXPECT_EQ(lock->notes().size(), 2);
    qputenv("TMPDIR", temporaryFolder);
}

// The data folder's lock, as another host (sharing the home) or this one
// left it: another host's is taken over once it has not been refreshed for
// the stale time; this host's is held while its process runs, however old.
TEST_F(InstanceLockTest, AnotherHostsLockIsLeftBehindOnceNobodyRefreshesIt)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qint64 selfPid = QCoreApplication::applicationPid();
    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 secondsAgo;
        bool taken;
        QString said;
    } cases[] = {
        {"another host's, untouched for an hour", lockRecord(4242, QStringLiteral("moravex"), "otherhost"), 3600, true,
         "The lock " + dataLock + " left behind by process 4242 (moravex) on the host otherhost, untouched for 3"},
        {"another host's, refreshed a minute ago", lockRecord(4242, QStringLiteral("moravex"), "otherhost"), 60, false,
         "The lock " + dataLock + " is held by process 4242 (moravex) on the host otherhost, refreshed "},
        {"one naming no process, untouched for an hour", "", 3600, true,
         "The lock " + dataLock + " left behind by a process its file does not name, untouched for 3"},
        {"one naming no process, just written", "\x01\x02", 0, false,
         "The lock " + dataLock + " is held by a process its file does not name"},
        {"this host's, its process gone", lockRecord(GonePid, QStringLiteral("moravex"), thisHost), 0, true, ""},
        {"this host's, its process running, untouched for an hour", lockRecord(selfPid, self, thisHost), 3600, false,
         QStringLiteral("The lock %1 is held by process %2 (%3) on this host (%4)")
             .arg(dataLock)
             .arg(selfPid)
             .arg(self, thisHost)},
    };
    for (const auto& left : cases) {
        SCOPED_TRACE(left.name);
        placeLockFile(dataLock, left.bytes, left.secondsAgo);
        QString refusal;
        std::unique_ptr<InstanceLock> lock = ClientStartup::takeInstanceLock(data, &refusal);
        EXPECT_EQ(bool(lock), left.taken) << refusal.toStdString();
        if (lock) {
            EXPECT_TRUE(lock->holdsEvery());
            EXPECT_EQ(lock->heldText(), QStringLiteral("File locked by process."));
            const QString notes = lock->notes().join(QLatin1Char('\n'));
            EXPECT_TRUE(left.said.isEmpty() ? notes.isEmpty() : notes.startsWith(left.said)) << notes.toStdString();
            EXPECT_NE(bytesOf(dataLock), left.bytes);
        } else {
            EXPECT_TRUE(refusal.startsWith(left.said)) << refusal.toStdString();
            EXPECT_EQ(bytesOf(dataLock), left.bytes);
            EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
        }
        lock.reset();
        QFile::remove(dataLock);
    }
}

// A running instance touches its locks every period, so another host sees them in use.
TEST_F(InstanceLockTest, ARunningInstanceKeepsItsLocksFresh)
{
    const QStringList paths = {sandbox.tempFolder() + "/" + ClientStartup::LockFileName, dataLock};
    QString refusal;
    std::unique_ptr<InstanceLock> lock =
        InstanceLock::take(paths, {std::chrono::milliseconds(20), std::chrono::seconds(1)}, refusal);
    ASSERT_TRUE(lock) << refusal.toStdString();
    const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    const timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    for (const QString& path : paths) {
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
        EXPECT_GE(secondsUntouched(path), 3600);
    }
    for (const QString& path : paths)
        EXPECT_TRUE(KstTest::waitUntil([&path] { return secondsUntouched(path) < 60; })) << path.toStdString();
    lock.reset();
    for (const QString& path : paths)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

} // namespace
