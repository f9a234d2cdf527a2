/*
 * Runs downloads one at a time in a dedicated thread. A request is emitted as a signal and stored
 * by queueBatch(); startNextBatch() prepares the folder and fills the address queue,
 * startNextDownload() takes addresses until one starts, and onDownloadFinished() commits or drops
 * the file and moves on, until finishBatch() reports and turns to the next batch. One reply and
 * one output file are current at a time, so the slots share them as members without locks. The
 * network manager and the stall timer live only as long as the thread runs.
 */
#include "updates/DownloadManager.h"

#include "threads/ClientThread.h"
#include "updates/CacheFolder.h"
#include "updates/StallTimer.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

DownloadManager::DownloadManager(QObject* parent, int stallTimeoutMs)
    : QObject(parent)
    , m_stallTimeoutMs(stallTimeoutMs)
{
    // Requests from other threads travel as queued signals.
    qRegisterMetaType<QList<QUrl>>("QList<QUrl>");
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_thread = new ClientThread();
    moveToThread(m_thread);
    connect(m_thread, &QThread::started, this, &DownloadManager::onThreadStarted);
    // The ending thread emits this signal itself, and this object lives in that thread, so the
    // slot runs directly and needs no event loop.
    connect(m_thread, &QThread::finished, this, &DownloadManager::onThreadFinished);
    connect(this, &DownloadManager::download, this, &DownloadManager::onDownload);
    connect(this, &DownloadManager::downloadMultiple, this, &DownloadManager::onDownloadMultiple);
    // Started after the connections are made, so that onThreadStarted() does not miss its signal.
    m_thread->startUnlessEnding();
}

DownloadManager::~DownloadManager()
{
    // The order matters: quit() ends the event loop, wait() returns after onThreadFinished() has
    // cleaned up, and only then may the thread object be deleted.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void DownloadManager::requestDownload(const QUrl& url, const QString& dir, bool deleteExisitingDirectory)
{
    emit download(url, dir, deleteExisitingDirectory);
}

void DownloadManager::requestDownloadMultiple(const QList<QUrl>& urls, const QString& dir,
                                              bool deleteExisitingDirectory)
{
    emit downloadMultiple(urls, dir, deleteExisitingDirectory);
}

void DownloadManager::onThreadStarted()
{
    // One network access manager per download thread: it may only be used there.
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &DownloadManager::proxyAuthenticationRequired);
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &DownloadManager::authenticationRequired);
    m_stallTimer = new StallTimer(m_stallTimeoutMs, this);
    connect(m_stallTimer, &StallTimer::stalled, this, &DownloadManager::onStalled);
}

void DownloadManager::onThreadFinished()
{
    // Runs in the download thread as it ends: what lives there goes with it.
    disconnect(m_thread, nullptr, this, nullptr);
    // Cuts the request signals as well, so no batch can start once the network manager is gone.
    disconnect(this, nullptr, this, nullptr);
    if (m_reply) {
        // Disconnected before abort(), which emits finished at once and would otherwise run
        // onDownloadFinished() and start the next address.
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    m_output.reset();
    delete m_stallTimer;
    m_stallTimer = nullptr;
    delete m_network;
    m_network = nullptr;
}

void DownloadManager::onDownload(QUrl url, QString dir, bool deleteExisitingDirectory)
{
    queueBatch(Batch{{url}, dir, deleteExisitingDirectory});
}

void DownloadManager::onDownloadMultiple(QList<QUrl> urls, QString dir, bool deleteExisitingDirectory)
{
    queueBatch(Batch{urls, dir, deleteExisitingDirectory});
}

void DownloadManager::queueBatch(Batch batch)
{
    qDebug() << "Entering";
    // A batch waits for the one running: nothing here blocks the thread that finishes it.
    m_batches.enqueue(std::move(batch));
    // The flag falls only when startNextBatch() finds no batch left, so one queued in the meantime
    // is picked up by finishBatch().
    if (!m_batchRunning)
        startNextBatch();
    qDebug() << "Exiting";
}

void DownloadManager::startNextBatch()
{
    if (m_batches.isEmpty()) {
        m_batchRunning = false;
        return;
    }
    m_batchRunning = true;
    const Batch batch = m_batches.dequeue();
    m_downloadCount = 0;
    m_totalCount = 0;
    m_targetDir = batch.dir;
    // The folder is emptied when the batch's turn comes, not when it is requested, so an earlier
    // batch for the same folder finishes first.
    if (batch.deleteExisting)
        removeDirectoryRecursively(m_targetDir);
    // Needed after the deletion too, which takes the folder itself away; QSaveFile does not create
    // folders.
    QDir().mkpath(QFileInfo(m_targetDir).absoluteFilePath());
    for (const QUrl& url : batch.urls) {
        m_queue.enqueue(url);
        ++m_totalCount;
    }
    // An empty list ends as a batch of nothing, on the same path.
    QTimer::singleShot(10, this, &DownloadManager::startNextDownload);
}

void DownloadManager::removeDirectoryRecursively(const QString& dir)
{
    if (QFileInfo(dir).isSymLink()) {
        qDebug("deleting file: %s", qUtf8Printable(dir));
        CacheFolder::removeFile(dir);
        return;
    }
    const QDir folder(dir);
    if (!folder.exists())
        return;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // isDir() follows links and is true for a link to a folder. The second test keeps the
        // recursion out of the link's target.
        if (entry.isDir() && !entry.isSymLink()) {
            removeDirectoryRecursively(entry.absoluteFilePath());
        } else {
            qDebug("deleting file: %s", qUtf8Printable(entry.absoluteFilePath()));
            CacheFolder::removeFile(entry.absoluteFilePath());
        }
    }
    qDebug("deleting directory: %s", qUtf8Printable(folder.absolutePath()));
    // rmdir() removes only an empty folder, so a folder with an entry that could not be deleted
    // stays.
    QDir().rmdir(folder.absolutePath());
}

QString DownloadManager::saveName(const QUrl& url)
{
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    const QString lastElement = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = QUrl::fromPercentEncoding(lastElement.toUtf8());
    // Decoding can bring up new separators: "/fw/a%2Fb.bin" gives the element "a%2Fb.bin", decoded
    // "a/b.bin", and here "b.bin". Without a separator lastIndexOf() gives -1 and the whole name
    // is kept.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty())
        return QStringLiteral("index.html");
    return CacheFolder::isPlainName(name) ? name : QString();
}

void DownloadManager::startNextDownload()
{
    while (!m_queue.isEmpty()) {
        // An address that cannot start has already been reported, so the loop goes on to the next
        // one. After a successful start, onDownloadFinished() comes back here.
        if (startDownload(m_queue.dequeue()))
            return;
    }
    finishBatch();
}

bool DownloadManager::startDownload(const QUrl& url)
{
    const QString name = saveName(url);
    const QString path = CacheFolder::pathInside(m_targetDir, name);
    if (path.isEmpty()) {
        const QString reason = tr("The address gives no usable file name.");
        qWarning("Problem opening save file '%s' for download '%s': %s", qUtf8Printable(name),
                 url.toEncoded().constData(), qUtf8Printable(reason));
        emit currentDownloadFinished(url, false, reason);
        return false;
    }
    m_output = std::make_unique<QSaveFile>(path);
    if (!m_output->open(QIODevice::WriteOnly)) {
        const QString reason = m_output->errorString();
        qWarning("Problem opening save file '%s' for download '%s': %s", qUtf8Printable(path),
                 url.toEncoded().constData(), qUtf8Printable(reason));
        m_output.reset();
        emit currentDownloadFinished(url, false, reason);
        return false;
    }
    // Cleared for each download; otherwise an earlier stall would be given as the reason for a
    // later, different failure.
    m_stalled = false;
    m_reply = m_network->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadManager::onDownloadProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadManager::onDownloadReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadManager::onDownloadFinished);
    m_stallTimer->watch(m_reply);
    qDebug() << "Downloading " << url;
    return true;
}

void DownloadManager::onDownloadReadyRead()
{
    // Written as it arrives, so a large file does not pile up in memory.
    if (m_reply && m_output)
        m_output->write(m_reply->readAll());
}

void DownloadManager::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Qt reports an unknown total as -1. That value is passed on, so receivers have to expect it;
    // only a total of 0 is dropped.
    if (m_reply && bytesTotal != 0)
        emit currentDownloadProgress(m_reply->url(), bytesReceived, bytesTotal);
}

void DownloadManager::onStalled(QNetworkReply* reply)
{
    // A stall reported for an earlier reply must not end the current one.
    if (reply != m_reply)
        return;
    m_stalled = true;
    // Ends the reply at once: its finished signal runs onDownloadFinished.
    reply->abort();
}

void DownloadManager::onDownloadFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_stallTimer->stop();
    const QUrl url = reply->url();
    QString failure;
    if (reply->error() != QNetworkReply::NoError) {
        failure = m_stalled ? m_stallTimer->message() : reply->errorString();
    } else {
        // Takes what is still buffered in the reply; it has to be written before commit() puts the
        // file in place.
        m_output->write(reply->readAll());
        // commit() also fails when an earlier write() did, so the results of the single writes
        // need no check of their own.
        if (!m_output->commit())
            failure = m_output->errorString();
    }
    // Uncommitted, the temporary file goes with the object.
    m_output.reset();
    if (!failure.isEmpty()) {
        qWarning() << QStringLiteral("Failed to download %1: %2").arg(url.toString(), failure);
        emit currentDownloadFinished(url, false, failure);
    } else {
        qDebug() << QStringLiteral("%1 downloaded successfully").arg(url.toString());
        ++m_downloadCount;
        emit currentDownloadFinished(url, true, QStringLiteral("No error"));
    }
    reply->disconnect(this);
    // The reply is still emitting finished at this point, so it may not be deleted directly.
    reply->deleteLater();
    m_reply = nullptr;
    startNextDownload();
}

void DownloadManager::finishBatch()
{
    qDebug() << QStringLiteral("%1/%2 files downloaded successfully").arg(m_downloadCount).arg(m_totalCount);
    // The batch still counts as running during this signal. A request made by a directly connected
    // receiver is therefore only queued, and the next line starts it.
    emit allDonwloadsFinished(m_downloadCount, m_totalCount);
    startNextBatch();
}
