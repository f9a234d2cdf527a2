/*
 * Makes an Ed25519 key pair with OpenSSL and signs test files with it. The constructor generates
 * the pair and m_key owns it from then on; the other methods only read it, so signatures match the
 * public key of the same signer only.
 */
#include "TestSigner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>

namespace KstTest {

void TestSigner::KeyDeleter::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

TestSigner::TestSigner()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    // Each step runs only if the one before succeeded. The context is freed before the check, so
    // the throw does not leak it.
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made)
        throw std::runtime_error("cannot make an Ed25519 test key");
    m_key.reset(key);
}

TestSigner::~TestSigner() = default;

QByteArray TestSigner::publicKeyPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_key.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copies the text, because data points into memory that BIO_free releases.
    QByteArray pem(data, static_cast<int>(size));
    BIO_free(bio);
    return pem;
}

QByteArray TestSigner::sign(const QByteArray& content) const
{
    QByteArray signature(64, '\0');
    size_t length = static_cast<size_t>(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, hence the null arguments, and signs the whole content in
    // one call. On entry length holds the buffer's capacity, 64 bytes.
    const bool signedOk = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1
                          && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                            reinterpret_cast<const unsigned char*>(content.constData()),
                                            static_cast<size_t>(content.size()))
                                 == 1;
    EVP_MD_CTX_free(context);
    if (!signedOk)
        throw std::runtime_error("cannot sign with the test key");
    return signature;
}

void TestSigner::writeSigned(const QString& path, const QByteArray& content, bool signature) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    if (!signature)
        return;
    QFile signatureFile(path + ".sig");
    if (signatureFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        signatureFile.write(sign(content));
}

} // namespace KstTest
