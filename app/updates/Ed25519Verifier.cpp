/*
 * Checks a file's detached signature against one public key loaded at construction.
 * releaseVerifier() returns an object even when the embedded key is missing or does not load; the
 * key pointer is then null and verify() refuses everything, so a lost key stops updates instead of
 * letting them through. Each verify() call makes and frees its own context.
 */
#include "updates/Ed25519Verifier.h"

#include <QDebug>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

const QString Ed25519Verifier::ReleaseKeyResource = QStringLiteral(":/keys/update-public.pem");

void Ed25519Verifier::KeyDeleter::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

Ed25519Verifier::Ed25519Verifier(const QByteArray& publicKeyPem)
{
    // The buffer refers to the bytes of publicKeyPem without copying them; they outlive it here.
    BIO* bio = BIO_new_mem_buf(publicKeyPem.constData(), publicKeyPem.size());
    if (!bio)
        return;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // Only an Ed25519 key is kept. A key of another kind is freed, and EVP_PKEY_free() accepts
    // null.
    if (key && EVP_PKEY_get_id(key) == EVP_PKEY_ED25519)
        m_key.reset(key);
    else
        EVP_PKEY_free(key);
}

Ed25519Verifier::~Ed25519Verifier() = default;

std::unique_ptr<UpdateVerifier> Ed25519Verifier::releaseVerifier()
{
    QFile file(ReleaseKeyResource);
    if (!file.open(QIODevice::ReadOnly))
        qWarning() << "The update signing key is missing:" << ReleaseKeyResource;
    auto verifier = std::make_unique<Ed25519Verifier>(file.readAll());
    if (!verifier->hasKey())
        qWarning() << "The update signing key does not load; no update will pass its check";
    return verifier;
}

bool Ed25519Verifier::verify(const QByteArray& content, const QByteArray& signature) const
{
    if (!m_key || signature.size() != 64)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context)
        return false;
    // Ed25519 does its own hashing, so no digest is named and the content goes in with one call.
    // OpenSSL may report errors as negative values, hence the comparison with 1.
    const bool valid = EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1
                       && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                           static_cast<size_t>(signature.size()),
                                           reinterpret_cast<const unsigned char*>(content.constData()),
                                           static_cast<size_t>(content.size()))
                              == 1;
    EVP_MD_CTX_free(context);
    return valid;
}
