#pragma once

#include "appsupport/EventWait.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <sqlite3.h>

#include <string>

namespace KstTest {

// Whether another connection holds a lock on the file that keeps a writer out.
inline bool heldByAnother(const std::string& path)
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

// Another process holding a lock on an SQLite database for some seconds: the
// sqlite3 shell in a transaction, as a viewer or a backup holds it (a reader)
// or as a tool that writes holds it (exclusive: nobody reads or writes).
class HeldDatabase
{
public:
    enum class Lock
    {
        Reader,
        Exclusive,
    };

    HeldDatabase(const std::string& path, Lock lock, int seconds)
        : m_path(path)
    {
        m_shell.start(QStringLiteral("sqlite3"), {QString::fromStdString(path)});
        const QByteArray begin = lock == Lock::Reader ? "BEGIN;\nSELECT count(*) FROM sqlite_master;\n"
                                                      : "BEGIN EXCLUSIVE;\n";
        // The shell waits for a lock the application holds a moment, as the application waits for it.
        m_shell.write(".timeout 10000\n" + begin + ".shell sleep " + QByteArray::number(seconds) + "\nCOMMIT;\n.quit\n");
        m_shell.closeWriteChannel();
    }
    ~HeldDatabase()
    {
        m_shell.kill();
        m_shell.waitForFinished(10000);
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    // Until the lock is held; false when it is not in time.
    bool waitUntilHeld() { return m_shell.waitForStarted(10000) && waitUntil([this] { return heldByAnother(m_path); }); }
    // Until the shell has let go and ended; whether it ended well (its errors otherwise).
    bool finish(QByteArray& errors)
    {
        const bool ended = m_shell.waitForFinished(60000);
        errors = m_shell.readAllStandardError();
        return ended && m_shell.exitStatus() == QProcess::NormalExit && m_shell.exitCode() == 0;
    }

private:
    std::string m_path;
    QProcess m_shell;
};

} // namespace KstTest
