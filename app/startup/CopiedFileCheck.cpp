/*
 * Compares two files from cheapest test to dearest: kind and size first, and hashes only when
 * those agree.
 */
#include "startup/CopiedFileCheck.h"

#include <QCryptographicHash>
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
    // A failed read gives an empty hash, so two unreadable files do not count as equal.
    return !hash.isEmpty() && hash == sha256Of(second);
}
