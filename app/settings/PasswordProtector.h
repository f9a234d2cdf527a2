#pragma once

#include "config/PasswordSeal.h"

#include <QString>

// Seals secret settings (AES-256-GCM, the {"protected": base64} form as JSON
// text) under a random key kept in "keys/settings.key" of the application's
// configuration folder, made on first use and readable by its owner only.
class PasswordProtector
{
public:
    PasswordProtector();
    explicit PasswordProtector(const QString& keyFile);

    static QString defaultKeyFile();

    // False (sealed left empty) when no key can be read or made.
    bool protect(const QString& plain, QString& sealed) const;
    // False (plain left empty) when the text is no sealed form or does not open
    // with the key (another key, altered bytes).
    bool unprotect(const QString& sealed, QString& plain) const;

private:
    PasswordSeal m_seal;
};
