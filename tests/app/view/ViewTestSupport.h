#pragma once

// The main view's tests share one window (main.qml on the offscreen
// platform): they form one suite, whichever file they are in. Each test
// starts on the discovery screen with a sandbox of its own.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/MainWindowDriver.h"
#include "appsupport/QtPrinters.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace KstTest {

class ViewLoaderTest : public ClientTest
{
protected:
    using Switch = void (ViewLoader::*)();

    static void SetUpTestSuite()
    {
        suiteSandbox = std::make_unique<ClientSandbox>();
        driver = std::make_unique<MainWindowDriver>();
    }
    static void TearDownTestSuite()
    {
        disconnectLink(*TCPAdaptor::instance());
        driver.reset();
        suiteSandbox.reset();
    }
    void SetUp() override
    {
        // The discovery page starts no offline processor by itself.
        settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
        ASSERT_TRUE(goTo(QStringLiteral("Discovery")));
        pages.clear();
    }
    void TearDown() override
    {
        view().setAppBusyPreventClose(false);
        view().setOfflineMode(false);
        disconnectLink(*TCPAdaptor::instance());
        settlePages();
    }

    // A test that runs through many pages leaves their teardown (deferred deletes, the
    // script engine's garbage) to whoever runs next: it is done here, in its own test.
    static void settlePages()
    {
        goTo(QStringLiteral("Discovery"));
        driver->waitForPage(QStringLiteral("Zq8Discovery.qml"));
        if (QQmlEngine* engine = qmlEngine(driver->find(QStringLiteral("main.page"))))
            engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static ViewLoader& view() { return driver->view(); }

    // The signal that leads into each screen.
    static const std::map<QString, Switch>& switches()
    {
        static const std::map<QString, Switch> table = {
            {"AGC", &ViewLoader::switchToAGC},
            {"PEQ", &ViewLoader::switchToPEQ},
            {"AEQ", &ViewLoader::switchToAEQ},
            {"GEQ", &ViewLoader::switchToGEQ},
            {"RTA", &ViewLoader::switchToRTA},
            {"Hwl", &ViewLoader::switchToHwl},
            {"Gate", &ViewLoader::switchToGate},
            {"Delay", &ViewLoader::switchToDelay},
            {"Mixers", &ViewLoader::switchToMixers},
            {"Wizard", &ViewLoader::switchToWizardScreen},
            {"Presets", &ViewLoader::switchToPresets},
            {"Limiter", &ViewLoader::switchToLimiterScreen},
            {"Discovery", &ViewLoader::switchToDiscoveryScreen},
            {"Crossover", &ViewLoader::switchToCrossover},
            {"Utilities", &ViewLoader::switchToUtilities},
            {"HomeScreen", &ViewLoader::switchToHomeScreen},
            {"Compressor", &ViewLoader::switchToCompressorScreen},
            {"SubHarmonic", &ViewLoader::switchToSubHarmonicScreen},
            {"ScreenOutputMeters", &ViewLoader::switchToOutputMeters},
            {"ManageTunings", &ViewLoader::switchToManageTunings},
            {"InputRouter", &ViewLoader::switchToInputRouter},
        };
        return table;
    }

    static void emitSwitch(const QString& screen) { emit(view().*switches().at(screen))(); }

    // From wherever the view is, through the screens that lead there.
    static bool goTo(const QString& screen)
    {
        const auto step = [](const QString& next) {
            emitSwitch(next);
            return waitUntil([&next] { return view().currentScreen() == next; });
        };
        if (view().currentScreen() != QLatin1String("Discovery") && !step(QStringLiteral("Discovery")))
            return false;
        if (screen == QLatin1String("Discovery"))
            return true;
        if (!step(QStringLiteral("HomeScreen")))
            return false;
        if (screen == QLatin1String("HomeScreen"))
            return true;
        if (screen == QLatin1String("ManageTunings") && !step(QStringLiteral("Wizard")))
            return false;
        return step(screen);
    }

    // The pages loaded since the test began: file and help image.
    QStringList loadedPages() const
    {
        QStringList loaded;
        for (const QList<QVariant>& arguments : pages)
            loaded << arguments.at(0).toString() + "|" + arguments.at(1).toString();
        return loaded;
    }

    // Runs what the view does next and waits for it by a following screen change
    // that always works from where it stands (the state machine keeps the order).
    bool settle()
    {
        const bool onDiscovery = view().currentScreen() == QLatin1String("Discovery");
        const QString next = onDiscovery ? QStringLiteral("HomeScreen") : QStringLiteral("Discovery");
        const int before = static_cast<int>(pages.size());
        emitSwitch(next);
        return waitUntil([this, before] { return pages.size() > before; }) && view().currentScreen() == next;
    }

    // Records the offline model's requests and the offline flag, in order.
    void recordOfflineRequests()
    {
        // Each stop is answered as the model thread answers it.
        QObject::connect(&view(), &ViewLoader::stopOfflineModel, &context, [this] {
            told << "stop";
            view().onOfflineModelStopped();
        });
        QObject::connect(&view(), &ViewLoader::startOfflineModel, &context, [this] { told << "start"; });
        QObject::connect(&view(), &ViewLoader::updateHarwareVersionInPresetsDB, &context,
                         [this](QString version) { told << "hardware " + version; });
        QObject::connect(&view(), &ViewLoader::offlineModeChanged, &context,
                         [this](bool offline) { told << QStringLiteral("offline %1").arg(offline); });
    }
    void pointLinkAt(quint16 port) { settings.setValue(SettingsKeys::ConsolePort, QString::number(port)); }

    static inline std::unique_ptr<ClientSandbox> suiteSandbox;
    static inline std::unique_ptr<MainWindowDriver> driver;
    QSignalSpy pages{&view(), &ViewLoader::loadPage};
    Zq8Settings settings;
    QObject context;
    QStringList told;
};

} // namespace KstTest
