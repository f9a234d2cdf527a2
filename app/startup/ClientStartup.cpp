#include "startup/ClientStartup.h"

#include "common/ModelPaths.h"
#include "common/SetAsideFile.h"
#include "offline/ModelThreadObject.h"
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

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

const QString ClientStartup::LockFileName = QStringLiteral("TESSAL_ZEL_SONABRICK_MORAVEX_LOCK_FILE");
const QString ClientStartup::OrganizationDomain = QStringLiteral("tessal.example");

namespace {

// A start-up set-aside's log line: what was kept where, and why.
void logSetAside(const QString& what, const QString& path, const std::string& kept, const std::string& failure,
                 const QString& why)
{
    if (!kept.empty())
        qWarning().noquote()
            << QStringLiteral("%1 %2 was set aside as %3: %4").arg(what, path, QFile::decodeName(kept.c_str()), why);
    else if (!failure.empty())
        qWarning().noquote() << QStringLiteral("%1 %2 could not be set aside (%3): %4")
                                    .arg(what, path, QString::fromStdString(failure), why);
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

std::unique_ptr<QLockFile> ClientStartup::takeInstanceLock()
{
    auto lock = std::make_unique<QLockFile>(QDir::tempPath() + "/" + LockFileName);
    // A lock is stale only when its process is gone, however long it has been held.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QString ClientStartup::logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zel/MORAVEX";
}

void ClientStartup::startLog(const QString& applicationDataFolder)
{
    const QString folder = logFolder();
    const QString path = folder + "/ui.log";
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
    if (!settings.contains(SettingsKeys::CheckOnStart))
        settings.setValue(SettingsKeys::CheckOnStart, QStringLiteral("true"));
}

void ClientStartup::setModelPaths(const QString& applicationDataFolder)
{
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
    // What the model reads is checked on every start: a damaged copy would stop it for good.
    const ExistingCopy modelFiles = overwrite ? ExistingCopy::Replaced : ExistingCopy::Checked;
    int failed = copyRecursively(QStringLiteral(":/xml"), a + "/xml", modelFiles);
    failed += copyRecursively(QStringLiteral(":/FactoryPresets"), a + "/FactoryPresets", modelFiles);
    failed += copyFactoryTunings(a, overwrite);
    failed += copyRecursively(QStringLiteral(":/AutoEq"), a + "/AutoEq",
                              overwrite ? ExistingCopy::Replaced : ExistingCopy::Kept);
    if (failed == 0)
        return;
    if (ModelThreadObject::diskIsFull(a))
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
    const ExistingCopy existing = overwrite ? ExistingCopy::Replaced : ExistingCopy::Kept;
    return copyRecursively(QStringLiteral(":/TuningFiles/Local/SpeakerTunings"),
                           a + "/TuningFiles/Factory/SpeakerTunings", existing)
           + copyRecursively(QStringLiteral(":/TuningFiles/Local/AmplifierData"),
                             a + "/TuningFiles/Factory/AmplifierData", existing);
}

QString ClientStartup::keepUnreadableSettings()
{
    const QSettings store(Zq8Settings::OrganizationName, Zq8Settings::ApplicationName);
    if (store.status() != QSettings::FormatError)
        return QString();
    // A copy: the store goes on with what it could read, and its next write replaces the file.
    const QString path = store.fileName();
    std::string failure;
    const std::string kept = SetAsideFile::copyAside(QFile::encodeName(path).toStdString(), "unreadable", failure);
    logSetAside(QStringLiteral("The settings file"), path, kept, failure,
                QStringLiteral("it cannot be read as a whole; the settings it holds are read as far as they go"));
    return QFile::decodeName(kept.c_str());
}

QString ClientStartup::retirePresetsDatabase(const QString& applicationDataFolder, const QString& why)
{
    const QString database = applicationDataFolder + "/Presets.db";
    std::string failure;
    const std::string kept = SetAsideFile::moveAside(QFile::encodeName(database).toStdString(), "bak", failure);
    logSetAside(QStringLiteral("The presets database"), database, kept, failure, why);
    return QFile::decodeName(kept.c_str());
}

bool ClientStartup::prepareApplicationData(Zq8Settings& settings, const QString& applicationDataFolder,
                                           const QString& version)
{
    keepUnreadableSettings();
    writeFirstRunSettings(settings);
    const QString stored = settings.value(SettingsKeys::CurrentVersion, QString()).toString();
    const bool versionChanged = stored != version;
    setModelPaths(applicationDataFolder);
    copyEmbeddedFiles(applicationDataFolder, versionChanged);
    if (versionChanged) {
        retirePresetsDatabase(
            applicationDataFolder,
            stored.isEmpty() ? QStringLiteral("the settings hold no application version")
                             : QStringLiteral("the application's version changed from %1 to %2").arg(stored, version));
    }
    // Last: a start that ends before this point does all of the above again.
    settings.setValue(SettingsKeys::CurrentVersion, version);
    return versionChanged;
}

void ClientStartup::addValidationModeReceivers(ViewLoader& view)
{
    view.addValidationModeReceiver([](bool mode) { TuningFileManager::instance()->setValidationMode(mode); });
    view.addValidationModeReceiver([](bool mode) { ApplicationUpdater::instance()->setValidationMode(mode); });
    view.addValidationModeReceiver([](bool mode) { FirmwareUpdater::instance()->setValidationMode(mode); });
}

std::unique_ptr<ViewLoader> ClientStartup::makeMainView()
{
    auto view = std::make_unique<ViewLoader>();
    addValidationModeReceivers(*view);
    connectWatchdogs(*view);
    return view;
}

void ClientStartup::showMainView(ViewLoader& view, const QString& platformName)
{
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
    if (settings.value(SettingsKeys::StartupProcessor, QString()).toString() == QLatin1String("discovery"))
        return;
    // The discovery page's choice: the stored type when it offers it, else its first.
    static const QStringList hardwareTypes = {QStringLiteral("Standard"), QStringLiteral("Dante"),
                                              QStringLiteral("WexLink")};
    QString hardwareType = settings.value(SettingsKeys::DatabaseHardwareType, QString()).toString();
    if (!hardwareTypes.contains(hardwareType))
        hardwareType = hardwareTypes.front();
    const bool hasDatabase = QFileInfo::exists(QFile::decodeName(getModelPaths().presetsDatabase.c_str()));
    view.startOfflineModelAhead(hardwareType, !hasDatabase);
}

std::unique_ptr<ModelThreadObject> ClientStartup::startModelThread(ViewLoader& view)
{
    auto modelThread = std::make_unique<ModelThreadObject>();
    connectModelThread(view, *modelThread);
    modelThread->startUnlessEnding();
    return modelThread;
}

void ClientStartup::finishModelThread(ModelThreadObject& modelThread)
{
    modelThread.quit();
    modelThread.wait();
    QObject::disconnect(&modelThread, nullptr, nullptr, nullptr);
}
