#pragma once

#include "updates/UpdateVerifier.h"

#include <memory>

struct evp_pkey_st;

// Ed25519 detached signatures (64 bytes) over the whole file, checked with
// libcrypto against one public key.
class Ed25519Verifier final : public UpdateVerifier
{
public:
    // Where the release key is embedded.
    static const QString ReleaseKeyResource;

    // publicKeyPem: an Ed25519 public key in PEM form. A key that does not load
    // (or is of another kind) verifies nothing.
    explicit Ed25519Verifier(const QByteArray& publicKeyPem);
    ~Ed25519Verifier() override;

    // A verifier with the release key from the resources.
    static std::unique_ptr<UpdateVerifier> releaseVerifier();

    bool hasKey() const { return m_key != nullptr; }
    bool verify(const QByteArray& content, const QByteArray& signature) const override;

private:
    struct KeyDeleter
    {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};
