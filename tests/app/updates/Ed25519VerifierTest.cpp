/*
 * Checks that signature verification accepts only the exact content signed by the matching key,
 * and that the release key built into the program loads. Signers created on the spot supply key
 * pairs, so no private key has to be stored with the tests.
 */
#include "updates/Ed25519Verifier.h"

#include "TestSigner.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Ed25519VerifierTest, TheReleaseKeyIsEmbedded)
{
    QFile key(Ed25519Verifier::ReleaseKeyResource);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Ed25519Verifier(key.readAll()).hasKey());
}

TEST(Ed25519VerifierTest, OnlyTheSignatureOfTheSameBytesByTheSameKeyHolds)
{
    const KstTest::TestSigner signer;
    // A second signer produces a well-formed signature that belongs to another key.
    const KstTest::TestSigner stranger;
    const Ed25519Verifier verifier(signer.publicKeyPem());
    const QByteArray content("firmware image");
    const QByteArray signature = signer.sign(content);
    EXPECT_TRUE(verifier.verify(content, signature));
    EXPECT_FALSE(verifier.verify(content + "!", signature));
    EXPECT_FALSE(verifier.verify(content, stranger.sign(content)));
    // An Ed25519 signature is 64 bytes long, so these cases are one byte short and one byte over.
    EXPECT_FALSE(verifier.verify(content, signature.left(63)));
    EXPECT_FALSE(verifier.verify(content, signature + "x"));
    EXPECT_FALSE(verifier.verify(content, QByteArray()));
}

TEST(Ed25519VerifierTest, AKeyThatDoesNotLoadVerifiesNothing)
{
    const KstTest::TestSigner signer;
    const QByteArray content("installer");
    // The second text has the right PEM frame, but its body is far too short for a key.
    for (const QByteArray& pem :
         {QByteArray(), QByteArray("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n")}) {
        const Ed25519Verifier verifier(pem);
        EXPECT_FALSE(verifier.hasKey());
        // The signature itself is genuine, so only the unusable key can make this false.
        EXPECT_FALSE(verifier.verify(content, signer.sign(content)));
    }
}

} // namespace
