/*
 * Runs the main window as a state machine with one state per screen. A switch signal of this
 * object moves the machine if the current state has a transition for it; onStateEntered then hands
 * the new page and its help image to the QML root through loadPage. In the other direction the
 * root's words arrive in onGuiSignal, which stores settings, drives the TCP link and the offline
 * model, and emits the switch signals. InitLoader must run once before screens can be looked up or
 * switched. Offline mode, the model started ahead and the busy flag decide together how
 * connecting, failing and closing behave.
 */
#include "view/ViewLoader.h"

#include "link/TCPAdaptor.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/LeaveEntryOnPress.h"
#include "view/NoNetworkAccessFactory.h"
#include "view/Zq8State.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalTransition>
#include <QStateMachine>

const QString ViewLoader::MainQml = QStringLiteral("qrc:/qml/main.qml");
const QString ViewLoader::WindowTitle = QStringLiteral("MORAVEX");

namespace {

// Set by the constructor and cleared by the destructor, so instance() gives null outside that
// span.
ViewLoader* applicationView = nullptr;

const QSize FixedWindowSize(1024, 768);
const QSize MinimumWindowSize(768, 560);

// Where the screens' help images are.
const QString HelpFolder = QStringLiteral(":/images/Help/");

// The address and password of a "ConnectDevice" or "EnterPassword" payload:
// split at the first ":", the whole payload as both when there is none.
QPair<QString, QString> addressAndPassword(const QString& payload)
{
    // The address must therefore hold no colon, while the password may: "host:a:b" gives "host"
    // and "a:b", and "host:" gives an empty password.
    const int colon = payload.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {payload, payload};
    return {payload.left(colon), payload.mid(colon + 1)};
}

} // namespace

// One screen state: its name, page file, help image and the signal that enters it.
struct ViewLoader::Screen
{
    // The key for state(), isCurrent() and the transition lists; a row renamed here has to be
    // renamed there too.
    const char* name;
    const char* qmlPath;
    const char* helpFileName;
};

const std::vector<ViewLoader::Screen>& ViewLoader::screens()
{
    static const std::vector<Screen> table = {
        {"AGC", "ScreenAGC.qml", "HelpAGC.jpg"},
        {"PEQ", "Zq8PEQ.qml", "HelpPEQ.jpg"},
        {"AEQ", "Zq8AEQ.qml", "HelpAEQ.jpg"},
        {"GEQ", "Zq8GEQ.qml", "HelpGEQ.jpg"},
        {"RTA", "ScreenRTA.qml", "HelpRTA.jpg"},
        {"Hwl", "ScreenHwl.qml", "HelpHwl.jpg"},
        {"Gate", "ScreenGate.qml", "HelpGate.jpg"},
        {"Delay", "ScreenDelay.qml", "HelpDelay.jpg"},
        {"Mixers", "ScreenMixer.qml", "HelpMixers.jpg"},
        {"Wizard", "ScreenWizard.qml", "Wizard.jpg"},
        {"Presets", "ScreenPresets.qml", "HelpPreset.jpg"},
        {"Limiter", "Zq8Limiter.qml", "HelpLimiter.jpg"},
        {"Discovery", "Zq8Discovery.qml", "HelpDiscovery.jpg"},
        {"Crossover", "CrossOver.qml", "HelpCrossover.jpg"},
        {"Utilities", "ScreenUtilities.qml", "HelpUtility.jpg"},
        {"HomeScreen", "Zq8HomeScreen.qml", "HelpHomeScreen.jpg"},
        {"Compressor", "Zq8Compressor.qml", "HelpCompressor.jpg"},
        {"SubHarmonic", "Zq8SubHarmonic.qml", "HelpSubharmonic.jpg"},
        {"ConfigMode", "ConfigOverlay.qml", "HelpConfig.jpg"},
        {"ScreenOutputMeters", "ScreenOutputMeters.qml", "HelpOutputMeter.jpg"},
        {"ManageTunings", "ManageTunings.qml", "HelpManageTunings.jpg"},
        {"InputRouter", "ScreenInputRouter.qml", "HelpInputRouter.jpg"},
    };
    return table;
}

// Gives bare names in table order without looking for the files; onStateEntered checks for the
// image below HelpFolder when a screen is entered.
QStringList ViewLoader::helpFileNames()
{
    QStringList names;
    for (const Screen& screen : screens())
        names << QString::fromLatin1(screen.helpFileName);
    return names;
}

ViewLoader::ViewLoader(QObject* parent)
    : QObject(parent)
    , m_networkAccess(std::make_unique<NoNetworkAccessFactory>())
    , m_view(std::make_unique<QQuickView>())
    , m_leaveEntryOnPress(std::make_unique<LeaveEntryOnPress>(*m_view))
    , m_machine(std::make_unique<QStateMachine>())
{
    applicationView = this;
    // The engine does not own the factory, so the factory has to outlive the view that holds the
    // engine. It is set before InitLoader loads the QML, since the engine asks it for managers
    // once it needs the network.
    m_view->engine()->setNetworkAccessManagerFactory(m_networkAccess.get());
    // Installed after the filter of m_leaveEntryOnPress and therefore run before it; whatever is
    // not a close of this view is passed on.
    m_view->installEventFilter(this);
    TCPAdaptor* link = TCPAdaptor::instance();
    connect(link, &TCPAdaptor::oxaNetReady, this, &ViewLoader::onOxaNetReady);
    // A processor that is gone never keeps the window from closing.
    connect(link, &TCPAdaptor::disconnected, this, [this] { setAppBusyPreventClose(false); });
    connect(link, &TCPAdaptor::connectionLost, this, [this] { setAppBusyPreventClose(false); });
}

ViewLoader::~ViewLoader()
{
    // The states look at the view: they go first.
    m_machine.reset();
    // It holds a reference to the view, so it goes before the view does.
    m_leaveEntryOnPress.reset();
    m_view.reset();
    // A loader made later may have taken the place; its entry is then left alone.
    if (applicationView == this)
        applicationView = nullptr;
}

ViewLoader* ViewLoader::instance()
{
    return applicationView;
}

// The order matters: the context properties must be set before the source is loaded, so that the
// pages' first bindings find them; connectRoot needs the root object that loading creates; the
// transitions need the states made at the start. A second call would append a second set of
// states.
void ViewLoader::InitLoader(const QString& platformName, const std::vector<ContextObject>& contextObjects,
                            const QString& mainQml)
{
    qDebug().noquote() << "Init View Loader: " + platformName;
    createStates();

    QQmlContext* context = m_view->rootContext();
    for (const ContextObject& object : contextObjects)
        context->setContextProperty(object.first, object.second);
    context->setContextProperty(QStringLiteral("viewLoader"), this);
    context->setContextProperty(QStringLiteral("offlineModeSupported"), true);
    // Scale against 96 dots per inch: 96 gives 1.0 and 144 gives 1.5. The horizontal value serves
    // both axes.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 96.0;
    context->setContextProperty(QStringLiteral("screenDpiX"), dpi);
    context->setContextProperty(QStringLiteral("screenDpiY"), dpi);

    m_view->setSource(QUrl(mainQml));
    m_view->setTitle(WindowTitle);
    connectRoot();
    placeWindow(platformName);

    createTransitions();
    m_machine->setInitialState(state(QStringLiteral("Discovery")));
    // Starting is asynchronous: the Discovery state is entered from the event loop, after this
    // method has returned.
    m_machine->start();
}

// The machine takes ownership of the states; m_states keeps plain pointers for the lookup by name,
// valid as long as the machine lives.
void ViewLoader::createStates()
{
    for (const Screen& screen : screens()) {
        auto* created = new Zq8State(m_view.get(), QString::fromLatin1(screen.name), QString::fromLatin1(screen.qmlPath),
                                     QString::fromLatin1(screen.helpFileName), this);
        m_machine->addState(created);
        m_states.push_back(created);
    }
}

// Decides which screen can follow which. A switch signal for which the current state has no
// transition is dropped without a trace, so callers may emit one without checking the screen:
// switchToPEQ does nothing while Utilities is shown.
void ViewLoader::createTransitions()
{
    using Signal = void (ViewLoader::*)();
    struct Entry
    {
        Signal signal;
        const char* target;
    };
    // Screens every screen but the discovery screen can go to.
    const std::vector<Entry> common = {{&ViewLoader::switchToHomeScreen, "HomeScreen"},
                                       {&ViewLoader::switchToUtilities, "Utilities"},
                                       {&ViewLoader::switchToDiscoveryScreen, "Discovery"},
                                       {&ViewLoader::switchToPresets, "Presets"},
                                       {&ViewLoader::switchToWizardScreen, "Wizard"}};
    // The processing screens, reached from the home screen only.
    const std::vector<Entry> features = {{&ViewLoader::switchToPEQ, "PEQ"},
                                         {&ViewLoader::switchToCompressorScreen, "Compressor"},
                                         {&ViewLoader::switchToLimiterScreen, "Limiter"},
                                         {&ViewLoader::switchToSubHarmonicScreen, "SubHarmonic"},
                                         {&ViewLoader::switchToAEQ, "AEQ"},
                                         {&ViewLoader::switchToDelay, "Delay"},
                                         {&ViewLoader::switchToGEQ, "GEQ"},
                                         {&ViewLoader::switchToMixers, "Mixers"},
                                         {&ViewLoader::switchToCrossover, "Crossover"},
                                         {&ViewLoader::switchToHwl, "Hwl"},
                                         {&ViewLoader::switchToAGC, "AGC"},
                                         {&ViewLoader::switchToGate, "Gate"},
                                         {&ViewLoader::switchToRTA, "RTA"},
                                         {&ViewLoader::switchToOutputMeters, "ScreenOutputMeters"},
                                         {&ViewLoader::switchToInputRouter, "InputRouter"}};
    // Both ends are looked up by name, so each name passed in must be a row of screens(); state()
    // gives null for others, and the source is used unchecked.
    const auto add = [this](const QString& from, const std::vector<Entry>& entries) {
        Zq8State* source = state(from);
        for (const Entry& entry : entries) {
            // A transition to itself leaves the state and enters it again (the page reloads).
            source->addTransition(this, entry.signal, state(QString::fromLatin1(entry.target)));
        }
    };

    add(QStringLiteral("Discovery"), {{&ViewLoader::switchToHomeScreen, "HomeScreen"}});
    add(QStringLiteral("HomeScreen"), common);
    add(QStringLiteral("HomeScreen"), features);
    // A feature's target is here the source of its ways out. PEQ gets the five common exits but
    // none to GEQ, so going from one to the other leads through the home screen.
    for (const Entry& feature : features)
        add(QString::fromLatin1(feature.target), common);
    add(QStringLiteral("ManageTunings"), common);
    for (const char* name : {"Utilities", "Presets", "Wizard"}) {
        std::vector<Entry> onward;
        // Leaves out the screen's own entry, so asking for the shown page again does not reload
        // it: Presets keeps HomeScreen, Utilities, Discovery and Wizard.
        for (const Entry& entry : common) {
            if (QLatin1String(entry.target) != QLatin1String(name))
                onward.push_back(entry);
        }
        add(QString::fromLatin1(name), onward);
    }
    // The one way into ManageTunings; from other screens switchToManageTunings has no effect.
    add(QStringLiteral("Wizard"), {{&ViewLoader::switchToManageTunings, "ManageTunings"}});
}

// The root's signals and slots are declared in QML and unknown to the compiler, hence the
// connections by text, which are checked at run time. If the main page failed to load there is no
// root: its errors are logged and the window stays unconnected.
void ViewLoader::connectRoot()
{
    QQuickItem* root = m_view->rootObject();
    if (!root) {
        for (const QQmlError& error : m_view->errors())
            qWarning().noquote() << error.toString();
        return;
    }
    connect(TCPAdaptor::instance(), SIGNAL(timeOutError()), root, SLOT(onTimeOutError()));
    // Queued, so the page is loaded from the event loop and not in the middle of the machine's
    // change of state.
    connect(this, SIGNAL(loadPage(QVariant, QVariant)), root, SLOT(pageLoadSlot(QVariant, QVariant)),
            Qt::QueuedConnection);
    connect(this, SIGNAL(messageToGUI(QVariant)), root, SLOT(messageFromBackend(QVariant)));
    connect(root, SIGNAL(guiSignal(QString, QString)), this, SLOT(onGuiSignal(QString, QString)));
}

// A fixed window gets equal minimum and maximum sizes, whatever the screen offers. A resizable one
// starts at 1024 x 768 if that fits and maximised otherwise: an available area of 1024 x 768 still
// fits, 1366 x 728 does not.
ViewLoader::Placement ViewLoader::placementFor(bool resizable, const QRect& available)
{
    Placement placement;
    placement.resizable = resizable;
    if (!resizable) {
        placement.minimumSize = FixedWindowSize;
        placement.maximumSize = FixedWindowSize;
        placement.size = FixedWindowSize;
        return placement;
    }
    placement.minimumSize = MinimumWindowSize;
    if (available.height() > FixedWindowSize.height() - 1 && available.width() > FixedWindowSize.width() - 1)
        placement.size = FixedWindowSize;
    else
        placement.maximised = true;
    return placement;
}

// Works on the outer frame, borders included. An area of 1920 x 1040 at the origin has its centre
// at (959, 519); a frame of 1040 x 808 then goes to (439, 115). A frame larger than the area
// starts left of it or above it.
QPoint ViewLoader::centredFramePosition(const QRect& available, const QSize& frame)
{
    return available.center() - QPoint(frame.width() / 2, frame.height() / 2);
}

void ViewLoader::placeWindow(const QString& platformName)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    if (platformName == QLatin1String("windows") || platformName == QLatin1String("cocoa")
        || platformName == QLatin1String("xcb")) {
        // On the desktop platforms the root item follows the window's size; elsewhere the view is
        // shown with its default mode and without size limits.
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Compared as text: a missing setting reads as an empty string and gives the fixed window.
        const bool resizable =
            Zq8Settings().value(SettingsKeys::ResizeReady, QString()).toString() == QLatin1String("true");
        const Placement placement = placementFor(resizable, available);
        // The limits are set before the window is shown, so it does not appear at a size it may
        // not have.
        m_view->setMinimumSize(placement.minimumSize);
        if (placement.maximumSize.isValid())
            m_view->setMaximumSize(placement.maximumSize);
        if (resizable)
            qDebug().noquote() << QStringLiteral("Dimensions %1 X %2").arg(available.height()).arg(available.width());
        if (placement.maximised) {
            m_view->showMaximized();
        } else {
            m_view->resize(placement.size);
            m_view->show();
        }
    } else {
        m_view->show();
    }
    // Comes after showing, because the window system supplies the frame's borders and
    // frameGeometry() needs them.
    m_view->setFramePosition(centredFramePosition(available, m_view->frameGeometry().size()));
}

// Compares the full name with regard to case; null for a name without a state, which callers must
// expect.
Zq8State* ViewLoader::state(const QString& name) const
{
    for (Zq8State* screen : m_states) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// Empty while the machine has entered no state, as directly after InitLoader.
QString ViewLoader::currentScreen() const
{
    for (Zq8State* screen : m_states) {
        if (m_machine->configuration().contains(screen))
            return screen->name();
    }
    return QString();
}

bool ViewLoader::isCurrent(const QString& name) const
{
    const Zq8State* screen = state(name);
    // The cast serves the lookup alone, as the set holds non-const pointers; the state is not
    // changed. An unknown name counts as not current.
    return screen && m_machine->configuration().contains(const_cast<Zq8State*>(screen));
}

void ViewLoader::onStateEntered(QString qmlPath, QString helpFileName)
{
    qDebug().noquote() << "onStateEntered " + qmlPath;
    // An entry reported while the machine is not running is logged and loads nothing.
    if (!m_machine->isRunning())
        return;
    // A missing help image does not hold up the page: it loads with an empty help name.
    if (!QFileInfo::exists(HelpFolder + helpFileName))
        helpFileName.clear();
    qDebug().noquote() << " About to load ... " + qmlPath;
    emit loadPage(qmlPath, helpFileName);
}

bool ViewLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view.get() || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // Both steps are needed to keep the window open: a close event starts out accepted, so
    // ignore() refuses the close, and returning true keeps the event from the view.
    // closeEventIgnored lets listeners react to the refusal.
    if (m_appBusyPreventClose) {
        event->ignore();
        emit closeEventIgnored();
        return true;
    }
    // The device is let go before the view handles the close; returning false lets the close go
    // ahead.
    disconnectDevice();
    return false;
}

void ViewLoader::logNextFrame(const QString& text)
{
    // The render thread may swap again before the first queued call has run.
    auto logged = std::make_shared<bool>(false);
    // The lambda must disconnect itself, but connect() returns the handle only after the lambda
    // has been made. The shared pointer is captured empty and filled by the assignment.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_view.get(), &QQuickWindow::frameSwapped, this, [text, logged, connection] {
        if (*logged)
            return;
        *logged = true;
        disconnect(*connection);
        qDebug().noquote() << text;
    });
    // Asks for a frame, so that the text is logged even when nothing on the screen changes.
    m_view->update();
}

// A receiver is not told the present mode when it is added; it hears of later changes, in the
// order of adding.
void ViewLoader::addValidationModeReceiver(ValidationModeReceiver receiver)
{
    m_validationModeReceivers.push_back(std::move(receiver));
}

// While set, eventFilter refuses to close the window. The link learns of a change before the
// listeners do, and resendDataRequest carries the opposite value: true when the busy time ends.
// Repeating a value does nothing.
void ViewLoader::setAppBusyPreventClose(bool prevent)
{
    if (m_appBusyPreventClose == prevent)
        return;
    m_appBusyPreventClose = prevent;
    TCPAdaptor::instance()->setAppBusy(prevent);
    emit appBusyPreventCloseChanged(prevent);
    emit resendDataRequest(!prevent);
}

void ViewLoader::setOfflineMode(bool offline)
{
    if (m_offlineMode == offline)
        return;
    // Sent while m_offlineMode is still true, so a directly connected slot that asks sees the old
    // mode. Turning the mode on does not start a model; callers do that themselves.
    if (!offline)
        emit stopOfflineModel();
    m_offlineMode = offline;
    TCPAdaptor::instance()->setOwnProcessor(offline);
    emit offlineModeChanged(offline);
}

void ViewLoader::setValidationMode(bool validationMode)
{
    if (m_validationMode == validationMode)
        return;
    // Stored before the receivers run: one that calls back with the same value stops at the check
    // above instead of looping. The receivers are told before the signal goes out.
    m_validationMode = validationMode;
    for (const ValidationModeReceiver& receiver : m_validationModeReceivers)
        receiver(validationMode);
    emit validationModeChanged(validationMode);
}

void ViewLoader::onOxaNetReady()
{
    // The one way on from the discovery screen; on the home screen the same signal reloads the
    // page.
    emit switchToHomeScreen();
}

void ViewLoader::onRemoteConnectionLost()
{
    // Of the two modes, just the offline one asks the link to try again later.
    if (m_offlineMode)
        TCPAdaptor::instance()->connectAgainLater();
}

void ViewLoader::onClientConnectionLost() {}

void ViewLoader::onOfflineModelStarted()
{
    qDebug() << "Offline model started.";
    // Started ahead: the link goes there when a page asks for the offline model.
    if (!m_modelAhead.isEmpty()) {
        // Remembered so that takeModelAhead can connect at once instead of waiting for a start
        // that has already been reported.
        m_modelAheadRunning = true;
        return;
    }
    connectToOfflineModel();
}

// Drops whatever connection the link has before opening the new one. No address is passed, so
// takeModelAhead stores the offline device in the settings first.
void ViewLoader::connectToOfflineModel()
{
    TCPAdaptor* link = TCPAdaptor::instance();
    link->doDisconnect();
    link->doConnect();
}

void ViewLoader::startOfflineModelAhead(const QString& hardwareType, bool makeDatabaseFirst)
{
    qDebug().noquote() << "Starting the offline model ahead:" << hardwareType;
    // The start and stop make the presets database, which must exist before the hardware type is
    // written to it; the model is then started for real.
    if (makeDatabaseFirst) {
        emit startOfflineModel();
        emit stopOfflineModel();
    }
    emit updateHarwareVersionInPresetsDB(hardwareType);
    emit startOfflineModel();
    // The type is noted last. From here on a start or failure report counts as that of the model
    // ahead; with an empty type it would count as one a page had asked for.
    forgetModelAhead();
    m_modelAhead = hardwareType;
}

// Clears both fields together, as the running flag has a meaning only along with a type. The model
// itself is not stopped; dropModelAhead does that.
void ViewLoader::forgetModelAhead()
{
    m_modelAhead.clear();
    m_modelAheadRunning = false;
}

void ViewLoader::takeModelAhead(Zq8Settings& settings)
{
    // Read before forgetModelAhead() clears it.
    const bool running = m_modelAheadRunning;
    forgetModelAhead();
    useOfflineDevice(settings);
    setOfflineMode(true);
    // Otherwise its start, still to come, connects the link.
    if (running)
        connectToOfflineModel();
}

// Concerns a model nobody has taken over yet. One taken over has an empty type here and is stopped
// by setOfflineMode(false) instead.
void ViewLoader::dropModelAhead()
{
    if (m_modelAhead.isEmpty())
        return;
    forgetModelAhead();
    emit stopOfflineModel();
}

void ViewLoader::onOfflineModelStopped()
{
    qDebug() << "Offline model stopped.";
}

void ViewLoader::onOfflineModelFailed(QString reason)
{
    qWarning().noquote() << "Offline model failed:" << reason;
    // Nobody asked for it yet: the page's own request tries again and shows the reason.
    if (!m_modelAhead.isEmpty()) {
        forgetModelAhead();
        return;
    }
    // Leaves offline mode and returns to the discovery screen first, then shows the reason.
    disconnectDevice();
    tellUser(reason);
}

void ViewLoader::tellUser(const QString& message)
{
    qWarning().noquote() << "Shown to the user:" << message;
    emit messageToGUI(message);
}

// The shared way out for a window close, the pages' disconnect words and a failed model. Between
// them the first two calls stop a model that is waiting or in use. The final switch has no effect
// when the discovery screen is already shown.
void ViewLoader::disconnectDevice()
{
    dropModelAhead();
    setOfflineMode(false);
    TCPAdaptor::instance()->doDisconnect();
    emit switchToDiscoveryScreen();
}

// Overwrites the address and password of the processor used last, so ReceiveDB and SendDB name the
// offline device from then on.
void ViewLoader::useOfflineDevice(Zq8Settings& settings)
{
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    settings.setValue(SettingsKeys::CurrentDevicePassword, NetworkSettings::defaultDevicePassword());
}

void ViewLoader::connectToListedDevice(const QString& address)
{
    Zq8Settings settings;
    // The stored password belongs to the stored address. Another address gets the default
    // password, so one device's password is not sent to the next.
    if (settings.value(SettingsKeys::CurrentDeviceAddress).toString() != address)
        settings.setValue(SettingsKeys::CurrentDevicePassword, NetworkSettings::defaultDevicePassword());
    // Takes the same path as a page's request. The joined text is split at its first colon, so a
    // password with colons comes through whole.
    onGuiSignal(QStringLiteral("ConnectDevice"),
                address + QLatin1Char(':') + settings.value(SettingsKeys::CurrentDevicePassword).toString());
}

// The tests run from top to bottom and the first match returns, so their order is part of the
// meaning where words overlap.
void ViewLoader::onGuiSignal(QString param, QString payload)
{
    Zq8Settings settings;
    TCPAdaptor* link = TCPAdaptor::instance();

    if (param == QLatin1String("ConnectOfflineModel")) {
        if (!m_modelAhead.isEmpty() && payload == m_modelAhead) {
            takeModelAhead(settings);
            return;
        }
        // Another type: the model started ahead is stopped here and started anew.
        forgetModelAhead();
        // Sent even without a model ahead, so that one from an earlier request ends before the
        // type changes. As the type ahead is forgotten by now, the coming start report makes
        // onOfflineModelStarted connect the link.
        emit stopOfflineModel();
        emit updateHarwareVersionInPresetsDB(payload);
        emit startOfflineModel();
        useOfflineDevice(settings);
        setOfflineMode(true);
        return;
    }
    if (param == QLatin1String("ConnectDevice") || param == QLatin1String("EnterPassword")) {
        dropModelAhead();
        const QPair<QString, QString> login = addressAndPassword(payload);
        // Stored ahead of the link calls below, since doConnect() is given no address.
        settings.setValue(SettingsKeys::CurrentDeviceAddress, login.first);
        settings.setValue(SettingsKeys::CurrentDevicePassword, login.second);
        if (param == QLatin1String("EnterPassword")) {
            // Opens a connection if there is none; the password goes to the link in both cases.
            if (!link->isConnected())
                link->doConnect();
            link->enterPassword(login.second);
        } else if (!link->isConnected()) {
            link->doConnect();
        } else if (link->hostAddress() != login.first) {
            // Connected elsewhere: the old connection ends first. A request for the address
            // already connected changes nothing but the settings.
            link->doDisconnect();
            link->doConnect();
        }
        return;
    }
    if (param == QLatin1String("DisconnectDevice") || param == QLatin1String("DeviceDiscovery")) {
        disconnectDevice();
        return;
    }
    if (param == QLatin1String("ReceiveDB")) {
        emit receiveDB(settings.value(SettingsKeys::CurrentDeviceAddress).toString());
        return;
    }
    if (param == QLatin1String("SendDB")) {
        emit sendDB(settings.value(SettingsKeys::CurrentDeviceAddress).toString());
        return;
    }
    if (param == QLatin1String("PresetChanged")) {
        // The wizard keeps its page when a preset changes; elsewhere the change leads home, and
        // the home screen itself is reloaded.
        if (!isCurrent(QStringLiteral("Wizard")))
            emit switchToHomeScreen();
        return;
    }
    if (param == QLatin1String("HomeButtonPressed")) {
        // An empty payload goes home from wherever a transition allows. "DeviceNotBusy" counts on
        // the home screen alone, where it reloads the page; other payloads are ignored.
        if (payload.isEmpty()
            || (payload == QLatin1String("DeviceNotBusy") && isCurrent(QStringLiteral("HomeScreen"))))
            emit switchToHomeScreen();
        return;
    }
    static const QStringList meterCells = {"1", "2", "3", "4", "5", "6"};
    // "1" to "6" are mixer cells too, so this test comes first and the payload decides: "3" with
    // "Output" in its payload opens the meters, "3" without it the mixers.
    if (meterCells.contains(param) && payload.contains(QLatin1String("Output"))) {
        emit switchToOutputMeters();
        return;
    }
    static const QStringList mixerCells = {"MIX", "1+2+3", "1+2", "2+3", "1", "2", "3", "4", "5",
                                           "6", "7", "A", "B", "C", "A+B", "B+C", "A+B+C"};
    if (mixerCells.contains(param)) {
        // Stored before the switch, so the type is in place when the page loads.
        settings.setValue(SettingsKeys::MixerType, payload);
        emit switchToMixers();
        return;
    }
    if (param == QLatin1String("Delay")) {
        // "DLY" in the table below opens the same screen but leaves the stored type as it was.
        settings.setValue(SettingsKeys::DelayType, payload);
        emit switchToDelay();
        return;
    }
    if (param == QLatin1String("ConfigMode")) {
        settings.setValue(SettingsKeys::ConfigData, payload);
        emit switchToConfigScreen();
        return;
    }
    using Signal = void (ViewLoader::*)();
    // The pages' words differ from the state names: "LMT" emits switchToLimiterScreen, which
    // enters "Limiter" and loads Zq8Limiter.qml. A word merely asks; the transitions decide
    // whether the screen changes.
    static const QList<QPair<QString, Signal>> screenWords = {
        {"PEQ", &ViewLoader::switchToPEQ},
        {"ConfigButtonPressed", &ViewLoader::switchToHomeScreen},
        {"CMP", &ViewLoader::switchToCompressorScreen},
        {"LMT", &ViewLoader::switchToLimiterScreen},
        {"SUB", &ViewLoader::switchToSubHarmonicScreen},
        {"AEQ", &ViewLoader::switchToAEQ},
        {"GEQ", &ViewLoader::switchToGEQ},
        {"Crossover", &ViewLoader::switchToCrossover},
        {"Utilities", &ViewLoader::switchToUtilities},
        {"Hwl", &ViewLoader::switchToHwl},
        {"AGC", &ViewLoader::switchToAGC},
        {"DLY", &ViewLoader::switchToDelay},
        {"GAT", &ViewLoader::switchToGate},
        {"RTA", &ViewLoader::switchToRTA},
        {"Presets", &ViewLoader::switchToPresets},
        {"Wizard", &ViewLoader::switchToWizardScreen},
        {"ManageTunings", &ViewLoader::switchToManageTunings},
    };
    for (const QPair<QString, Signal>& word : screenWords) {
        if (param == word.first) {
            emit(this->*word.second)();
            return;
        }
    }
    // The input router's cell sends its own code with the object's name.
    if (payload == QLatin1String("InputRouter")) {
        emit switchToInputRouter();
        return;
    }
    if (param == QLatin1String("StartAndStopOfflineModel")) {
        // The model started ahead made the presets database already.
        if (!m_modelAhead.isEmpty()) {
            // The model ahead is neither stopped nor forgotten, so a later ConnectOfflineModel of
            // its type can still take it over.
            useOfflineDevice(settings);
            setOfflineMode(true);
            return;
        }
        emit startOfflineModel();
        useOfflineDevice(settings);
        setOfflineMode(true);
        // Stops the model directly and not through setOfflineMode(false), so offline mode stays on
        // without a running model.
        emit stopOfflineModel();
        return;
    }
    qDebug() << "Uncaught Parameter";
}
