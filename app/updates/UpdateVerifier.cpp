/*
 * Hands a file's content and its detached signature to the subclass's verify(); a file that cannot
 * be opened counts as not verified.
 */
#include "updates/UpdateVerifier.h"

#include <QFile>

#include <limits>

namespace {

// Ed25519 signatures are 64 bytes; anything much larger is not one.
constexpr qint64 MaxSignatureBytes = 4096;

} // namespace

QString UpdateVerifier::signaturePath(const QString& path)
{
    return path + QStringLiteral(".sig");
}

QByteArray UpdateVerifier::readSignature(const QString& path)
{
    QFile signatureFile(signaturePath(path));
    if (!signatureFile.open(QIODevice::ReadOnly) || signatureFile.size() > MaxSignatureBytes)
        return QByteArray();
    return signatureFile.readAll();
}

bool UpdateVerifier::verifyFile(const QString& path) const
{
    return verifyFile(path, readSignature(path));
}

bool UpdateVerifier::verifyFile(const QString& path, const QByteArray& signature) const
{
    QFile file(path);
    // The byte array below takes an int length, so a file of more than 2147483647 bytes is refused
    // before the cast could cut its size.
    if (!file.open(QIODevice::ReadOnly) || file.size() > std::numeric_limits<int>::max())
        return false;
    if (file.size() == 0)
        return verify(QByteArray(), signature);
    // Mapped, not copied: installers can be large.
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return verify(file.readAll(), signature);
    // The array borrows the mapped memory without a copy, so the check has to end before unmap().
    const bool valid = verify(
        QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), static_cast<int>(file.size())), signature);
    file.unmap(const_cast<uchar*>(mapped));
    return valid;
}
