// The watchdogs reach the main view: a lost link to the offline processor is made again, and
// QML finds both watchdogs by name.

#include "startup/WatchdogWiring.h"
#include "appsupport/ClientTest.h"
#include "appsupport/FakeNetworkInterfaces.h"
#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/RemoteConnectionWatchDog.h"
#include "link/TCPAdaptor.h"
#include "view/ViewLoader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Fires the connectionLost signals of the two watchdog singletons by hand and checks what
// connectWatchdogs() makes them do to a view in offline mode and to the shared TCPAdaptor. The
// view must be connected before a signal is emitted, and results are read straight after each emit
// without running an event loop.
class WatchdogWiringTest : public KstTest::ClientTest
{
protected:
    // The application's client watchdog reads made-up interfaces.
    WatchdogWiringTest() { NetworkInterfaces::setApplication(KstTest::FakeNetworkInterfaces::quiet()); }
};

TEST_F(WatchdogWiringTest, NeitherLossEndsOfflineModeAndARemoteLossMakesTheLinkAgain)
{
    ViewLoader view;
    connectWatchdogs(view);
    view.setOfflineMode(true);
    QSignalSpy stops(&view, &ViewLoader::stopOfflineModel);

    emit ClientConnectionWatchDog::instance()->connectionLost();
    EXPECT_TRUE(view.offlineMode());
    // The client watchdog's loss leaves the link alone, so the true expected further down comes
    // from the remote watchdog's signal.
    EXPECT_FALSE(TCPAdaptor::instance()->isConnectingAgain());

    emit RemoteConnectionWatchDog::instance()->connectionLost();
    EXPECT_TRUE(view.offlineMode());
    EXPECT_TRUE(TCPAdaptor::instance()->isConnectingAgain());
    EXPECT_TRUE(stops.isEmpty());
    // Leaving offline mode also ends the reconnecting, so the singleton is not left in that state
    // for the next test.
    view.setOfflineMode(false);
    EXPECT_FALSE(TCPAdaptor::instance()->isConnectingAgain());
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
