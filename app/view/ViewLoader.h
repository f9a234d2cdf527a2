#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

// The main view: the application window, the screen state machine, the
// screens' commands and the application-wide flags: busy (a processor-side
// operation is pending: the window refuses to close and "asyncget" lines are
// not sent), offline (the link talks to the offline model) and validation.
// One instance, made by start-up on the GUI thread; nearly every client class
// finds it through instance().
//
// What sits above the view is handed to it by start-up: the receivers of the
// validation mode and the watchdogs' connectionLost signals (to
// onRemoteConnectionLost and onClientConnectionLost).
class ViewLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool appBusyPreventClose READ appBusyPreventClose WRITE setAppBusyPreventClose NOTIFY
                   appBusyPreventCloseChanged)
    Q_PROPERTY(bool offlineMode READ offlineMode NOTIFY offlineModeChanged)
    Q_PROPERTY(bool validationMode READ validationMode WRITE setValidationMode NOTIFY validationModeChanged)
public:
    using ValidationModeReceiver = std::function<void(bool)>;

    // Becomes the instance and listens to the application's link (made on first use).
    explicit ViewLoader(QObject* parent = nullptr);
    ~ViewLoader() override;

    // The view of the application; null while there is none.
    static ViewLoader* instance();

    // Told the validation mode, in the order added, before validationModeChanged.
    void addValidationModeReceiver(ValidationModeReceiver receiver);

    bool appBusyPreventClose() const { return m_appBusyPreventClose; }
    bool offlineMode() const { return m_offlineMode; }
    bool validationMode() const { return m_validationMode; }
    // Also tells the link, which drops "asyncget" lines while busy.
    void setAppBusyPreventClose(bool prevent);
    // Leaving offline mode stops the offline model first.
    void setOfflineMode(bool offline);
    void setValidationMode(bool validationMode);

signals:
    void loadPage(QVariant qmlPath, QVariant helpFileName);
    void messageToGUI(QVariant message);
    void switchToRTA();
    void switchToPEQ();
    void switchToAEQ();
    void switchToGEQ();
    void switchToHwl();
    void switchToAGC();
    void switchToGate();
    void switchToDelay();
    void switchToMixers();
    void switchToPresets();
    void switchToCrossover();
    void switchToUtilities();
    void switchToHomeScreen();
    void switchToOutputMeters();
    void switchToConfigScreen();
    void switchToWizardScreen();
    void switchToLimiterScreen();
    void switchToIOMeterScreen();
    void switchToDiscoveryScreen();
    void switchToCompressorScreen();
    void switchToSubHarmonicScreen();
    void switchToManageTunings();
    void switchToInputRouter();
    void receiveDB(QString ipAddress);
    void sendDB(QString ipAddress);
    void syncProgress(float progress);
    void syncFinished();
    void syncError(QString errorString);
    void appBusyPreventCloseChanged(bool prevent);
    void closeEventIgnored();
    void resendDataRequest(bool send);
    void updateHarwareVersionInPresetsDB(QString hardwareVersion);
    void startOfflineModel();
    void stopOfflineModel();
    void offlineModeChanged(bool offline);
    void validationModeChanged(bool validationMode);

public slots:
    // The link logged in: the home screen opens (or reloads).
    void onOxaNetReady();
    void onRemoteConnectionLost();
    void onClientConnectionLost();
    void onOfflineModelStarted();
    void onOfflineModelStopped();

private:
    std::atomic<bool> m_appBusyPreventClose{false};
    bool m_offlineMode = false;
    bool m_validationMode = false;
    std::vector<ValidationModeReceiver> m_validationModeReceivers;
};
