#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct evp_pkey_st;

namespace KstTest {

// A throw-away Ed25519 key pair, made fresh for a test: signs what the test
// serves or caches, and gives the public key the client checks with.
class TestSigner
{
public:
    TestSigner();
    ~TestSigner();

    QByteArray publicKeyPem() const;
    // The 64-byte detached signature of the content.
    QByteArray sign(const QByteArray& content) const;

    // Writes the file and, unless signature is false, its ".sig" beside it.
    void writeSigned(const QString& path, const QByteArray& content, bool signature = true) const;

private:
    struct KeyDeleter
    {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};

} // namespace KstTest
