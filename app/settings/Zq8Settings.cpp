#include "settings/Zq8Settings.h"

#include "settings/PasswordProtector.h"
#include "settings/SettingsKeys.h"

#include <QDebug>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// Which file is at the path, as written last: a write of the store replaces
// the file, so a stamp that stays the same means nothing reached it.
struct FileStamp
{
    static FileStamp of(const QString& path)
    {
        FileStamp stamp;
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            stamp = {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
        return stamp;
    }
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && seconds == other.seconds && nanoseconds == other.nanoseconds;
    }

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
};

} // namespace

const QString Zq8Settings::OrganizationName = QStringLiteral("Tessal");
const QString Zq8Settings::ApplicationName = QStringLiteral("Moravex");

Zq8Settings::Zq8Settings(QObject* parent)
    : QObject(parent)
{
}

void Zq8Settings::setValue(const QString& key, const QVariant& value)
{
    write(key, value);
}

bool Zq8Settings::write(const QString& key, const QVariant& value)
{
    QSettings store(OrganizationName, ApplicationName);
    // Every write rewrites the whole file under a lock; a start and each page
    // write many values the store already holds.
    if (store.contains(key)) {
        const QVariant stored = store.value(key);
        if (!isProtected(key) && stored.userType() == value.userType() && stored == value)
            return true;
        QString plain;
        if (isProtected(key) && PasswordProtector().unprotect(stored.toString(), plain) && plain == value.toString())
            return true;
    }
    // The store keeps the first error it met: after a file it could not read
    // as a whole, a write that fails leaves its status as it was.
    const bool unreadable = store.status() == QSettings::FormatError;
    const FileStamp before = FileStamp::of(store.fileName());
    if (!isProtected(key)) {
        store.setValue(key, value);
    } else {
        QString sealed;
        if (!PasswordProtector().protect(value.toString(), sealed)) {
            // Kept out of the store rather than written plain.
            qWarning() << "The value of" << key << "could not be protected and is not stored";
            return false;
        }
        store.setValue(key, sealed);
    }
    store.sync();
    if (store.status() == QSettings::AccessError) {
        qWarning().noquote() << QStringLiteral(
                                    "The setting %1 could not be stored in %2: the file or its folder cannot "
                                    "be written")
                                    .arg(key, store.fileName());
        return false;
    }
    // A format error of the file read is no failure of the write, which writes
    // the file whole: whether it did shows on disk.
    if (!unreadable || !(FileStamp::of(store.fileName()) == before))
        return true;
    qWarning().noquote() << QStringLiteral("The setting %1 may not be stored in %2: the file could not be read as a "
                                           "whole, and the write of it cannot be confirmed")
                                .arg(key, store.fileName());
    return false;
}

QVariant Zq8Settings::value(const QString& key, const QVariant& defaultValue) const
{
    QSettings store(OrganizationName, ApplicationName);
    if (!store.contains(key))
        return defaultValue;
    const QVariant stored = store.value(key);
    if (!isProtected(key))
        return stored;
    QString plain;
    if (!PasswordProtector().unprotect(stored.toString(), plain))
        qWarning() << "The stored value of" << key << "does not open; it reads as empty";
    return plain;
}

void Zq8Settings::remove(const QString& key)
{
    QSettings(OrganizationName, ApplicationName).remove(key);
}

bool Zq8Settings::contains(const QString& key) const
{
    return QSettings(OrganizationName, ApplicationName).contains(key);
}

void Zq8Settings::clear()
{
    QSettings(OrganizationName, ApplicationName).clear();
}

bool Zq8Settings::isProtected(const QString& key)
{
    return key == SettingsKeys::CurrentDevicePassword || key == SettingsKeys::DefaultDevicePassword
           || key == SettingsKeys::TuningsFtpPassword;
}

QString Zq8Settings::configurationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + OrganizationName + "/"
           + ApplicationName;
}
