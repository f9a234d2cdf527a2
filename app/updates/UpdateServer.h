#pragma once

#include <QString>
#include <QUrl>

// Where the update manifests are and which addresses the updaters fetch from.
class UpdateServer
{
public:
    static const QString ReleaseManifestPath;
    static const QString ValidationManifestPath;

    // The base address from the application settings ("Network/UpdateBaseUrl").
    static QString configuredBaseUrl();

    // The manifest below the base address: the validation one ("-test") or the
    // release one. Invalid when the base is not an absolute address.
    static QUrl manifestUrl(const QString& baseUrl, bool validationMode);

    // Plain http only to this machine; everything else needs https, whose
    // certificate the network layer checks against the platform's.
    static bool isAllowed(const QUrl& url);
};
