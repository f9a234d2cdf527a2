#include "startup/InstanceLockFile.h"

#include "startup/LockRecord.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString seconds(std::chrono::milliseconds span)
{
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

QString anotherUsersFile(const QString& path, const LockRecord& record)
{
    if (!record.ownedByUser() && record.owner() == ::geteuid())
        return QStringLiteral("The lock %1 was passed over: the path holds no plain file").arg(path);
    return QStringLiteral("The lock %1 was passed over: the file there belongs to another user (uid %2)")
        .arg(path)
        .arg(record.owner());
}

} // namespace

InstanceLockFile::InstanceLockFile(QString path, std::chrono::milliseconds staleAfter)
    : m_path(std::move(path))
    , m_staleAfter(staleAfter)
{
}

InstanceLockFile::~InstanceLockFile() = default;

InstanceLockFile::Outcome InstanceLockFile::take()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Whether a lock is left behind is judged here; the lock file itself only
    // clears a lock of this host whose process is gone.
    m_lock->setStaleLockTime(0);
    // Again after a lock left behind was removed, or one that went meanwhile.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Looked at first: the lock file would clear another user's stale lock where it may (as root).
        const LockRecord before = LockRecord::read(m_path);
        if (before.exists() && !before.ownedByUser())
            return passOver(anotherUsersFile(m_path, before));
        if (m_lock->tryLock(0))
            return Outcome::Taken;
        if (m_lock->error() == QLockFile::PermissionError)
            return passOver(QStringLiteral("The lock %1 was passed over: its folder cannot be written").arg(m_path));
        if (m_lock->error() != QLockFile::LockFailedError)
            return passOver(QStringLiteral("The lock %1 was passed over: it cannot be written").arg(m_path));
        const LockRecord record = LockRecord::read(m_path);
        if (!record.exists())
            continue;
        if (!record.ownedByUser())
            return passOver(anotherUsersFile(m_path, record));
        if (!isLeftBehind(record)) {
            m_lock.reset();
            m_told = QStringLiteral("The lock %1 is held by %2, refreshed %3 s ago")
                         .arg(m_path, record.holder(), seconds(record.untouchedFor()));
            if (!record.namesThisHost())
                m_told +=
                    QStringLiteral("; it counts as left behind once untouched for %1 s").arg(seconds(m_staleAfter));
            return Outcome::Held;
        }
        // Only a file nobody holds goes: a new holder's lock on it stops the removal.
        if (!m_lock->removeStaleLockFile())
            return passOver(QStringLiteral("The lock %1 left behind by %2 was passed over: it cannot be removed")
                                .arg(m_path, record.holder()));
        m_told = QStringLiteral("The lock %1 left behind by %2, untouched for %3 s, was taken over")
                     .arg(m_path, record.holder(), seconds(record.untouchedFor()));
    }
    m_lock.reset();
    m_told = QStringLiteral("The lock %1 is being taken by another instance starting at the same time").arg(m_path);
    return Outcome::Held;
}

bool InstanceLockFile::held() const
{
    return m_lock && m_lock->isLocked();
}

void InstanceLockFile::refresh()
{
    if (!held())
        return;
    const bool refreshed = ::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), nullptr, 0) == 0;
    const int error = errno;
    if (!refreshed && !m_refreshFailing)
        qWarning().noquote() << QStringLiteral("The lock %1 could not be refreshed (%2): another host may take it "
                                               "over once it is left untouched for %3 s")
                                    .arg(m_path, QString::fromLocal8Bit(std::strerror(error)), seconds(m_staleAfter));
    m_refreshFailing = !refreshed;
}

bool InstanceLockFile::isLeftBehind(const LockRecord& record) const
{
    // A process of this host is asked, however long it has held the lock.
    if (record.namesThisHost())
        return !record.processRunning();
    // Another host's process cannot be: its instance refreshes the lock while it runs.
    return record.untouchedFor() > m_staleAfter;
}

InstanceLockFile::Outcome InstanceLockFile::passOver(const QString& why)
{
    m_lock.reset();
    m_told = why;
    return Outcome::PassedOver;
}
