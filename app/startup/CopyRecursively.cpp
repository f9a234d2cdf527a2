/*
 * Copies a folder tree to disk, one folder level per call: the files first, then a further call
 * for each subfolder, whose failures are added to the caller's count. A file that has to be
 * written goes through copyOutFile, which clears the target before copying, while CopiedFileCheck
 * decides whether an existing copy may stay.
 */
#include "startup/CopyRecursively.h"

#include "platform/FullDisk.h"
#include "startup/CopiedFileCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

bool copyOutFile(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target)) {
        // A copy of a resource is read-only; its owner may replace it.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        // QFile::copy does not overwrite, so a target that is still there makes the copy below
        // fail.
        QFile::remove(target);
    }
    QFile original(source);
    if (!original.copy(target)) {
        qWarning().noquote() << target << "could not be copied out:" << original.errorString();
        return false;
    }
    qDebug().noquote() << target;
    return true;
}

int copyRecursively(const QString& source, const QString& destination, ExistingCopy existing)
{
    const QDir folder(source);
    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // A folder that cannot be made is logged but not counted itself; the files meant for it fail
    // one by one and are counted.
    if (!QDir().mkpath(destination))
        qWarning().noquote() << destination << "could not be made";
    int failed = 0;
    for (const QString& name : files) {
        const QString original = source + "/" + name;
        const QString target = destination + "/" + name;
        if (QFileInfo::exists(target)) {
            if (existing == ExistingCopy::Checked) {
                if (CopiedFileCheck::sameContent(original, target))
                    continue;
                qWarning().noquote() << target << "differs from the application's own copy and is copied out again";
            }
        }
        // Once the disk counts as full what is left of it stays for the log, the settings and the presets.
        if (Kst::diskIsFull(QFile::encodeName(destination).toStdString()) || !copyOutFile(original, target))
            ++failed;
    }
    for (const QString& name : folders)
        failed += copyRecursively(source + "/" + name, destination + "/" + name, existing);
    return failed;
}
