#pragma once

#include "updates/UpdaterBase.h"

class InstallerLauncher;

// Keeps the installed application up to date: finds a newer installer for
// Windows in the update manifest (product "0x2"), downloads it with its
// signature into "Download/AppUpdate" of the application-data folder as
// <version>.exe, and on request checks it again and hands it to the launcher.
// One instance per process (instance()); QML reaches it as the context
// property applicationUpdater and names its states through the type
// ApplicationUpdater.
class ApplicationUpdater : public UpdaterBase
{
    Q_OBJECT
    Q_PROPERTY(QString applicationVersion READ applicationVersion NOTIFY applicationVersionChanged)

public:
    // The values of the updateState property.
    enum UpdateState
    {
        CheckForUpdate = StateCheckForUpdate,
        CheckingForUpdate = StateCheckingForUpdate,
        DownloadUpdate = StateDownloadUpdate,
        InstallUpdate = StateReady
    };
    Q_ENUM(UpdateState)

    static const QString DefaultApplicationVersion; // "2.0.5"
    // The platform of the manifest's revisions that count (a build constant).
    static const QString Platform;
    // Below the application-data folder.
    static const QString CacheFolderName;
    static const QString NothingToInstallMessage;

    // For QML's type registration; the application uses instance().
    explicit ApplicationUpdater(QObject* parent = nullptr);
    ApplicationUpdater(Setup setup, std::unique_ptr<InstallerLauncher> launcher,
                       const QString& applicationVersion = DefaultApplicationVersion, QObject* parent = nullptr);
    ~ApplicationUpdater() override;

    // The process's updater, made on first use with the settings' server, the
    // release key and the platform's launcher.
    static ApplicationUpdater* instance();

    QString applicationVersion() const { return m_applicationVersion; }
    UpdateState updateState() const { return static_cast<UpdateState>(state()); }
    void setUpdateState(UpdateState updateState) { setState(updateState); }

    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void installUpdate();

signals:
    void requestInstallUpdate();
    // Declared for the screens; never emitted (the version does not change).
    void applicationVersionChanged();

private slots:
    void onRequestInstallUpdate();

protected:
    QString currentVersion() const override { return m_applicationVersion; }

private:
    std::unique_ptr<InstallerLauncher> m_launcher;
    QString m_applicationVersion;
};
