/*
 * Finds the data folder, builds paths that stay inside a given folder and deletes files there.
 * pathInside() answers a name refused by isPlainName() with an empty path, so callers have to test
 * for that. removeFilesExcept() works on the list from fileNames() and therefore leaves subfolders
 * alone.
 */
#include "updates/CacheFolder.h"

#include "common/ModelPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString CacheFolder::applicationDataFolder()
{
    const std::string dataFolder = getModelPaths().dataFolder;
    if (!dataFolder.empty())
        return QString::fromStdString(dataFolder);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool CacheFolder::isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString CacheFolder::pathInside(const QString& folder, const QString& name)
{
    return isPlainName(name) ? QDir(folder).filePath(name) : QString();
}

bool CacheFolder::removeFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        if (!info.exists())
            return true;
        // Windows refuses to delete a read-only file. Links skip this step because the permission
        // change would reach their target.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    // A file that something else deleted in the meantime also counts as removed.
    return QFile::remove(path) || !QFileInfo::exists(path);
}

QStringList CacheFolder::fileNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    names.sort(Qt::CaseSensitive);
    return names;
}

void CacheFolder::removeFilesExcept(const QString& folder, const QStringList& keep)
{
    const QDir dir(folder);
    for (const QString& name : fileNames(folder)) {
        if (!keep.contains(name))
            removeFile(dir.filePath(name));
    }
}
