#pragma once

#include <json/json.h>

#include <string>

// Seals a secret text (the node's password) for the stored globals with
// AES-256-GCM under a random key kept in a file of its own, outside the
// presets database. The sealed form is {"protected": base64 of the nonce,
// the ciphertext and the tag}. The key file is made on first use, readable
// and writable by its owner only, in a folder only its owner may enter.
class PasswordSeal
{
public:
    explicit PasswordSeal(std::string keyFile);

    // The sealed form; std::runtime_error when no key can be read or made.
    Json::Value seal(const std::string& text) const;
    // False when the value is no sealed form, the key is missing or the
    // sealed text does not open with it (wrong key, altered bytes).
    bool open(const Json::Value& sealed, std::string& text) const;
    static bool isSealed(const Json::Value& value);

private:
    std::string m_keyFile;
};
