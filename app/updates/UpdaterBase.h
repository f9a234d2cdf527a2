#pragma once

#include "updates/UpdateVerifier.h"

#include <QByteArray>
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class StallTimer;

// What the application and the firmware updater share: the manifest check, the
// download into a cache folder with its detached signature, the cache, the
// notifications and the error texts. Lives in the GUI thread; every request and
// every reply signal reaches its slot queued, and a slot acts only for the
// reply that is current. A downloaded or cached file is offered (updateState 3)
// only after its signature has passed; a file that fails is deleted.
class UpdaterBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(bool downloadInProgress READ downloadInProgress NOTIFY downloadInProgressChanged)
    Q_PROPERTY(float progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool validationMode READ validationMode WRITE setValidationMode NOTIFY validationModeChanged)
    Q_PROPERTY(bool isIdle READ isIdle WRITE setIsIdle NOTIFY isIdleChanged)
    // One of the UpdateState values of the updater's class.
    Q_PROPERTY(int updateState READ state WRITE setState NOTIFY updateStateChanged)

public:
    // What an updater is given.
    struct Setup
    {
        // The cache; "Download/AppUpdate" or "Download/FWUpdate" in the application-data folder.
        QString downloadFolder;
        // The update server's base address, read at every check (empty: none).
        std::function<QString()> baseUrl;
        std::unique_ptr<UpdateVerifier> verifier;
        // How long a transfer may receive nothing before it fails.
        int stallTimeoutMs = 30000;
        // The largest manifest and detached signature taken; a larger one fails its request.
        qint64 maxManifestBytes = 1024 * 1024;
        qint64 maxSignatureBytes = 4096;
    };

    // The application's setup: the cache of that name in the application-data
    // folder, the server from the settings, the release key.
    static Setup defaultSetup(const QString& cacheFolderName);

    static const QString NoServerMessage;
    static const QString InsecureAddressMessage;
    static const QString NoUpdateMessage;
    static const QString ParseFailedMessage;
    static const QString ManifestTooLargeMessage;
    static const QString VerificationFailedMessage;
    static const QString SignatureMissingMessage;
    static const QString SaveFailedMessage;
    static const QString CanceledMessage;

    ~UpdaterBase() override;

    QString latestVersion() const { return m_latestVersion; }
    bool downloadInProgress() const { return m_downloadInProgress; }
    float progress() const { return m_progress; }
    bool validationMode() const { return m_validationMode; }
    void setValidationMode(bool validationMode);
    bool isIdle() const { return m_isIdle; }
    void setIsIdle(bool isIdle);

    Q_INVOKABLE void downLoadUpdate();
    Q_INVOKABLE void cancelDownload();
    Q_INVOKABLE void clearCache();

    int state() const { return m_updateState; }
    // Emits on every call, also when the state is unchanged.
    void setState(int state);

    QString downloadFolder() const { return m_downloadFolder; }
    QString imageUrl() const { return m_imageUrl; }
    // The manifest of the current mode below the configured base address.
    QUrl manifestUrl() const;

    // The message for the user of a network reply's error code.
    static QString networkErrorMessage(int code);

signals:
    void requestCheckForUpdate();
    void requestDownloadUpdate();
    void requestCancelDownload();
    void latestVersionWithUrl(QString version, QString imageUrl);
    void latestVersionChanged(QString version);
    void downloadInProgressChanged(bool downloadInProgress);
    void progressChanged(float progress);
    void updateStateChanged(int state);
    void validationModeChanged(bool validationMode);
    void isIdleChanged(bool isIdle);
    void updateDownloaded();
    void error(QString errorString);
    void checkCachedVersion();
    void showCachedInfo();
    // Declared for the screens; never emitted.
    void downloadCanceled();

protected:
    // The states both updaters share; 3 is InstallUpdate or UploadUpdate.
    enum State
    {
        StateCheckForUpdate = 0,
        StateCheckingForUpdate = 1,
        StateDownloadUpdate = 2,
        StateReady = 3
    };

    // productId and platform select the manifest's revisions (an empty platform
    // takes all); a cached file is named version + imageSuffix; logLabel
    // starts the log line of the chosen version.
    UpdaterBase(Setup setup, const QString& productId, const QString& platform, const QString& imageSuffix,
                const QString& logLabel, QObject* parent);

    // The version the manifest's revisions are compared with.
    virtual QString currentVersion() const = 0;
    // A check (or the request that followed it) has ended, whichever way.
    virtual void requestEnded() {}

    void setLatestVersion(const QString& version, const QString& url);

    // The shared start of checkForUpdate.
    void startCheck();
    // Ends the current request as cancelled, if there is one.
    void cancelRequest();
    // No version, no download, no progress, CheckForUpdate.
    void resetOutcome();

    // The finished or cached file state 3 offers; empty when there is none.
    QString readyFile() const { return m_readyFile; }
    // Whether the cached file's signature holds; a file that fails is deleted
    // with its signature and the failure reported.
    bool verifyCached(const QString& path);
    const UpdateVerifier& verifier() const { return *m_verifier; }

private slots:
    void onRequestCheckForUpdate();
    void onRequestDownloadUpdate();
    void onRequestCancelDownload();
    void onCheckForCachedVersion();
    void onReadyRead();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onFinished();
    void onError(QNetworkReply::NetworkError code);

private:
    enum class Request
    {
        None,
        Manifest,
        Image,
        Signature
    };

    void setDownloadInProgress(bool downloadInProgress);
    void setProgress(float progress);
    bool isCurrent(QObject* reply) const;
    void startRequest(const QUrl& url, Request kind);
    // Takes what the manifest or signature reply holds; false when that went
    // over its bound and failed the request.
    bool receive();
    void releaseReply();
    void discardDownload();
    QString failureMessage(QNetworkReply::NetworkError code) const;
    // A failure of the current request (or of its start): everything back to
    // CheckForUpdate, the message, and a look into the cache when asked.
    void fail(const QString& message, bool lookInCache);
    void finishManifest();
    void finishImage();
    void finishSignature(const QByteArray& signature);
    void onStalled(QNetworkReply* reply);
    QString cachedPath(const QString& version) const;

    QString m_downloadFolder;
    std::function<QString()> m_baseUrl;
    std::unique_ptr<UpdateVerifier> m_verifier;
    qint64 m_maxManifestBytes;
    qint64 m_maxSignatureBytes;
    QString m_productId;
    QString m_platform;
    QString m_imageSuffix;
    QString m_logLabel;

    QString m_imageUrl;
    QNetworkAccessManager* m_network;
    StallTimer* m_stallTimer;
    QPointer<QNetworkReply> m_reply;
    Request m_request = Request::None;
    QByteArray m_received;
    QFile m_output;
    QString m_temporaryPath;
    QString m_readyFile;

    QString m_latestVersion;
    bool m_downloadInProgress = false;
    float m_progress = 0.0f;
    int m_updateState = StateCheckForUpdate;
    bool m_validationMode = false;
    bool m_isIdle = true;
};
