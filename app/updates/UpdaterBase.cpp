/*
 * Fetches an update manifest, then on request an image and its signature, and keeps the image only
 * when the signature holds. The screens' calls emit signals that are queued to the handlers. One
 * reply runs at a time: m_request says whether it brings the manifest, the image or the signature,
 * and onFinished() hands it to the matching finish method. Requests that fail or are canceled end
 * in fail(), which drops the reply and the temporary file, resets the outcome and may have the
 * cache searched for an image to offer instead.
 */
#include "updates/UpdaterBase.h"

#include "updates/CacheFolder.h"
#include "updates/DottedVersion.h"
#include "updates/Ed25519Verifier.h"
#include "updates/StallTimer.h"
#include "updates/UpdateManifest.h"
#include "updates/UpdateServer.h"
#include "updates/UpdateVerifier.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkRequest>
#include <QSaveFile>

const QString UpdaterBase::NoServerMessage = QStringLiteral("No update server configured.");
const QString UpdaterBase::InsecureAddressMessage = QStringLiteral("The update server's address must use https.");
const QString UpdaterBase::NoUpdateMessage = QStringLiteral("There is no update to download.");
const QString UpdaterBase::ParseFailedMessage = QStringLiteral("Failed to parse the server xml file.");
const QString UpdaterBase::ManifestTooLargeMessage = QStringLiteral("The server's update xml file is too large.");
const QString UpdaterBase::VerificationFailedMessage =
    QStringLiteral("The update failed its signature check and was deleted.");
const QString UpdaterBase::SignatureMissingMessage =
    QStringLiteral("The update's signature could not be downloaded, so the update was deleted.");
const QString UpdaterBase::SaveFailedMessage = QStringLiteral("The update could not be saved in the download cache.");
const QString UpdaterBase::CanceledMessage = QStringLiteral("The operation was canceled.");

UpdaterBase::UpdaterBase(Setup setup, const QString& productId, const QString& platform, const QString& imageSuffix,
                         const QString& logLabel, QObject* parent)
    : QObject(parent)
    , m_downloadFolder(std::move(setup.downloadFolder))
    , m_baseUrl(std::move(setup.baseUrl))
    , m_verifier(std::move(setup.verifier))
    , m_maxManifestBytes(setup.maxManifestBytes)
    , m_maxSignatureBytes(setup.maxSignatureBytes)
    , m_productId(productId)
    , m_platform(platform)
    , m_imageSuffix(imageSuffix)
    , m_logLabel(logLabel)
    , m_network(new QNetworkAccessManager(this))
    , m_stallTimer(new StallTimer(setup.stallTimeoutMs, this))
{
    // This applies to the whole application, not just to m_network.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    connect(m_stallTimer, &StallTimer::stalled, this, &UpdaterBase::onStalled);
    // Queued, so that the caller's own state changes are announced and its call returns before the
    // work starts.
    connect(this, &UpdaterBase::requestCheckForUpdate, this, &UpdaterBase::onRequestCheckForUpdate,
            Qt::QueuedConnection);
    connect(this, &UpdaterBase::requestDownloadUpdate, this, &UpdaterBase::onRequestDownloadUpdate,
            Qt::QueuedConnection);
    connect(this, &UpdaterBase::requestCancelDownload, this, &UpdaterBase::onRequestCancelDownload,
            Qt::QueuedConnection);
    connect(this, &UpdaterBase::checkCachedVersion, this, &UpdaterBase::onCheckForCachedVersion, Qt::QueuedConnection);
}

UpdaterBase::Setup UpdaterBase::defaultSetup(const QString& cacheFolderName)
{
    Setup setup;
    setup.downloadFolder = QDir(CacheFolder::applicationDataFolder()).filePath(cacheFolderName);
    // The function is stored rather than its result, so each check reads the address from the
    // settings again.
    setup.baseUrl = &UpdateServer::configuredBaseUrl;
    setup.verifier = Ed25519Verifier::releaseVerifier();
    return setup;
}

UpdaterBase::~UpdaterBase()
{
    // The reply is disconnected before it is aborted, so its end reaches no handler of an object
    // being destroyed.
    releaseReply();
    discardDownload();
}

QString UpdaterBase::networkErrorMessage(int code)
{
    // The codes are values of QNetworkReply::NetworkError, as failureMessage() passes them on. A
    // stall, for example, arrives as TimeoutError, which is 4, and gets the timeout text.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 8:
    case 9:
    case 101:
    case 102:
    case 103:
        return QStringLiteral(
            "Failed to connect to update server. Please check your internet connection and try again.");
    case 4:
    case 104:
        return QStringLiteral("The connection timed out. Please check your internet connection and try again.");
    case 5:
        return CanceledMessage;
    case 7:
    case 301:
    case 302:
    case 399:
    case 401:
    case 402:
    case 403:
        return QStringLiteral("The server is temporarily unable to handle the request at this time. Please try "
                              "again after sometime.");
    case 105:
    case 201:
    case 202:
    case 204:
        return QStringLiteral(
            "Proxy authentication failed. Please disable the firewall or connect to an open network.");
    case 203:
    case 205:
    case 206:
    case 207:
        return QStringLiteral(
            "The content requested was not found in the remote server. Please contact customer care.");
    default:
        return QStringLiteral("Unknown network error. Please check your internet connection and try again.");
    }
}

QUrl UpdaterBase::manifestUrl() const
{
    return UpdateServer::manifestUrl(m_baseUrl ? m_baseUrl() : QString(), m_validationMode);
}

// ---- properties ----

void UpdaterBase::setValidationMode(bool validationMode)
{
    if (validationMode == m_validationMode)
        return;
    m_validationMode = validationMode;
    // The state reached so far came from the other manifest, so the screens go back to the check.
    setState(StateCheckForUpdate);
    emit validationModeChanged(validationMode);
}

void UpdaterBase::setIsIdle(bool isIdle)
{
    if (isIdle == m_isIdle)
        return;
    m_isIdle = isIdle;
    emit isIdleChanged(isIdle);
}

void UpdaterBase::setState(int state)
{
    // Announced even when the value is the same, unlike in setIsIdle(), so every call reaches the
    // listeners.
    m_updateState = state;
    emit updateStateChanged(state);
}

void UpdaterBase::setDownloadInProgress(bool downloadInProgress)
{
    m_downloadInProgress = downloadInProgress;
    emit downloadInProgressChanged(downloadInProgress);
}

void UpdaterBase::setProgress(float progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}

// finishManifest() passes the two members themselves, which makes the call a plain announcement of
// values already stored.
void UpdaterBase::setLatestVersion(const QString& version, const QString& url)
{
    m_latestVersion = version;
    m_imageUrl = url;
    emit latestVersionChanged(m_latestVersion);
    emit latestVersionWithUrl(m_latestVersion, m_imageUrl);
}

// ---- what the screens call ----

void UpdaterBase::startCheck()
{
    // Both changes take effect at once, so the screens show a running check before the queued
    // request is handled.
    setIsIdle(false);
    setState(StateCheckingForUpdate);
    emit requestCheckForUpdate();
}

void UpdaterBase::downLoadUpdate()
{
    setIsIdle(false);
    emit requestDownloadUpdate();
}

void UpdaterBase::cancelDownload()
{
    emit requestCancelDownload();
}

void UpdaterBase::clearCache()
{
    // No suffix is filtered out here, unlike in onCheckForCachedVersion(), so signatures are not
    // spared.
    for (const QString& name : CacheFolder::fileNames(m_downloadFolder))
        CacheFolder::removeFile(QDir(m_downloadFolder).filePath(name));
    resetOutcome();
}

void UpdaterBase::resetOutcome()
{
    m_readyFile.clear();
    setLatestVersion(QString(), QString());
    setDownloadInProgress(false);
    setProgress(0.0f);
    setState(StateCheckForUpdate);
}

void UpdaterBase::cancelRequest()
{
    // Without a running reply there is nothing to cancel and no error is emitted. The cache is not
    // searched after a cancel.
    if (m_reply)
        fail(CanceledMessage, false);
}

// ---- requests ----

void UpdaterBase::onRequestCheckForUpdate()
{
    setIsIdle(false);
    // A request still running gives way to the new one.
    releaseReply();
    discardDownload();
    // When the query is refused, finishManifest() leaves this member as it is; a former address
    // still in it would be offered for download again.
    m_imageUrl.clear();
    const QString base = m_baseUrl ? m_baseUrl().trimmed() : QString();
    if (base.isEmpty()) {
        fail(NoServerMessage, false);
        return;
    }
    const QUrl url = manifestUrl();
    // A base that gives no absolute address yields an invalid URL, which is refused here with the
    // same message as http to another host.
    if (!UpdateServer::isAllowed(url)) {
        fail(InsecureAddressMessage, false);
        return;
    }
    qDebug() << url.toString();
    startRequest(url, Request::Manifest);
}

void UpdaterBase::onRequestDownloadUpdate()
{
    releaseReply();
    discardDownload();
    const QString target = cachedPath(m_latestVersion);
    const QUrl url(m_imageUrl);
    // The address is empty when the last check found nothing newer or a failure has reset the
    // outcome; the path is empty when the version is not a dotted one.
    if (m_imageUrl.isEmpty() || target.isEmpty()) {
        fail(NoUpdateMessage, false);
        return;
    }
    if (!UpdateServer::isAllowed(url)) {
        fail(InsecureAddressMessage, false);
        return;
    }
    QDir().mkpath(m_downloadFolder);
    // The bytes stay under the .tmp name until the signature holds, and onCheckForCachedVersion()
    // skips that suffix, so a partial image is not taken for a finished one.
    m_temporaryPath = target + QStringLiteral(".tmp");
    CacheFolder::removeFile(m_temporaryPath);
    m_output.setFileName(m_temporaryPath);
    if (!m_output.open(QIODevice::WriteOnly)) {
        fail(SaveFailedMessage, false);
        return;
    }
    startRequest(url, Request::Image);
    setDownloadInProgress(true);
}

void UpdaterBase::onRequestCancelDownload()
{
    cancelRequest();
}

void UpdaterBase::startRequest(const QUrl& url, Request kind)
{
    // Emptied at the start of a request and not in releaseReply(), because finishManifest() and
    // finishSignature() still read the bytes after or around the release.
    m_received.clear();
    m_request = kind;
    m_reply = m_network->get(QNetworkRequest(url));
    // The reply holds no more than one byte over the bound: enough to tell.
    if (kind == Request::Manifest)
        m_reply->setReadBufferSize(m_maxManifestBytes + 1);
    else if (kind == Request::Signature)
        m_reply->setReadBufferSize(m_maxSignatureBytes + 1);
    // A queued signal can be delivered after its reply has been replaced, which is why the
    // handlers first ask isCurrent().
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdaterBase::onReadyRead, Qt::QueuedConnection);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdaterBase::onDownloadProgress, Qt::QueuedConnection);
    connect(m_reply, &QNetworkReply::finished, this, &UpdaterBase::onFinished, Qt::QueuedConnection);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &UpdaterBase::onError, Qt::QueuedConnection);
    m_stallTimer->watch(m_reply);
}

void UpdaterBase::releaseReply()
{
    m_stallTimer->stop();
    if (QNetworkReply* reply = m_reply) {
        // Clearing the member and disconnecting come before abort(), so neither a signal it emits
        // nor one already queued counts as current.
        m_reply = nullptr;
        reply->disconnect(this);
        // Nothing for a reply that has ended; otherwise it stops here, unheard.
        reply->abort();
        // Deletion waits for the event loop, since this can run inside a handler of the reply's
        // own signal.
        reply->deleteLater();
    }
    m_request = Request::None;
}

void UpdaterBase::discardDownload()
{
    // The file is closed first because Windows does not remove a file that is still open here.
    m_output.close();
    if (!m_temporaryPath.isEmpty()) {
        CacheFolder::removeFile(m_temporaryPath);
        m_temporaryPath.clear();
    }
}

bool UpdaterBase::isCurrent(QObject* reply) const
{
    // The first test keeps a null sender from matching when no request is running.
    return m_reply && reply == m_reply;
}

// ---- replies ----

void UpdaterBase::onReadyRead()
{
    if (!isCurrent(sender()))
        return;
    // The image goes to disk as it arrives, so its size does not weigh on memory; the manifest and
    // the signature are gathered in m_received, where receive() bounds them.
    if (m_request == Request::Image)
        m_output.write(m_reply->readAll());
    else
        receive();
}

// On false, fail() has already run and m_reply is null, so the caller must not go on with the
// request.
bool UpdaterBase::receive()
{
    m_received += m_reply->readAll();
    const bool manifest = m_request == Request::Manifest;
    const qint64 limit = manifest ? m_maxManifestBytes : m_maxSignatureBytes;
    if (m_received.size() <= limit)
        return true;
    qWarning().noquote() << (manifest ? "The update manifest" : "The update's signature") << "is over" << limit
                         << "bytes and is refused";
    // A signature that large cannot hold: the image goes as one that failed its check.
    fail(manifest ? ManifestTooLargeMessage : VerificationFailedMessage, true);
    return false;
}

void UpdaterBase::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // An unknown total (-1) gives no percentage.
    if (!isCurrent(sender()) || m_request != Request::Image || bytesTotal <= 0)
        return;
    // 512 of 2048 bytes gives 25.
    setProgress(static_cast<float>(static_cast<double>(bytesReceived) / static_cast<double>(bytesTotal) * 100.0));
}

void UpdaterBase::onError(QNetworkReply::NetworkError code)
{
    if (!isCurrent(sender()))
        return;
    qDebug() << m_reply->errorString();
    // The message is made before fail() runs, because it depends on m_request, which
    // releaseReply() resets. A canceled transfer does not lead to a cached image being offered.
    fail(failureMessage(code), code != QNetworkReply::OperationCanceledError);
}

void UpdaterBase::onStalled(QNetworkReply* reply)
{
    // The stalled reply is still running at this point; fail() aborts it.
    if (isCurrent(reply))
        fail(failureMessage(QNetworkReply::TimeoutError), true);
}

QString UpdaterBase::failureMessage(QNetworkReply::NetworkError code) const
{
    // By now the image is on disk and fail() is about to delete it, so the text says that instead
    // of naming the network error.
    if (m_request == Request::Signature && code != QNetworkReply::OperationCanceledError)
        return SignatureMissingMessage;
    return networkErrorMessage(code);
}

// Ends a request without a result. The outcome is reset before the error is announced, so
// listeners find no stale version or progress. checkCachedVersion is queued, so the search runs
// after the idle flag and requestEnded(), and a cached image it finds then replaces the reset
// outcome.
void UpdaterBase::fail(const QString& message, bool lookInCache)
{
    releaseReply();
    discardDownload();
    resetOutcome();
    emit error(message);
    if (lookInCache)
        emit checkCachedVersion();
    setIsIdle(true);
    requestEnded();
}

void UpdaterBase::onFinished()
{
    if (!isCurrent(sender()))
        return;
    // A failed reply emits both errorOccurred and finished. Whichever is handled first releases
    // the reply, and the other is then no longer current, so the failure is reported once.
    if (m_reply->error() != QNetworkReply::NoError) {
        onError(m_reply->error());
        return;
    }
    switch (m_request) {
    case Request::Manifest:
        if (receive())
            finishManifest();
        break;
    case Request::Image:
        // Bytes that came after the last handled readyRead are still in the reply and have to be
        // written before the file is closed.
        m_output.write(m_reply->readAll());
        finishImage();
        break;
    case Request::Signature:
        if (receive())
            finishSignature(m_received);
        break;
    case Request::None:
        break;
    }
}

void UpdaterBase::finishManifest()
{
    releaseReply();
    setDownloadInProgress(false);
    setState(StateCheckForUpdate);
    bool queryValid = false;
    const QStringList revisions = UpdateManifest::revisions(m_received, m_productId, m_platform, &queryValid);
    if (!queryValid) {
        qDebug() << "Invalid query";
        emit error(ParseFailedMessage);
    } else {
        const UpdateManifest::Latest latest = UpdateManifest::latest(revisions, currentVersion());
        m_latestVersion = latest.version;
        m_imageUrl = latest.imageUrl;
        qDebug() << m_logLabel << m_latestVersion;
    }
    // After a valid query a difference is enough to mean newer, because latest() returns the
    // current version when no revision beats it.
    const bool newer = m_latestVersion != currentVersion();
    const QString cached = cachedPath(m_latestVersion);
    int state = StateCheckForUpdate;
    // A verified copy in the cache saves the download. One that fails the check is deleted by
    // verifyCached(), and the next branch then offers the download if there is an address.
    if (newer && !cached.isEmpty() && QFile::exists(cached) && verifyCached(cached)) {
        m_readyFile = cached;
        state = StateReady;
    } else if (newer && !m_imageUrl.isEmpty()) {
        state = StateDownloadUpdate;
    }
    setState(state);
    setLatestVersion(m_latestVersion, m_imageUrl);
    setIsIdle(true);
    requestEnded();
}

void UpdaterBase::finishImage()
{
    // close() returns nothing, so a buffered write that fails has to be noticed by flushing before
    // it.
    const bool written = m_output.error() == QFileDevice::NoError && m_output.flush();
    m_output.close();
    if (!written) {
        fail(SaveFailedMessage, true);
        return;
    }
    // Only the reply is dropped; the temporary file and its path must last until the signature has
    // been checked.
    releaseReply();
    // The image is kept only with its detached signature.
    startRequest(QUrl(m_imageUrl + QStringLiteral(".sig")), Request::Signature);
}

void UpdaterBase::finishSignature(const QByteArray& signature)
{
    const QString target = cachedPath(m_latestVersion);
    // The check runs on the temporary file, before the cached file of the same version is touched.
    if (!m_verifier->verifyFile(m_temporaryPath, signature)) {
        fail(VerificationFailedMessage, true);
        return;
    }
    // QFile::rename() does not overwrite, so an earlier file of that name has to go first.
    CacheFolder::removeFile(target);
    QSaveFile signatureFile(UpdateVerifier::signaturePath(target));
    // The chain stops at the first step that fails, and the signature file gets its final name
    // only on commit().
    const bool saved = QFile::rename(m_temporaryPath, target) && signatureFile.open(QIODevice::WriteOnly)
                       && signatureFile.write(signature) == signature.size() && signatureFile.commit();
    if (!saved) {
        // The rename may have worked and the signature not; the image must not stay in the cache
        // without it.
        CacheFolder::removeFile(target);
        fail(SaveFailedMessage, true);
        return;
    }
    // The file now has its final name, so nothing is left for discardDownload() to remove.
    m_temporaryPath.clear();
    releaseReply();
    const QString name = QFileInfo(target).fileName();
    // Clearing out other images matters to onCheckForCachedVersion(), which looks at a single
    // name.
    CacheFolder::removeFilesExcept(m_downloadFolder, {name, UpdateVerifier::signaturePath(name)});
    m_readyFile = target;
    setDownloadInProgress(false);
    setState(StateCheckForUpdate);
    setState(StateReady);
    emit updateDownloaded();
    setIsIdle(true);
    requestEnded();
}

// ---- the cache ----

QString UpdaterBase::cachedPath(const QString& version) const
{
    // The version becomes part of a file name, so one that is not dotted gets no path. With the
    // suffix ".bin", 1.2.3 becomes "1.2.3.bin" in the download folder.
    if (!DottedVersion::isValid(version))
        return QString();
    return CacheFolder::pathInside(m_downloadFolder, version + m_imageSuffix);
}

bool UpdaterBase::verifyCached(const QString& path)
{
    if (m_verifier->verifyFile(path))
        return true;
    // Both files go, so the next search does not meet the same image again. The error is emitted
    // without fail(), which lets finishManifest() carry on and offer the download.
    CacheFolder::removeFile(path);
    CacheFolder::removeFile(UpdateVerifier::signaturePath(path));
    emit error(VerificationFailedMessage);
    return false;
}

void UpdaterBase::onCheckForCachedVersion()
{
    QStringList names;
    for (const QString& name : CacheFolder::fileNames(m_downloadFolder)) {
        if (!name.endsWith(QLatin1String(".sig")) && !name.endsWith(QLatin1String(".tmp")))
            names.append(name);
    }
    if (names.isEmpty())
        return;
    // Only the last name in the order of fileNames() is considered; if it is unsuitable, no
    // earlier one is tried.
    const QString name = names.last();
    if (!name.endsWith(m_imageSuffix))
        return;
    // With the suffix ".bin", "1.4.0.bin" gives 1.4.0. It is offered only when above the current
    // version, so an image already installed is passed over.
    const QString version = name.left(name.size() - m_imageSuffix.size());
    if (!DottedVersion::isValid(version) || !DottedVersion::isGreater(version, currentVersion()))
        return;
    const QString path = QDir(m_downloadFolder).filePath(name);
    if (!verifyCached(path))
        return;
    m_readyFile = path;
    // m_imageUrl is left alone: fail() has emptied it, and a file already in the cache needs no
    // address.
    m_latestVersion = version;
    // Announced, so that what the screens bind to it follows.
    emit latestVersionChanged(m_latestVersion);
    setState(StateReady);
    emit showCachedInfo();
}
