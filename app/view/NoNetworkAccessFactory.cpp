#include "view/NoNetworkAccessFactory.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// The length of a refused address the log keeps.
constexpr int LoggedUrlChars = 200;

class RefusingAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        qWarning().noquote() << "The window fetches nothing from the network; refused:"
                             << request.url().toDisplayString().left(LoggedUrlChars);
        // A scheme no manager serves: the reply ends in an error without touching the network.
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    outgoingData);
    }
};

} // namespace

QNetworkAccessManager* NoNetworkAccessFactory::create(QObject* parent)
{
    return new RefusingAccessManager(parent);
}
