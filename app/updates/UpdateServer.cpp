/*
 * Builds the manifest's address from the configured base and decides by scheme and host whether an
 * address may be fetched. The decision uses the URL alone, without a name lookup.
 */
#include "updates/UpdateServer.h"

#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QHostAddress>

const QString UpdateServer::ReleaseManifestPath = QStringLiteral("/sb-moravex-update/updateMora.xml");
const QString UpdateServer::ValidationManifestPath = QStringLiteral("/sb-moravex-update-test/updateMora.xml");

QString UpdateServer::configuredBaseUrl()
{
    return Zq8Settings().value(SettingsKeys::UpdateBaseUrl).toString().trimmed();
}

QUrl UpdateServer::manifestUrl(const QString& baseUrl, bool validationMode)
{
    QString base = baseUrl.trimmed();
    // Both manifest paths begin with a slash, so the base has to lose its own.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + (validationMode ? ValidationManifestPath : ReleaseManifestPath), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return QUrl();
    return url;
}

bool UpdateServer::isAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
