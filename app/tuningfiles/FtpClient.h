#pragma once

#include "tuningfiles/FtpLimits.h"
#include "tuningfiles/FtpReplyReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QIODevice;
class QTcpSocket;
class QTimer;

// A small FTP client on QTcpSocket with the operations the tuning files need.
// Commands are queued and run one at a time in queue order; each reports
// commandStarted and commandFinished with the id its call returned, and a failed
// command drops the commands queued behind it. Transfers use passive mode only;
// the data connection goes to the control connection's peer (the host a PASV
// reply names is ignored, only its port is used). Replies, listings and files
// are bounded (FtpLimits).
class FtpClient : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Unconnected,
        HostLookup,
        Connecting,
        Connected,
        LoggedIn,
        Closing
    };
    Q_ENUM(State)
    // The values are fixed: commands are reported and logged by them. Only
    // ConnectToHost, Login, Close, NameList, Cd, Get, Put and Remove exist.
    enum Command
    {
        None,
        SetTransferMode,
        SetProxy,
        ConnectToHost,
        Login,
        Close,
        List,
        NameList,
        Cd,
        Get,
        Put,
        Remove,
        Mkdir,
        Rmdir,
        Rename,
        RawCommand
    };
    Q_ENUM(Command)
    enum Error
    {
        NoError,
        UnknownError,
        HostNotFound,
        ConnectionRefused,
        NotConnected,
        NoFilesFound
    };
    Q_ENUM(Error)
    enum TransferType
    {
        Binary,
        Ascii
    };
    Q_ENUM(TransferType)

    static constexpr int DefaultReplyTimeoutMs = FtpLimits().replyTimeoutMs;
    // Longest reply line taken from a server, without its line end.
    static constexpr int MaxReplyLineLength = FtpLimits().maxReplyLineBytes;

    // replyTimeoutMs: how long a command may wait for its reply.
    explicit FtpClient(QObject* parent = nullptr, int replyTimeoutMs = DefaultReplyTimeoutMs);
    FtpClient(QObject* parent, const FtpLimits& limits);
    ~FtpClient() override;

    int connectToHost(const QString& host, quint16 port = 21);
    int login(const QString& user, const QString& password);
    int close();
    int cd(const QString& dir);
    // Sends NLST in the current folder and writes the data connection's bytes, as
    // received, to device. A 450 reply fails it with NoFilesFound.
    int nameList(QIODevice* device);
    int get(const QString& file, QIODevice* device, TransferType type = Binary);
    int put(const QByteArray& data, const QString& file, TransferType type = Binary);
    int remove(const QString& file);
    // Drops every queued command, ends the running one as failed and closes the
    // connection at once, without a QUIT.
    void abort();

    State state() const { return m_state; }
    Command currentCommand() const { return m_current.kind; }
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // A name or argument that would break the command line it goes into.
    static bool isValidArgument(const QString& text);

signals:
    void commandStarted(int id);
    void commandFinished(int id, bool error);
    void stateChanged(int state);

private:
    enum class Step
    {
        Idle,
        Connect,
        Greeting,
        User,
        Password,
        Quit,
        Reply,
        Type,
        Passive,
        DataConnect,
        Transfer
    };

    struct Queued
    {
        int id = 0;
        Command kind = None;
        QString host;
        quint16 port = 0;
        QStringList arguments;
        QPointer<QIODevice> device;
        bool hasDevice = false;
        QByteArray data;
        TransferType type = Binary;
    };

    int enqueue(Queued command);
    void scheduleNext();
    void startNext();
    void runCurrent();
    void startTransfer(const QByteArray& typeLine);
    void finish(bool failed, Error kind = NoError, const QString& text = QString());
    void fail(Error kind, const QString& text) { finish(true, kind, text); }
    void send(const QByteArray& line);
    void setState(State state);
    void watch();
    void onWatchdog();

    void onControlState(int socketState);
    void onControlError(int socketError);
    void onControlDisconnected();
    void onControlReadyRead();
    void replyTooLong();
    void onReply(int code, const QString& text);
    void onTransferReply(int code, const QString& text);
    void connectionLost(const QString& text);
    void dropConnection();

    void openDataConnection(const QString& passiveReply);
    void onDataConnected();
    void onDataReadyRead();
    void stopReceiving();
    void onDataBytesWritten(qint64 bytes);
    void onDataError(int socketError);
    void onDataClosed();
    void finishTransferWhenDone();
    void resetDataSocket();

    QTcpSocket* m_control;
    QTcpSocket* m_data = nullptr;
    QTimer* m_watchdog;
    const FtpLimits m_limits;
    State m_state = Unconnected;
    Error m_error = NoError;
    QString m_errorString;
    QList<Queued> m_queue;
    Queued m_current;
    Step m_step = Step::Idle;
    int m_nextId = 1;
    bool m_running = false;
    bool m_startScheduled = false;

    FtpReplyReader m_replies;

    // The running transfer.
    QByteArray m_transferLine;
    bool m_transferReplied = false;
    bool m_dataClosed = false;
    bool m_sendingData = false;
    qint64 m_dataWritten = 0;
    qint64 m_dataReceived = 0;
    QString m_dataError;
};
