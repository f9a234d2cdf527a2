#pragma once

#include "updates/UpdaterBase.h"

// Finds processor firmware newer than the connected processor's in the update
// manifest (product "0x1", every platform) and downloads it with its signature
// into "Download/FWUpdate" of the application-data folder, named by its version;
// FwUpdateUploader sends it. One instance per process (instance()); QML reaches
// it as the context property firmwareUpdater and names its states and
// isFirstGreaterThanSecond through the type FirmwareUpdater.
class FirmwareUpdater : public UpdaterBase
{
    Q_OBJECT
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion WRITE setFirmwareVersion NOTIFY firmwareVersionChanged)

public:
    // The values of the updateState property.
    enum UpdateState
    {
        CheckForUpdate = StateCheckForUpdate,
        CheckingForUpdate = StateCheckingForUpdate,
        DownloadUpdate = StateDownloadUpdate,
        UploadUpdate = StateReady
    };
    Q_ENUM(UpdateState)

    // Below the application-data folder.
    static const QString CacheFolderName;

    // For QML's type registration; the application uses instance().
    explicit FirmwareUpdater(QObject* parent = nullptr);
    explicit FirmwareUpdater(Setup setup, QObject* parent = nullptr);
    ~FirmwareUpdater() override;

    // The process's updater, made on first use with the settings' server and the release key.
    static FirmwareUpdater* instance();
    // The cache folder the uploader reads from.
    static QString defaultDownloadFolder();

    QString firmwareVersion() const { return m_firmwareVersion; }
    void setFirmwareVersion(const QString& firmwareVersion);
    UpdateState updateState() const { return static_cast<UpdateState>(state()); }
    void setUpdateState(UpdateState updateState) { setState(updateState); }
    bool checkInProgress() const { return m_checkInProgress; }

    // Ignored while a check runs.
    Q_INVOKABLE void checkForUpdate();
    // Ends a running request (reported as cancelled) and forgets the outcome.
    Q_INVOKABLE void resetAll();
    Q_INVOKABLE bool isFirstGreaterThanSecond(const QString& newVersion, const QString& oldVersion) const;

signals:
    void firmwareVersionChanged(QString firmwareVersion);

protected:
    QString currentVersion() const override { return m_firmwareVersion; }
    void requestEnded() override { m_checkInProgress = false; }

private:
    QString m_firmwareVersion;
    bool m_checkInProgress = false;
};
