// Arbitrary update manifests as the update server may send them: the
// revisions of the application (of its platform) and of the firmware, and the
// latest one above the running version. No manifest may crash the query, make
// it invalid when the manifest is XML (a namespace of the document must not
// add to it) or publish a version that is not a plain dotted one.
#include "FuzzClient.h"

#include "updates/DottedVersion.h"
#include "updates/UpdateManifest.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void checkLatest(const QStringList& revisions, const QString& current)
{
    const UpdateManifest::Latest latest = UpdateManifest::latest(revisions, current);
    if (latest.version == current) {
        FuzzClient::check(latest.imageUrl.isEmpty());
        return;
    }
    FuzzClient::check(DottedVersion::isValid(latest.version));
    FuzzClient::check(DottedVersion::isGreater(latest.version, current));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzClient::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzClient::start();
    const QByteArray manifest = FuzzClient::bytes(data, size);
    // The query has no focus on what is not XML.
    const bool wellFormed = QDomDocument().setContent(manifest, true);
    const struct
    {
        const QString& product;
        QString platform;
    } queries[] = {{UpdateManifest::ApplicationProductId, QStringLiteral("Win")},
                   {UpdateManifest::FirmwareProductId, QString()}};
    for (const auto& query : queries) {
        bool valid = false;
        const QStringList revisions = UpdateManifest::revisions(manifest, query.product, query.platform, &valid);
        FuzzClient::check(valid || !wellFormed);
        checkLatest(revisions, QStringLiteral("1.0.0"));
        checkLatest(revisions, QStringLiteral("0"));
    }
    return 0;
}
