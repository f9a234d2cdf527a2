// The main view as start-up makes it: the watchdogs and updaters reach QML by name and
// learn the validation mode after the tunings, before the view announces it.

#include "startup/ClientStartup.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "startup/QmlTypeRegistration.h"
#include "updates/ApplicationUpdater.h"
#include "tuningfiles/TuningFileManager.h"
#include "updates/FirmwareUpdater.h"
#include "view/ViewLoader.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

// Builds the main view through ClientStartup and checks what its QML can see: the context
// properties must hold the very objects that the singletons' instance() calls return. It then
// switches the validation mode through the view and records in one list who announces the change,
// so that the order can be compared as a whole. The made-up interfaces are set in the constructor
// because the view and its watchdogs are made in the test body, after it.
class MainViewStartupTest : public KstTest::ClientTest
{
protected:
    // The application's client watchdog reads made-up interfaces.
    MainViewStartupTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }
};

TEST_F(MainViewStartupTest, TheUpdatersAreNamedForQmlAndToldTheValidationModeFirst)
{
    // QML looks its types up while loading, so they are registered before the view is made.
    registerQmlTypes();
    std::unique_ptr<ViewLoader> view = ClientStartup::createMainView(QGuiApplication::platformName());
    ASSERT_EQ(ViewLoader::instance(), view.get());
    QQmlContext* context = view->view()->rootContext();
    EXPECT_EQ(context->contextProperty("applicationUpdater").value<QObject*>(), ApplicationUpdater::instance());
    EXPECT_EQ(context->contextProperty("firmwareUpdater").value<QObject*>(), FirmwareUpdater::instance());
    EXPECT_EQ(context->contextProperty("clientConnectionWatchdog").value<QObject*>(),
              ClientConnectionWatchDog::instance());
    EXPECT_EQ(context->contextProperty("remoteConnectionWatchdog").value<QObject*>(),
              RemoteConnectionWatchDog::instance());
    EXPECT_EQ(context->contextProperty("viewLoader").value<QObject*>(), view.get());
    EXPECT_TRUE(context->contextProperty("offlineModeSupported").toBool());
    EXPECT_GE(context->contextProperty("screenDpiX").toDouble(), 0.5);
    EXPECT_EQ(context->contextProperty("screenDpiY"), context->contextProperty("screenDpiX"));
    // The root object is null when the QML could not be loaded, so this also shows that the main
    // page came up.
    EXPECT_TRUE(view->view()->rootObject());
    EXPECT_EQ(view->view()->title(), QStringLiteral("MORAVEX"));

    // All four connections append to this list. The view is their context object, so those made to
    // the singletons end with it.
    QStringList told;
    QObject::connect(TuningFileManager::instance(), &TuningFileManager::validationModeChanged, view.get(),
                     [&told] { told << "tunings"; });
    QObject::connect(ApplicationUpdater::instance(), &UpdaterBase::validationModeChanged, view.get(),
                     [&told] { told << "application"; });
    QObject::connect(FirmwareUpdater::instance(), &UpdaterBase::validationModeChanged, view.get(),
                     [&told] { told << "firmware"; });
    QObject::connect(view.get(), &ViewLoader::validationModeChanged, view.get(), [&told] { told << "view"; });
    // Takes the opposite of the current mode, so that the call is a real change; setting the same
    // value again might announce nothing.
    const bool mode = !ApplicationUpdater::instance()->validationMode();
    view->setValidationMode(mode);
    // No event loop has run since the call, so all four signals must have been delivered inside
    // setValidationMode, the view's own last.
    EXPECT_EQ(told, QStringList({"tunings", "application", "firmware", "view"}));
    EXPECT_EQ(FirmwareUpdater::instance()->validationMode(), mode);
    // Puts the earlier mode back after the comparison; the entries this adds to the list are no
    // longer looked at.
    view->setValidationMode(!mode);
    TuningFileManager::instance()->shutdown();
}

} // namespace
