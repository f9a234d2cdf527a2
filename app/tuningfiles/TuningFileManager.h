#pragma once

#include "threads/ClientThread.h"
#include "tuningfiles/FileInfo.h"
#include "tuningfiles/FtpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

class DownloadManager;
class FtpClientThread;

// Keeps the speaker tunings and amplifier data of the processor's FTP store, the
// local store in the application-data folder and the tuning cloud in step, and
// brings both stores back to the built-in library on request. A thread of its
// own: every slot runs there, FTP work goes to the FTP thread and downloads to
// the download manager, and their results come back as queued calls. Only one
// run (initialisation, apply, cloud update, reset) goes at a time; each starts
// with empty queues. The FTP session of an initialisation stays open while the
// page is shown; when the server has closed it since, an apply (or the
// processor's part of a reset) first connects, logs in and lists both folders
// again, then runs the user's choices; a session found closed by an action on
// its way is made again once, and the run goes on from that action.
//
// Tuning file names are "_"-separated fields, the last five the version's year,
// month, day, hour and minute, then ".xml" or ".hdf"; the fields before the
// stamp are the base name of the tuning across its versions.
class TuningFileManager : public ClientThread
{
    Q_OBJECT
    Q_PROPERTY(bool validationMode READ validationMode WRITE setValidationMode NOTIFY validationModeChanged)

public:
    // Pauses the calling thread for the given milliseconds.
    using Sleeper = std::function<void(int milliseconds)>;
    // Writes the setup wizard's copy of the built-in library below the given
    // application-data folder.
    using FactoryCopy = std::function<void(const QString& applicationDataFolder)>;

    static const QString SpeakerDir;
    static const QString AmplifierDir;
    static const QString ManifestName;
    static const QString CloudErrorText;
    static constexpr int PauseMs = 500;
    static constexpr qint64 MaxCloudFileSize = 4 * 1024 * 1024;

    struct Options
    {
        // Null: the manager's thread sleeps.
        Sleeper sleeper;
        // Null: a reset leaves the wizard's library empty.
        FactoryCopy factoryCopy;
        int ftpReplyTimeoutMs = FtpClient::DefaultReplyTimeoutMs;
        int downloadStallTimeoutMs = 30000;
    };

    explicit TuningFileManager(QObject* parent = nullptr);
    TuningFileManager(QObject* parent, Options options);
    ~TuningFileManager() override;

    // The process's manager, made on the first call and started by every call
    // (unless the client's threads are being stopped); never destroyed. Its
    // threads are joined when the application is about to quit.
    static TuningFileManager* instance();
    // Ends the process's manager's thread, if it was made, with its FTP thread
    // and download manager; the next instance() starts it again.
    static void stopInstance();

    bool validationMode() const { return m_validationMode; }
    // From any thread.
    void setValidationMode(bool validationMode);
    // Run after a reset has emptied the tuning folders (start-up's copy of the
    // wizard's library). From any thread; takes effect in the manager's thread.
    void setFactoryCopy(FactoryCopy copy);
    // Ends the thread, with the FTP thread and the download manager, and waits
    // for it. Not from the manager's own thread.
    void shutdown();

    // A name taken from a listing or a manifest: a plain file name (no folder,
    // "..", control character) of the tuning-name form.
    static bool isTuningFileName(const QString& name);
    // Name operations; the name may carry a folder. With five or fewer fields
    // the base name and stamp are empty and the date-time invalid.
    static QString extractBaseName(const QString& fileName);
    static QString extractTimestamp(const QString& fileName);
    static QDateTime extractDateTime(const QString& fileName);

signals:
    void connectToHost(QString hostAddress, QString user, QString password, quint16 port);
    void disconnectFromHost();
    void connected();
    void disconnected();
    void error(QString errorString);
    void requestFileList(QString dir);
    void getFile(QString dir, QString fileFullName);
    void putFile(QByteArray fileData, QString dir, QString fileFullName);
    void removeFile(QString dir, QString fileFullName);
    void updateFile(QByteArray newFileData, QString dir, QString oldFileFullName, QString newFileFullName);
    void progressMessage(QString message);
    void mapBrandSeriesToFileInfoList(BrandSeriesMap fileInfoList);
    void brandList(QStringList list);
    void initialized(bool success);
    void changesApplied();
    void updatedFromCloud();
    void tuningsReset();
    void validationModeChanged(bool validationMode);

public slots:
    void onThreadStarted();
    void onThreadFinished();
    void initialize(QString ip, bool full);
    void initialize(QString ip);
    void onConnected();
    void onDisconnected();
    void onError(QString errorString);
    void onFileList(QString dir, QStringList list);
    void onFileData(QByteArray data, QString dir, QString fileName);
    void onActionFinished();
    void onCurrentDownloadFinished(QUrl url, bool success, QString errorString);
    void onCurrentDownloadProgress(QUrl url, qlonglong bytesReceived, qlonglong bytesTotal);
    void onAllDonwloadsFinished(int downloadCount, int totalCount);
    void onSignalApplyChanges(BrandSeriesMap mapBrandSeriesToFileInfoList);
    void onSignalUpdateFromCloud();
    void onSignalResetTunings();

private:
    // The FTP session: none yet, logged in, or closed after a login.
    enum class Session
    {
        None,
        Open,
        Lost
    };
    // What a run does once the session is made again and both folders are listed.
    enum class AfterListing
    {
        Nothing,
        Apply,
        ResetRemote
    };

    static QString applicationDataFolder();
    static QString localFolder(const QString& dir);
    static QString cloudFolder(const QString& dir);
    static QString manifestFolder(const QString& dir);
    // The folder's tuning files, sorted case-insensitively; other names are logged and left out.
    static QStringList listTuningFiles(const QString& folder);
    static bool isUsableTuningFile(const QString& dir, const QString& fileName, const QByteArray& data);

    QString findLocalFileName(const QString& dir, const QString& file) const;
    QString findRemoteFileName(const QString& dir, const QString& file) const;
    FileInfo createFileInfo(const QString& dir, const QString& file);
    void buildFileInfoLists();
    void serializeFactoryTunings();
    bool addOrReplaceLocalFile(const QString& dir, const QString& fileName, const QByteArray& data);
    bool updateCloudFileToLocal(const QString& dir, const QString& fileName);
    void performCurrentAction(const FileInfo& entry);
    void resetLocalTunings();
    void resetRemoteTunings();
    void removeDirectoryRecursively(const QString& folder);

    void beginRun();
    void reopenSession();
    bool reopenedFor(AfterListing next);
    void resumeAfterListing();
    void runApplyQueue();
    void finishListing();
    void publishEntries();
    void fetchNextRemoteFile();
    void emitProgress(const QString& text);
    void pause();
    void failRun();
    QUrl cloudUrl(const QString& cloudDir, const QString& fileName) const;
    QList<QUrl> readManifest(const QString& dir, const QString& cloudDir);
    void finishCloudUpdate();

    int totalCount = 0;
    int doneCount = 0;
    DownloadManager* downloadManager = nullptr;
    FtpClientThread* ftpThread = nullptr;
    QStringList localSpeakerFiles;
    QStringList localAmplifierFiles;
    QStringList remoteSpeakerFiles;
    QStringList remoteAmplifierFiles;
    QStringList cloudSpeakerFiles;
    QStringList cloudAmplifierFiles;
    QList<QUrl> cloudSpeakerUrls;
    QList<QUrl> cloudAmplifierUrls;
    FileInfoList fileInfos;
    FileInfoList applyQueue;
    FileInfoList resetQueue;
    QStringList brands;
    quint8 listingFlags = 0;
    std::atomic<bool> m_validationMode{false};
    bool resetting = false;
    Session m_session = Session::None;
    // The processor of the last full initialisation, connected to again for a lost session.
    QString m_host;
    AfterListing m_afterListing = AfterListing::Nothing;
    // The action of an apply or a reset sent to the FTP thread and not finished yet.
    std::optional<FileInfo> m_sentAction;
    // The run has made the session again once already.
    bool m_sessionRemade = false;
    QList<QPair<QString, QString>> remoteDownloadQueue;
    QMap<QString, QString> localSpeakerStamps;
    QMap<QString, QString> localAmplifierStamps;
    QMap<QString, QString> remoteSpeakerStamps;
    QMap<QString, QString> remoteAmplifierStamps;
    BrandSeriesMap brandSeriesMap;

    // The cloud's address and folders of the running update (validation mode as it started).
    QUrl m_cloudAddress;
    QString m_cloudSpeakerDir;
    QString m_cloudAmplifierDir;
    QUrl m_speakerManifestUrl;
    QUrl m_amplifierManifestUrl;
    QSet<QString> m_failedCloudFiles; // local paths of failed downloads

    Options m_options;
};
