/*
 * Takes a list of lock files as one unit and keeps them fresh. take() tries the paths in order and
 * starts the timer only when none was refused; from then on each timeout runs refresh(), which
 * goes through the files. The timeouts need a running event loop in the thread that made the
 * object.
 */
#include "startup/InstanceLock.h"

#include "startup/InstanceLockFile.h"

InstanceLock::Times InstanceLock::defaultTimes()
{
    return {std::chrono::minutes(1), std::chrono::minutes(5)};
}

InstanceLock::InstanceLock()
{
    m_refreshTimer.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&m_refreshTimer, &QTimer::timeout, &m_refreshTimer, [this] { refresh(); });
}

InstanceLock::~InstanceLock() = default;

std::unique_ptr<InstanceLock> InstanceLock::take(const QStringList& paths, const Times& times, QString& refusal)
{
    auto lock = std::make_unique<InstanceLock>();
    for (const QString& path : paths) {
        auto file = std::make_unique<InstanceLockFile>(path, times.staleAfter);
        const InstanceLockFile::Outcome outcome = file->take();
        if (outcome == InstanceLockFile::Outcome::Held) {
            refusal = file->told();
            // Returning destroys lock and with it the files taken so far, so a refused start keeps
            // none of the earlier paths.
            return nullptr;
        }
        if (!file->told().isEmpty())
            lock->m_notes << file->told();
        // A file passed over is kept as well: holdsEvery() is then false and heldText() can name
        // its path.
        lock->m_files.push_back(std::move(file));
    }
    lock->m_refreshTimer.start(times.refreshEvery);
    return lock;
}

bool InstanceLock::holdsEvery() const
{
    // With no files at all the answer is true.
    for (const std::unique_ptr<InstanceLockFile>& file : m_files) {
        if (!file->held())
            return false;
    }
    return true;
}

QString InstanceLock::heldText() const
{
    if (holdsEvery())
        return QStringLiteral("File locked by process.");
    QStringList held;
    QStringList notHeld;
    for (const std::unique_ptr<InstanceLockFile>& file : m_files)
        (file->held() ? held : notHeld) << file->path();
    if (held.isEmpty())
        return QStringLiteral("The process holds none of its locks (%1): another instance is not kept out")
            .arg(notHeld.join(QStringLiteral(", ")));
    return QStringLiteral("The process holds the lock %1, not %2")
        .arg(held.join(QStringLiteral(", ")), notHeld.join(QStringLiteral(", ")));
}

void InstanceLock::refresh()
{
    for (const std::unique_ptr<InstanceLockFile>& file : m_files)
        file->refresh();
}
