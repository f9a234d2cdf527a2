/*
 * Turns the bytes of a manifest into the one update worth offering. An XQuery over the XML yields
 * strings of version and address, and a second step walks them for the greatest version above a
 * given one. The two steps share no state.
 */
#include "updates/UpdateManifest.h"

#include "updates/DottedVersion.h"

#include <QDomDocument>
#include <QXmlQuery>

const QString UpdateManifest::ApplicationProductId = QStringLiteral("0x2");
const QString UpdateManifest::FirmwareProductId = QStringLiteral("0x1");

namespace {

// Empty both for bytes that do not parse and for a root without a namespace; the query then
// carries no namespace declaration.
QString rootNamespace(const QByteArray& manifest)
{
    QDomDocument document;
    if (!document.setContent(manifest, true))
        return QString();
    return document.documentElement().namespaceURI();
}

// The text of an XQuery string literal: its quote doubled, "&" as a reference,
// so that no namespace name can end the literal and add to the query.
QString stringLiteralText(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return text;
}

} // namespace

QStringList UpdateManifest::revisions(const QByteArray& manifest, const QString& productId, const QString& platform,
                                      bool* queryValid)
{
    QString query;
    const QString uri = rootNamespace(manifest);
    // Unprefixed names in a query path match only the default element namespace, so without this
    // line a manifest with a namespace on its root would match nothing.
    if (!uri.isEmpty())
        query = QStringLiteral("declare default element namespace \"%1\";").arg(stringLiteralText(uri));
    QString revision = QStringLiteral("Revision");
    if (!platform.isEmpty())
        revision += QStringLiteral("[@Platform='%1']").arg(platform);
    query += QStringLiteral("/Config/Brand[@Name='Zel']/Family[@Name='Sonabrick']/Product[@Name='Moravex' and "
                            "@ProductID='%1']/Revisions/%2/string(concat(@Version,\"|\",@ImageUrl))")
                 .arg(productId, revision);

    QXmlQuery xmlQuery;
    QStringList result;
    const bool focused = xmlQuery.setFocus(QString::fromUtf8(manifest));
    xmlQuery.setQuery(query);
    if (queryValid)
        *queryValid = xmlQuery.isValid();
    if (focused && xmlQuery.isValid())
        xmlQuery.evaluateTo(&result);
    return result;
}

UpdateManifest::Latest UpdateManifest::latest(const QStringList& revisions, const QString& currentVersion)
{
    // The current version is the bar to beat: from 1.2.0, the entries "1.1.0|a", "1.3.0|b" and
    // "1.3.0|c" leave 1.3.0 with address b.
    Latest latest{currentVersion, QString()};
    for (const QString& entry : revisions) {
        const QStringList parts = entry.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        if (parts.size() < 2 || !DottedVersion::isValid(parts.at(0)))
            continue;
        if (DottedVersion::isGreater(parts.at(0), latest.version)) {
            latest.version = parts.at(0);
            latest.imageUrl = parts.at(1);
        }
    }
    if (latest.version == currentVersion)
        latest.imageUrl.clear();
    return latest;
}
