#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

// What the file at one of the instance's lock paths says of its holder: whose
// file it is, when it was last touched and, in a plain file of the user's
// own, the process, program and host written in it. Another user's file is
// never read.
class LockRecord
{
public:
    // A record is a few short lines; more is never read.
    static constexpr qint64 MaxBytes = 4096;

    static LockRecord read(const QString& path);

    bool exists() const { return m_exists; }
    // A plain file (no link, folder or pipe) of the user running this process.
    bool ownedByUser() const;
    // The user id of the file's owner.
    uint owner() const { return m_owner; }
    // Whether the file names a process.
    bool namesProcess() const { return m_pid > 0; }
    // The file names this host: its name and, where the file gives one, its machine id.
    bool namesThisHost() const;
    // The process the file names runs on this host (asked of this host's processes).
    bool processRunning() const;
    // Since the file was last touched; a time ahead of the clock counts the same way.
    std::chrono::milliseconds untouchedFor() const;
    // Who holds the lock, as the log says it: "process 12 (moravex) on the host a".
    QString holder() const;

private:
    bool m_exists = false;
    bool m_plainFile = false;
    uint m_owner = 0;
    qint64 m_modifiedMs = 0;
    qint64 m_pid = 0;
    QString m_program;
    QString m_host;
    QByteArray m_machineId;
};
