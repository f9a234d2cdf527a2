/*
 * Turns a lock file into a snapshot of its holder. read() fills the fields in stages, file status
 * before text, and returns early with the rest at their defaults, so m_pid stays 0 unless the text
 * could be parsed; the questions about host and process build on that.
 */
#include "startup/LockRecord.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <limits>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

LockRecord LockRecord::read(const QString& path)
{
    LockRecord record;
    struct stat status = {};
    // lstat describes a link itself and not its target, so a link does not pass as a plain file.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return record;
    record.m_exists = true;
    record.m_plainFile = S_ISREG(status.st_mode);
    record.m_owner = status.st_uid;
    record.m_modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    if (!record.ownedByUser())
        return record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    // The lines: process id, program, host name, then the machine's id.
    const QList<QByteArray> lines = file.read(MaxBytes).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&isNumber);
    // Three lines are enough: the machine id may be absent, and value(3) is then empty.
    if (!isNumber || pid <= 0 || lines.size() < 3)
        return record;
    record.m_pid = pid;
    record.m_program = QString::fromUtf8(lines.value(1));
    record.m_host = QString::fromUtf8(lines.value(2));
    record.m_machineId = lines.value(3);
    return record;
}

bool LockRecord::ownedByUser() const
{
    return m_exists && m_plainFile && m_owner == ::geteuid();
}

bool LockRecord::namesThisHost() const
{
    if (!namesProcess() || m_host != QSysInfo::machineHostName())
        return false;
    const QByteArray machineId = QSysInfo::machineUniqueId();
    // With an id missing on either side, the host name alone decides.
    return m_machineId.isEmpty() || machineId.isEmpty() || m_machineId == machineId;
}

bool LockRecord::processRunning() const
{
    // A number beyond pid_t would be changed by the cast below and ask about some other process.
    // Signal 0 delivers nothing and only tests for existence.
    if (!namesThisHost() || m_pid > qint64(std::numeric_limits<pid_t>::max()))
        return false;
    // Another user's process answers too, with EPERM.
    return ::kill(pid_t(m_pid), 0) == 0 || errno == EPERM;
}

std::chrono::milliseconds LockRecord::untouchedFor() const
{
    // A file stamped 10 s ahead of the clock gives 10 s, not -10 s.
    return std::chrono::milliseconds(qAbs(QDateTime::currentMSecsSinceEpoch() - m_modifiedMs));
}

QString LockRecord::holder() const
{
    if (!namesProcess())
        return QStringLiteral("a process its file does not name");
    if (namesThisHost())
        return QStringLiteral("process %1 (%2) on this host (%3)").arg(m_pid).arg(m_program, m_host);
    return QStringLiteral("process %1 (%2) on the host %3").arg(m_pid).arg(m_program, m_host);
}
