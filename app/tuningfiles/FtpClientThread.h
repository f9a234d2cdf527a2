#pragma once

#include "threads/ClientThread.h"
#include "tuningfiles/FtpClient.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Every FTP exchange of the tuning-file manager with the processor, on a thread
// of its own: the object lives in the thread it runs, takes requests as slot
// calls (queued from other threads) and reports results as signals. A caller
// sends the next request only after the previous one has reported (fileList,
// fileData, actionFinished or error): the folder and file name a result carries
// are those of the latest request.
class FtpClientThread : public ClientThread
{
    Q_OBJECT

public:
    // replyTimeoutMs: how long the server may stay silent before a command fails.
    explicit FtpClientThread(QObject* parent = nullptr, int replyTimeoutMs = FtpClient::DefaultReplyTimeoutMs);
    ~FtpClientThread() override;

    // The names of a name list's data: one per line, an empty last one when the
    // data ends with a line break; no data gives no names.
    static QStringList namesFromList(const QByteArray& nameList);

signals:
    void connected();
    void disconnected();
    void error(QString errorString);
    void fileList(QString dir, QStringList list);
    void fileData(QByteArray data, QString dir, QString fileName);
    void actionFinished();

public slots:
    void onStarted();
    void onFinished();
    // port: the processor's FTP port (the setting Network/FtpPort).
    void onConnectToHost(QString hostAddress, QString user, QString password, quint16 port);
    void onDisconnectFromHost();
    void onCommandStarted(int id);
    void onCommandFinished(int id, bool hasError);
    void onStateChanged(int state);
    void onRequestFileList(QString dir);
    void onGetFile(QString dir, QString fileFullName);
    void onPutFile(QByteArray fileData, QString dir, QString fileFullName);
    void onRemoveFile(QString dir, QString fileFullName);
    void onUpdateFile(QByteArray newFileData, QString dir, QString oldFileFullName, QString newFileFullName);

private:
    bool initialized();
    bool namesValid(const QString& failure, const QStringList& names);
    void queueRemove(const QString& dir, const QString& fileFullName);
    void queuePut(const QByteArray& fileData, const QString& dir, const QString& fileFullName);

    FtpClient* ftp = nullptr;
    QString currentDir;
    QString currentFileName;
    QBuffer buffer;
    bool updating = false;
    int m_replyTimeoutMs;
};
