#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>
#include <memory>

class LockRecord;

// One of the instance's lock files. The lock that decides is the user's own:
// a file of another user at the path is passed over (never removed, though
// root could), as is a lock that cannot be written. A lock of this host is
// held while its process runs, however old; one of another host (or one whose
// file names no process) is left behind once nobody has refreshed it for the
// stale time, and is then taken over.
class InstanceLockFile
{
public:
    enum class Outcome
    {
        Taken,
        // Another instance holds it.
        Held,
        PassedOver,
    };

    InstanceLockFile(QString path, std::chrono::milliseconds staleAfter);
    ~InstanceLockFile();
    InstanceLockFile(const InstanceLockFile&) = delete;
    InstanceLockFile& operator=(const InstanceLockFile&) = delete;

    // One try, no waiting.
    Outcome take();
    bool held() const;
    const QString& path() const { return m_path; }
    // Who holds it, why it was passed over, or the lock left behind it took
    // over; empty when there is nothing to say.
    const QString& told() const { return m_told; }
    // Touches the held file, so that another host does not take it as left
    // behind; the first of a row of failures is logged.
    void refresh();

private:
    bool isLeftBehind(const LockRecord& record) const;
    Outcome passOver(const QString& why);

    const QString m_path;
    const std::chrono::milliseconds m_staleAfter;
    std::unique_ptr<QLockFile> m_lock;
    QString m_told;
    bool m_refreshFailing = false;
};
