#pragma once

#include "link/LinkLimits.h"
#include "presets/PresetInfo.h"
#include "presets/PresetReplyBuffer.h"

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
// reported as signals. busy(false, text) ends an attempt that failed
// (refused login, connection error, no greeting in time) and every names
// reply (with an empty text). The greeting and the login's answer must come
// within the greeting time-out. A reply is bounded like a line of the console
// link: a longer one ends the connection as failed.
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
                            int maxReplyBytes = LinkLimits().maxReplyLineBytes);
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

public slots:
    void onReadyRead();

private:
    void send(const QByteArray& line);
    void fail(const QString& message);
    void onReply(const QString& tag, const QJsonValue& result);

    QTcpSocket* m_socket;
    QTimer m_greetingTimer;
    PresetReplyBuffer m_reply;
    QString m_lastPresetName;
    bool m_loggedIn = false;
};
