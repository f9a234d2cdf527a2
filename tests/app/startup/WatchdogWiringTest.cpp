// The watchdogs reach the main view: a lost processor ends offline mode, and
// QML finds both watchdogs by name.

#include "startup/WatchdogWiring.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "view/ViewLoader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class WatchdogWiringTest : public KstTest::ClientTest
{
protected:
    // The application's client watchdog reads made-up interfaces.
    WatchdogWiringTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }
};

TEST_F(WatchdogWiringTest, ARemoteLossEndsOfflineModeAndAClientLossChangesNothing)
{
    ViewLoader view;
    connectWatchdogs(view);
    view.setOfflineMode(true);
    QSignalSpy stops(&view, &ViewLoader::stopOfflineModel);

    emit ClientConnectionWatchDog::instance()->connectionLost();
    EXPECT_TRUE(view.offlineMode());
    EXPECT_TRUE(stops.isEmpty());

    emit RemoteConnectionWatchDog::instance()->connectionLost();
    EXPECT_FALSE(view.offlineMode());
    EXPECT_EQ(stops.size(), 2);
}

TEST_F(WatchdogWiringTest, QmlFindsTheWatchdogsByName)
{
    const auto objects = watchdogContextObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.at(0).first, "clientConnectionWatchdog");
    EXPECT_EQ(objects.at(0).second, ClientConnectionWatchDog::instance());
    EXPECT_EQ(objects.at(1).first, "remoteConnectionWatchdog");
    EXPECT_EQ(objects.at(1).second, RemoteConnectionWatchDog::instance());
}

} // namespace
