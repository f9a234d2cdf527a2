#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class InstanceLockFile;

// What one instance holds while it runs: its lock files, each taken once
// without waiting and refreshed while the instance runs, so that another
// host sharing the folder can tell a running instance's lock from one left
// behind. A lock passed over (another user's file, a folder that cannot be
// written) does not stop the start; what was passed over or taken over is
// noted for the log.
class InstanceLock
{
public:
    struct Times
    {
        std::chrono::milliseconds refreshEvery;
        // A few refresh periods: a lock of another host untouched this long is left behind.
        std::chrono::milliseconds staleAfter;
    };
    // Refreshed every minute, left behind after five.
    static Times defaultTimes();

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the locks in order. Null when another instance holds one: the
    // refusal then names the lock, and the process and host holding it.
    static std::unique_ptr<InstanceLock> take(const QStringList& paths, const Times& times, QString& refusal);

    bool holdsEvery() const;
    // Which locks are held and which are not.
    QString heldText() const;
    // What was passed over or taken over, one line each.
    const QStringList& notes() const { return m_notes; }
    // Touches every lock held (the refresh timer does so every period).
    void refresh();

private:
    std::vector<std::unique_ptr<InstanceLockFile>> m_files;
    QStringList m_notes;
    QTimer m_refreshTimer;
};
