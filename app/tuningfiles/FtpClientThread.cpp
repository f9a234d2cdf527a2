/*
 * Runs an FtpClient in a thread of its own and turns requests into FTP commands and their results
 * into signals. Each request slot checks that the client exists and that the names are usable,
 * then queues a change of folder followed by the real operation. onCommandFinished() later emits
 * the listing, the file, the completion or the error. The buffer, currentDir, currentFileName and
 * updating are shared between these two halves: the last three are set when a request is queued
 * and read when its commands end, so a request should be answered before the next is made.
 */
#include "tuningfiles/FtpClientThread.h"

#include <QDebug>
#include <QMetaEnum>

namespace {

const QString FtpInvalidName = QStringLiteral("invalid name");
const QString FtpListingFailed = QStringLiteral("File listing failed: ");
const QString FtpDownloadFailed = QStringLiteral("File download failed: ");
const QString FtpUploadFailed = QStringLiteral("File upload failed: ");
const QString FtpRemoveFailed = QStringLiteral("File remove failed: ");

QString ftpCommandName(int kind)
{
    // valueToKey() gives null for a number outside the enum, and the name is then empty. Get
    // becomes "FtpClient::Get".
    const char* key = QMetaEnum::fromType<FtpClient::Command>().valueToKey(kind);
    return key ? QStringLiteral("FtpClient::") + QLatin1String(key) : QString();
}

} // namespace

FtpClientThread::FtpClientThread(QObject* parent, int replyTimeoutMs)
    : ClientThread(parent)
    , m_replyTimeoutMs(replyTimeoutMs)
{
    // A QThread object belongs to the thread that created it, and queued slots would run there.
    // Moving it to itself makes them run in the new thread; the buffer is a member and has to be
    // moved separately.
    moveToThread(this);
    buffer.moveToThread(this);
    connect(this, &QThread::started, this, &FtpClientThread::onStarted);
    connect(this, &QThread::finished, this, &FtpClientThread::onFinished);
}

FtpClientThread::~FtpClientThread()
{
    // A QThread must not be destroyed while it runs, so the event loop is ended and the thread
    // waited for.
    quit();
    wait();
}

// Splits a raw NLST answer into names, reading it as UTF-8 up to the first zero byte. Empty parts
// are kept, so "a\r\nb\r\n" gives "a", "b" and an empty last entry; callers must expect that one.
// An empty answer gives an empty list, not one empty name.
QStringList FtpClientThread::namesFromList(const QByteArray& nameList)
{
    const int zero = nameList.indexOf('\0');
    QString text = QString::fromUtf8(zero < 0 ? nameList : nameList.left(zero));
    if (text.isEmpty())
        return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

void FtpClientThread::onStarted()
{
    // Created here and not in the constructor, because this slot runs in the new thread and the
    // client's sockets and timer have to belong to it. If the thread is started again the same
    // client is kept, and its connections, which onFinished() removed, are made anew.
    if (!ftp)
        ftp = new FtpClient(this, m_replyTimeoutMs);
    connect(ftp, &FtpClient::commandStarted, this, &FtpClientThread::onCommandStarted, Qt::UniqueConnection);
    connect(ftp, &FtpClient::commandFinished, this, &FtpClientThread::onCommandFinished, Qt::UniqueConnection);
    connect(ftp, &FtpClient::stateChanged, this, &FtpClientThread::onStateChanged, Qt::UniqueConnection);
}

// The event loop has ended: nothing more is heard of the client, and its
// connection goes at once (no loop is left to run a QUIT).
void FtpClientThread::onFinished()
{
    if (!ftp)
        return;
    // Has to come before abort(), whose commandFinished and stateChanged would otherwise still be
    // passed on.
    disconnect(ftp, nullptr, this, nullptr);
    ftp->abort();
}

void FtpClientThread::onConnectToHost(QString hostAddress, QString user, QString password, quint16 port)
{
    updating = false;
    if (!initialized())
        return;
    // The old connection is closed with a QUIT first. All three commands are queued together; if
    // one fails, those behind it are dropped, so a failed connection does not report a failed
    // login as well.
    if (ftp->state() != FtpClient::Unconnected)
        ftp->close();
    ftp->connectToHost(hostAddress, port);
    ftp->login(user, password);
}

void FtpClientThread::onDisconnectFromHost()
{
    updating = false;
    if (initialized())
        ftp->close();
}

void FtpClientThread::onCommandStarted(int id)
{
    Q_UNUSED(id)
    const int kind = ftp->currentCommand();
    qDebug().noquote() << QStringLiteral("Command started: ") + ftpCommandName(kind);
    if (kind == FtpClient::NameList || kind == FtpClient::Get) {
        // Opened when the command starts, not when it is queued, since an earlier transfer may
        // still be using the buffer. commandStarted comes before the first line is sent, so the
        // buffer is ready in time, and Truncate removes the last transfer's bytes.
        if (buffer.open(QIODevice::ReadWrite | QIODevice::Truncate))
            qDebug("Buffer opened");
        else
            qDebug("Failed to open buffer");
    }
}

void FtpClientThread::onCommandFinished(int id, bool hasError)
{
    Q_UNUSED(id)
    const int kind = ftp->currentCommand();
    qDebug().noquote() << QStringLiteral("Command finished: ") + ftpCommandName(kind);
    // A failed command drops the rest of its request, the upload of an update included.
    if (hasError)
        updating = false;
    const QString reason = ftp->errorString();
    switch (kind) {
    case FtpClient::ConnectToHost:
        if (hasError)
            emit error(QStringLiteral("Connection failed: ") + reason);
        break;
    case FtpClient::Login:
        if (hasError)
            emit error(QStringLiteral("Login failed: ") + reason);
        break;
    case FtpClient::NameList:
        if (!hasError)
            emit fileList(currentDir, namesFromList(buffer.data()));
        else if (reason.contains(QStringLiteral("No files found")) || ftp->error() == FtpClient::NoFilesFound)
            emit fileList(currentDir, QStringList());
        else
            emit error(FtpListingFailed + reason);
        break;
    case FtpClient::Cd:
        if (hasError)
            emit error(QStringLiteral("Change directory failed: ") + reason);
        break;
    case FtpClient::Get:
        if (hasError)
            emit error(FtpDownloadFailed + reason);
        else
            emit fileData(buffer.data(), currentDir, currentFileName);
        break;
    case FtpClient::Put:
        if (hasError) {
            emit error(FtpUploadFailed + reason);
        } else {
            // An update ends here, so its remove and upload together give one actionFinished().
            updating = false;
            emit actionFinished();
        }
        break;
    case FtpClient::Remove:
        if (hasError)
            emit error(FtpRemoveFailed + reason);
        else if (!updating)
            emit actionFinished();
        break;
    default:
        break;
    }
    if (kind == FtpClient::NameList || kind == FtpClient::Get) {
        // Closed after success and failure alike, so the next listing or download can open it
        // again.
        buffer.close();
        qDebug("Buffer closed");
    }
}

void FtpClientThread::onStateChanged(int state)
{
    switch (state) {
    case FtpClient::Unconnected:
        // A connection that breaks or cannot be made changes state before its command ends, so
        // disconnected() comes ahead of error().
        emit disconnected();
        break;
    case FtpClient::HostLookup:
        qDebug("HostLookup");
        break;
    case FtpClient::Connecting:
        qDebug("Connecting");
        break;
    case FtpClient::Connected:
        qDebug("Connected");
        break;
    case FtpClient::LoggedIn:
        qDebug("Logged in");
        // Reported after the login, not at Connected, because requests are of use only once the
        // server has accepted the user.
        emit connected();
        break;
    case FtpClient::Closing:
        qDebug("Closing");
        break;
    default:
        break;
    }
}

void FtpClientThread::onRequestFileList(QString dir)
{
    updating = false;
    if (!initialized() || !namesValid(FtpListingFailed, {dir}))
        return;
    currentDir = dir;
    // If the folder cannot be entered, the client drops the listing queued behind it, so the
    // listing of a wrong folder is never delivered.
    ftp->cd(dir);
    ftp->nameList(&buffer);
}

void FtpClientThread::onGetFile(QString dir, QString fileFullName)
{
    updating = false;
    if (!initialized() || !namesValid(FtpDownloadFailed, {dir, fileFullName}))
        return;
    currentDir = dir;
    currentFileName = fileFullName;
    ftp->cd(dir);
    ftp->get(fileFullName, &buffer, FtpClient::Binary);
}

void FtpClientThread::onPutFile(QByteArray fileData, QString dir, QString fileFullName)
{
    updating = false;
    if (!initialized() || !namesValid(FtpUploadFailed, {dir, fileFullName}))
        return;
    queuePut(fileData, dir, fileFullName);
}

void FtpClientThread::onRemoveFile(QString dir, QString fileFullName)
{
    updating = false;
    if (!initialized() || !namesValid(FtpRemoveFailed, {dir, fileFullName}))
        return;
    queueRemove(dir, fileFullName);
}

void FtpClientThread::onUpdateFile(QByteArray newFileData, QString dir, QString oldFileFullName,
                                   QString newFileFullName)
{
    updating = false;
    // All names are checked before anything is queued. A bad new name found later would leave the
    // old file removed and nothing in its place.
    if (!initialized() || !namesValid(FtpRemoveFailed, {dir, oldFileFullName})
        || !namesValid(FtpUploadFailed, {newFileFullName}))
        return;
    updating = true;
    // The remove goes first, and if it fails the client drops the upload, so the new file is not
    // stored beside the old one. queuePut() then sets currentFileName to the new name.
    queueRemove(dir, oldFileFullName);
    queuePut(newFileData, dir, newFileFullName);
}

bool FtpClientThread::initialized()
{
    if (ftp)
        return true;
    emit error(QStringLiteral("Network thread is not initialized"));
    return false;
}

// A name that would end the command line it goes into is refused before anything is sent.
bool FtpClientThread::namesValid(const QString& failure, const QStringList& names)
{
    for (const QString& name : names) {
        if (!FtpClient::isValidArgument(name)) {
            // Stops at the first bad name, so a call emits at most one error. The caller's prefix
            // makes it read like a failure of the operation itself.
            emit error(failure + FtpInvalidName);
            return false;
        }
    }
    return true;
}

void FtpClientThread::queueRemove(const QString& dir, const QString& fileFullName)
{
    currentDir = dir;
    currentFileName = fileFullName;
    ftp->cd(dir);
    ftp->remove(fileFullName);
}

void FtpClientThread::queuePut(const QByteArray& fileData, const QString& dir, const QString& fileFullName)
{
    currentDir = dir;
    currentFileName = fileFullName;
    ftp->cd(dir);
    ftp->put(fileData, fileFullName, FtpClient::Binary);
}
