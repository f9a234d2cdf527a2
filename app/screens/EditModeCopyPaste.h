#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <json/json.h>

class Zq8TextSV;

// Copies one block's settings and pastes them onto another block of the same
// type, through the processor's command channel: JSON-RPC requests written
// (back quotes for quotes) into the configuration object's Command state
// variable, replies read from its Result and matched by this client's id.
// Each copy request has an id of its own (the Result may still hold the reply
// to an earlier copy when the new one is asked for), and only the reply to the
// latest copy request is taken. GUI thread only.
class EditModeCopyPaste : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool copy READ copy WRITE setCopy NOTIFY copyChanged)
    Q_PROPERTY(bool paste READ paste WRITE setPaste NOTIFY pasteChanged)
public:
    static const QString CommandSV;
    static const QString ResultSV;
    static const QString CopySuffix;
    static const QString PasteSuffix;

    // Binds and subscribes the command and result controls (the application's view must exist).
    explicit EditModeCopyPaste(QObject* parent = nullptr);

    bool copy() const { return m_copy; }
    void setCopy(bool copy);
    bool paste() const { return m_paste; }
    void setPaste(bool paste);

    // Asks for the block's settings; copy turns true when they arrive.
    Q_INVOKABLE void copyPO(QString poName, QString poType, QString className);
    // Sends the copied settings to a block of the copied type; paste turns
    // true when the processor took them.
    Q_INVOKABLE void pastePO(QString poName, QString poType);
    Q_INVOKABLE QString copiedPO() { return m_copiedPO; }
    Q_INVOKABLE QString copiedPOClassName() { return m_copiedPOClassName; }

    // The settings of the last copy, as compact JSON.
    QByteArray copiedSettings() const { return m_copiedSettings; }
    // The id of the copy request whose reply is awaited; empty when none is.
    QString awaitedCopyId() const { return m_awaitedCopyId; }
    // This process's id of its requests: a random UUID with braces, made on first use.
    static QString clientUuid();
    // A request of this client in back-quote form: id is the UUID, "_" and the suffix.
    static QString createCommandJSON(const QString& method, const QString& idSuffix, const Json::Value& params);

signals:
    void copyChanged(bool copy);
    void pasteChanged(bool paste);
    // The paste could not be sent (the text says why).
    void pasteFailed(QString error);

public slots:
    // A value of the Result: gathered until it parses, then matched by id.
    void onCopyResultChanged(QString s);

private:
    Zq8TextSV* m_command;
    Zq8TextSV* m_result;
    QString m_copiedPO;
    QString m_copiedPOClassName;
    QByteArray m_replyBuffer;
    QByteArray m_copiedSettings;
    QString m_awaitedCopyId;
    bool m_copy = false;
    bool m_paste = false;
};
