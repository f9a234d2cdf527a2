/*
 * Keeps tuning files in step between a local folder, the processor's FTP folders and a cloud
 * server, from an object that lives in the thread it runs. A run (listing, apply, cloud update or
 * reset) starts with beginRun() and advances by events: a request goes to the FTP thread or the
 * download manager, and the slot that takes the answer sends the next one from a queue. The stamp
 * maps tie a tuning's base name to its version on either side. Runs end with initialized,
 * changesApplied, updatedFromCloud or tuningsReset, and the list model answers the last three with
 * another initialize().
 */
#include "tuningfiles/TuningFileManager.h"

#include "settings/TuningSettings.h"
#include "tuning/TuningOrder.h"
#include "tuning/TuningXml.h"
#include "tuning/WizardInfo.h"
#include "tuningfiles/FtpClientThread.h"
#include "updates/CacheFolder.h"
#include "updates/DownloadManager.h"
#include "updates/UpdateServer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <exception>
#include <string>
#include <vector>

const QString TuningFileManager::SpeakerDir = QStringLiteral("/SpeakerTunings");
const QString TuningFileManager::AmplifierDir = QStringLiteral("/AmplifierData");
const QString TuningFileManager::ManifestName = QStringLiteral("ManifestMORAVEX");
const QString TuningFileManager::CloudErrorText =
    QStringLiteral("Failed to connect to update server. Please check your internet connection and try again.");

namespace {

// The last five fields of a name are its version: year, month, day, hour and minute, as
// extractDateTime() reads them.
constexpr int StampFieldCount = 5;
// Two separate bits, so the answers can come in either order: both set means both folders are
// listed. The cloud update uses the same bits for its two manifests.
constexpr quint8 SpeakerListed = 0x01;
constexpr quint8 AmplifierListed = 0x10;

const QString ParsingText = QStringLiteral("Parsing tunings...%1%");
const QString ApplyingText = QStringLiteral("Applying Changes...%1%");
const QString ResettingRemoteText = QStringLiteral("Resetting remote tunings...%1%");

// The name of the version the stamps hold for the file's tuning, with the
// file's extension; empty when they hold none.
QString stampedName(const QMap<QString, QString>& stamps, const QString& file)
{
    const QString base = TuningFileManager::extractBaseName(file);
    const auto found = stamps.constFind(base);
    if (found == stamps.constEnd())
        return QString();
    // For "Brand_One_2021_1_2_3_4.xml" and a held stamp "2020_5_6_7_8" this gives
    // "Brand_One_2020_5_6_7_8.xml"; the extension is the argument's, as the stamps hold none.
    return base + QLatin1Char('_') + found.value() + QLatin1Char('.') + QFileInfo(file).suffix();
}

QStringList nameFields(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName().split(QLatin1Char('_'), Qt::KeepEmptyParts);
}

QString customBrand()
{
    return QString::fromStdString(CustomBrand());
}

void sortNames(QStringList& names)
{
    names.sort(Qt::CaseInsensitive);
}

// Moves text to position when it stands after it.
void moveForward(QStringList& list, const QString& text, int position)
{
    const int index = list.indexOf(text);
    if (index > position)
        list.move(index, position);
}

QByteArray readLocalFile(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

bool writeLocalFile(const QString& path, const QByteArray& data)
{
    // A copy of a built-in file is read-only; its owner may replace it.
    const QFileInfo info(path);
    // QSaveFile refuses to open over a file that is not writable, hence the added permission. A
    // symbolic link is left out, since the change would reach its target.
    if (info.isFile() && !info.isSymLink())
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile remembers a failed write, so the result of commit() covers this call too; the old
    // file stays in place until commit() succeeds.
    file.write(data);
    return file.commit();
}

} // namespace

TuningFileManager::TuningFileManager(QObject* parent)
    : TuningFileManager(parent, Options())
{
}

TuningFileManager::TuningFileManager(QObject* parent, Options options)
    : ClientThread(parent)
    , m_options(std::move(options))
{
    qRegisterMetaType<BrandSeriesMap>("BrandSeriesMap");
    // From here on queued calls run on the manager's own thread, once it is started. A direct call
    // still runs on the caller's thread, which is why the list model reaches the methods that
    // touch a run's state through queued signals.
    moveToThread(this);
    connect(this, &QThread::started, this, &TuningFileManager::onThreadStarted);
    connect(this, &QThread::finished, this, &TuningFileManager::onThreadFinished);
}

TuningFileManager::~TuningFileManager()
{
    shutdown();
}

namespace {

// The one instance() made, for stopInstance, which makes none.
std::atomic<TuningFileManager*> processManager{nullptr};

} // namespace

TuningFileManager* TuningFileManager::instance()
{
    // Never destroyed: QML may still ask for it as the statics go; its thread
    // ends with the client's other threads.
    static TuningFileManager* const manager = [] {
        auto* made = new TuningFileManager();
        processManager = made;
        // With the application as context the lambda runs on the application's thread: shutdown()
        // waits for the manager's thread, which a thread cannot do for itself.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, [made] { made->shutdown(); });
        return made;
    }();
    manager->startUnlessEnding();
    return manager;
}

void TuningFileManager::stopInstance()
{
    if (TuningFileManager* manager = processManager)
        manager->shutdown();
}

void TuningFileManager::setValidationMode(bool validationMode)
{
    // exchange() returns the former value in one step, so of two threads setting the same new mode
    // only one reports the change. A cloud update reads the mode once, as it starts.
    if (m_validationMode.exchange(validationMode) != validationMode)
        emit validationModeChanged(validationMode);
}

void TuningFileManager::setFactoryCopy(FactoryCopy copy)
{
    // resetLocalTunings() reads the copy on the manager's thread, so it is replaced there as well,
    // between two events and without a lock.
    QMetaObject::invokeMethod(
        this, [this, copy] { m_options.factoryCopy = copy; }, Qt::QueuedConnection);
}

void TuningFileManager::shutdown()
{
    quit();
    wait();
}

// --- names

bool TuningFileManager::isTuningFileName(const QString& name)
{
    // Never destroyed: the manager's thread reads it.
    static const QRegularExpression* const form =
        new QRegularExpression(QStringLiteral("^.+(_[0-9]+){5}\\.(xml|hdf)$"));
    // The form alone would accept a folder in front, because its first part matches a slash too.
    // Names from the processor or a manifest become local paths, so separators and ".." are
    // refused first.
    if (name.contains(QLatin1String("..")) || QFileInfo(name).fileName() != name || !CacheFolder::isPlainName(name))
        return false;
    // Five numeric fields must follow at least one other character: "Brand_One_2020_1_2_3_4.xml"
    // fits, "Brand_One_2020_1_2_3.xml" does not.
    return form->match(name).hasMatch();
}

QString TuningFileManager::extractBaseName(const QString& fileName)
{
    // "Brand_One_2020_1_2_3_4.xml" has seven fields, of which the first two give "Brand_One". With
    // five fields or fewer nothing would be left for the name, and the result is empty.
    const QStringList fields = nameFields(fileName);
    return fields.size() > StampFieldCount ? fields.mid(0, fields.size() - StampFieldCount).join(QLatin1Char('_'))
                                           : QString();
}

QString TuningFileManager::extractTimestamp(const QString& fileName)
{
    const QStringList fields = nameFields(fileName);
    return fields.size() > StampFieldCount ? fields.mid(fields.size() - StampFieldCount).join(QLatin1Char('_'))
                                           : QString();
}

QDateTime TuningFileManager::extractDateTime(const QString& fileName)
{
    const QStringList fields = nameFields(fileName);
    if (fields.size() <= StampFieldCount)
        return QDateTime();
    int value[StampFieldCount] = {};
    // 2020_1_2_3_4 becomes 2 January 2020, 03:04. Versions are compared as times because text
    // order would put month 10 before month 9. A field that is no number counts as 0.
    for (int i = 0; i < StampFieldCount; ++i)
        value[i] = fields.at(fields.size() - StampFieldCount + i).toInt(nullptr, 10);
    return QDateTime(QDate(value[0], value[1], value[2]), QTime(value[3], value[4]), Qt::LocalTime);
}

QString TuningFileManager::findLocalFileName(const QString& dir, const QString& file) const
{
    return stampedName(dir == SpeakerDir ? localSpeakerStamps : localAmplifierStamps, file);
}

QString TuningFileManager::findRemoteFileName(const QString& dir, const QString& file) const
{
    return stampedName(dir == SpeakerDir ? remoteSpeakerStamps : remoteAmplifierStamps, file);
}

// --- folders

QString TuningFileManager::applicationDataFolder()
{
    return CacheFolder::applicationDataFolder();
}

QString TuningFileManager::localFolder(const QString& dir)
{
    return applicationDataFolder() + QStringLiteral("/TuningFiles/Local") + dir;
}

QString TuningFileManager::cloudFolder(const QString& dir)
{
    return applicationDataFolder() + QStringLiteral("/TuningFiles/Cloud") + dir;
}

QString TuningFileManager::manifestFolder(const QString& dir)
{
    // Both manifests bear the same file name, so each gets its own folder. These lie beside the
    // cloud folders, where clearing or listing the downloaded tunings does not meet them.
    return applicationDataFolder() + QStringLiteral("/TuningFiles/Cloud/") + ManifestName + dir;
}

QStringList TuningFileManager::listTuningFiles(const QString& folder)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (isTuningFileName(name))
            names.append(name);
        else
            qDebug().noquote() << "Not a tuning file name, left out:" << folder + QLatin1Char('/') + name;
    }
    sortNames(names);
    return names;
}

// Bounds, folder and form checks are the caller's; the removal never follows a
// link, and nothing outside the application-data folder is removed.
void TuningFileManager::removeDirectoryRecursively(const QString& folder)
{
    // The parent is resolved but the folder's own name is not, so a link in its place is judged by
    // where it stands. The slash in the comparison matters: with the root /data/app, a parent
    // /data/app2 is outside. The root itself is refused too, since its parent lies above it.
    const QString root = QFileInfo(applicationDataFolder()).canonicalFilePath();
    const QFileInfo info(folder);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const bool inside = !root.isEmpty() && !parent.isEmpty() && info.fileName() != QLatin1String(".")
                        && info.fileName() != QLatin1String("..") && !info.fileName().isEmpty()
                        && (parent == root || parent.startsWith(root + QLatin1Char('/')));
    if (!inside) {
        if (info.exists() || info.isSymLink())
            qWarning().noquote() << "Not removed, outside the application-data folder:" << folder;
        return;
    }
    DownloadManager::removeDirectoryRecursively(folder);
}

// --- threads

void TuningFileManager::onThreadStarted()
{
    // Made here and not in the constructor, so that the download manager belongs to the manager's
    // own thread. Neither helper has a parent; onThreadFinished() deletes both.
    downloadManager = new DownloadManager(nullptr, m_options.downloadStallTimeoutMs);
    connect(downloadManager, &DownloadManager::currentDownloadFinished, this,
            &TuningFileManager::onCurrentDownloadFinished);
    connect(downloadManager, &DownloadManager::currentDownloadProgress, this,
            &TuningFileManager::onCurrentDownloadProgress);
    connect(downloadManager, &DownloadManager::allDonwloadsFinished, this, &TuningFileManager::onAllDonwloadsFinished);

    ftpThread = new FtpClientThread(nullptr, m_options.ftpReplyTimeoutMs);
    connect(ftpThread, &FtpClientThread::error, this, &TuningFileManager::onError);
    connect(ftpThread, &FtpClientThread::connected, this, &TuningFileManager::connected);
    connect(ftpThread, &FtpClientThread::connected, this, &TuningFileManager::onConnected);
    connect(ftpThread, &FtpClientThread::disconnected, this, &TuningFileManager::disconnected);
    connect(ftpThread, &FtpClientThread::disconnected, this, &TuningFileManager::onDisconnected);
    connect(ftpThread, &FtpClientThread::actionFinished, this, &TuningFileManager::onActionFinished);
    // Queued like the rest: every member is touched on this thread only.
    connect(ftpThread, &FtpClientThread::fileList, this, &TuningFileManager::onFileList);
    connect(ftpThread, &FtpClientThread::fileData, this, &TuningFileManager::onFileData);

    connect(this, &TuningFileManager::connectToHost, ftpThread, &FtpClientThread::onConnectToHost);
    connect(this, &TuningFileManager::disconnectFromHost, ftpThread, &FtpClientThread::onDisconnectFromHost);
    connect(this, &TuningFileManager::requestFileList, ftpThread, &FtpClientThread::onRequestFileList);
    connect(this, &TuningFileManager::getFile, ftpThread, &FtpClientThread::onGetFile);
    connect(this, &TuningFileManager::putFile, ftpThread, &FtpClientThread::onPutFile);
    connect(this, &TuningFileManager::removeFile, ftpThread, &FtpClientThread::onRemoveFile);
    connect(this, &TuningFileManager::updateFile, ftpThread, &FtpClientThread::onUpdateFile);
    ftpThread->startUnlessEnding();
}

// Runs in this thread as it ends: the FTP thread and the download manager go with it.
void TuningFileManager::onThreadFinished()
{
    delete downloadManager;
    downloadManager = nullptr;
    if (ftpThread) {
        // A QThread must not be destroyed while it runs, so its event loop is ended and waited for
        // first.
        ftpThread->quit();
        ftpThread->wait();
        delete ftpThread;
        ftpThread = nullptr;
    }
}

// --- runs

void TuningFileManager::beginRun()
{
    // m_session and the remote lists are not touched, because the connection outlasts a run and an
    // apply needs the stamps of the last listing. Clearing m_sentAction and m_sessionRemade gives
    // the new run its own single reconnect.
    applyQueue.clear();
    resetQueue.clear();
    remoteDownloadQueue.clear();
    cloudSpeakerUrls.clear();
    cloudAmplifierUrls.clear();
    m_failedCloudFiles.clear();
    listingFlags = 0;
    resetting = false;
    m_afterListing = AfterListing::Nothing;
    m_sentAction.reset();
    m_sessionRemade = false;
}

void TuningFileManager::emitProgress(const QString& text)
{
    // Integer division: 3 of 8 gives 37. A total of zero counts as complete, which also avoids
    // dividing by it.
    const int percent = totalCount == 0 ? 100 : doneCount * 100 / totalCount;
    emit progressMessage(text.arg(percent));
}

void TuningFileManager::pause()
{
    if (m_options.sleeper)
        m_options.sleeper(PauseMs);
    else
        QThread::msleep(PauseMs);
}

// The run ends as failed; what is still queued is dropped.
void TuningFileManager::failRun()
{
    beginRun();
    pause();
    emit initialized(false);
}

void TuningFileManager::initialize(QString ip)
{
    initialize(ip, true);
}

void TuningFileManager::initialize(QString ip, bool full)
{
    beginRun();
    emit progressMessage(QStringLiteral("Initializing..."));
    brands = QStringList{FileInfo::ShowAll};
    serializeFactoryTunings();
    // A full run forgets the processor's listing and leaves this call after asking for a
    // connection; onConnected() carries it on. Otherwise the last listing still gives the states,
    // and the local files alone are parsed again.
    if (full) {
        remoteSpeakerFiles.clear();
        remoteAmplifierFiles.clear();
        remoteSpeakerStamps.clear();
        remoteAmplifierStamps.clear();
        m_host = ip;
        emit progressMessage(QStringLiteral("Connecting to remote server..."));
        emit connectToHost(ip, TuningSettings::ftpUser(), TuningSettings::ftpPassword(), TuningSettings::ftpPort());
        return;
    }
    totalCount = localSpeakerFiles.size() + localAmplifierFiles.size();
    doneCount = 0;
    emitProgress(ParsingText);
    publishEntries();
}

void TuningFileManager::reopenSession()
{
    emit progressMessage(QStringLiteral("Connecting to remote server..."));
    emit connectToHost(m_host, TuningSettings::ftpUser(), TuningSettings::ftpPassword(), TuningSettings::ftpPort());
}

// When the session was lost: it is made again, and `next` runs once both folders are listed.
bool TuningFileManager::reopenedFor(AfterListing next)
{
    // True tells the caller to stop: the run goes on from resumeAfterListing(), after
    // onConnected() and an onFileList() for either folder. A session not marked as lost is left
    // alone.
    if (m_session != Session::Lost)
        return false;
    m_afterListing = next;
    reopenSession();
    return true;
}

void TuningFileManager::onConnected()
{
    m_session = Session::Open;
    listingFlags = 0;
    emit progressMessage(QStringLiteral("Receiving tunings..."));
    // One folder at a time, as the FTP thread takes a new request after the previous one has
    // reported; onFileList() asks for the other folder.
    emit requestFileList(SpeakerDir);
}

void TuningFileManager::onFileList(QString dir, QStringList list)
{
    QStringList names;
    for (const QString& name : list) {
        if (name.isEmpty())
            continue;
        if (isTuningFileName(name))
            names.append(name);
        else
            qDebug().noquote() << "Not a tuning file name, left out of the listing of" << dir << ":" << name;
    }
    sortNames(names);
    if (dir == SpeakerDir) {
        listingFlags |= SpeakerListed;
        remoteSpeakerFiles = names;
        if (!(listingFlags & AmplifierListed))
            emit requestFileList(AmplifierDir);
    } else {
        listingFlags |= AmplifierListed;
        remoteAmplifierFiles = names;
        if (!(listingFlags & SpeakerListed))
            emit requestFileList(SpeakerDir);
    }
    if (listingFlags != (SpeakerListed | AmplifierListed))
        return;

    listingFlags = 0;
    const auto takeStamps = [](const QStringList& files, QMap<QString, QString>& stamps) {
        for (const QString& name : files) {
            const QString base = extractBaseName(name);
            // The names are sorted, and of several versions of one tuning the first gives the
            // stamp. The maps were emptied by initialize() or onDisconnected(), so nothing of an
            // earlier listing stays.
            if (!stamps.contains(base))
                stamps.insert(base, extractTimestamp(name));
        }
    };
    takeStamps(remoteSpeakerFiles, remoteSpeakerStamps);
    takeStamps(remoteAmplifierFiles, remoteAmplifierStamps);
    if (m_afterListing != AfterListing::Nothing) {
        resumeAfterListing();
        return;
    }

    // Parsing covers the remote names here and the local ones in buildFileInfoLists(), with one
    // running count. With 4 remote and 3 local files this method ends at 4 of 7, 57 percent; after
    // one download finishListing() makes the total 8, and the 4 local files then bring it to 100.
    totalCount =
        remoteSpeakerFiles.size() + remoteAmplifierFiles.size() + localSpeakerFiles.size() + localAmplifierFiles.size();
    doneCount = 0;
    emitProgress(ParsingText);
    const auto queueMissing = [this](const QString& folder, const QStringList& files) {
        for (const QString& name : files) {
            // A tuning is fetched when no version of it is local; a local one with another stamp
            // stays, and createFileInfo() derives its state from the two stamps.
            if (findLocalFileName(folder, name).isEmpty() && !name.trimmed().isEmpty())
                remoteDownloadQueue.append(qMakePair(folder, name));
            ++doneCount;
            emitProgress(ParsingText);
        }
    };
    queueMissing(SpeakerDir, remoteSpeakerFiles);
    queueMissing(AmplifierDir, remoteAmplifierFiles);
    fetchNextRemoteFile();
}

// The session is back and both folders are listed again: the run that waited goes on.
void TuningFileManager::resumeAfterListing()
{
    const AfterListing next = m_afterListing;
    m_afterListing = AfterListing::Nothing;
    if (next == AfterListing::Apply)
        runApplyQueue();
    else
        resetRemoteTunings();
}

void TuningFileManager::fetchNextRemoteFile()
{
    if (remoteDownloadQueue.isEmpty()) {
        finishListing();
        return;
    }
    const QPair<QString, QString> next = remoteDownloadQueue.takeFirst();
    emit getFile(next.first, next.second);
}

void TuningFileManager::onFileData(QByteArray data, QString dir, QString fileName)
{
    const QString path = CacheFolder::pathInside(localFolder(dir), fileName);
    // A file that cannot be stored is logged and does not stop the run: the fetching goes on with
    // the next one.
    if (path.isEmpty() || !isTuningFileName(fileName) || !writeLocalFile(path, data))
        qDebug().noquote() << "Failed to create file" << fileName;
    fetchNextRemoteFile();
}

void TuningFileManager::finishListing()
{
    localSpeakerFiles = listTuningFiles(localFolder(SpeakerDir));
    localAmplifierFiles = listTuningFiles(localFolder(AmplifierDir));
    totalCount =
        remoteSpeakerFiles.size() + remoteAmplifierFiles.size() + localSpeakerFiles.size() + localAmplifierFiles.size();
    publishEntries();
}

void TuningFileManager::publishEntries()
{
    buildFileInfoLists();
    emit mapBrandSeriesToFileInfoList(brandSeriesMap);
    brands.sort(Qt::CaseInsensitive);
    // The three moves run from front to back, so a later one does not shift an earlier one. If
    // both own brands have the same name, the third call finds it at index 1 and leaves it.
    moveForward(brands, FileInfo::ShowAll, 0);
    moveForward(brands, QString::fromStdString(OwnSpeakerBrand()), 1);
    moveForward(brands, QString::fromStdString(OwnAmplifierBrand()), 2);
    emit brandList(brands);
    pause();
    emit initialized(true);
}

void TuningFileManager::buildFileInfoLists()
{
    brandSeriesMap.clear();
    fileInfos.clear();
    sortNames(localSpeakerFiles);
    sortNames(localAmplifierFiles);
    const auto addEntries = [this](const QString& dir, const QStringList& files) {
        for (const QString& file : files) {
            const FileInfo entry = createFileInfo(dir, file);
            if (entry.brand() != customBrand()) {
                fileInfos.append(entry);
                // The key is in upper case, so "Brand" and "BRAND" share a row, and it carries no
                // type, so speaker and amplifier files of one brand and series do too. Speakers
                // are added first, so a group with both has a speaker file as its first entry.
                brandSeriesMap[qMakePair(entry.brand().toUpper(), entry.series().toUpper())].append(entry);
            }
            // Files of the custom brand get no entry but still count, or the progress would stop
            // short of 100.
            ++doneCount;
            emitProgress(ParsingText);
        }
    };
    addEntries(SpeakerDir, localSpeakerFiles);
    addEntries(AmplifierDir, localAmplifierFiles);
}

FileInfo TuningFileManager::createFileInfo(const QString& dir, const QString& file)
{
    FileInfo entry(QString(), QString(), QString(), FileInfo::NotLoaded, FileInfo::NoChange, file);
    entry.setType(dir == SpeakerDir ? QStringLiteral("SPK") : QStringLiteral("AMP"));
    const QString remote = findRemoteFileName(dir, file);
    // A tuning the processor lacks stays NotLoaded. A local stamp of 2021_1_1_0_0 against a remote
    // 2020_12_31_23_59 gives HasUpdate; an equal or older local one gives Loaded.
    if (!remote.isEmpty())
        entry.setState(extractDateTime(file) > extractDateTime(remote) ? FileInfo::HasUpdate : FileInfo::Loaded);
    const QStringList fields = file.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    const QString brand = fields.value(0);
    if (!brands.contains(brand) && brand != customBrand())
        brands.append(brand);
    entry.setBrand(brand);
    entry.setSeries(fields.value(1));
    return entry;
}

void TuningFileManager::onActionFinished()
{
    // Reached from the FTP thread after a completed action, and straight from
    // performCurrentAction() for an entry with nothing to send. It starts the next entry until the
    // queue is empty, so the two methods walk the queue one action at a time.
    m_sentAction.reset();
    ++doneCount;
    FileInfoList& queue = resetting ? resetQueue : applyQueue;
    emitProgress(resetting ? ResettingRemoteText : ApplyingText);
    if (!queue.isEmpty()) {
        performCurrentAction(queue.takeFirst());
        return;
    }
    if (resetting) {
        resetting = false;
        emit tuningsReset();
    } else {
        emit changesApplied();
    }
}

void TuningFileManager::onDisconnected()
{
    // A connection that never opened is not marked as lost, so reopenedFor() does not try to
    // remake it. The remote lists go, since they describe the session that ended.
    if (m_session == Session::Open)
        m_session = Session::Lost;
    brands = QStringList{FileInfo::ShowAll};
    remoteSpeakerFiles.clear();
    remoteAmplifierFiles.clear();
    remoteSpeakerStamps.clear();
    remoteAmplifierStamps.clear();
}

void TuningFileManager::onError(QString errorString)
{
    qDebug().noquote() << errorString;
    // The server closed the session just before an action of an apply or a
    // reset reached it: made again once, the run goes on from that action.
    if (m_sentAction && m_session == Session::Lost && !m_sessionRemade) {
        // Set once per run, so a server that closes the new session as well ends the run as failed
        // instead of causing endless reconnects.
        m_sessionRemade = true;
        // The entry under way was already taken from its queue, so an apply puts it back in front;
        // after the listing runApplyQueue() sends it again.
        const bool reset = resetting;
        // A reset's queue is built again from the new listing.
        if (reset)
            resetQueue.clear();
        else
            applyQueue.prepend(*m_sentAction);
        resetting = false;
        m_sentAction.reset();
        reopenedFor(reset ? AfterListing::ResetRemote : AfterListing::Apply);
        return;
    }
    // Other errors, including those while connecting, listing or fetching, end the run. The text
    // is logged here, and the page is told by initialized(false).
    emit disconnectFromHost();
    failRun();
}

void TuningFileManager::performCurrentAction(const FileInfo& entry)
{
    const QString folder = entry.type() == QLatin1String("SPK") ? SpeakerDir : AmplifierDir;
    qDebug().noquote() << "Performing current action: " << entry.action()
                       << "for file: " << folder + QLatin1Char('/') + entry.file();
    const QString action = entry.action();
    // Remembered until its outcome is known: onError() needs it to send the entry again, and the
    // branches that send nothing clear it.
    m_sentAction = entry;
    if (action == FileInfo::WillRemove) {
        // A reset names the processor's own file; an apply the local version of the tuning.
        emit removeFile(folder, resetting ? entry.file() : findRemoteFileName(folder, entry.file()));
        return;
    }
    if (action != FileInfo::WillAdd && action != FileInfo::WillUpdate) {
        m_sentAction.reset();
        // An entry with no action to perform counts as done at once, so the queue does not stall.
        onActionFinished();
        return;
    }
    bool read = false;
    const QByteArray data = readLocalFile(localFolder(folder) + QLatin1Char('/') + entry.file(), read);
    if (!read) {
        m_sentAction.reset();
        qWarning().noquote() << "Failed to read the local tuning file" << entry.file();
        emit error(QStringLiteral("Failed to read the local tuning file %1.").arg(entry.file()));
        failRun();
        return;
    }
    if (action == FileInfo::WillAdd)
        emit putFile(data, folder, entry.file());
    else
        emit updateFile(data, folder, findRemoteFileName(folder, entry.file()), entry.file());
}

void TuningFileManager::serializeFactoryTunings()
{
    for (const QString& dir : {SpeakerDir, AmplifierDir}) {
        QDir().mkpath(localFolder(dir));
        QDir().mkpath(cloudFolder(dir));
    }
    // The stamps are first rebuilt from the files on disk. A built-in file is then copied only
    // when no version of its tuning is there, so a local one stays even if its stamp is older.
    // Listing again at the end takes in the copies.
    const auto fill = [](const QString& dir, QStringList& files, QMap<QString, QString>& stamps) {
        stamps.clear();
        files = listTuningFiles(localFolder(dir));
        for (const QString& name : files) {
            const QString base = extractBaseName(name);
            if (!stamps.contains(base))
                stamps.insert(base, extractTimestamp(name));
        }
        const QString builtIn = QStringLiteral(":/TuningFiles/Local") + dir;
        for (const QString& name : QDir(builtIn).entryList(QDir::Files, QDir::Name)) {
            const QString base = extractBaseName(name);
            if (!isTuningFileName(name) || stamps.contains(base))
                continue;
            QFile source(builtIn + QLatin1Char('/') + name);
            if (source.copy(localFolder(dir) + QLatin1Char('/') + name))
                stamps.insert(base, extractTimestamp(name));
            else
                qDebug().noquote() << source.errorString();
        }
        files = listTuningFiles(localFolder(dir));
    };
    fill(SpeakerDir, localSpeakerFiles, localSpeakerStamps);
    fill(AmplifierDir, localAmplifierFiles, localAmplifierStamps);
}

// The new version is written completely before the old one goes, so a failure
// leaves the store as it was.
bool TuningFileManager::addOrReplaceLocalFile(const QString& dir, const QString& fileName, const QByteArray& data)
{
    qDebug() << "Entered";
    const QString path = CacheFolder::pathInside(localFolder(dir), fileName);
    // The stamps tell which version is to be replaced. They are not updated here: after
    // updatedFromCloud the list model asks for initialize(), and serializeFactoryTunings()
    // rebuilds them.
    const QString oldName = findLocalFileName(dir, fileName);
    const QString oldPath = oldName.isEmpty() ? QString() : CacheFolder::pathInside(localFolder(dir), oldName);
    bool done = false;
    if (path.isEmpty() || !isTuningFileName(fileName)) {
        qDebug().noquote() << "Not a tuning file name:" << fileName;
    } else if (!oldName.isEmpty() && (oldPath.isEmpty() || !QFileInfo::exists(oldPath))) {
        // The stamps name a version that the folder no longer holds or that gives no path inside
        // it, so nothing is written.
        done = false;
    } else if (!writeLocalFile(path, data)) {
        qDebug().noquote() << "Failed to write" << path;
    } else if (!oldPath.isEmpty() && oldPath != path && !CacheFolder::removeFile(oldPath)) {
        qDebug().noquote() << QFile(oldPath).errorString();
        // The old version could not be removed, so the new one is taken away again and the folder
        // does not end up with two versions of the tuning.
        CacheFolder::removeFile(path);
    } else {
        done = true;
    }
    qDebug() << "Exited";
    return done;
}

bool TuningFileManager::isUsableTuningFile(const QString& dir, const QString& fileName, const QByteArray& data)
{
    try {
        if (fileName.endsWith(QLatin1String(".hdf"))) {
            std::vector<char> buffer(data.begin(), data.end());
            std::size_t payloadOffset = 0;
            return WizardInfo::decodeHdf(buffer.data(), buffer.size(), payloadOffset, fileName.toStdString());
        }
        const Kst::XmlDocument document = TuningXml::parse(data.toStdString());
        // The root element must suit the folder, so an amplifier file offered as a speaker tuning
        // is refused; an exception from the parser counts as unusable too.
        const char* const root = dir == SpeakerDir ? "SpeakerTuning" : "AmplifierData";
        return TuningXml::firstElement(document).name() == root;
    } catch (const std::exception&) {
        return false;
    }
}

bool TuningFileManager::updateCloudFileToLocal(const QString& dir, const QString& fileName)
{
    qDebug() << "Entered";
    bool done = false;
    const QString path = CacheFolder::pathInside(cloudFolder(dir), fileName);
    QFile file(path);
    if (path.isEmpty() || !isTuningFileName(fileName) || !QFileInfo(path).isFile()) {
        qDebug().noquote() << "No cloud file" << fileName;
    } else if (file.size() > MaxCloudFileSize || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Cloud file too large or unreadable, not used:" << fileName;
    } else {
        const QByteArray data = file.readAll();
        file.close();
        // The content is checked before the local folder is touched, so a download that fails the
        // check does not displace a local version.
        if (isUsableTuningFile(dir, fileName, data))
            done = addOrReplaceLocalFile(dir, fileName, data);
        else
            qWarning().noquote() << "Cloud file is no valid tuning file, not used:" << fileName;
    }
    qDebug() << "Exited";
    return done;
}

// --- apply

void TuningFileManager::onSignalApplyChanges(BrandSeriesMap mapBrandSeriesToFileInfoList)
{
    qDebug() << "Entering";
    beginRun();
    for (const FileInfoList& group : qAsConst(mapBrandSeriesToFileInfoList)) {
        if (group.isEmpty())
            continue;
        // The first entry holds the choice for the whole group, and the entries get an action
        // fitting their own state. With WillUpdate, an entry with an update is updated, one not
        // loaded is added and one already loaded is skipped; WillRemove takes the loaded entries.
        const QString action = group.first().action();
        for (FileInfo entry : group) {
            QString queued;
            if (action == FileInfo::WillUpdate && entry.hasUpdate())
                queued = FileInfo::WillUpdate;
            else if (action == FileInfo::WillUpdate && entry.state() == FileInfo::NotLoaded)
                queued = FileInfo::WillAdd;
            else if (action == FileInfo::WillAdd && !entry.isLoaded())
                queued = FileInfo::WillAdd;
            else if (action == FileInfo::WillRemove && entry.isLoaded())
                queued = FileInfo::WillRemove;
            if (queued.isEmpty())
                continue;
            entry.setAction(queued);
            applyQueue.append(entry);
        }
    }
    totalCount = applyQueue.size();
    doneCount = 0;
    if (applyQueue.isEmpty()) {
        pause();
        emit initialized(true);
        return;
    }
    // The queue is kept while the session is made again.
    if (reopenedFor(AfterListing::Apply))
        return;
    runApplyQueue();
}

void TuningFileManager::runApplyQueue()
{
    emitProgress(ApplyingText);
    // The queue must not be empty: onSignalApplyChanges() has checked it, and on a reconnect
    // onError() has put the interrupted entry back in front.
    performCurrentAction(applyQueue.takeFirst());
}

// --- cloud update

QUrl TuningFileManager::cloudUrl(const QString& cloudDir, const QString& fileName) const
{
    QUrl url = m_cloudAddress;
    // Slashes at the end of the base path go, as cloudDir starts with one: /base/ with
    // /sb-speaker-tunings and a.xml gives /base/sb-speaker-tunings/a.xml. An empty file name gives
    // the folder with a closing slash, which onCurrentDownloadFinished() uses as a prefix.
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + cloudDir + QLatin1Char('/') + fileName, QUrl::DecodedMode);
    return url;
}

void TuningFileManager::onSignalUpdateFromCloud()
{
    beginRun();
    emit progressMessage(QStringLiteral("Checking for updates..."));
    // The downloads of an earlier update that did not end are not merged.
    for (const QString& dir : {SpeakerDir, AmplifierDir}) {
        removeDirectoryRecursively(cloudFolder(dir));
        QDir().mkpath(cloudFolder(dir));
    }
    const QString address = TuningSettings::cloudAddress();
    m_cloudAddress = address.isEmpty() ? QUrl() : QUrl::fromUserInput(address);
    // Read once, so both folders belong to the same mode even if another thread switches it
    // meanwhile.
    const bool test = m_validationMode;
    m_cloudSpeakerDir = test ? QStringLiteral("/sb-speaker-tunings-test") : QStringLiteral("/sb-speaker-tunings");
    m_cloudAmplifierDir = test ? QStringLiteral("/sb-amplifier-data-test") : QStringLiteral("/sb-amplifier-data");
    m_speakerManifestUrl = cloudUrl(m_cloudSpeakerDir, ManifestName);
    m_amplifierManifestUrl = cloudUrl(m_cloudAmplifierDir, ManifestName);
    if (m_cloudAddress.isEmpty() || !UpdateServer::isAllowed(m_speakerManifestUrl)) {
        qWarning() << "No usable tuning cloud address (https, or http to this machine)";
        emit error(CloudErrorText);
        // The cloud folders were cleared above, so with nothing to merge this ends the run with
        // initialized(true).
        finishCloudUpdate();
        return;
    }
    // The amplifier manifest follows from onCurrentDownloadFinished() once this one is in.
    downloadManager->requestDownload(m_speakerManifestUrl, manifestFolder(SpeakerDir), true);
}

void TuningFileManager::onCurrentDownloadFinished(QUrl url, bool success, QString errorString)
{
    if (!success) {
        qDebug().noquote() << errorString;
        emit error(CloudErrorText);
        // With the flags at zero onAllDonwloadsFinished() no longer waits for a second manifest,
        // and the run can end.
        listingFlags = 0;
        const QString name = DownloadManager::saveName(url);
        const bool speaker = url.toString().startsWith(cloudUrl(m_cloudSpeakerDir, QString()).toString());
        const QString path = CacheFolder::pathInside(cloudFolder(speaker ? SpeakerDir : AmplifierDir), name);
        // Whatever lies under this name must not be merged; finishCloudUpdate() removes it before
        // it lists the folder.
        if (!path.isEmpty())
            m_failedCloudFiles.insert(path);
        return;
    }
    qDebug().noquote() << "Download finised: " + url.toString();
    if (url == m_speakerManifestUrl) {
        listingFlags |= SpeakerListed;
        if (!(listingFlags & AmplifierListed))
            downloadManager->requestDownload(m_amplifierManifestUrl, manifestFolder(AmplifierDir), true);
    } else if (url == m_amplifierManifestUrl) {
        listingFlags |= AmplifierListed;
        if (!(listingFlags & SpeakerListed))
            downloadManager->requestDownload(m_speakerManifestUrl, manifestFolder(SpeakerDir), true);
    }
    if (listingFlags != (SpeakerListed | AmplifierListed))
        return;
    listingFlags = 0;
    cloudSpeakerUrls = readManifest(SpeakerDir, m_cloudSpeakerDir);
    cloudAmplifierUrls = readManifest(AmplifierDir, m_cloudAmplifierDir);
}

QList<QUrl> TuningFileManager::readManifest(const QString& dir, const QString& cloudDir)
{
    QList<QUrl> urls;
    QFile manifest(manifestFolder(dir) + QLatin1Char('/') + ManifestName);
    if (manifest.size() > MaxCloudFileSize || !manifest.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Failed to open manifest file: " + manifest.errorString();
        return urls;
    }
    QString text = QString::fromUtf8(manifest.readAll());
    // A carriage return left at the end of a name would make it fail the form check.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    qDebug() << "Cloud files: " << lines;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (!isTuningFileName(line)) {
            qDebug().noquote() << "Not a tuning file name, left out of the manifest:" << line;
            continue;
        }
        const QString local = findLocalFileName(dir, line);
        // A name is wanted when its tuning is not local or its stamp is later: 2021_2_1_0_0 is
        // fetched over a local 2021_1_31_23_59, an equal stamp is not.
        if (local.isEmpty() || extractDateTime(line) > extractDateTime(local))
            urls.append(cloudUrl(cloudDir, line));
    }
    return urls;
}

void TuningFileManager::onCurrentDownloadProgress(QUrl url, qlonglong bytesReceived, qlonglong bytesTotal)
{
    Q_UNUSED(url)
    Q_UNUSED(bytesReceived)
    Q_UNUSED(bytesTotal)
}

void TuningFileManager::onAllDonwloadsFinished(int downloadCount, int totalCount)
{
    Q_UNUSED(downloadCount)
    Q_UNUSED(totalCount)
    if (!cloudSpeakerUrls.isEmpty()) {
        // The batches follow one another: first the manifests, then the speaker files, then the
        // amplifier files. Clearing a list once it is handed over makes the next call pass on to
        // the following step.
        emit progressMessage(QStringLiteral("Downloading updates..."));
        downloadManager->requestDownloadMultiple(cloudSpeakerUrls, cloudFolder(SpeakerDir), true);
        cloudSpeakerUrls.clear();
        return;
    }
    if (!cloudAmplifierUrls.isEmpty()) {
        emit progressMessage(QStringLiteral("Downloading updates..."));
        downloadManager->requestDownloadMultiple(cloudAmplifierUrls, cloudFolder(AmplifierDir), true);
        cloudAmplifierUrls.clear();
        return;
    }
    // One manifest is in and the other still under way.
    if (listingFlags != 0)
        return;
    finishCloudUpdate();
}

void TuningFileManager::finishCloudUpdate()
{
    for (const QString& path : qAsConst(m_failedCloudFiles))
        CacheFolder::removeFile(path);
    m_failedCloudFiles.clear();
    cloudSpeakerFiles = listTuningFiles(cloudFolder(SpeakerDir));
    cloudAmplifierFiles = listTuningFiles(cloudFolder(AmplifierDir));
    if (cloudSpeakerFiles.isEmpty() && cloudAmplifierFiles.isEmpty()) {
        pause();
        emit initialized(true);
        return;
    }
    // A file that cannot be merged does not stop the others.
    for (const QString& name : qAsConst(cloudSpeakerFiles))
        updateCloudFileToLocal(SpeakerDir, name);
    for (const QString& name : qAsConst(cloudAmplifierFiles))
        updateCloudFileToLocal(AmplifierDir, name);
    localSpeakerFiles = listTuningFiles(localFolder(SpeakerDir));
    localAmplifierFiles = listTuningFiles(localFolder(AmplifierDir));
    removeDirectoryRecursively(cloudFolder(SpeakerDir));
    removeDirectoryRecursively(cloudFolder(AmplifierDir));
    emit updatedFromCloud();
}

// --- reset

void TuningFileManager::onSignalResetTunings()
{
    beginRun();
    // The local part comes first, as resetRemoteTunings() compares the processor with the fresh
    // local lists.
    resetLocalTunings();
    // The processor's part needs its listing, which went with the session.
    if (reopenedFor(AfterListing::ResetRemote))
        return;
    resetRemoteTunings();
}

void TuningFileManager::resetLocalTunings()
{
    emit progressMessage(QStringLiteral("Resetting local tunings..."));
    removeDirectoryRecursively(applicationDataFolder() + QStringLiteral("/TuningFiles"));
    // Runs before the built-in files are copied, so a tuning it puts into the local folders counts
    // as present and serializeFactoryTunings() fills the gaps.
    if (m_options.factoryCopy)
        m_options.factoryCopy(applicationDataFolder());
    serializeFactoryTunings();
}

void TuningFileManager::resetRemoteTunings()
{
    const auto queue = [this](const QString& dir, const QStringList& names, const QStringList& others,
                              const QString& action) {
        for (const QString& name : names) {
            // Whole names are compared, stamps included. If the processor holds
            // Brand_One_2021_1_2_3_4.xml and the local folder Brand_One_2020_1_2_3_4.xml, the
            // first is removed and the second added. Removals are queued before additions.
            if (name.isEmpty() || others.contains(name))
                continue;
            FileInfo entry = createFileInfo(dir, name);
            // Files of the custom brand are neither removed nor added.
            if (entry.brand() == customBrand())
                continue;
            entry.setAction(action);
            resetQueue.append(entry);
        }
    };
    queue(SpeakerDir, remoteSpeakerFiles, localSpeakerFiles, FileInfo::WillRemove);
    queue(AmplifierDir, remoteAmplifierFiles, localAmplifierFiles, FileInfo::WillRemove);
    queue(SpeakerDir, localSpeakerFiles, remoteSpeakerFiles, FileInfo::WillAdd);
    queue(AmplifierDir, localAmplifierFiles, remoteAmplifierFiles, FileInfo::WillAdd);
    qDebug() << resetQueue;
    totalCount = resetQueue.size();
    doneCount = 0;
    if (resetQueue.isEmpty()) {
        emit tuningsReset();
        return;
    }
    // Set before the first action, because performCurrentAction() then removes the very file named
    // in the entry, and onActionFinished() takes the next one from resetQueue.
    resetting = true;
    emitProgress(ResettingRemoteText);
    performCurrentAction(resetQueue.takeFirst());
}
