#pragma once

#include <QAuthenticator>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class ClientThread;
class StallTimer;

// Fetches files over HTTP into a folder, one after another, in a thread of its
// own. A request is a batch: a target folder (emptied first when asked) and its
// addresses, fetched in order; batches requested while one runs wait in a queue
// and follow it. Every address gets one currentDownloadFinished, every batch one
// allDonwloadsFinished after its last file; all signals come from the download
// thread. A file is saved under the last element of its address's path (see
// saveName), written under a temporary name and put in place only when it is
// complete: a failed download leaves nothing behind and a file of the same
// name as it was.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    // stallTimeoutMs: how long a transfer may receive nothing before it fails.
    explicit DownloadManager(QObject* parent = nullptr, int stallTimeoutMs = 30000);
    ~DownloadManager() override;

    // May be called from any thread; the work runs in the download thread.
    void requestDownload(const QUrl& url, const QString& dir, bool deleteExisitingDirectory);
    void requestDownloadMultiple(const QList<QUrl>& urls, const QString& dir, bool deleteExisitingDirectory);

    // Deletes the folder with everything in it; symbolic links (the folder
    // itself included) are removed, never followed. Nothing happens when the
    // folder does not exist.
    static void removeDirectoryRecursively(const QString& dir);

    // The file name an address is saved under: the last element of its path,
    // decoded, and of that the part after its last "/" or "\"; "index.html"
    // when that is empty. Empty (the download fails) for "." and ".." and for
    // names with control characters.
    static QString saveName(const QUrl& url);

signals:
    void download(QUrl url, QString dir, bool deleteExisitingDirectory);
    void downloadMultiple(QList<QUrl> urls, QString dir, bool deleteExisitingDirectory);
    void currentDownloadProgress(QUrl url, qlonglong bytesReceived, qlonglong bytesTotal);
    void currentDownloadFinished(QUrl url, bool success, QString errorString);
    void allDonwloadsFinished(int downloadCount, int totalCount);
    void proxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

public slots:
    void onThreadStarted();
    void onThreadFinished();
    void onDownload(QUrl url, QString dir, bool deleteExisitingDirectory);
    void onDownloadMultiple(QList<QUrl> urls, QString dir, bool deleteExisitingDirectory);
    void startNextDownload();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onDownloadReadyRead();
    void onDownloadFinished();

private:
    struct Batch
    {
        QList<QUrl> urls;
        QString dir;
        bool deleteExisting = false;
    };

    void queueBatch(Batch batch);
    void startNextBatch();
    bool startDownload(const QUrl& url);
    void finishBatch();
    void onStalled(QNetworkReply* reply);

    ClientThread* m_thread = nullptr;
    QQueue<Batch> m_batches;
    bool m_batchRunning = false;
    QQueue<QUrl> m_queue;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_output;
    QString m_targetDir;
    int m_downloadCount = 0;
    int m_totalCount = 0;
    // Made in the download thread when it starts, deleted there when it ends.
    QNetworkAccessManager* m_network = nullptr;
    StallTimer* m_stallTimer = nullptr;
    int m_stallTimeoutMs;
    bool m_stalled = false;
};
