#include "startup/CopiedFileCheck.h"

#include "startup/CopyRecursively.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

} // namespace

bool CopiedFileCheck::sameContent(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    const QByteArray hash = sha256Of(first);
    return !hash.isEmpty() && hash == sha256Of(second);
}

int CopiedFileCheck::repair(const QString& source, const QString& destination)
{
    int failed = 0;
    QDirIterator entries(source, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString original = entries.next();
        const QString copy = destination + "/" + QDir(source).relativeFilePath(original);
        if (!QFileInfo::exists(copy) || sameContent(original, copy))
            continue;
        qWarning().noquote() << copy << "differs from the application's own copy and is copied out again";
        if (!copyOutFile(original, copy))
            ++failed;
    }
    return failed;
}
