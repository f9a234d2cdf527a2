#pragma once

#include <QByteArray>
#include <QString>

// Checks a downloaded installer or firmware image against its detached
// signature before the client offers, opens or sends it.
class UpdateVerifier
{
public:
    virtual ~UpdateVerifier() = default;

    // Whether signature is a valid signature of content.
    virtual bool verify(const QByteArray& content, const QByteArray& signature) const = 0;

    // The detached signature's file beside a cached file.
    static QString signaturePath(const QString& path);
    // The content of the file's signature file; empty when there is none (or
    // it is far too large to be one).
    static QByteArray readSignature(const QString& path);

    // Whether the signature holds for the file's content.
    bool verifyFile(const QString& path, const QByteArray& signature) const;
    // The same with the signature from the file's signature file.
    bool verifyFile(const QString& path) const;
};
