/*
 * Runs queued FTP commands one at a time over a control socket, driven entirely by signals. Each
 * public call puts a command in the queue, and the event loop later starts it; from there m_step
 * records which reply is awaited, and onReply moves it on until finish() reports the result and
 * schedules the next command. Transfers go through TYPE, PASV, a data connection and then the
 * transfer line, and end only when both the server's reply and the closing of the data connection
 * are in. One watchdog timer covers the running command. Signals are emitted in the middle of this
 * work and their slots may call back in, so m_running is often checked again after a call that can
 * emit.
 */
#include "tuningfiles/FtpClient.h"

#include <QDebug>
#include <QHostAddress>
#include <QIODevice>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {

// Lets the timeout-only constructor delegate: the other limits keep their defaults.
FtpLimits withReplyTimeout(int replyTimeoutMs)
{
    FtpLimits limits;
    limits.replyTimeoutMs = replyTimeoutMs;
    return limits;
}

} // namespace

FtpClient::FtpClient(QObject* parent, int replyTimeoutMs)
    : FtpClient(parent, withReplyTimeout(replyTimeoutMs))
{
}

FtpClient::FtpClient(QObject* parent, const FtpLimits& limits)
    : QObject(parent)
    , m_control(new QTcpSocket(this))
    , m_watchdog(new QTimer(this))
    , m_limits(limits)
    , m_replies(limits.maxReplyLineBytes, limits.maxReplyBytes)
{
    // Single shot: it fires once per wait, and watch() starts it again from zero.
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &FtpClient::onWatchdog);
    connect(m_control, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState socketState) { onControlState(socketState); });
    connect(m_control, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError socketError) { onControlError(socketError); });
    connect(m_control, &QAbstractSocket::disconnected, this, &FtpClient::onControlDisconnected);
    connect(m_control, &QIODevice::readyRead, this, &FtpClient::onControlReadyRead);
}

FtpClient::~FtpClient()
{
    // The sockets abort as they go; nothing of this half-destroyed client may hear of it.
    m_control->disconnect(this);
    if (m_data)
        m_data->disconnect(this);
}

bool FtpClient::isValidArgument(const QString& text)
{
    // Arguments are pasted into a command line that ends with CR LF. A name such as "a\r\nDELE b"
    // would reach the server as two commands.
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

int FtpClient::connectToHost(const QString& host, quint16 port)
{
    Queued command;
    command.kind = ConnectToHost;
    command.host = host;
    command.port = port;
    return enqueue(std::move(command));
}

int FtpClient::login(const QString& user, const QString& password)
{
    Queued command;
    command.kind = Login;
    // The order matters: runCurrent() sends entry 0 with USER and onReply() sends entry 1 with
    // PASS.
    command.arguments = QStringList{user, password};
    return enqueue(std::move(command));
}

int FtpClient::close()
{
    Queued command;
    command.kind = Close;
    return enqueue(std::move(command));
}

int FtpClient::cd(const QString& dir)
{
    Queued command;
    command.kind = Cd;
    command.arguments = QStringList{dir};
    return enqueue(std::move(command));
}

int FtpClient::nameList(QIODevice* device)
{
    Queued command;
    command.kind = NameList;
    command.device = device;
    // The QPointer turns null when the device is destroyed. This flag keeps "no device was given",
    // where the bytes are dropped, apart from "the device is gone", where the transfer fails.
    command.hasDevice = device != nullptr;
    command.type = Ascii;
    return enqueue(std::move(command));
}

int FtpClient::get(const QString& file, QIODevice* device, TransferType type)
{
    Queued command;
    command.kind = Get;
    command.arguments = QStringList{file};
    command.device = device;
    command.hasDevice = device != nullptr;
    command.type = type;
    return enqueue(std::move(command));
}

int FtpClient::put(const QByteArray& data, const QString& file, TransferType type)
{
    Queued command;
    command.kind = Put;
    command.arguments = QStringList{file};
    command.data = data;
    command.type = type;
    return enqueue(std::move(command));
}

int FtpClient::remove(const QString& file)
{
    Queued command;
    command.kind = Remove;
    command.arguments = QStringList{file};
    return enqueue(std::move(command));
}

void FtpClient::abort()
{
    // With no command running, fail() is not reached, so the queue has to be emptied here. A start
    // that is already posted then finds nothing to do.
    m_queue.clear();
    dropConnection();
    // dropConnection() can emit stateChanged, and a slot may already have ended the command.
    if (m_running)
        fail(UnknownError, tr("Aborted"));
}

int FtpClient::enqueue(Queued command)
{
    command.id = m_nextId++;
    const int id = command.id;
    m_queue.append(std::move(command));
    scheduleNext();
    return id;
}

// Commands start from the event loop, never inside the call that queued them or
// inside the commandFinished of the one before.
void FtpClient::scheduleNext()
{
    // At most one start is posted at a time. While a command runs nothing is posted, because
    // finish() calls this again.
    if (m_startScheduled || m_running || m_queue.isEmpty())
        return;
    m_startScheduled = true;
    QMetaObject::invokeMethod(this, &FtpClient::startNext, Qt::QueuedConnection);
}

void FtpClient::startNext()
{
    // Cleared before the checks, or an early return would block every later start.
    m_startScheduled = false;
    if (m_running || m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    m_running = true;
    // The last error stays readable after commandFinished until the next command starts here.
    m_error = NoError;
    m_errorString.clear();
    const int id = m_current.id;
    emit commandStarted(id);
    // A slot of commandStarted may have called abort(), which ends this command; running it then
    // would send a line nobody waits for.
    if (m_running && m_current.id == id)
        runCurrent();
}

void FtpClient::runCurrent()
{
    // Connecting sends no line that would restart the timer, so this one period covers host
    // lookup, connection and greeting together.
    watch();
    for (const QString& argument : std::as_const(m_current.arguments)) {
        if (!isValidArgument(argument)) {
            // fail() empties m_current, whose arguments are being looped over, so the return has
            // to follow at once.
            fail(UnknownError, m_current.kind == Login ? tr("invalid user name or password") : tr("invalid name"));
            return;
        }
    }
    switch (m_current.kind) {
    case ConnectToHost:
        // A connection still open is dropped without a QUIT; a caller who wants one queues a close
        // first.
        dropConnection();
        m_step = Step::Connect;
        m_control->connectToHost(m_current.host, m_current.port);
        return;
    case Close:
        // Closing without a connection is a success, not a NotConnected error.
        if (m_control->state() == QAbstractSocket::UnconnectedState) {
            setState(Unconnected);
            finish(false);
            return;
        }
        setState(Closing);
        m_step = Step::Quit;
        send("QUIT");
        return;
    default:
        break;
    }
    // The kinds left all need an open control connection, while the two above must work without
    // one.
    if (m_control->state() != QAbstractSocket::ConnectedState) {
        fail(NotConnected, tr("Not connected"));
        return;
    }
    const QByteArray argument = m_current.arguments.value(0).toUtf8();
    switch (m_current.kind) {
    case Login:
        m_step = Step::User;
        send("USER " + argument);
        return;
    case Cd:
        m_step = Step::Reply;
        send("CWD " + argument);
        return;
    case Remove:
        m_step = Step::Reply;
        send("DELE " + argument);
        return;
    case NameList:
        // Only noted for now. The line is sent by onDataConnected(), after TYPE and PASV have been
        // answered and the data connection stands.
        m_transferLine = "NLST";
        break;
    case Get:
        m_transferLine = "RETR " + argument;
        break;
    case Put:
        m_transferLine = "STOR " + argument;
        break;
    default:
        fail(UnknownError, tr("Unknown command"));
        return;
    }
    m_step = Step::Type;
    send(m_current.type == Binary ? "TYPE I" : "TYPE A");
}

// Ends the running command, well or badly. The order counts: the timer and data socket go first,
// and on failure the queue is emptied before the signal, so commands queued by a slot of
// commandFinished survive.
void FtpClient::finish(bool failed, Error kind, const QString& text)
{
    m_running = false;
    m_watchdog->stop();
    resetDataSocket();
    m_step = Step::Idle;
    if (failed) {
        m_error = kind;
        m_errorString = text;
        m_queue.clear();
    }
    emit commandFinished(m_current.id, failed);
    // Reset only after the signal, because slots ask currentCommand() which command has ended.
    m_current = Queued();
    scheduleNext();
}

void FtpClient::send(const QByteArray& line)
{
    // Each line sent gives the server a full new period to answer.
    m_control->write(line + "\r\n");
    watch();
}

void FtpClient::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void FtpClient::watch()
{
    // start() on a running timer begins the period again. With no command running the timer stays
    // off, so an idle connection is never timed out.
    if (m_running)
        m_watchdog->start(m_limits.replyTimeoutMs);
}

// A reply that never comes, or comes after the command was given up, would be
// taken for the next command's: the connection goes with the command. A close
// has then done its work.
void FtpClient::onWatchdog()
{
    // The limit is printed in seconds: 1500 ms gives "1.5 s".
    if (!m_running)
        return;
    const QString dataError = m_dataError;
    dropConnection();
    if (!m_running)
        return;
    if (m_current.kind == Close)
        finish(false);
    else if (!dataError.isEmpty())
        fail(UnknownError, dataError);
    else
        fail(UnknownError, tr("The server did not answer within %1 s").arg(m_limits.replyTimeoutMs / 1000.0));
}

void FtpClient::onControlState(int socketState)
{
    // Only the steps towards a connection are taken from the socket. Unconnected is set by
    // dropConnection() and Closing by runCurrent(), so they follow the command's course.
    switch (socketState) {
    case QAbstractSocket::HostLookupState:
        setState(HostLookup);
        break;
    case QAbstractSocket::ConnectingState:
        setState(Connecting);
        break;
    case QAbstractSocket::ConnectedState:
        setState(Connected);
        // The server speaks first on a new connection, so the connect command is not done yet: it
        // now waits for the greeting.
        if (m_step == Step::Connect)
            m_step = Step::Greeting;
        break;
    default:
        break;
    }
}

void FtpClient::onControlError(int socketError)
{
    // Until the connection stands, any socket error means the connect command failed. The text is
    // read before dropConnection() aborts the socket.
    if (m_running && m_step == Step::Connect) {
        Error kind = UnknownError;
        QString text = m_control->errorString();
        if (socketError == QAbstractSocket::HostNotFoundError) {
            kind = HostNotFound;
            text = tr("Host %1 not found").arg(m_current.host);
        } else if (socketError == QAbstractSocket::ConnectionRefusedError) {
            kind = ConnectionRefused;
            text = tr("Connection refused to host %1").arg(m_current.host);
        }
        dropConnection();
        if (m_running)
            fail(kind, text);
        return;
    }
    // A close by the server also brings the disconnected signal. It is left to that slot, which
    // can tell a wanted close from a lost connection.
    if (socketError != QAbstractSocket::RemoteHostClosedError)
        connectionLost(m_control->errorString());
}

void FtpClient::onControlDisconnected()
{
    // During a close the disconnect is the expected end, whether or not QUIT was answered.
    // dropConnection() comes first so that the state is already Unconnected when commandFinished
    // is emitted.
    if (m_running && m_current.kind == Close) {
        dropConnection();
        if (m_running)
            finish(false);
        return;
    }
    connectionLost(tr("Connection closed"));
}

// Also runs with no command under way; then only the state change is reported.
void FtpClient::connectionLost(const QString& text)
{
    dropConnection();
    if (m_running)
        fail(UnknownError, text);
}

void FtpClient::dropConnection()
{
    resetDataSocket();
    {
        // abort() would emit disconnected and lead back into onControlDisconnected(), which would
        // end the command with "Connection closed" in place of the caller's own reason.
        const QSignalBlocker blocker(m_control);
        m_control->abort();
    }
    // Half a reply from the old connection must not be joined to the first one of the next.
    m_replies.clear();
    // Comes last since it may emit stateChanged, when sockets and reply buffer are already reset.
    // Its slots may call abort(), which is why callers look at m_running again.
    setState(Unconnected);
}

// Only a command or moving data restarts the reply timer: a server that talks
// without ending its reply does not hold the command.
void FtpClient::onControlReadyRead()
{
    m_replies.append(m_control->readAll());
    FtpReplyReader::Reply reply;
    // One read can hold several replies, for instance a 150 and the 226 after it, so the reader is
    // drained before waiting for more.
    for (;;) {
        switch (m_replies.next(reply)) {
        case FtpReplyReader::NoReply:
            return;
        case FtpReplyReader::Overflow:
            replyTooLong();
            return;
        case FtpReplyReader::GotReply:
            onReply(reply.code, reply.text);
            break;
        }
        // What the reply started may have closed the connection.
        if (m_control->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void FtpClient::replyTooLong()
{
    qWarning() << "An FTP reply line over" << m_limits.maxReplyLineBytes << "bytes or a reply over"
               << m_limits.maxReplyBytes << "bytes closes the connection";
    // The rest of the oversized reply could not be told from the next one, so the connection is
    // given up even when no command is running.
    dropConnection();
    if (m_running)
        fail(UnknownError, tr("The server's reply is too long"));
}

// Moves the running command on by one reply. The first digit decides most cases: 226 / 100 is 2,
// success; 150 / 100 is 1, preliminary, which keeps the step waiting; other kinds fail unless a
// step names the code. Replies that arrive with no command running are dropped.
void FtpClient::onReply(int code, const QString& text)
{
    if (!m_running)
        return;
    const int kind = code / 100;
    switch (m_step) {
    case Step::Greeting:
        if (code == 220) {
            finish(false);
        } else if (kind != 1) {
            // Without a good greeting there is no session to use, so the connection goes too.
            dropConnection();
            if (m_running)
                fail(UnknownError, text);
        }
        return;
    case Step::User:
        if (code == 331) {
            m_step = Step::Password;
            send("PASS " + m_current.arguments.value(1).toUtf8());
            return;
        }
        // A server that needs no password answers USER with 230 at once; it is accepted by the
        // same test as the reply to PASS.
        [[fallthrough]];
    case Step::Password:
        if (code == 230 || code == 202) {
            setState(LoggedIn);
            finish(false);
        } else if (kind != 1) {
            fail(UnknownError, text);
        }
        return;
    case Step::Quit:
        // Any answer to QUIT will do. The command itself is ended by onControlDisconnected().
        m_control->disconnectFromHost();
        return;
    case Step::Reply:
        if (kind == 2)
            finish(false);
        else if (kind != 1)
            fail(UnknownError, text);
        return;
    case Step::Type:
        if (kind == 2) {
            m_step = Step::Passive;
            send("PASV");
        } else if (kind != 1) {
            fail(UnknownError, text);
        }
        return;
    case Step::Passive:
        if (code == 227)
            openDataConnection(text);
        else if (kind != 1)
            fail(UnknownError, text);
        return;
    case Step::Transfer:
        onTransferReply(code, text);
        return;
    default:
        return;
    }
}

void FtpClient::onTransferReply(int code, const QString& text)
{
    const int kind = code / 100;
    if (kind == 1) {
        // Upload data waits for the server's go-ahead. The flag keeps a second 1xx reply from
        // sending it twice.
        if (m_current.kind == Put && !m_sendingData && m_data) {
            m_sendingData = true;
            // With nothing to write, bytesWritten would never come, so the connection is closed
            // here; that close marks the end of an empty file.
            if (m_current.data.isEmpty())
                m_data->disconnectFromHost();
            else
                m_data->write(m_current.data);
        }
        return;
    }
    if (kind == 2) {
        m_transferReplied = true;
        finishTransferWhenDone();
        return;
    }
    // When this side cut the transfer short, the server's error is only the consequence, so the
    // recorded cause is reported in its place.
    if (!m_dataError.isEmpty())
        fail(UnknownError, m_dataError);
    else
        fail(code == 450 && m_current.kind == NameList ? NoFilesFound : UnknownError, text);
}

// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)": only the port is taken.
void FtpClient::openDataConnection(const QString& passiveReply)
{
    // Never destroyed: the FTP thread reads it.
    static const QRegularExpression* const numbers =
        new QRegularExpression(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = numbers->match(passiveReply);
    bool valid = match.hasMatch();
    // Each of the six numbers has to fit a byte, the unused host part included.
    for (int i = 1; valid && i <= 6; ++i)
        valid = match.captured(i).toInt() <= 255;
    // The port comes as two bytes, high one first: 19 and 137 give 19 * 256 + 137 = 5001. Zero
    // stands for an unreadable reply and is no usable port either.
    const int port = valid ? match.captured(5).toInt() * 256 + match.captured(6).toInt() : 0;
    if (port == 0) {
        fail(UnknownError, tr("Cannot read the passive-mode reply: %1").arg(passiveReply));
        return;
    }
    // Everything the last transfer left is reset before the new socket can emit a signal.
    resetDataSocket();
    m_transferReplied = false;
    m_dataClosed = false;
    m_sendingData = false;
    m_dataWritten = 0;
    m_dataReceived = 0;
    m_dataError.clear();
    m_step = Step::DataConnect;
    m_data = new QTcpSocket(this);
    connect(m_data, &QAbstractSocket::connected, this, &FtpClient::onDataConnected);
    connect(m_data, &QIODevice::readyRead, this, &FtpClient::onDataReadyRead);
    connect(m_data, &QIODevice::bytesWritten, this, &FtpClient::onDataBytesWritten);
    connect(m_data, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError socketError) { onDataError(socketError); });
    connect(m_data, &QAbstractSocket::disconnected, this, &FtpClient::onDataClosed);
    m_data->connectToHost(m_control->peerAddress(), static_cast<quint16>(port));
}

void FtpClient::onDataConnected()
{
    watch();
    if (m_step != Step::DataConnect)
        return;
    // The transfer line goes out only now, so the data channel is ready before the server starts
    // to use it.
    m_step = Step::Transfer;
    send(m_transferLine);
}

void FtpClient::onDataReadyRead()
{
    watch();
    if (!m_data)
        return;
    const QByteArray bytes = m_data->readAll();
    // An upload expects no data back; whatever arrives is read and dropped.
    if (m_current.kind == Put || bytes.isEmpty())
        return;
    const qint64 limit = m_current.kind == NameList ? m_limits.maxListingBytes : m_limits.maxFileBytes;
    m_dataReceived += bytes.size();
    // Checked before writing, so the device never holds more than the limit. Exactly the limit
    // still passes.
    if (m_dataReceived > limit) {
        m_dataError = (m_current.kind == NameList ? tr("The file list is over %1 bytes")
                                                  : tr("The file is over %1 bytes"))
                          .arg(limit);
        qWarning().noquote() << m_dataError;
        stopReceiving();
        return;
    }
    if (!m_current.hasDevice)
        return;
    // A destroyed device or a short write fails the transfer, so an incomplete file is not
    // reported as good.
    if (!m_current.device || m_current.device->write(bytes) != bytes.size()) {
        m_dataError = tr("Cannot store the received data");
        stopReceiving();
    }
}

// The rest would be lost too: the transfer stops and fails once the server has answered.
void FtpClient::stopReceiving()
{
    resetDataSocket();
    // Set by hand, as resetDataSocket() has cut the signal that would have led to onDataClosed().
    // If the server has already confirmed, the command ends here; otherwise it waits for the reply
    // or the watchdog.
    m_dataClosed = true;
    finishTransferWhenDone();
}

void FtpClient::onDataBytesWritten(qint64 bytes)
{
    watch();
    m_dataWritten += bytes;
    // bytesWritten comes in portions: of 100 bytes, 60 and then 40 close the connection at the
    // second call. In a STOR that close tells the server the file is complete.
    if (m_data && m_dataWritten >= m_current.data.size())
        m_data->disconnectFromHost();
}

void FtpClient::onDataError(int socketError)
{
    if (!m_data)
        return;
    // No transfer line has been sent yet, so no reply to it is owed and the command can fail at
    // once.
    if (m_step == Step::DataConnect) {
        fail(UnknownError, tr("Data connection failed: %1").arg(m_data->errorString()));
        return;
    }
    // The server closing the connection is how a download normally ends; onDataClosed() deals with
    // it.
    if (socketError == QAbstractSocket::RemoteHostClosedError)
        return;
    m_dataError = m_data->errorString();
    resetDataSocket();
    m_dataClosed = true;
    finishTransferWhenDone();
}

void FtpClient::onDataClosed()
{
    // Bytes may still sit in the socket when it closes, and they count as part of the file. This
    // call can stop or even end the transfer, so m_data and m_current may be reset afterwards; the
    // lines below allow for that.
    if (m_data && m_data->bytesAvailable() > 0)
        onDataReadyRead();
    if (m_current.kind == Put && m_dataWritten < m_current.data.size() && m_dataError.isEmpty())
        m_dataError = tr("The data connection closed before the upload was complete");
    m_dataClosed = true;
    finishTransferWhenDone();
}

// A transfer is over when the server has confirmed it and the data connection has closed.
void FtpClient::finishTransferWhenDone()
{
    if (!m_running || m_step != Step::Transfer || !m_transferReplied || !m_dataClosed)
        return;
    if (m_dataError.isEmpty())
        finish(false);
    else
        fail(UnknownError, m_dataError);
}

void FtpClient::resetDataSocket()
{
    if (!m_data)
        return;
    // The member is cleared first, so a nested call finds nothing to do. The signals are cut
    // before abort(), which would otherwise report a closed transfer, and deletion is deferred
    // because this may run inside one of the socket's own signals.
    QTcpSocket* data = std::exchange(m_data, nullptr);
    data->disconnect(this);
    data->abort();
    data->deleteLater();
}
