// The view's application-wide flags: what their setters tell, in which
// order, and how the busy flag reaches the link and is cleared by a lost one.

#include "appsupport/ClientTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "view/ViewLoader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using KstTest::waitUntil;

// Builds a ViewLoader of its own for each test, without the main window, and writes its signals
// into one list, so that the order between different signals can be compared as well as their
// values.
class ViewLoaderFlagsTest : public KstTest::ClientTest
{
protected:
    ViewLoaderFlagsTest()
    {
        // These connections have no context object and last as long as `view`. A bool is written
        // as 1 or 0 by arg(), hence texts such as "offlineModeChanged(1)".
        QObject::connect(&view, &ViewLoader::stopOfflineModel, [this] { told << "stopOfflineModel"; });
        QObject::connect(&view, &ViewLoader::offlineModeChanged,
                         [this](bool offline) { told << QStringLiteral("offlineModeChanged(%1)").arg(offline); });
        QObject::connect(&view, &ViewLoader::validationModeChanged,
                         [this](bool mode) { told << QStringLiteral("validationModeChanged(%1)").arg(mode); });
        QObject::connect(&view, &ViewLoader::appBusyPreventCloseChanged,
                         [this](bool busy) { told << QStringLiteral("appBusyPreventCloseChanged(%1)").arg(busy); });
        QObject::connect(&view, &ViewLoader::resendDataRequest,
                         [this](bool send) { told << QStringLiteral("resendDataRequest(%1)").arg(send); });
    }
    ~ViewLoaderFlagsTest() override
    {
        // The link is a singleton that outlives the test. It is disconnected here in the
        // destructor body, while `view` and `told` still exist to receive what this triggers.
        KstTest::disconnectLink(*TCPAdaptor::instance());
    }

    ViewLoader view;
    QStringList told;
};

TEST_F(ViewLoaderFlagsTest, IsTheApplicationsViewWhileItLives)
{
    EXPECT_EQ(ViewLoader::instance(), &view);
    {
        ViewLoader second;
        // The newest view takes over as the instance. Its end clears the pointer and does not hand
        // it back, so instance() is null although `view` still lives.
        EXPECT_EQ(ViewLoader::instance(), &second);
    }
    EXPECT_EQ(ViewLoader::instance(), nullptr);
}

TEST_F(ViewLoaderFlagsTest, LeavingOfflineModeStopsTheModelBeforeItTells)
{
    view.setOfflineMode(true);
    // Setting the value it already has tells nothing, which keeps the expected list at one entry.
    view.setOfflineMode(true);
    EXPECT_EQ(told, QStringList({"offlineModeChanged(1)"}));
    told.clear();
    view.setOfflineMode(false);
    view.setOfflineMode(false);
    EXPECT_EQ(told, QStringList({"stopOfflineModel", "offlineModeChanged(0)"}));
    EXPECT_FALSE(view.offlineMode());
}

TEST_F(ViewLoaderFlagsTest, TheValidationModeReachesItsReceiversInOrderOnlyWhenItChanges)
{
    view.addValidationModeReceiver([this](bool mode) { told << QStringLiteral("first(%1)").arg(mode); });
    view.addValidationModeReceiver([this](bool mode) { told << QStringLiteral("second(%1)").arg(mode); });
    // False is the initial value, so neither the receivers nor the signal may react.
    view.setValidationMode(false);
    EXPECT_TRUE(told.isEmpty());
    view.setValidationMode(true);
    view.setValidationMode(true);
    // Receivers run in the order they were added, and before the signal is emitted.
    EXPECT_EQ(told, QStringList({"first(1)", "second(1)", "validationModeChanged(1)"}));
    EXPECT_TRUE(view.validationMode());
}

TEST_F(ViewLoaderFlagsTest, ABusyApplicationReadsNothingAndALostLinkEndsTheBusySpell)
{
    KstTest::ScriptedConsoleServer console;
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(console.port()));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    TCPAdaptor* link = TCPAdaptor::instance();
    link->doConnect();
    ASSERT_TRUE(console.waitForConnections());

    view.setAppBusyPreventClose(true);
    view.setAppBusyPreventClose(true);
    EXPECT_EQ(told, QStringList({"appBusyPreventCloseChanged(1)", "resendDataRequest(0)"}));
    // The "asyncget" is dropped while the application is busy, but the plain "get" still goes out.
    // Sending the dropped one first makes the check sharp: had it been sent, it would be the first
    // line read.
    link->sendRequest({"NPO", "Node\\SV\\DeviceName", "", "", "asyncget"});
    link->sendRequest({"NPO", "Node\\SV\\DeviceName", "", "", "get"});
    QByteArray line;
    ASSERT_TRUE(console.waitForLine(line));
    // On the wire the path gains two leading backslashes and a trailing one, within the quotes.
    EXPECT_EQ(line, QByteArray("get \"\\\\Node\\SV\\DeviceName\\\""));

    told.clear();
    console.close();
    // Nobody resets the flag here: the closed connection does it, and the receivers are told that
    // data may be requested again.
    ASSERT_TRUE(waitUntil([this] { return !view.appBusyPreventClose(); }));
    EXPECT_EQ(told, QStringList({"appBusyPreventCloseChanged(0)", "resendDataRequest(1)"}));

    // No longer busy: reads go out again.
    link->doConnect();
    // The count includes the first connection, so two means that the link has connected anew.
    ASSERT_TRUE(console.waitForConnections(2));
    link->sendRequest({"NPO", "Node\\SV\\DeviceName", "", "", "asyncget"});
    ASSERT_TRUE(console.waitForLine(line));
    EXPECT_EQ(line, QByteArray("asyncget \"\\\\Node\\SV\\DeviceName\\\""));
}

} // namespace
