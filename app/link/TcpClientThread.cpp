/*
 * Works the console socket on a thread of its own: writes messages, cuts the incoming bytes into
 * lines and emits what the parser makes of them. The object lives in the thread it runs, so queued
 * calls execute there, while the accessors here read atomics or a host and port guarded by a
 * mutex. Bytes go from the socket into m_received, handleReceivedLines takes whole lines out, and
 * handleLine emits the matching signals. Reading stops while the hand-off is full and goes on when
 * onMessageReceived is called again. m_connection counts the connection requests, so that a read
 * loop can tell when its connection has been replaced.
 */
#include "link/TcpClientThread.h"

#include "link/RequestLine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QTcpSocket>

#include <utility>

TcpClientThread::TcpClientThread(const QString& user, const LinkLimits& limits)
    : m_limits(limits)
    , m_parser(user, limits)
    , m_handOff(limits.maxHandOffReports, limits.maxHandOffBytes)
{
    qRegisterMetaType<DataFromDevice>("DataFromDevice");
    // Signals from other threads are queued to this thread's event loop. finished is emitted on
    // the thread itself, so onFinished still runs there and the socket is destroyed where it was
    // made.
    moveToThread(this);
    connect(this, &QThread::started, this, &TcpClientThread::onStarted);
    connect(this, &QThread::finished, this, &TcpClientThread::onFinished);
}

TcpClientThread::~TcpClientThread()
{
    // Destroying a QThread that still runs ends the program, so its event loop is stopped and
    // waited for first.
    quit();
    wait();
}

bool TcpClientThread::isConnected() const
{
    return m_socketState.load() != QAbstractSocket::UnconnectedState;
}

QString TcpClientThread::hostAddress() const
{
    QMutexLocker lock(&m_hostMutex);
    return m_hostAddress;
}

quint16 TcpClientThread::port() const
{
    QMutexLocker lock(&m_hostMutex);
    return m_port;
}

void TcpClientThread::setAppBusy(bool busy)
{
    m_appBusy.store(busy);
}

bool TcpClientThread::appBusy() const
{
    return m_appBusy.load();
}

void TcpClientThread::setDropsLongLines(bool drop)
{
    m_dropsLongLines.store(drop);
}

void TcpClientThread::onStarted()
{
    // Made here and not in the constructor, because a socket belongs to the thread that creates
    // it.
    m_socket = std::make_unique<QTcpSocket>();
    // While the hand-off is full the console's bytes wait in the kernel, not here.
    m_socket->setReadBufferSize(m_limits.socketReadBufferBytes);
    m_parser.reset();
    QTcpSocket* socket = m_socket.get();
    connect(socket, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) {
                m_socketState.store(state);
                // An attempt that fails comes through here without a disconnected signal, so the
                // clean-up hangs on the state.
                if (state == QAbstractSocket::UnconnectedState) {
                    m_ownEndpoint.release();
                    dropHeldMessages();
                }
            });
    // Slots run in the order they are connected: onConnected writes the held messages before
    // connected tells anyone, and the last lines are handed on before disconnected.
    connect(socket, &QAbstractSocket::connected, this, &TcpClientThread::onConnected, Qt::UniqueConnection);
    connect(socket, &QAbstractSocket::connected, this, &TcpClientThread::connected, Qt::UniqueConnection);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        takeRestOfConnection();
        emit disconnected();
    });
    connect(socket, &QAbstractSocket::disconnected, this, &TcpClientThread::onDisconnected, Qt::UniqueConnection);
    connect(socket, &QIODevice::readyRead, this, &TcpClientThread::onMessageReceived, Qt::UniqueConnection);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TcpClientThread::onError, Qt::UniqueConnection);
}

void TcpClientThread::onFinished()
{
    if (!m_socket)
        return;
    // With the socket's signals cut, abort reports nothing, so what the stateChanged handler would
    // do is done by hand below.
    m_socket->disconnect();
    m_ownEndpoint.release();
    m_socket->abort();
    m_socket.reset();
    m_socketState.store(QAbstractSocket::UnconnectedState);
    dropHeldMessages();
}

void TcpClientThread::connectToHost(QString hostAddress, quint16 messagePort)
{
    if (!m_socket) {
        emit error(QStringLiteral("Network thread is not initialized"));
        return;
    }
    waitForDisconnection();
    // A read loop further up the stack can have led here through the posted events that handleLine
    // delivers; the new number tells it that the buffer is no longer its own.
    ++m_connection;
    m_received.clear();
    m_searched = 0;
    m_droppingLine = false;
    m_parser.reset();
    {
        QMutexLocker lock(&m_hostMutex);
        m_hostAddress = hostAddress;
        m_port = messagePort;
    }
    qDebug().noquote() << QStringLiteral("Connecting to %1: %2").arg(hostAddress).arg(messagePort);
    m_ownEndpoint.bindAndRegister(*m_socket, hostAddress);
    m_socket->connectToHost(hostAddress, messagePort, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TcpClientThread::waitForDisconnection()
{
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::UnconnectedState)
        return;
    // Before its port is given back.
    m_ownEndpoint.release();
    if (state != QAbstractSocket::ClosingState)
        m_socket->disconnectFromHost();
    // The state is asked for again, because disconnectFromHost can finish at once when nothing is
    // left to write, and then there is nothing to wait for.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(m_limits.disconnectWaitMs);
}

void TcpClientThread::disconnectFromHost()
{
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_ownEndpoint.release();
        m_socket->disconnectFromHost();
    }
}

void TcpClientThread::onConnected()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const QString host = hostAddress();
    qDebug().noquote() << QStringLiteral("Connected to %1: %2").arg(host).arg(port());
    m_refusalLogged = false;
    m_heldBytes = 0;
    m_holdRefusalLogged = false;
    // Taken out of m_held first: a write that loses the connection runs dropHeldMessages, which
    // would clear the list under the loop.
    const QList<QByteArray> held = std::exchange(m_held, {});
    for (const QByteArray& message : held) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            break;
        write(message);
    }
}

void TcpClientThread::onDisconnected()
{
    qDebug().noquote() << QStringLiteral("Disconnected from %1: %2").arg(hostAddress()).arg(port());
}

void TcpClientThread::sendMessage(QByteArray message)
{
    if (m_appBusy.load() && message.startsWith("asyncget"))
        return;
    if (!RequestLine::fits(message)) {
        qWarning() << "A message of" << message.size() << "bytes holds a line over the console's limit and is not sent";
        return;
    }
    const QAbstractSocket::SocketState state = m_socket ? m_socket->state() : QAbstractSocket::UnconnectedState;
    // Before the connection is made the socket engine takes no bytes: writing
    // then would lose the message and abort the connection.
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
        hold(message);
        return;
    }
    if (state != QAbstractSocket::ConnectedState) {
        // Once per loss of the connection: pollers keep asking meanwhile.
        if (!m_refusalLogged)
            qWarning() << "Messages are not sent while the link is not connected";
        m_refusalLogged = true;
        return;
    }
    write(message);
}

void TcpClientThread::write(const QByteArray& message)
{
    qint64 done = 0;
    while (done < message.size()) {
        const qint64 written = m_socket->write(message.constData() + done, message.size() - done);
        if (written < 0) {
            emit error(m_socket->errorString());
            return;
        }
        done += written;
    }
    // Out now rather than on the next pass of the event loop.
    m_socket->flush();
    emit messageSent(message);
}

void TcpClientThread::hold(const QByteArray& message)
{
    // Both bounds must hold. With 90 of 100 bytes held, a message of 20 is refused, yet a
    // following one of 10 still fits, so a refusal does not close the queue.
    if (m_held.size() < m_limits.maxHeldMessages && m_heldBytes + message.size() <= m_limits.maxHeldBytes) {
        m_held.append(message);
        m_heldBytes += message.size();
        return;
    }
    if (!m_holdRefusalLogged)
        qWarning() << "Messages over" << m_limits.maxHeldMessages << "or" << m_limits.maxHeldBytes
                   << "bytes asked for while connecting are not sent";
    m_holdRefusalLogged = true;
}

void TcpClientThread::dropHeldMessages()
{
    m_heldBytes = 0;
    m_holdRefusalLogged = false;
    // Once a connection was made the list has been emptied already, so its later end logs nothing
    // here.
    if (m_held.isEmpty())
        return;
    qWarning() << m_held.size() << "message(s) held for a connection that was not made are not sent";
    m_held.clear();
}

void TcpClientThread::onMessageReceived()
{
    // Events processed between records may deliver more data: the loop below reads it.
    if (m_reading || !m_socket)
        return;
    m_reading = true;
    const quint64 connection = m_connection;
    // Lines left while the hand-off was full come first.
    while (handleReceivedLines(connection) && m_socket->bytesAvailable() > 0)
        m_received.append(m_socket->readAll());
    m_reading = false;
}

void TcpClientThread::takeRestOfConnection()
{
    // What a connection sent before it ended is handed on ahead of its end, full
    // hand-off or not: it is at most the socket's read buffer and one line.
    m_takingRest = true;
    onMessageReceived();
    m_takingRest = false;
}

// False means stop reading: the hand-off is full, the connection was closed for an overlong line
// or list, or another has begun. start is the first byte of the current line, m_searched the first
// byte not yet searched for a line end. With "ab\r\ncd" the line "ab" is handled, "cd" stays and
// m_searched becomes 2; when "e\n" arrives, the search starts behind "cd" and yields "cde".
bool TcpClientThread::handleReceivedLines(quint64 connection)
{
    int start = 0;
    if (m_droppingLine) {
        // Nothing of a dropped line is kept: its rest goes up to its line end.
        const int rest = m_received.indexOf('\n', m_searched);
        if (rest < 0) {
            m_received.clear();
            m_searched = 0;
            return true;
        }
        m_droppingLine = false;
        start = rest + 1;
        m_searched = start;
    }
    int end;
    // Bytes already searched hold no line end: a long line is searched once, not per arrival.
    while ((end = m_received.indexOf('\n', m_searched)) >= 0) {
        // Checked before parsing, because a parsed line could not be given back. The line stays in
        // the buffer with its end, so the search starts over from 0 at the next call.
        if (m_handOff.full() && !m_takingRest) {
            m_received.remove(0, start);
            m_searched = 0;
            return false;
        }
        if (end - start > m_limits.maxReplyLineBytes) {
            // After a false the buffer has been emptied, and start and end no longer point into
            // it.
            if (!refuseLongLine())
                return false;
            start = end + 1;
            m_searched = start;
            continue;
        }
        m_searched = end + 1;
        if (end > start && m_received.at(end - 1) == '\r')
            --end;
        // A copy, since handling the line can replace m_received.
        const QByteArray line = m_received.mid(start, end - start);
        start = m_searched;
        // After a change of connection m_received belongs to the new one, and removing start bytes
        // would cut into its data.
        if (!handleLine(line) || connection != m_connection)
            return false;
    }
    m_received.remove(0, start);
    m_searched = m_received.size();
    if (m_received.size() > m_limits.maxReplyLineBytes) {
        if (!refuseLongLine())
            return false;
        // Its end has not come yet: what follows up to it is dropped too.
        m_droppingLine = true;
        m_received.clear();
        m_searched = 0;
    }
    return true;
}

// True: the line is to be skipped and reading goes on. False: the connection has been closed. The
// setting is read for each long line, so a change takes effect with the next one.
bool TcpClientThread::refuseLongLine()
{
    if (!m_dropsLongLines.load()) {
        closeForLongLine();
        return false;
    }
    qWarning().noquote()
        << QStringLiteral("The console sent a line over %1 bytes; the line is dropped").arg(m_limits.maxReplyLineBytes);
    return true;
}

void TcpClientThread::closeForLongLine()
{
    closeForOverflow(QStringLiteral("The console sent a line over %1 bytes; the connection is closed")
                         .arg(m_limits.maxReplyLineBytes));
}

void TcpClientThread::closeForOverflow(const QString& text)
{
    qWarning().noquote() << text;
    m_received.clear();
    m_searched = 0;
    m_parser.reset();
    // Emitted ahead of abort, which reports the disconnection: listeners learn the reason first.
    emit error(text);
    m_socket->abort();
}

bool TcpClientThread::handleLine(const QByteArray& bytes)
{
    ReplyParser::Reply reply = m_parser.parse(QString::fromUtf8(bytes));
    switch (reply.kind) {
    case ReplyParser::Reply::None:
        break;
    case ReplyParser::Reply::Greeting:
        emit enterPassword();
        break;
    case ReplyParser::Reply::LoggedIn:
        // Ready goes first, so that a listener of the document finds the link logged in already.
        emit oxaNetReady();
        emit homeScreenData(reply.message);
        break;
    case ReplyParser::Reply::IncorrectPassword:
        emit incorrectPassword();
        break;
    case ReplyParser::Reply::LoginNotTried:
        emit loginNotTried();
        break;
    case ReplyParser::Reply::ConfigDocument:
        emit homeScreenData(reply.message);
        break;
    case ReplyParser::Reply::OptionCardSourceNames:
        emit optionCardSourceNames(reply.list);
        break;
    case ReplyParser::Reply::ReconfigResponse:
        emit reconfigResponse(reply.message);
        break;
    case ReplyParser::Reply::Record:
        emit poSvData(reply.record);
        // Requests queued meanwhile go out between the records of a long burst
        // (the posted calls only: no wait for the socket, no poll).
        QCoreApplication::sendPostedEvents();
        break;
    case ReplyParser::Reply::Enums:
        emit enumsReceived(reply.list, reply.path);
        break;
    case ReplyParser::Reply::ListTooLong:
        closeForOverflow(QStringLiteral("The console sent an enumeration list over %1 bytes or %2 names; the "
                                        "connection is closed")
                             .arg(m_limits.maxReplyLineBytes)
                             .arg(m_limits.maxEnumNames));
        return false;
    }
    return true;
}

void TcpClientThread::onError(QAbstractSocket::SocketError socketError)
{
    // Lines that came before the error are handed on ahead of it, since the adaptor gives up its
    // ready state at the error.
    takeRestOfConnection();
    const QString text = m_socket ? m_socket->errorString() : QString();
    qDebug().noquote() << "Error code: " + QString::number(socketError) + ", Error String: " + text;
    emit error(text);
}
