#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;
class UpdateVerifier;

// Sends a cached firmware image to the connected processor through the
// console's data-block write, on a connection of its own: it connects without
// blocking, waits for the console's greeting, logs in, sends the write command
// and, once the console has answered "writer OK", the image in chunks of 8192
// bytes, one outstanding at a time; the upload is done when the console has
// answered "writer Received". Any other line, a socket error or 30 s without
// an answer ends the upload with error. The image is checked against its
// signature, and refused when missing or empty, before any connection. The
// firmware strip of the utilities screen creates one (QML type
// FwUpdateUploader).
class FwUpdateUploader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool uploadInProgress READ uploadInProgress NOTIFY uploadInProgressChanged)
    Q_PROPERTY(float progress READ progress NOTIFY progressChanged)

public:
    static constexpr qint64 ChunkSize = 8192;
    static constexpr int DefaultConnectTimeoutMs = 5000;
    static constexpr int DefaultReplyTimeoutMs = 30000;

    static const QString ConnectFailedMessage;
    static const QString FileMissingMessage;
    static const QString FileEmptyMessage;
    static const QString LoginRefusedMessage;
    static const QString NoAnswerMessage;

    // The processor's console and the login line for it.
    struct Target
    {
        QString address;
        quint16 port = 19272;
        // The user the console names in its login answer.
        QString user;
        // Empty when no line can be made (the password is refused).
        QByteArray loginLine;
    };

    struct Setup
    {
        // The firmware cache the file names are looked up in.
        QString folder;
        // Read at every upload.
        std::function<Target()> target;
        std::unique_ptr<UpdateVerifier> verifier;
        int connectTimeoutMs = DefaultConnectTimeoutMs;
        int replyTimeoutMs = DefaultReplyTimeoutMs;
    };

    // For QML: the firmware cache, the connected processor from the settings, the
    // release key.
    explicit FwUpdateUploader(QObject* parent = nullptr);
    explicit FwUpdateUploader(Setup setup, QObject* parent = nullptr);
    ~FwUpdateUploader() override;

    // The processor the console link is set to ("Data/CurrentDeviceAddress",
    // "Network/ConsolePort") and the link's login line with the stored password.
    static Target connectedDevice();

    // The command line for an image of that many bytes.
    static QByteArray commandLine(qint64 imageSize);

    bool uploadInProgress() const { return m_uploadInProgress; }
    float progress() const { return m_progress; }

    // Sends the cached image of that name (QML passes latestVersion).
    Q_INVOKABLE void upload(const QString& fileName);

signals:
    // The console has received every byte.
    void uploadDone();
    void error(QString errorString);
    // Internal: one chunk handed to the socket on a later pass of the event loop.
    void write(QByteArray data);
    void uploadInProgressChanged(bool uploadInProgress);
    void progressChanged(float progress);
    // Internal: the image's bytes written so far.
    void showProgress(qint64 bytesReceived, qint64 bytesTotal);

public slots:
    void onWrite(QByteArray data);
    void onBytesWritten(qint64 bytes);
    void onReadyRead();
    void onUploadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onUploadDone();
    void onError(QAbstractSocket::SocketError socketError);

private:
    enum class Stage
    {
        Idle,
        Connecting,
        Greeting,
        Login,
        Acknowledge,
        Sending,
        Receipt
    };

    void onConnected();
    void onTimeout();
    void handleLine(const QByteArray& line);
    void sendLine(const QByteArray& line);
    void sendFwUpdate(qint64 maxSize);
    void fail(const QString& message);
    void setUploadInProgress(bool uploadInProgress);
    void setProgress(float progress);
    void await(Stage stage);

    QString m_folder;
    std::function<Target()> m_target;
    std::unique_ptr<UpdateVerifier> m_verifier;
    int m_connectTimeoutMs;
    int m_replyTimeoutMs;

    QTcpSocket* m_socket;
    QTimer m_timer;
    Stage m_stage = Stage::Idle;
    Target m_current;
    QByteArray m_received;
    QByteArray m_image;
    // Bytes of the login and command lines still to be reported written.
    qint64 m_lineBytes = 0;
    qint64 m_chunkSize = 0;
    qint64 m_readOffset = 0;
    qint64 m_written = 0;
    qint64 m_chunkWritten = 0;

    bool m_uploadInProgress = false;
    float m_progress = 0.0f;
};
