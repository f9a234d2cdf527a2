#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The update manifest: Config / Brand "Zel" / Family "Sonabrick" / Product
// "Moravex" with a ProductID / Revisions / Revision (Version, ImageUrl,
// Platform), with or without a default namespace on the root.
class UpdateManifest
{
public:
    static const QString ApplicationProductId; // "0x2"
    static const QString FirmwareProductId; // "0x1"

    struct Latest
    {
        QString version;
        QString imageUrl;
    };

    // "Version|ImageUrl" of every revision of the product (of the platform,
    // when one is given), in document order, by the manifest query. queryValid
    // is false when the query engine refuses the query. A manifest that is not
    // XML gives no revision.
    static QStringList revisions(const QByteArray& manifest, const QString& productId, const QString& platform,
                                 bool* queryValid);

    // The greatest revision above currentVersion (the first one met on a tie),
    // with its ImageUrl; currentVersion and no address when none is. Entries
    // whose version is not a plain dotted version are passed over.
    static Latest latest(const QStringList& revisions, const QString& currentVersion);
};
