#pragma once

#include "startup/InstanceLock.h"

#include <QString>

#include <memory>

class ModelThreadObject;
class ViewLoader;
class Zq8Settings;

// The steps of the client's start-up that prepare the disk: the
// application-data folder, the single-instance lock, the log, the first-run
// settings, the version check, the model's paths and the copy-out of the
// embedded trees. qMain runs them in order.
class ClientStartup
{
public:
    static const QString LockFileName;
    static const QString OrganizationDomain;

    // The application updater's (made on first use).
    static QString applicationVersion();

    // The writable per-user application-data folder, made with its parents.
    // Resolved before the organisation and application names are set, so it
    // is named after the executable.
    static QString createApplicationDataFolder();
    using InstanceLock = ::InstanceLock;
    // The lock in the temporary folder, then the one in the application-data
    // folder, so a second session of the same user (another temporary folder,
    // the same home, perhaps on another host) stays out too. Null when another
    // instance holds either; the refusal then names the lock and its holder.
    static std::unique_ptr<InstanceLock> takeInstanceLock(const QString& applicationDataFolder,
                                                          QString* refusal = nullptr);
    // A start refused: said on standard error and added to the running
    // instance's log, which is kept.
    static void reportRefusal(const QString& refusal);
    // The folder of "ui.log".
    static QString logFolder();
    // Deletes the previous log, installs the log handler (the model's output
    // goes there too) and logs the folders.
    static void startLog(const QString& applicationDataFolder);
    // "ExtraFeaturesReady" and "ResizeReady" "true" on every start,
    // "Data/checkOnStart" "true" when absent.
    static void writeFirstRunSettings(Zq8Settings& settings);
    // The model's folders and files, all inside the application-data folder.
    static void setModelPaths(const QString& applicationDataFolder);
    // The embedded definition, design and configuration files, factory presets,
    // tuning library and curves, copied out: every existing copy is checked
    // and copied again where it differs, or replaced when overwrite is set.
    // What could not be copied is logged, a full disk named.
    static void copyEmbeddedFiles(const QString& applicationDataFolder, bool overwrite);
    // The setup wizard's tuning library: the embedded one, in "TuningFiles/Factory".
    // The number of files not copied.
    static int copyFactoryTunings(const QString& applicationDataFolder, bool overwrite);
    // Moves "Presets.db" (with its journal or write-ahead log) aside as
    // "Presets.db.bak-<date-time>" (numbered when that is taken) so the model
    // makes a new one, and logs what happened with the reason. The name its
    // bytes are kept under, empty when there was none.
    static QString retirePresetsDatabase(const QString& applicationDataFolder, const QString& why);
    // The application version the presets database in the folder was made
    // under, as recorded when a version change set the older one aside
    // ("Presets.db.version" beside it, in the data folder, so a settings
    // folder that cannot be written does not lose it); empty when none is.
    static QString presetsVersion(const QString& applicationDataFolder);
    static bool recordPresetsVersion(const QString& applicationDataFolder, const QString& version);
    // A settings file the store cannot read as a whole is copied to
    // "<file>.unreadable-<date-time>" (unless the newest such copy holds the
    // same bytes) and, once kept, written anew with what the store read, so
    // the next start finds it whole; both are logged. The copy's name, empty
    // when none was kept.
    static QString keepUnreadableSettings();
    // The version stored as "CurrentVersion"; a failed write is logged.
    static bool storeVersion(Zq8Settings& settings, const QString& version);

    // The unreadable settings kept, the first-run settings, the version check,
    // the model's paths, the copy-out (replacing old copies after a version
    // change) and, after a version change, the presets database set aside
    // unless an earlier start did so for this version already; the version
    // is stored last, so a start cut short is done again by the next.
    // Whether the version changed.
    static bool prepareApplicationData(Zq8Settings& settings, const QString& applicationDataFolder,
                                       const QString& version);
    // What the user is told when the disk holding the folder is full; empty
    // when it is not.
    static QString fullDiskNotice(const QString& applicationDataFolder);

    // The view's validation mode reaches, in this order, the tuning-file
    // manager, the application updater and the firmware updater.
    static void addValidationModeReceivers(ViewLoader& view);

    // The main view wired to what sits above it (the watchdogs' losses and
    // the validation mode's receivers), its window not made yet.
    static std::unique_ptr<ViewLoader> makeMainView();
    // The window of the view: the watchdogs and updaters as QML's
    // "clientConnectionWatchdog", "remoteConnectionWatchdog",
    // "applicationUpdater" and "firmwareUpdater", the window shown on the
    // platform and the screens started.
    static void showMainView(ViewLoader& view, const QString& platformName);
    // Both of the above.
    static std::unique_ptr<ViewLoader> createMainView(const QString& platformName);

    // When the discovery page will open on the offline processor (the
    // settings' start-up choice), the model is started now for the stored
    // hardware type, its presets database made first when there is none, so
    // it runs by the time the page asks for it.
    static void startOfflineModelAhead(ViewLoader& view, const Zq8Settings& settings);

    // The offline processor's thread, wired to the main view (its requests
    // in, the model's and the transfers' answers out) and started.
    static std::unique_ptr<ModelThreadObject> startModelThread(ViewLoader& view);
    // Ends the thread and waits for it without a limit (a running model
    // stores its state on the way out), then cuts its connections.
    static void finishModelThread(ModelThreadObject& modelThread);
};
