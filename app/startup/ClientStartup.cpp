/*
 * Takes the client from process start to a running window, and ends the offline model's thread
 * afterwards. The instance lock has to be held before startLog, which deletes the log a running
 * instance would be writing; a refused start goes through reportRefusal instead.
 * prepareApplicationData then brings settings, model paths, embedded files and presets database
 * into line with the running version, in an order that matters. The view and model steps belong
 * after it, as they use the paths and files it set up. The steps share state through the settings
 * store, the data folder and the process-wide model paths and log handler.
 */
#include "startup/ClientStartup.h"

#include "common/ModelPaths.h"
#include "common/SetAsideFile.h"
#include "offline/ModelThreadObject.h"
#include "platform/FullDisk.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "startup/CopyRecursively.h"
#include "startup/LogMessageHandler.h"
#include "startup/ModelOutputLog.h"
#include "startup/ModelThreadWiring.h"
#include "startup/WatchdogWiring.h"
#include "tuningfiles/TuningFileManager.h"
#include "updates/ApplicationUpdater.h"
#include "updates/FirmwareUpdater.h"
#include "view/ViewLoader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

// The same name is used in both lock folders. Instances exclude each other by it, so a build with
// another name would run beside this one.
const QString ClientStartup::LockFileName = QStringLiteral("TESSAL_ZEL_SONABRICK_MORAVEX_LOCK_FILE");
const QString ClientStartup::OrganizationDomain = QStringLiteral("tessal.example");

namespace {

// Starts with a slash because it is appended directly to the data folder's path.
const char* const PresetsVersionFile = "/Presets.db.version";

// A start-up set-aside's log line: what happened to the file, and why.
void logSetAside(const QString& what, const QString& path, const SetAsideFile::Outcome& outcome, const QString& why)
{
    // An outcome with nothing to tell, an empty text, leaves no line in the log.
    const std::string told = outcome.told();
    if (!told.empty())
        qWarning().noquote() << QStringLiteral("%1 %2 %3: %4").arg(what, path, QFile::decodeName(told.c_str()), why);
}

// The settings the store read of the user's own file, which it cannot read
// as a whole, written as a whole file in its place (a new file beside it,
// then renamed over it, with its permissions). A link to the file (a dotfiles
// manager's) stays a link: the file it leads to is the one replaced. Whether
// it is in place.
bool rewriteSettings(QSettings& damaged)
{
    // The organisation's and the system's settings stay defaults, not the user's.
    damaged.setFallbacksEnabled(false);
    // The resolved path matters for the rename below: renaming over a link would replace the link
    // itself and leave the file it leads to unchanged. It is empty when the file does not exist,
    // and then there is nothing to replace.
    const QString path = QFileInfo(damaged.fileName()).canonicalFilePath();
    if (path.isEmpty())
        return false;
    // Kept in the same folder as the target, so the rename stays within one file system.
    const QString fresh = path + QStringLiteral(".rewrite");
    // A leftover of a rewrite that was cut short would otherwise be read by the new store, and its
    // old keys would mix with the ones copied now.
    QFile::remove(fresh);
    {
        // The block ends the store's life before the file is renamed, so nothing is written to the
        // ".rewrite" name afterwards.
        QSettings rewritten(fresh, QSettings::IniFormat);
        for (const QString& key : damaged.allKeys())
            rewritten.setValue(key, damaged.value(key));
        // Forces the write now, so that status() tells of its failure. Left to the destructor, a
        // failed write would go unseen and an incomplete file could replace the user's.
        rewritten.sync();
        if (rewritten.status() != QSettings::NoError) {
            QFile::remove(fresh);
            return false;
        }
    }
    // No keys at all: the store writes no file for them.
    QFile file(fresh);
    // Opening for writing creates the empty file, so the rename has a source and the damaged file
    // is still replaced.
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    // Set before the rename, so the settings do not appear under their real name with wider
    // permissions than the user's file had.
    QFile::setPermissions(fresh, QFile::permissions(path));
    // The system call replaces an existing target in one step, which QFile::rename refuses to do.
    // A reader finds either the old file or the complete new one.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

} // namespace

QString ClientStartup::applicationVersion()
{
    return ApplicationUpdater::instance()->applicationVersion();
}

QString ClientStartup::createApplicationDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<InstanceLock> ClientStartup::takeInstanceLock(const QString& applicationDataFolder, QString* refusal)
{
    QString told;
    std::unique_ptr<InstanceLock> lock =
        InstanceLock::take({QDir::tempPath() + "/" + LockFileName, applicationDataFolder + "/" + LockFileName},
                           InstanceLock::defaultTimes(), told);
    // The caller may pass no string, while InstanceLock::take always gets one to fill.
    if (refusal)
        *refusal = told;
    return lock;
}

void ClientStartup::reportRefusal(const QString& refusal)
{
    const QString line = QStringLiteral("Another instance of the application is already running.");
    // Standard error alone is not seen when the start came from the desktop's menu.
    std::fprintf(stderr, "%s\n%s\n", line.toLocal8Bit().constData(), refusal.toLocal8Bit().constData());
    // The order counts: the folder first, then the file name, then the handler, and the two
    // messages last so that they reach the log. Unlike startLog, nothing is removed here.
    QDir().mkpath(logFolder());
    setLogFile(logFolder() + "/ui.log");
    qInstallMessageHandler(logMessageHandler);
    qDebug().noquote() << line;
    qWarning().noquote() << refusal;
}

QString ClientStartup::logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zel/MORAVEX";
}

void ClientStartup::startLog(const QString& applicationDataFolder)
{
    const QString folder = logFolder();
    const QString path = folder + "/ui.log";
    // Removed before the handler is installed, so each accepted start begins with an empty log.
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QDir().mkpath(folder);
    setLogFile(path);
    qInstallMessageHandler(logMessageHandler);
    ModelOutputLog::install();
    qDebug().noquote() << "Application data folder:" << applicationDataFolder;
    qDebug().noquote() << "Log folder:" << folder;
}

void ClientStartup::writeFirstRunSettings(Zq8Settings& settings)
{
    settings.setValue(SettingsKeys::ExtraFeaturesReady, QStringLiteral("true"));
    settings.setValue(SettingsKeys::ResizeReady, QStringLiteral("true"));
    // Only this one is the user's choice: a stored "false" survives later starts, while the two
    // flags above are set back to "true" each time.
    if (!settings.contains(SettingsKeys::CheckOnStart))
        settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("true"));
}

void ClientStartup::setModelPaths(const QString& applicationDataFolder)
{
    // The global setter makes the paths available to the whole process; startOfflineModelAhead
    // later reads the database's path back through getModelPaths.
    const ModelPaths paths = ModelPaths::inDataFolder(QFile::encodeName(applicationDataFolder).toStdString());
    ::setModelPaths(paths);
    qDebug().noquote() << "Model data folder:" << QString::fromStdString(paths.dataFolder);
    qDebug().noquote() << "Model presets database:" << QString::fromStdString(paths.presetsDatabase);
    qDebug().noquote() << "Model builder templates:" << QString::fromStdString(paths.templatesFile);
    qDebug().noquote() << "Model definition root:" << QString::fromStdString(paths.xmlFolder);
    qDebug().noquote() << "Model design file:" << QString::fromStdString(paths.designFile);
    for (const std::string& folder : paths.deviceAbstractionFolders)
        qDebug().noquote() << "Model device-abstraction definitions:" << QString::fromStdString(folder);
    for (const std::string& folder : paths.processingObjectFolders)
        qDebug().noquote() << "Model processing-object definitions:" << QString::fromStdString(folder);
}

void ClientStartup::copyEmbeddedFiles(const QString& applicationDataFolder, bool overwrite)
{
    const QString& a = applicationDataFolder;
    // Every copy is checked on every start: a damaged one would mislead the model or the wizard for good.
    const ExistingCopy existing = overwrite ? ExistingCopy::Replaced : ExistingCopy::Checked;
    // The counts are added up rather than stopping at the first failure, so one tree that cannot
    // be copied does not keep the others from being tried.
    int failed = copyRecursively(QStringLiteral(":/xml"), a + "/xml", existing);
    failed += copyRecursively(QStringLiteral(":/FactoryPresets"), a + "/FactoryPresets", existing);
    failed += copyFactoryTunings(a, overwrite);
    failed += copyRecursively(QStringLiteral(":/AutoEq"), a + "/AutoEq", existing);
    if (failed == 0)
        return;
    // Asked once after all the copying, so a full disk gives one line with the total instead of a
    // separate explanation for each tree.
    if (Kst::diskIsFull(QFile::encodeName(a).toStdString()))
        qWarning().noquote() << QStringLiteral("The disk holding %1 is full: %2 of the application's files could not "
                                               "be copied out")
                                    .arg(a)
                                    .arg(failed);
    else
        qWarning().noquote() << failed << "of the application's files could not be copied out";
}

int ClientStartup::copyFactoryTunings(const QString& applicationDataFolder, bool overwrite)
{
    const QString& a = applicationDataFolder;
    const ExistingCopy existing = overwrite ? ExistingCopy::Replaced : ExistingCopy::Checked;
    // The embedded "Local" folders land under "Factory" on disk. The result is the sum over both
    // trees, so 2 failures in one and 1 in the other return 3.
    return copyRecursively(QStringLiteral(":/TuningFiles/Local/SpeakerTunings"),
                           a + "/TuningFiles/Factory/SpeakerTunings", existing)
           + copyRecursively(QStringLiteral(":/TuningFiles/Local/AmplifierData"),
                             a + "/TuningFiles/Factory/AmplifierData", existing);
}

QString ClientStartup::keepUnreadableSettings()
{
    // Opening the store reads the file, so its status already tells whether the text could be
    // parsed. A missing file is no format error and ends here too.
    QSettings store(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName);
    if (store.status() != QSettings::FormatError)
        return QString();
    const QString path = store.fileName();
    const SetAsideFile::Outcome outcome =
        SetAsideFile::copyAside(QFile::encodeName(path).toStdString(), "unreadable");
    logSetAside(QStringLiteral("The settings file"), path, outcome,
                QStringLiteral("it cannot be read as a whole; the settings it holds are read as far as they go"));
    // Never rewritten before its bytes are kept.
    if (outcome.kept.empty())
        return QString();
    // Works on the store opened above, which holds what could be read of the damaged file.
    if (rewriteSettings(store))
        qWarning().noquote() << QStringLiteral("The settings file %1 was written anew with the settings read from it")
                                    .arg(path);
    else
        qWarning().noquote() << QStringLiteral("The settings file %1 could not be written anew; it stays as it was")
                                    .arg(path);
    // The copy's name is returned even when the rewrite failed, since the original bytes are kept
    // in either case.
    return QFile::decodeName(outcome.kept.c_str());
}

QString ClientStartup::retirePresetsDatabase(const QString& applicationDataFolder, const QString& why)
{
    const QString database = applicationDataFolder + "/Presets.db";
    // Moved rather than copied: the model makes a new database only when none is left under the
    // old name.
    const SetAsideFile::Outcome outcome = SetAsideFile::moveAside(QFile::encodeName(database).toStdString(), "bak");
    logSetAside(QStringLiteral("The presets database"), database, outcome, why);
    return QFile::decodeName(outcome.kept.c_str());
}

QString ClientStartup::presetsVersion(const QString& applicationDataFolder)
{
    // A missing, unreadable or overlong record, 257 bytes or more, gives the same empty answer,
    // which prepareApplicationData takes as no matching record.
    QFile file(applicationDataFolder + PresetsVersionFile);
    // A version's text is short; anything longer is no record of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256)
        return QString();
    // Trimming drops the line end that recordPresetsVersion writes; with it the comparison with
    // the running version would never match.
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool ClientStartup::recordPresetsVersion(const QString& applicationDataFolder, const QString& version)
{
    // The text goes to a temporary file that commit() renames into place, so a start cut short
    // leaves the previous record whole. commit() also fails when an earlier write did.
    QSaveFile file(applicationDataFolder + PresetsVersionFile);
    if (file.open(QIODevice::WriteOnly) && file.write(version.toUtf8() + '\n') >= 0 && file.commit())
        return true;
    qWarning().noquote() << QStringLiteral("The presets database's version could not be recorded in %1 (%2)")
                                .arg(file.fileName(), file.errorString());
    return false;
}

bool ClientStartup::storeVersion(Zq8Settings& settings, const QString& version)
{
    // Uses write rather than setValue because only write tells whether the value reached the file.
    if (settings.write(SettingsKeys::CurrentVersion, version))
        return true;
    qWarning().noquote() << QStringLiteral("The application's version %1 could not be stored in the settings: the next "
                                           "start counts as a version change again")
                                .arg(version);
    return false;
}

bool ClientStartup::prepareApplicationData(Zq8Settings& settings, const QString& applicationDataFolder,
                                           const QString& version)
{
    // Has to come before the first write to the settings: a write replaces the whole file, and the
    // unreadable parts would be lost before a copy was kept.
    keepUnreadableSettings();
    writeFirstRunSettings(settings);
    const QString stored = settings.value(SettingsKeys::CurrentVersion, QString()).toString();
    // Any difference counts, a step back to an older version as well as a first start, where the
    // stored version is empty.
    const bool versionChanged = stored != version;
    setModelPaths(applicationDataFolder);
    copyEmbeddedFiles(applicationDataFolder, versionChanged);
    const QString database = applicationDataFolder + "/Presets.db";
    const QString recorded = presetsVersion(applicationDataFolder);
    // Example: the settings cannot be written and keep "1.0" while "1.1" runs. The first start
    // sets the database aside and records "1.1"; the next still sees a version change, but the
    // record matches and the presets made since then stay. Without this case they would be set
    // aside on every start.
    if (versionChanged && recorded == version) {
        // The settings did not keep the version an earlier start stored; the presets are this version's.
        qDebug().noquote() << QStringLiteral("The presets database %1 was made by version %2 after an earlier start "
                                             "set the one before aside; it stays")
                                  .arg(database, version);
    } else if (versionChanged) {
        retirePresetsDatabase(
            applicationDataFolder,
            stored.isEmpty() ? QStringLiteral("the settings hold no application version")
                             : QStringLiteral("the application's version changed from %1 to %2").arg(stored, version));
        // A database left in place is set aside by the next start.
        if (!QFileInfo::exists(database))
            recordPresetsVersion(applicationDataFolder, version);
    } else if (recorded != version) {
        recordPresetsVersion(applicationDataFolder, version);
    }
    // Last: a start that ends before this point does all of the above again.
    storeVersion(settings, version);
    // Also true when the database stayed because of its record: the embedded files were replaced
    // all the same.
    return versionChanged;
}

QString ClientStartup::fullDiskNotice(const QString& applicationDataFolder)
{
    // The folder's disk is the one asked about, which may be another than the disk of the settings
    // or the log.
    if (!Kst::diskIsFull(QFile::encodeName(applicationDataFolder).toStdString()))
        return QString();
    // The class is no QObject, so the context is named by hand. Translations are found by this
    // context and the exact English text; changing either loses them until the translation files
    // follow.
    return QCoreApplication::translate("ClientStartup", "The disk holding %1 is full: the application's files and the "
                                                        "offline processor's presets cannot be written there.")
        .arg(applicationDataFolder);
}

void ClientStartup::addValidationModeReceivers(ViewLoader& view)
{
    // The instance is looked up when the mode changes, not here, so registering a receiver does
    // not by itself create the singleton.
    view.addValidationModeReceiver([](bool mode) { TuningFileManager::instance()->setValidationMode(mode); });
    view.addValidationModeReceiver([](bool mode) { ApplicationUpdater::instance()->setValidationMode(mode); });
    view.addValidationModeReceiver([](bool mode) { FirmwareUpdater::instance()->setValidationMode(mode); });
}

std::unique_ptr<ViewLoader> ClientStartup::makeMainView()
{
    // Receivers and watchdogs are connected before the view is handed out, so they are in place by
    // the time showMainView makes the window.
    auto view = std::make_unique<ViewLoader>();
    addValidationModeReceivers(*view);
    connectWatchdogs(*view);
    return view;
}

void ClientStartup::showMainView(ViewLoader& view, const QString& platformName)
{
    // The list is completed before InitLoader gets it, so the QML names are handed over together
    // with the request for the window.
    std::vector<ViewLoader::ContextObject> contextObjects = watchdogContextObjects();
    contextObjects.push_back({QStringLiteral("applicationUpdater"), ApplicationUpdater::instance()});
    contextObjects.push_back({QStringLiteral("firmwareUpdater"), FirmwareUpdater::instance()});
    view.InitLoader(platformName, contextObjects);
}

std::unique_ptr<ViewLoader> ClientStartup::createMainView(const QString& platformName)
{
    std::unique_ptr<ViewLoader> view = makeMainView();
    showMainView(*view, platformName);
    return view;
}

void ClientStartup::startOfflineModelAhead(ViewLoader& view, const Zq8Settings& settings)
{
    // Any other value, an absent one included, means the offline processor and goes on.
    if (settings.value(SettingsKeys::StartupProcessor, QString()).toString() == QLatin1String("discovery"))
        return;
    // The discovery page's choice: the stored type when it offers it, else its first.
    static const QStringList hardwareTypes = {QStringLiteral("Standard"), QStringLiteral("Dante"),
                                              QStringLiteral("WexLink")};
    // A value outside the list falls back to the first entry: an empty or misspelt type starts the
    // model as "Standard". The spelling must match exactly, case included.
    QString hardwareType = settings.value(SettingsKeys::DatabaseHardwareType, QString()).toString();
    if (!hardwareTypes.contains(hardwareType))
        hardwareType = hardwareTypes.front();
    // Needs setModelPaths to have run. After a version change set the old database aside there is
    // none at this path, so the second argument becomes true and a new one is made first.
    const bool hasDatabase = QFileInfo::exists(QFile::decodeName(getModelPaths().presetsDatabase.c_str()));
    view.startOfflineModelAhead(hardwareType, !hasDatabase);
}

std::unique_ptr<ModelThreadObject> ClientStartup::startModelThread(ViewLoader& view)
{
    auto modelThread = std::make_unique<ModelThreadObject>();
    // Connected before the start, so nothing the thread emits early is missed.
    connectModelThread(view, *modelThread);
    modelThread->startUnlessEnding();
    return modelThread;
}

void ClientStartup::finishModelThread(ModelThreadObject& modelThread)
{
    // quit() only asks the thread's event loop to end, and wait() blocks until it has, so this has
    // to be called from another thread. The disconnect comes last and drops the connections in
    // which the thread object is the sender; those leading into it last until it is destroyed.
    modelThread.quit();
    modelThread.wait();
    QObject::disconnect(&modelThread, nullptr, nullptr, nullptr);
}
