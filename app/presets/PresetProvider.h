#pragma once

#include "link/LinkLimits.h"
#include "link/OwnEndpoint.h"
#include "link/ReplyParser.h"
#include "presets/PresetInfo.h"
#include "presets/PresetReplyBuffer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QTcpSocket;

// A console connection of the presets screen's own to the current device (a
// processor, or the offline model at 127.0.0.1) on the settings' console
// port: it logs in with the stored password, asks for the slots' names and
// then exchanges JSON-RPC lines with the configuration object. Requests go
// out at once; replies are matched by the id this process gave them and
// reported as signals. A password the device refuses is asked for
// (passwordRequired) as the console link does: the connection waits, without
// a time-out, for enterPassword or cancelLogin; a login the device refused
// without trying it is sent again. busy(false, text) ends an attempt that
// failed (connection error, no greeting or login answer in time) and every
// names reply (with an empty text). A reply is bounded like a line of the
// console link: a longer one ends the connection as failed.
class PresetProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr int GreetingTimeoutMs = 5000;
    static const QString LoginRefusedMessage;
    static const QString NoGreetingMessage;
    static const QString NotConnectedMessage;
    static const QString NotAPresetMessage;
    static const QString ReplyTooLongMessage;

    // Connects at once when the settings name a device. maxReplyBytes: the
    // longest reply taken, line ends excluded.
    explicit PresetProvider(QObject* parent = nullptr, int greetingTimeoutMs = GreetingTimeoutMs,
                            int maxReplyBytes = LinkLimits().maxReplyLineBytes,
                            int loginRetryMs = LinkLimits().loginRetryMs);
    ~PresetProvider() override;

    // This process's id for its requests: a braced UUID, made on first use.
    static QString clientUuid();
    // One request line: {"id":uuid_tag,"method":...,"params":[...]} and a line feed.
    static QByteArray makeRequest(const QString& method, const QString& tag, const QStringList& params);

    // The preset numbers are decimal text.
    void store(const QString& id, const QString& name);
    void recall(const QString& id, const QString& name);
    void rename(const QString& id, const QString& name);
    void deletePreset(const QString& id, const QString& name);
    void fetchPreset(const QString& id);
    // presetConfig is the preset as a JSON object; anything else is not sent.
    void transfer(const QString& id, const QString& presetConfig);
    void requestPresetNames();

    // Logs in with the password the user gave after passwordRequired, on a new
    // connection when the device has closed the one that waited. Once the
    // device takes it, the settings keep it as the device's password.
    void enterPassword(const QString& password);
    // The user gave up the login: the connection ends without a report.
    void cancelLogin();

    // One reply line (without its line end); a reply cut inside a value goes
    // on in the next line and is parsed once, when complete.
    void parseJson(const QString& line);

signals:
    void refreshRequestSent();
    void busy(bool state, QString msg);
    void presetAvailable(QString presetData);
    void presetInfoAvailable(const PresetInfo& preset);
    // Every slot of a names reply has been reported.
    void presetNamesEnded();
    // The device refused the password; the connection waits for one.
    void passwordRequired();

public slots:
    void onReadyRead();

private:
    void connectToDevice();
    void onSocketStateChanged(QAbstractSocket::SocketState state);
    void onSocketError();
    // Before the login: whether the line was the console's part of it.
    bool takeLoginLine(const QString& line);
    void sendLogin();
    // The login waits for the user's password (passwordRequired).
    void askPassword();
    void send(const QByteArray& line);
    void fail(const QString& message);
    // Stops the timers, forgets the login and closes the socket, unheard.
    void closeConnection();
    void onReply(const QString& tag, const QJsonValue& result);

    QTcpSocket* m_socket;
    // To the offline processor the connection is the process's own, as the link's is.
    OwnEndpoint m_ownEndpoint;
    const int m_greetingTimeoutMs;
    QTimer m_greetingTimer;
    QTimer m_loginRetry;
    ReplyParser m_loginReplies;
    PresetReplyBuffer m_reply;
    QString m_lastPresetName;
    // The one tried; the user's once given, else the settings'.
    QString m_password;
    bool m_passwordEntered = false;
    bool m_awaitingPassword = false;
    bool m_loggedIn = false;
};
