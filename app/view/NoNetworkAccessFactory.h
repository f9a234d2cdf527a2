#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QNetworkAccessManager;
class QObject;

// The window's network access: none. Its views, images and help pages are compiled
// in, and what a processor, a file or the network names (an image in a text, say) is
// never fetched: every request the QML engine would send fails at once, logged.
class NoNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
