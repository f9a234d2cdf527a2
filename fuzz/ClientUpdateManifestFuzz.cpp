// Arbitrary update manifests as the update server may send them: the
// revisions of the application (of its platform) and of the firmware, and the
// latest one above the running version; and the input as the namespace of a
// manifest. No manifest may crash the query or publish a version that is not
// a plain dotted one, and no namespace may make the query invalid or change
// what it finds.
#include "FuzzClient.h"

#include "updates/DottedVersion.h"
#include "updates/UpdateManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// What follows the root's start tag of a manifest with one firmware revision.
const char* const FirmwareRevisions = "<Brand Name=\"Zel\"><Family Name=\"Sonabrick\"><Product Name=\"Moravex\" "
                                      "ProductID=\"0x1\"><Revisions><Revision Version=\"2.0.0\" ImageUrl=\"fw.bin\"/>"
                                      "</Revisions></Product></Family></Brand></Config>";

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

struct Query
{
    QString product;
    QString platform;
};

const QList<Query>& queries()
{
    static const QList<Query> all = {{UpdateManifest::ApplicationProductId, QStringLiteral("Win")},
                                     {UpdateManifest::FirmwareProductId, QString()}};
    return all;
}

// The characters of the input that XML allows in an attribute.
QString namespaceText(const QByteArray& bytes)
{
    QString text;
    for (const QChar c : QString::fromUtf8(bytes)) {
        const ushort code = c.unicode();
        if ((code >= 0x20 && code < 0xD800) || (code >= 0xE000 && code < 0xFFFE))
            text.append(c);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzClient::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray manifest = FuzzClient::bytes(data, size);
    for (const Query& query : queries()) {
        const QStringList revisions = UpdateManifest::revisions(manifest, query.product, query.platform, nullptr);
        checkLatest(revisions, QStringLiteral("1.0.0"));
        checkLatest(revisions, QStringLiteral("0"));
    }
    // The input as the default namespace of a well-formed manifest: no
    // namespace may add to the query or break it.
    const QString uri = namespaceText(manifest);
    if (uri == QLatin1String("http://www.w3.org/XML/1998/namespace")
        || uri == QLatin1String("http://www.w3.org/2000/xmlns/"))
        return 0;
    const QByteArray named = "<Config xmlns=\"" + uri.toHtmlEscaped().toUtf8() + "\">" + FirmwareRevisions;
    bool valid = false;
    const QStringList revisions =
        UpdateManifest::revisions(named, UpdateManifest::FirmwareProductId, QString(), &valid);
    FuzzClient::check(valid && revisions == QStringList{QStringLiteral("2.0.0|fw.bin")});
    return 0;
}
