#include "startup/CopyRecursively.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void copyRecursively(const QString& source, const QString& destination, bool overwrite)
{
    const QDir folder(source);
    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    QDir().mkpath(destination);
    for (const QString& name : files) {
        const QString target = destination + "/" + name;
        if (QFileInfo::exists(target)) {
            if (!overwrite)
                continue;
            // A copy of a resource is read-only; its owner may replace it.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            QFile::remove(target);
        }
        QFile::copy(source + "/" + name, target);
        qDebug().noquote() << target;
    }
    for (const QString& name : folders) {
        QDir().mkpath(destination + "/" + name);
        copyRecursively(source + "/" + name, destination + "/" + name, overwrite);
    }
}
