#pragma once

#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class LeaveEntryOnPress;
class NoNetworkAccessFactory;
class QEvent;
class QQuickView;
class QStateMachine;
class Zq8Settings;
class Zq8State;

// The main view: the application window (a QQuickView showing
// "qrc:/qml/main.qml"), the screen state machine with one state per screen,
// the screens' commands (onGuiSignal) and the application-wide flags: busy
// (a processor-side operation is pending: the window refuses to close and
// "asyncget" lines are not sent), offline (the link talks to the offline
// model) and validation. A press in the window first leaves the text entry
// that has the focus (LeaveEntryOnPress). One instance, made by start-up on
// the GUI thread; nearly every client class finds it through instance().
//
// What sits above the view is handed to it by start-up: the objects QML
// reaches by name (InitLoader), the receivers of the validation mode, and the
// watchdogs' connectionLost signals (to onRemoteConnectionLost and
// onClientConnectionLost).
class ViewLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool appBusyPreventClose READ appBusyPreventClose WRITE setAppBusyPreventClose NOTIFY
                   appBusyPreventCloseChanged)
    Q_PROPERTY(bool offlineMode READ offlineMode NOTIFY offlineModeChanged)
    Q_PROPERTY(bool validationMode READ validationMode WRITE setValidationMode NOTIFY validationModeChanged)
public:
    // An object QML reaches as a context property of the given name.
    using ContextObject = QPair<QString, QObject*>;
    using ValidationModeReceiver = std::function<void(bool)>;

    static const QString MainQml;
    static const QString WindowTitle;

    // Becomes the instance; makes the window (hidden) and the state machine
    // (stopped) and listens to the application's link (made on first use).
    explicit ViewLoader(QObject* parent = nullptr);
    ~ViewLoader() override;

    // The view of the application; null while there is none.
    static ViewLoader* instance();

    // The help image each screen names (under ":/images/Help/"), in screen order.
    static QStringList helpFileNames();

    // Builds the 22 screen states, publishes the context objects (first, in
    // their order) and the view's own, loads the main QML (mainQml, for tests
    // that bring their own root), sizes, shows and centres the window and
    // starts the machine, which enters "Discovery" once the event loop runs.
    void InitLoader(const QString& platformName, const std::vector<ContextObject>& contextObjects = {},
                    const QString& mainQml = MainQml);

    // Starts the offline model for that hardware type before any page asks
    // for it (after a start and a stop that make its presets database, when
    // makeDatabaseFirst), so it comes up while the window is made. The link
    // goes to it once a page sends "ConnectOfflineModel" with the same type
    // ("StartAndStopOfflineModel" before it is then already done); a
    // connection elsewhere or a disconnect stops it, another type restarts it.
    void startOfflineModelAhead(const QString& hardwareType, bool makeDatabaseFirst);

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

    // A processor picked from the discovery list: the default device password
    // is stored only when the address differs from the stored one (a password
    // the user entered for it stays), then "ConnectDevice" with the address
    // and the stored password. The page so never reads the password.
    Q_INVOKABLE void connectToListedDevice(const QString& address);

    // Logs the text once the window has drawn its next frame (how long a
    // page takes to show can be read from the log).
    Q_INVOKABLE void logNextFrame(const QString& text);

    QQuickView* view() const { return m_view.get(); }
    QStateMachine* stateMachine() const { return m_machine.get(); }
    // The name of the screen shown (empty before the machine has entered one).
    QString currentScreen() const;

    // Window placement on a screen with that available area: a resizable
    // window opens at 1024 x 768 when the area is larger, else maximised.
    struct Placement
    {
        bool resizable = false;
        bool maximised = false;
        QSize minimumSize;
        QSize maximumSize;
        QSize size;
    };
    static Placement placementFor(bool resizable, const QRect& available);
    // Top-left corner of a frame of that size, centred in the area.
    static QPoint centredFramePosition(const QRect& available, const QSize& frame);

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
    void onStateEntered(QString qmlPath, QString helpFileName);
    // The link logged in: the home screen opens (or reloads).
    void onOxaNetReady();
    // In offline mode the link connects again: the offline processor is never
    // stopped because its link was refused, closed or hangs.
    void onRemoteConnectionLost();
    void onClientConnectionLost();
    void onGuiSignal(QString param, QString payload);
    void onOfflineModelStarted();
    void onOfflineModelStopped();
    // The offline model could not start: back to discovery with the reason shown.
    void onOfflineModelFailed(QString reason);
    // A problem the window shows as a banner until dismissed (and the log records).
    void tellUser(const QString& message);

protected:
    // The close rule of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Screen;
    static const std::vector<Screen>& screens();

    void createStates();
    void createTransitions();
    void connectRoot();
    void placeWindow(const QString& platformName);
    Zq8State* state(const QString& name) const;
    bool isCurrent(const QString& name) const;
    // Leaves offline mode, disconnects and shows the discovery screen.
    void disconnectDevice();
    // The link's address and password become the offline model's.
    static void useOfflineDevice(Zq8Settings& settings);
    // The link to the offline model, which runs.
    static void connectToOfflineModel();
    // A model started ahead becomes the one the link uses.
    void takeModelAhead(Zq8Settings& settings);
    // A model started ahead that no page took is stopped.
    void dropModelAhead();
    // No model started ahead is waiting to be taken.
    void forgetModelAhead();

    std::atomic<bool> m_appBusyPreventClose{false};
    bool m_offlineMode = false;
    bool m_validationMode = false;
    // The hardware type of a model started ahead that no page has taken yet
    // (empty: none), and whether it has said it runs.
    QString m_modelAhead;
    bool m_modelAheadRunning = false;
    // Outlives the view's engine, which uses it.
    std::unique_ptr<NoNetworkAccessFactory> m_networkAccess;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<LeaveEntryOnPress> m_leaveEntryOnPress;
    std::unique_ptr<QStateMachine> m_machine;
    std::vector<Zq8State*> m_states;
    std::vector<ValidationModeReceiver> m_validationModeReceivers;
};
