#pragma once

#include "SharedHttpServer.h"
#include "TestSigner.h"
#include "support/TempFolder.h"
#include "updates/Ed25519Verifier.h"
#include "updates/UpdaterBase.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace KstTest {

// One Revision element of a test manifest.
struct ManifestRevision
{
    QString version;
    QString imageUrl;
    QString platform = QStringLiteral("Win");
};

// An update manifest with the application's (ProductID 0x2) and the firmware's
// (0x1) revisions, beside a product of another brand that must not count; the
// root in the namespace when one is given.
inline QByteArray manifestXml(const QList<ManifestRevision>& application, const QList<ManifestRevision>& firmware,
                              const QString& rootNamespace = QString())
{
    const auto revisions = [](const QList<ManifestRevision>& list) {
        QString text;
        for (const ManifestRevision& revision : list)
            text += QStringLiteral("<Revision Version=\"%1\" ImageUrl=\"%2\" Platform=\"%3\"/>")
                        .arg(revision.version, revision.imageUrl, revision.platform);
        return text;
    };
    const QString xmlns = rootNamespace.isEmpty() ? QString() : QStringLiteral(" xmlns=\"%1\"").arg(rootNamespace);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Config%1>"
               "<Brand Name=\"Other\"><Family Name=\"Sonabrick\"><Product Name=\"Moravex\" ProductID=\"0x2\">"
               "<Revisions><Revision Version=\"9.9.9\" ImageUrl=\"http://127.0.0.1:1/other\" "
               "Platform=\"Win\"/></Revisions></Product></Family></Brand>"
               "<Brand Name=\"Zel\"><Family Name=\"Sonabrick\">"
               "<Product Name=\"Moravex\" ProductID=\"0x2\"><Revisions>%2</Revisions></Product>"
               "<Product Name=\"Moravex\" ProductID=\"0x1\"><Revisions>%3</Revisions></Product>"
               "</Family></Brand></Config>\n")
        .arg(xmlns, revisions(application), revisions(firmware))
        .toUtf8();
}

// What an updater reported, in order.
struct UpdaterLog : QObject
{
    explicit UpdaterLog(UpdaterBase& updater)
    {
        connect(&updater, &UpdaterBase::updateStateChanged, this, [this](int state) {
            states.append(state);
            sequence.append(QStringLiteral("state %1").arg(state));
        });
        connect(&updater, &UpdaterBase::error, this, [this](const QString& text) { errors.append(text); });
        connect(&updater, &UpdaterBase::latestVersionWithUrl, this,
                [this](const QString& version, const QString& url) { outcomes.append(version + "|" + url); });
        connect(&updater, &UpdaterBase::updateDownloaded, this, [this] { ++downloaded; });
        connect(&updater, &UpdaterBase::showCachedInfo, this, [this] { ++cachedInfo; });
        connect(&updater, &UpdaterBase::progressChanged, this, [this](float value) { progress.append(value); });
        connect(&updater, &UpdaterBase::validationModeChanged, this,
                [this](bool mode) { sequence.append(mode ? "validation on" : "validation off"); });
    }

    QList<int> states;
    // States and validation-mode changes in one list.
    QStringList sequence;
    QStringList errors;
    QStringList outcomes;
    QList<float> progress;
    int downloaded = 0;
    int cachedInfo = 0;
};

// What the updaters' tests share: the program's HTTP server with a path of the
// test's own on it, a cache folder and a fresh key pair.
class UpdaterTest : public ::testing::Test
{
protected:
    // cacheName: the cache below the test's folder ("Download/AppUpdate").
    explicit UpdaterTest(const QString& cacheName)
        : cache(QString::fromStdString(folder.string()) + "/" + cacheName)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(server->started()) << server->startupOutput().toStdString();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        prefix = QStringLiteral("/%1/%2").arg(test->test_suite_name(), test->name());
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // An updater's setup: this cache, that server, this key.
    UpdaterBase::Setup setupFor(const QString& baseUrl, int stallTimeoutMs = 30000) const
    {
        UpdaterBase::Setup setup;
        setup.downloadFolder = cache;
        setup.baseUrl = [baseUrl] { return baseUrl; };
        setup.verifier = std::make_unique<Ed25519Verifier>(signer.publicKeyPem());
        setup.stallTimeoutMs = stallTimeoutMs;
        return setup;
    }
    // The test's own part of the server.
    QString testBaseUrl() const { return server->baseUrl() + prefix; }
    QString manifestPath() const { return prefix + "/sb-moravex-update/updateMora.xml"; }
    QString servedFile(const QString& path) const { return QString::fromStdString(server->root().string()) + path; }

    HttpTestServer* server = &sharedHttpServer();
    std::filesystem::path folder = makeTempFolder("updater");
    QString cache;
    QString prefix;
    TestSigner signer;
};

} // namespace KstTest
