/*
 * Sends a firmware image to the device's console over TCP, step by step as m_stage dictates.
 * upload() loads and verifies the file and connects; socket signals then move the stage through
 * Connecting, Greeting, Login, Acknowledge, Sending and Receipt, with handleLine() judging the
 * answers and onBytesWritten() pacing the chunks. One single-shot timer watches the step that is
 * pending. onUploadDone() and fail() are the two ends, and both return the stage to Idle, stop the
 * timer and release the image.
 */
#include "updates/FwUpdateUploader.h"

#include "link/RequestLine.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "updates/CacheFolder.h"
#include "updates/Ed25519Verifier.h"
#include "updates/FirmwareUpdater.h"
#include "updates/UpdaterBase.h"

#include <QDebug>
#include <QFile>
#include <QTcpSocket>

const QString FwUpdateUploader::ConnectFailedMessage = QStringLiteral("Error in connecting to device.");
const QString FwUpdateUploader::FileMissingMessage = QStringLiteral("Firmware file not found");
const QString FwUpdateUploader::FileEmptyMessage = QStringLiteral("The firmware file is empty.");
const QString FwUpdateUploader::LoginRefusedMessage = QStringLiteral("Login refused");
const QString FwUpdateUploader::NoAnswerMessage = QStringLiteral("The device did not answer in time.");

namespace {

// handleLine() compares these texts byte for byte. LoggedIn and LoginRefused are only the
// beginnings of their lines; after LoggedIn the user name has to follow.
const QByteArray ConsoleGreeting = QByteArrayLiteral("Oxanet Console");
const QByteArray LoggedIn = QByteArrayLiteral("connect logged in as ");
const QByteArray LoginRefused = QByteArrayLiteral("error could not connect as ");
const QByteArray Acknowledged = QByteArrayLiteral("writer OK");
const QByteArray Received = QByteArrayLiteral("writer Received");

FwUpdateUploader::Setup defaultUploaderSetup()
{
    FwUpdateUploader::Setup setup;
    setup.folder = FirmwareUpdater::defaultDownloadFolder();
    setup.target = &FwUpdateUploader::connectedDevice;
    setup.verifier = Ed25519Verifier::releaseVerifier();
    return setup;
}

} // namespace

FwUpdateUploader::FwUpdateUploader(QObject* parent)
    : FwUpdateUploader(defaultUploaderSetup(), parent)
{
}

FwUpdateUploader::FwUpdateUploader(Setup setup, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(setup.folder))
    , m_target(std::move(setup.target))
    , m_verifier(std::move(setup.verifier))
    , m_connectTimeoutMs(setup.connectTimeoutMs)
    , m_replyTimeoutMs(setup.replyTimeoutMs)
    , m_socket(new QTcpSocket(this))
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FwUpdateUploader::onTimeout);
    connect(m_socket, &QTcpSocket::connected, this, &FwUpdateUploader::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &FwUpdateUploader::onReadyRead, Qt::DirectConnection);
    // Queued, so the next chunk is prepared from the event loop and not from inside the socket's
    // own write handling.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &FwUpdateUploader::onBytesWritten, Qt::QueuedConnection);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &FwUpdateUploader::onError);
    // Queued as well: a chunk goes out on a later turn of the event loop, by which time the upload
    // may have failed, so onWrite() tests the stage again.
    connect(this, &FwUpdateUploader::write, this, &FwUpdateUploader::onWrite, Qt::QueuedConnection);
    connect(this, &FwUpdateUploader::showProgress, this, &FwUpdateUploader::onUploadProgress, Qt::QueuedConnection);
}

FwUpdateUploader::~FwUpdateUploader()
{
    // Disconnected first, because abort() can emit signals whose slots would run while this object
    // is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

FwUpdateUploader::Target FwUpdateUploader::connectedDevice()
{
    const Zq8Settings settings;
    Target target;
    target.address = settings.value(SettingsKeys::CurrentDeviceAddress).toString();
    target.port = NetworkSettings::consolePort();
    target.user = NetworkSettings::consoleUser();
    // The login line comes back through the last argument. If it is empty, upload() reports a
    // refused login without connecting.
    RequestLine::login(target.user, settings.value(SettingsKeys::CurrentDevicePassword).toString(), target.loginLine);
    return target;
}

QByteArray FwUpdateUploader::commandLine(qint64 imageSize)
{
    return QByteArrayLiteral("write \"file\\updMoraTar\" ") + QByteArray::number(imageSize) + QByteArrayLiteral(" \n");
}

void FwUpdateUploader::upload(const QString& fileName)
{
    // A second call leaves the running upload alone; it logs a warning and emits no error.
    if (m_stage != Stage::Idle) {
        qWarning() << "A firmware upload is already running";
        return;
    }
    m_readOffset = 0;
    m_written = 0;
    m_chunkSize = 0;
    m_chunkWritten = 0;
    // An unfinished line from an earlier connection would otherwise be joined to the new greeting.
    m_received.clear();
    setProgress(0.0f);
    // Set before the checks, so that fail() has a change to announce on the early returns too.
    setUploadInProgress(true);

    const QString path = CacheFolder::pathInside(m_folder, fileName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning() << "Firmware file not found";
        fail(FileMissingMessage);
        return;
    }
    m_image = file.readAll();
    file.close();
    // A write of no bytes would delete the block on the processor.
    if (m_image.isEmpty()) {
        fail(FileEmptyMessage);
        return;
    }
    // What is checked is what is sent: the bytes in memory.
    if (!m_verifier->verify(m_image, UpdateVerifier::readSignature(path))) {
        // The signature goes with the image, so a rejected pair does not stay in the folder.
        CacheFolder::removeFile(path);
        CacheFolder::removeFile(UpdateVerifier::signaturePath(path));
        fail(UpdaterBase::VerificationFailedMessage);
        return;
    }
    // Asked for at this moment and kept as a copy, so a change of device during the upload does
    // not affect it. Without a target function the address stays empty and the upload fails below.
    m_current = m_target ? m_target() : Target();
    if (m_current.address.isEmpty()) {
        fail(ConnectFailedMessage);
        return;
    }
    if (m_current.loginLine.isEmpty()) {
        fail(LoginRefusedMessage);
        return;
    }
    qDebug() << "Initiating Firmware Transfer - " << m_image.size();
    m_lineBytes = 0;
    // Drops what is left of an earlier connection while the stage is still Idle, so onError()
    // ignores anything this sets off.
    m_socket->abort();
    m_stage = Stage::Connecting;
    m_timer.start(m_connectTimeoutMs);
    m_socket->connectToHost(m_current.address, m_current.port);
}

void FwUpdateUploader::onConnected()
{
    if (m_stage != Stage::Connecting)
        return;
    qDebug() << "Connected to server";
    await(Stage::Greeting);
}

void FwUpdateUploader::await(Stage stage)
{
    m_stage = stage;
    // Starting a running timer restarts it, so each step gets the full reply time.
    m_timer.start(m_replyTimeoutMs);
}

void FwUpdateUploader::onReadyRead()
{
    // Read even when Idle, so that late text is thrown away and does not wait in the socket.
    const QByteArray data = m_socket->readAll();
    if (m_stage == Stage::Idle)
        return;
    qDebug() << "Data from Socket: " << QString::fromUtf8(data);
    m_received += data;
    // Whole lines only: the console's answers may come together or in pieces.
    int end;
    // The stage is tested on each turn because handleLine() may end the upload, after which
    // further lines no longer count. From "writer OK\r\nwri" the loop takes "writer OK" and leaves
    // "wri" for the next read.
    while (m_stage != Stage::Idle && (end = m_received.indexOf('\n')) >= 0) {
        QByteArray line = m_received.left(end);
        m_received.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(line);
    }
}

void FwUpdateUploader::handleLine(const QByteArray& line)
{
    // A case that returns has dealt with the line; one that breaks goes on to the fail() at the
    // end.
    switch (m_stage) {
    case Stage::Greeting:
        if (line != ConsoleGreeting)
            break;
        sendLine(m_current.loginLine);
        await(Stage::Login);
        return;
    case Stage::Login:
        // The whole line has to match, user name included, so a login confirmed for another name
        // fails.
        if (line == LoggedIn + m_current.user.toUtf8()) {
            const QByteArray command = commandLine(m_image.size());
            qDebug() << "Command: " << command;
            sendLine(command);
            await(Stage::Acknowledge);
            return;
        }
        if (line.startsWith(LoginRefused)) {
            fail(LoginRefusedMessage);
            return;
        }
        break;
    case Stage::Acknowledge:
        if (line != Acknowledged)
            break;
        // The stage has to be Sending before the first chunk is queued, since onWrite() drops data
        // in any other stage.
        await(Stage::Sending);
        sendFwUpdate(ChunkSize);
        return;
    case Stage::Receipt:
        if (line != Received)
            break;
        onUploadDone();
        return;
    // No answer is due in these stages, so a line that arrives while the image is being sent ends
    // the upload.
    case Stage::Sending:
    case Stage::Connecting:
    case Stage::Idle:
        break;
    }
    fail(tr("The device did not take the firmware: %1").arg(QString::fromUtf8(line)));
}

void FwUpdateUploader::sendLine(const QByteArray& line)
{
    // Counted so that onBytesWritten() can tell these bytes from the image's.
    m_lineBytes += line.size();
    m_socket->write(line);
}

void FwUpdateUploader::sendFwUpdate(qint64 maxSize)
{
    // mid() shortens the last chunk and gives an empty one at the end: an image of two and a half
    // chunks goes out as two full ones and a half, and the fourth call finds nothing left.
    const QByteArray chunk = m_image.mid(static_cast<int>(m_readOffset), static_cast<int>(maxSize));
    if (chunk.isEmpty()) {
        // Every byte is out; the console confirms it has them.
        await(Stage::Receipt);
        return;
    }
    m_readOffset += chunk.size();
    // The real size, not maxSize: a short last chunk would otherwise never count as written.
    m_chunkSize = chunk.size();
    m_chunkWritten = 0;
    emit write(chunk);
}

void FwUpdateUploader::onWrite(QByteArray data)
{
    if (m_stage != Stage::Sending)
        return;
    m_socket->write(data);
    m_timer.start(m_replyTimeoutMs);
}

void FwUpdateUploader::onBytesWritten(qint64 bytes)
{
    // The login and command lines are not the image.
    const qint64 lineBytes = std::min(bytes, m_lineBytes);
    // Lines are written before the image, so their bytes are taken off first. With 30 line bytes
    // outstanding, a report of 50 leaves 20 for the image.
    m_lineBytes -= lineBytes;
    bytes -= lineBytes;
    if (bytes == 0 || m_stage != Stage::Sending)
        return;
    m_written += bytes;
    m_chunkWritten += bytes;
    m_timer.start(m_replyTimeoutMs);
    // The socket may report one chunk in several parts. The next is sent only when the whole chunk
    // is out, which keeps the image from piling up in the socket's buffer.
    if (m_chunkWritten >= m_chunkSize) {
        emit showProgress(m_written, m_image.size());
        sendFwUpdate(ChunkSize);
    }
}

void FwUpdateUploader::onUploadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // Avoids a division by zero. The result is a percentage: 512 of 2048 bytes gives 25.
    if (bytesTotal > 0)
        setProgress(static_cast<float>(static_cast<double>(bytesReceived) / static_cast<double>(bytesTotal) * 100.0));
}

void FwUpdateUploader::onUploadDone()
{
    qDebug() << "File transfer completed";
    m_stage = Stage::Idle;
    m_timer.stop();
    m_image.clear();
    // Lets pending data go out before closing, whereas fail() drops the connection with abort().
    m_socket->disconnectFromHost();
    setUploadInProgress(false);
    // Emitted last, with the stage already Idle, so a receiver may start another upload from it.
    emit uploadDone();
}

void FwUpdateUploader::onError(QAbstractSocket::SocketError)
{
    // Once the upload has ended the processor restarts and drops the connection.
    if (m_stage != Stage::Idle)
        fail(m_socket->errorString());
}

void FwUpdateUploader::onTimeout()
{
    // The stage tells which wait ran out. The second message also covers a chunk that the socket
    // could not pass on in time.
    if (m_stage == Stage::Connecting)
        fail(ConnectFailedMessage);
    else if (m_stage != Stage::Idle)
        fail(NoAnswerMessage);
}

void FwUpdateUploader::fail(const QString& message)
{
    // Idle is set before abort(), so a socket signal it causes cannot lead into fail() a second
    // time and report two errors.
    m_stage = Stage::Idle;
    m_timer.stop();
    m_image.clear();
    m_socket->abort();
    setUploadInProgress(false);
    emit error(message);
}

void FwUpdateUploader::setUploadInProgress(bool uploadInProgress)
{
    if (uploadInProgress == m_uploadInProgress)
        return;
    m_uploadInProgress = uploadInProgress;
    emit uploadInProgressChanged(uploadInProgress);
}

void FwUpdateUploader::setProgress(float progress)
{
    // Emits for an unchanged value too, unlike setUploadInProgress().
    m_progress = progress;
    emit progressChanged(progress);
}
