/*
 * Speaks with the device's console over a TCP connection of its own, in requests and replies of
 * JSON text. The constructor connects; the greeting brings sendLogin, and an accepted login sets
 * m_loggedIn and asks for the preset names. From then on lines run from onReadyRead through
 * parseJson to onReply, which tells the replies apart by the tag that the request put into its id.
 * An operation can be sent only while m_loggedIn is set. A failure or a given-up login goes
 * through closeConnection, which resets the state for a new connection.
 */
#include "presets/PresetProvider.h"

#include "common/MoravexCommand.h"
#include "link/RequestLine.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUuid>

#include <json/json.h>

#include <algorithm>
#include <utility>
#include <vector>

const QString PresetProvider::LoginRefusedMessage = QStringLiteral("Login refused");
const QString PresetProvider::NoGreetingMessage = QStringLiteral("The device did not answer in time.");
const QString PresetProvider::NotConnectedMessage = QStringLiteral("Not connected to the device.");
const QString PresetProvider::NotAPresetMessage = QStringLiteral("The preset is not a JSON object.");
const QString PresetProvider::ReplyTooLongMessage = QStringLiteral("The device sent a reply that is too long.");

namespace {

// Each request carries its tag in the id, and onReply compares the tag of the reply with these, so
// they must differ from one another.
const QString NamesTag = QStringLiteral("fwID_getNames");
const QString FetchTag = QStringLiteral("someIDget");
const QString StoreTag = QStringLiteral("store1 and rename");
const QString LoadTag = QStringLiteral("load1");
const QString DeleteTag = QStringLiteral("delete_id");
const QString RenameTag = QStringLiteral("setName_id");
const QString TransferTag = QStringLiteral("someIDset");

// The braced form is 38 characters; the tag follows after "_".
constexpr int UuidLength = 38;

QByteArray requestLine(const QString& tag, const QString& method, const Json::Value& params)
{
    Json::Value request(Json::objectValue);
    // The process's uuid and the tag make the id, as in "{...}_load1"; parseJson takes it apart
    // again by the uuid's fixed length.
    request["id"] = (PresetProvider::clientUuid() + QLatin1Char('_') + tag).toStdString();
    request["method"] = method.toStdString();
    request["params"] = params;
    std::string text;
    writeJsonText(request, text, false);
    text += '\n';
    return QByteArray::fromStdString(text);
}

} // namespace

PresetProvider::PresetProvider(QObject* parent, int greetingTimeoutMs, int maxReplyBytes, int loginRetryMs)
    : QObject(parent)
    , m_socket(new QTcpSocket)
    , m_greetingTimeoutMs(greetingTimeoutMs)
    , m_loginReplies(NetworkSettings::consoleUser())
    , m_reply(maxReplyBytes)
{
    // Room for the longest line and its line end, no more.
    m_socket->setReadBufferSize(m_reply.maxBytes() + 2);
    // One timer bounds two waits: for the greeting after connecting and for the answer after each
    // login sent.
    m_greetingTimer.setSingleShot(true);
    connect(&m_greetingTimer, &QTimer::timeout, this, [this] { fail(NoGreetingMessage); });
    m_loginRetry.setSingleShot(true);
    m_loginRetry.setInterval(loginRetryMs);
    connect(&m_loginRetry, &QTimer::timeout, this, &PresetProvider::sendLogin);
    // Comes last, since it starts the timer and the login that are set up above.
    connectToDevice();
}

void PresetProvider::connectToDevice()
{
    const QString address = Zq8Settings().value(SettingsKeys::CurrentDeviceAddress, QString()).toString();
    // Without a device address nothing is opened, and each operation is then answered with
    // NotConnectedMessage.
    if (address.isEmpty())
        return;
    // enterPassword can come here again with the socket's signals still connected; a second
    // connection would handle every line twice.
    connect(m_socket, &QTcpSocket::readyRead, this, &PresetProvider::onReadyRead, Qt::UniqueConnection);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PresetProvider::onSocketError, Qt::UniqueConnection);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &PresetProvider::onSocketStateChanged,
            Qt::UniqueConnection);
    m_loginReplies.reset();
    m_greetingTimer.start(m_greetingTimeoutMs);
    // Set up before connecting, because a socket can be bound only while it is unconnected. It is
    // released when the socket falls back to unconnected or in closeConnection.
    m_ownEndpoint.bindAndRegister(*m_socket, address);
    m_socket->connectToHost(address, NetworkSettings::consolePort(), QIODevice::ReadWrite);
}

void PresetProvider::onSocketStateChanged(QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::UnconnectedState)
        m_ownEndpoint.release();
}

void PresetProvider::onSocketError()
{
    // The device closes a connection that waits too long for its login: the
    // password the user gives then goes on a new one.
    if (m_awaitingPassword) {
        qInfo().noquote() << "Presets connection, waiting for a password:" << m_socket->errorString();
        // The state stays at waiting for a password and the signals stay connected, so
        // enterPassword can open the next connection. No busy is emitted, as this is no failure
        // for the user.
        m_socket->abort();
        return;
    }
    fail(m_socket->errorString());
}

PresetProvider::~PresetProvider()
{
    // First the provider's own signals are cut, so no receiver hears of the teardown. Then the
    // socket's are, so that abort cannot call slots of an object being destroyed.
    disconnect(this, nullptr, nullptr, nullptr);
    m_socket->disconnect();
    m_socket->abort();
    delete m_socket;
}

QString PresetProvider::clientUuid()
{
    // Made once per process and shared by all providers in it; parseJson drops replies whose id
    // begins otherwise.
    static const QString uuid = QUuid::createUuid().toString(QUuid::WithBraces);
    return uuid;
}

QByteArray PresetProvider::makeRequest(const QString& method, const QString& tag, const QStringList& params)
{
    Json::Value array(Json::arrayValue);
    // Every parameter goes as JSON text, numbers too: storing preset 7 as "Show" gives the params
    // ["7","Show"].
    for (const QString& param : params)
        array.append(param.toStdString());
    return requestLine(tag, method, array);
}

void PresetProvider::fail(const QString& message)
{
    // Closed before busy is emitted, so a receiver already finds the provider logged out.
    closeConnection();
    qWarning().noquote() << "Presets connection:" << message;
    emit busy(false, message);
}

void PresetProvider::closeConnection()
{
    m_greetingTimer.stop();
    m_loginRetry.stop();
    m_awaitingPassword = false;
    m_loggedIn = false;
    // Half of a reply left here would be put before the first reply of the next connection.
    m_reply.clear();
    // Cut before abort, whose state change would otherwise come back into this object's slots.
    m_socket->disconnect(this);
    // Its state changes are no longer heard: the registration ends here.
    m_ownEndpoint.release();
    m_socket->abort();
}

void PresetProvider::send(const QByteArray& line)
{
    // A request made too early is dropped with a message, not queued. The login does not pass
    // here: sendLogin writes to the socket itself.
    if (!m_loggedIn) {
        qWarning() << "A preset request is not sent: not logged in";
        emit busy(false, NotConnectedMessage);
        return;
    }
    m_socket->write(line);
}

void PresetProvider::store(const QString& id, const QString& name)
{
    // Kept for the busy message that onReply shows when the device answers.
    m_lastPresetName = name;
    send(makeRequest(QStringLiteral("Store"), StoreTag, {id, name}));
}

void PresetProvider::recall(const QString& id, const QString& name)
{
    m_lastPresetName = name;
    send(makeRequest(QStringLiteral("Load"), LoadTag, {id}));
}

void PresetProvider::rename(const QString& id, const QString& name)
{
    m_lastPresetName = name;
    send(makeRequest(QStringLiteral("SetPresetName"), RenameTag, {id, name}));
}

void PresetProvider::deletePreset(const QString& id, const QString& name)
{
    m_lastPresetName = name;
    send(makeRequest(QStringLiteral("Delete"), DeleteTag, {id}));
}

void PresetProvider::fetchPreset(const QString& id)
{
    // The id stands where requestPresetNames gives "1" and "100", so first and last slot are the
    // same one.
    send(makeRequest(QStringLiteral("Get"), FetchTag, {id, id, QStringLiteral("preset")}));
}

void PresetProvider::transfer(const QString& id, const QString& presetConfig)
{
    Json::Value preset;
    // Parsed before sending, so the preset goes into the params as a JSON object and not as quoted
    // text, and broken text never reaches the device.
    if (!parseJsonText(presetConfig.toStdString(), preset, false) || !preset.isObject()) {
        qWarning() << "A preset transfer is not sent: the preset is not a JSON object";
        emit busy(false, NotAPresetMessage);
        return;
    }
    Json::Value params(Json::arrayValue);
    params.append(id.toStdString());
    params.append(preset);
    const QByteArray line = requestLine(TransferTag, QStringLiteral("SetPreset"), params);
    // Measured on the finished line, because the id, the method and the slot number count towards
    // the limit as well.
    if (!RequestLine::fits(line)) {
        qWarning() << "A preset transfer is not sent: the preset is over the console's line limit";
        emit busy(false, NotAPresetMessage);
        return;
    }
    send(line);
}

void PresetProvider::requestPresetNames()
{
    send(makeRequest(QStringLiteral("Get"), NamesTag, {QStringLiteral("1"), QStringLiteral("100"),
                                                       QStringLiteral("presetName")}));
}

void PresetProvider::enterPassword(const QString& password)
{
    if (m_loggedIn)
        return;
    m_password = password;
    // From now on sendLogin uses this password instead of the one in the settings.
    m_passwordEntered = true;
    m_awaitingPassword = false;
    // A connection still open has had its greeting, so the login can go at once. Otherwise a new
    // one is opened, and its greeting brings the login.
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        sendLogin();
        return;
    }
    m_socket->abort();
    connectToDevice();
}

void PresetProvider::cancelLogin()
{
    if (m_loggedIn)
        return;
    qInfo() << "Presets connection: the login was given up";
    // Ends without a busy signal, unlike fail: the user asked for it.
    closeConnection();
}

void PresetProvider::sendLogin()
{
    // Read from the settings at each login, until the user has entered a password.
    if (!m_passwordEntered)
        m_password = Zq8Settings().value(SettingsKeys::CurrentDevicePassword, QString()).toString();
    QByteArray login;
    if (!RequestLine::login(NetworkSettings::consoleUser(), m_password, login)) {
        // No device holds a password that cannot be sent: another one is asked for.
        askPassword();
        return;
    }
    // The login's answer is bounded like the greeting.
    m_greetingTimer.start(m_greetingTimeoutMs);
    m_socket->write(login);
}

void PresetProvider::askPassword()
{
    // The connection waits for the user without a time-out.
    m_greetingTimer.stop();
    m_awaitingPassword = true;
    emit passwordRequired();
}

// True when the line belonged to the login. False lets onReadyRead treat it as a reply, so console
// chatter before the login does no harm to the sequence.
bool PresetProvider::takeLoginLine(const QString& line)
{
    switch (m_loginReplies.parse(line).kind) {
    case ReplyParser::Reply::Greeting:
        sendLogin();
        return true;
    case ReplyParser::Reply::LoggedIn:
        m_greetingTimer.stop();
        // Must be set before the names are asked for, or send would refuse the request.
        m_loggedIn = true;
        // Only a password the user typed is stored, and only now that the device has accepted it.
        if (m_passwordEntered)
            Zq8Settings().setValue(SettingsKeys::CurrentDevicePassword, m_password);
        requestPresetNames();
        return true;
    case ReplyParser::Reply::IncorrectPassword:
        qInfo() << "Presets connection: the device refused the password";
        askPassword();
        return true;
    case ReplyParser::Reply::LoginNotTried:
        // Others' failed logins hold the device's turn: the same password again.
        m_greetingTimer.stop();
        // The timer runs out into sendLogin, which starts the time limit again with the new try.
        m_loginRetry.start();
        return true;
    default:
        break;
    }
    // The console's other refusals.
    if (line.startsWith(QLatin1String("error"))) {
        fail(LoginRefusedMessage);
        return true;
    }
    return false;
}

void PresetProvider::onReadyRead()
{
    // One readyRead can bring several lines, and a line without its end stays in the socket until
    // the rest arrives.
    while (m_socket->canReadLine()) {
        QByteArray bytes = m_socket->readLine();
        // Takes off "\n" as well as "\r\n".
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromUtf8(bytes);
        if (!m_loggedIn && takeLoginLine(line)) {
            // A failed login closed the connection.
            if (!m_socket->isOpen())
                return;
            continue;
        }
        qDebug() << "===========";
        qDebug().noquote() << line;
        qDebug() << "===========";
        if (ViewLoader* view = ViewLoader::instance())
            view->setAppBusyPreventClose(false);
        parseJson(line);
    }
    // A full read buffer without a line end: the line is over the bound.
    if (m_socket->bytesAvailable() >= m_socket->readBufferSize() && !m_socket->canReadLine())
        fail(ReplyTooLongMessage);
}

void PresetProvider::parseJson(const QString& line)
{
    // A reply may be spread over several lines: they are gathered until the buffer reports a whole
    // one, and Pending leaves it waiting for the next line.
    switch (m_reply.append(line.toUtf8())) {
    case PresetReplyBuffer::Pending:
        qDebug() << "More Data Expected";
        return;
    case PresetReplyBuffer::TooLong:
        fail(ReplyTooLongMessage);
        return;
    case PresetReplyBuffer::Complete:
        break;
    }
    const QByteArray text = m_reply.take();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    qDebug().noquote() << "ParseError  : " + error.errorString();
    if (error.error != QJsonParseError::NoError) {
        // A broken reply must not spoil the ones after it.
        qDebug().noquote() << "Untackled JSON Error" << QString::fromUtf8(text);
        return;
    }
    qDebug() << "Complete JSON Received";
    const QJsonObject reply = document.object();
    // Lines without a "result" answer no request and end here.
    if (!document.isObject() || !reply.contains(QLatin1String("result")))
        return;
    const QString id = reply.value(QLatin1String("id")).toString();
    qDebug().noquote() << "uidcmd:" << id;
    if (id.left(UuidLength) != clientUuid()) {
        qDebug() << "not our uuid";
        return;
    }
    // Skips the 38 characters of the uuid and the "_": "{...}_load1" gives "load1".
    const QString tag = id.mid(UuidLength + 1);
    qDebug().noquote() << "cmd:" << tag;
    // A long command (a recall) reports its steps with "done" false; only its
    // last reply ends it, or the list would be asked for once per step.
    if (reply.value(QLatin1String("done")) == QJsonValue(false)) {
        qDebug() << "Command in progress";
        return;
    }
    // Reached without a "done" member too: a missing member is undefined, which does not equal
    // false, so such a reply counts as the last.
    onReply(tag, reply.value(QLatin1String("result")));
}

void PresetProvider::onReply(const QString& tag, const QJsonValue& result)
{
    // These three can change what the slots hold, so the names are read again. The busy raised
    // here is lowered by the names reply at the end of this method.
    if (tag == StoreTag || tag == TransferTag || tag == LoadTag) {
        if (tag == StoreTag)
            emit busy(true, QStringLiteral("Storing Preset: ") + m_lastPresetName);
        else if (tag == TransferTag)
            emit busy(true, QStringLiteral("Transfering Preset "));
        else
            emit busy(true, QStringLiteral("Recall preset: ") + m_lastPresetName);
        // The reply is read only once the event loop runs again, so receivers of
        // refreshRequestSent are ready before its first row.
        requestPresetNames();
        emit refreshRequestSent();
        return;
    }
    if (tag == FetchTag) {
        const QJsonObject presets = result.toObject();
        if (presets.isEmpty())
            return;
        // One slot was asked for, so the first member holds the preset; its key is not needed.
        const QString config =
            QString::fromUtf8(QJsonDocument(presets.begin().value().toObject()).toJson(QJsonDocument::Compact));
        qDebug().noquote() << "Config is: " + config;
        emit presetAvailable(config);
        return;
    }
    if (tag == NamesTag) {
        // Every member named by a preset number, in number order.
        const QJsonObject names = result.toObject();
        // QJsonObject keeps its keys in text order, "1", "10", "100", "2", so they are sorted
        // again as numbers.
        std::vector<std::pair<int, QString>> rows;
        for (auto member = names.begin(); member != names.end(); ++member) {
            bool number = false;
            const int id = member.key().toInt(&number, 10);
            // Members whose key is not a whole number are left out.
            if (number)
                rows.emplace_back(id, member.value().toString());
        }
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // One signal for each slot, then the end, then busy lowered: the model places the rows by
        // this order and trims at the end, so the list is complete when busy falls.
        for (const auto& row : rows)
            emit presetInfoAvailable(PresetInfo{row.second, row.first});
        emit presetNamesEnded();
        emit busy(false, QString());
        return;
    }
    // Rename and delete replies arrive here and ask for no new names.
    qDebug() << "Default condition";
}
