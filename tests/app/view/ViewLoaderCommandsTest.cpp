// The screens' commands to the main view: screen changes and the settings
// they store, connections to a processor and the offline model's requests.

#include "ViewTestSupport.h"

#include "appsupport/MessageRecorder.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QHostAddress>

namespace {

using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

using KstTest::ViewLoaderTest;

// One row of the table: `from` is the screen that goTo() opens first, and `param` and `payload`
// are the two arguments handed to onGuiSignal(). The strings other than `value` are never null,
// because the loop dereferences or concatenates them.
struct Command
{
    const char* from;
    const char* param;
    const char* payload;
    // The page loaded; empty: the screen stays.
    const char* loaded;
    // The setting the command writes ("" for none) and its value (nullptr: stays absent).
    const char* key;
    const char* value;
};

TEST_F(ViewLoaderTest, CommandsOpenTheirScreensFromWhereTheyLeadAndStoreTheirPayloads)
{
    // The page depends on the screen, the word and the payload together. "1" opens the output
    // meters for "Output2" but the mixer for "Mixer1", while "7" with "Output3" opens the mixer.
    // An empty `loaded` marks a command that must be refused, such as "PEQ" from Discovery or the
    // lower-case "peq", since the words are case-sensitive. HomeButtonPressed with "DeviceNotBusy"
    // reloads the home screen but does not leave Presets, which an empty payload does.
    const Command table[] = {
        {"HomeScreen", "1", "Output2", "ScreenOutputMeters.qml", "Data/MixerType", nullptr},
        {"HomeScreen", "1", "Mixer1", "ScreenMixer.qml", "Data/MixerType", "Mixer1"},
        {"HomeScreen", "7", "Output3", "ScreenMixer.qml", "Data/MixerType", "Output3"},
        {"HomeScreen", "A+B", "InMixer2", "ScreenMixer.qml", "Data/MixerType", "InMixer2"},
        {"HomeScreen", "Delay", "OutputDelay", "ScreenDelay.qml", "Data/DelayType", "OutputDelay"},
        {"HomeScreen", "DLY", "InputDelay", "ScreenDelay.qml", "Data/DelayType", nullptr},
        {"Discovery", "PEQ", "", "", "", nullptr},
        {"HomeScreen", "PEQ", "", "Zq8PEQ.qml", "", nullptr},
        {"HomeScreen", "CMP", "", "Zq8Compressor.qml", "", nullptr},
        {"HomeScreen", "LMT", "", "Zq8Limiter.qml", "", nullptr},
        {"HomeScreen", "SUB", "", "Zq8SubHarmonic.qml", "", nullptr},
        {"HomeScreen", "AEQ", "", "Zq8AEQ.qml", "", nullptr},
        {"HomeScreen", "GEQ", "", "Zq8GEQ.qml", "", nullptr},
        {"HomeScreen", "Crossover", "", "CrossOver.qml", "", nullptr},
        {"HomeScreen", "Hwl", "", "ScreenHwl.qml", "", nullptr},
        {"HomeScreen", "AGC", "", "ScreenAGC.qml", "", nullptr},
        {"HomeScreen", "GAT", "", "ScreenGate.qml", "", nullptr},
        {"HomeScreen", "RTA", "", "ScreenRTA.qml", "", nullptr},
        {"PEQ", "Utilities", "", "ScreenUtilities.qml", "", nullptr},
        {"PEQ", "Presets", "", "ScreenPresets.qml", "", nullptr},
        {"PEQ", "Wizard", "", "ScreenWizard.qml", "", nullptr},
        {"Wizard", "ManageTunings", "", "ManageTunings.qml", "", nullptr},
        {"Presets", "ManageTunings", "", "", "", nullptr},
        {"Wizard", "PresetChanged", "", "", "", nullptr},
        {"Presets", "PresetChanged", "", "Zq8HomeScreen.qml", "", nullptr},
        {"Presets", "HomeButtonPressed", "DeviceNotBusy", "", "", nullptr},
        {"HomeScreen", "HomeButtonPressed", "DeviceNotBusy", "Zq8HomeScreen.qml", "", nullptr},
        {"Presets", "HomeButtonPressed", "", "Zq8HomeScreen.qml", "", nullptr},
        {"HomeScreen", "HomeButtonPressed", "Busy", "", "", nullptr},
        {"Utilities", "ConfigButtonPressed", "", "Zq8HomeScreen.qml", "", nullptr},
        {"HomeScreen", "ConfigMode", "{\"grid\":1}", "", "Data/ConfigData", "{\"grid\":1}"},
        {"HomeScreen", "IR", "InputRouter", "ScreenInputRouter.qml", "", nullptr},
        {"HomeScreen", "InputRouter", "Router", "", "", nullptr},
        {"HomeScreen", "peq", "", "", "", nullptr},
    };
    for (const Command& row : table) {
        const std::string at = std::string(row.from) + ": " + row.param + " \"" + row.payload + "\"";
        ASSERT_TRUE(goTo(row.from)) << at;
        // A value stored by an earlier row would hide a failure: the "DLY" row expects
        // Data/DelayType to be absent right after the "Delay" row has written "OutputDelay" there.
        settings.clear();
        // goTo() itself passes through Discovery and HomeScreen, so the pages it loaded are
        // dropped before the command is sent.
        pages.clear();
        view().onGuiSignal(row.param, row.payload);
        // settle() adds one switch of its own behind the command, and its page ends the list. A
        // command that moved the view therefore leaves two pages and a refused one leaves one,
        // which also proves a refusal without waiting for a timeout.
        ASSERT_TRUE(settle()) << at;
        const QStringList loaded = loadedPages();
        if (*row.loaded)
            EXPECT_TRUE(loaded.size() == 2 && loaded.first().startsWith(QString(row.loaded) + "|"))
                << at << ": " << loaded.join(", ").toStdString();
        else
            EXPECT_EQ(loaded.size(), 1) << at << ": " << loaded.join(", ").toStdString();
        // For a null `value` the key must be missing, and the second check still holds, because a
        // missing setting and QString(nullptr) both give an empty string.
        if (*row.key) {
            EXPECT_EQ(settings.contains(row.key), row.value != nullptr) << at;
            EXPECT_EQ(settings.value(row.key).toString(), QString(row.value)) << at;
        }
    }
}

TEST_F(ViewLoaderTest, AnUnknownCommandIsLoggedAndTheCommandWordInputRouterIsOne)
{
    ASSERT_TRUE(goTo("HomeScreen"));
    // The recorder starts after goTo(), so messages from the way to the home screen cannot satisfy
    // the check. InputRouter is a payload of the command "IR"; used as the command word itself it
    // is not recognised.
    KstTest::MessageRecorder log;
    view().onGuiSignal("InputRouter", "Router");
    EXPECT_TRUE(log.contains("Uncaught Parameter"));
}

TEST_F(ViewLoaderTest, ThePresetsDatabaseGoesToAndComesFromTheStoredAddress)
{
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("192.0.2.7"));
    QSignalSpy receive(&view(), &ViewLoader::receiveDB);
    QSignalSpy send(&view(), &ViewLoader::sendDB);
    // The payload has no influence on the address: "ignored" and an empty text both end in the
    // stored 192.0.2.7. The spies are read without running events, so both signals have to be
    // emitted within onGuiSignal().
    view().onGuiSignal("ReceiveDB", "ignored");
    view().onGuiSignal("SendDB", "");
    ASSERT_EQ(receive.size(), 1);
    ASSERT_EQ(send.size(), 1);
    EXPECT_EQ(receive.at(0).at(0).toString(), QStringLiteral("192.0.2.7"));
    EXPECT_EQ(send.at(0).at(0).toString(), QStringLiteral("192.0.2.7"));
}

TEST_F(ViewLoaderTest, ConnectingStoresTheLoginAndConnectsOnlyWhereTheLinkIsNot)
{
    ScriptedConsoleServer first;
    pointLinkAt(first.port());
    TCPAdaptor* link = TCPAdaptor::instance();

    view().onGuiSignal("ConnectDevice", "127.0.0.1:pass:word");
    ASSERT_TRUE(first.waitForConnections());
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDeviceAddress).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("pass:word"));
    // The server may see the connection before the link reports it. Without this wait the next
    // command could arrive while the link is still connecting, and the case of an address already
    // connected would not be tested.
    ASSERT_TRUE(waitUntil([link] { return link->hostAddress() == "127.0.0.1" && link->isConnected(); }));

    // The same address again: only the login is stored.
    view().onGuiSignal("ConnectDevice", "127.0.0.1:other");
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("other"));

    // Another address: the first connection closes, then the link connects there.
    ScriptedConsoleServer second(QHostAddress(QStringLiteral("127.0.0.2")), first.port());
    // The second server listens on the first one's port at another loopback address, because the
    // port comes from the ConsolePort setting, which stays as pointLinkAt() wrote it.
    view().onGuiSignal("ConnectDevice", "127.0.0.2");
    ASSERT_TRUE(second.waitForConnections());
    EXPECT_TRUE(first.waitForClose());
    EXPECT_EQ(first.connectionCount(), 1);
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDeviceAddress).toString(), QStringLiteral("127.0.0.2"));
    // With no colon in the payload, the whole text is stored as the address and as the password
    // too.
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("127.0.0.2"));
}

TEST_F(ViewLoaderTest, APasswordEnteredWhileDisconnectedConnectsAndLogsIn)
{
    ScriptedConsoleServer console;
    pointLinkAt(console.port());
    // No connection exists yet, so the command has to open one before the password can be sent.
    view().onGuiSignal("EnterPassword", "127.0.0.1:Quiet Harbour");
    ASSERT_TRUE(console.waitForConnections());
    QByteArray line;
    ASSERT_TRUE(console.waitForLine(line));
    // The login goes out as a single line, with the password in quotes around its blank.
    EXPECT_EQ(line, QByteArray("connect ") + NetworkSettings::consoleUser().toUtf8() + " \"Quiet Harbour\"");
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("Quiet Harbour"));
}

TEST_F(ViewLoaderTest, DisconnectingLeavesOfflineModeClosesTheLinkAndShowsDiscovery)
{
    ScriptedConsoleServer console;
    pointLinkAt(console.port());
    view().onGuiSignal("ConnectDevice", "127.0.0.1:x");
    ASSERT_TRUE(console.waitForConnections());
    ASSERT_TRUE(goTo("Presets"));
    // Offline mode is set before recording starts, otherwise "offline 1" would head the recorded
    // list.
    view().setOfflineMode(true);
    recordOfflineRequests();

    view().onGuiSignal("DeviceDiscovery", "");
    // The model is asked to stop before the flag is told. Both entries are expected without
    // running events, whereas the closed connection and the screen change are waited for.
    EXPECT_EQ(told, QStringList({"stop", "offline 0"}));
    EXPECT_TRUE(console.waitForClose());
    EXPECT_TRUE(waitUntil([] { return view().currentScreen() == "Discovery"; }));
}

TEST_F(ViewLoaderTest, TheOfflineProcessorIsAskedForInOrderWithItsOwnLogin)
{
    recordOfflineRequests();
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("192.0.2.7"));
    view().onGuiSignal("ConnectOfflineModel", "Dante");
    // The recorder answers a stop at once through onOfflineModelStopped(), so the whole sequence
    // is complete when onGuiSignal() returns. The hardware version must be told before the start
    // that is to use it.
    EXPECT_EQ(told, QStringList({"stop", "hardware Dante", "start", "offline 1"}));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDeviceAddress).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), NetworkSettings::defaultDevicePassword());

    // Once built, the model leaves a presets database behind; the password is the configured one.
    told.clear();
    view().setOfflineMode(false);
    // Leaving offline mode records "stop" and "offline 0" itself, and these must not count towards
    // the next request.
    told.clear();
    settings.setValue(SettingsKeys::DefaultDevicePassword, QStringLiteral("Night Ferry"));
    view().onGuiSignal("StartAndStopOfflineModel", "Standard");
    // Here the stop comes last and no hardware version is told, although the payload names a type.
    EXPECT_EQ(told, QStringList({"start", "offline 1", "stop"}));
    EXPECT_EQ(settings.value(SettingsKeys::CurrentDevicePassword).toString(), QStringLiteral("Night Ferry"));
}

// The model started ahead of the window: what the pages' requests then ask
// of the model thread.
TEST_F(ViewLoaderTest, AModelStartedAheadIsTakenOnlyByTheOfflineRequestOfItsType)
{
    // One run: a model is started ahead as "Standard", the requests follow in order, and `told` is
    // the complete record of both, entry by entry.
    struct Case
    {
        // Passed to startOfflineModelAhead(). When true the record opens with a bare "start"; when
        // false it opens with "hardware Standard" and "start".
        bool makeDatabaseFirst;
        // The page's requests, each "command payload"; "failed" is the model thread's answer.
        QStringList requests;
        QStringList told;
    };
    // A model that is taken over shows a single "start", as in the second row. A request for
    // "Dante" stops the Standard model and starts another. Disconnecting or connecting to a
    // processor stops it without any "offline" entry, since offline mode was never entered. After
    // a failure the same type is started afresh instead of being taken.
    const Case cases[] = {
        {true,
         {"StartAndStopOfflineModel Standard", "ConnectOfflineModel Standard"},
         {"start", "stop", "hardware Standard", "start", "offline 1"}},
        {false, {"ConnectOfflineModel Standard"}, {"hardware Standard", "start", "offline 1"}},
        {false,
         {"ConnectOfflineModel Dante"},
         {"hardware Standard", "start", "stop", "hardware Dante", "start", "offline 1"}},
        {false, {"DisconnectDevice "}, {"hardware Standard", "start", "stop"}},
        {false, {"ConnectDevice 127.0.0.1:secret"}, {"hardware Standard", "start", "stop"}},
        {false,
         {"failed", "ConnectOfflineModel Standard"},
         {"hardware Standard", "start", "stop", "hardware Standard", "start", "offline 1"}},
    };
    // Connected once, outside the loop: a second call would add a second set of connections and
    // record every entry twice.
    recordOfflineRequests();
    for (const Case& row : cases) {
        const std::string at = row.requests.join(", ").toStdString();
        told.clear();
        view().startOfflineModelAhead(QStringLiteral("Standard"), row.makeDatabaseFirst);
        for (const QString& request : row.requests) {
            if (request == QLatin1String("failed")) {
                view().onOfflineModelFailed(QStringLiteral("busy port"));
                continue;
            }
            // The split is at the first blank, so "DisconnectDevice " needs its trailing one to
            // give an empty payload. Without it indexOf() returns -1 and the command word would be
            // passed as payload too.
            const int blank = request.indexOf(QLatin1Char(' '));
            view().onGuiSignal(request.left(blank), request.mid(blank + 1));
        }
        EXPECT_EQ(told, row.told) << at;
        // Ends the row's model and link so that the next row starts from the same state. What this
        // records is cleared at the top of the loop.
        view().setOfflineMode(false);
        view().onGuiSignal("DisconnectDevice", "");
    }
}

// The link goes to a model started ahead once a page asks for it, whichever comes first.
TEST_F(ViewLoaderTest, TheLinkReachesAModelStartedAheadOnlyWhenAPageAsksForIt)
{
    for (const bool startedFirst : {true, false}) {
        ScriptedConsoleServer console;
        pointLinkAt(console.port());
        // A foreign address is stored on purpose: the link can reach the console on the loopback
        // address only after the page's request has replaced it.
        settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("192.0.2.7"));
        view().startOfflineModelAhead(QStringLiteral("Standard"), false);
        if (startedFirst) {
            view().onOfflineModelStarted();
            // No event announces that a connection was not made, so the loop runs for a while to
            // give an unwanted one the chance to appear.
            KstTest::runEvents(200);
            EXPECT_EQ(console.connectionCount(), 0);
        }
        view().onGuiSignal("ConnectOfflineModel", "Standard");
        if (!startedFirst) {
            // The opposite order: the page has asked, but the link must hold back until the model
            // reports that it has started.
            KstTest::runEvents(200);
            EXPECT_EQ(console.connectionCount(), 0);
            view().onOfflineModelStarted();
        }
        EXPECT_TRUE(console.waitForConnections()) << startedFirst;
        EXPECT_TRUE(view().offlineMode());
        view().onGuiSignal("DisconnectDevice", "");
    }
}

// The offline processor is never stopped for its link: a loss makes the link connect
// again. Outside offline mode a loss asks for nothing.
TEST_F(ViewLoaderTest, TheOfflineModelStartedReconnectsTheLinkAndItsLossConnectsAgainKeepingTheModel)
{
    ScriptedConsoleServer console;
    pointLinkAt(console.port());
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    // The start report alone connects the link to the stored address here; no page has asked for a
    // model and offline mode is still off.
    view().onOfflineModelStarted();
    ASSERT_TRUE(console.waitForConnections());

    view().setOfflineMode(true);
    recordOfflineRequests();
    // Both loss reports are given in a row, and together they must neither stop the model nor
    // leave offline mode. An empty `told` proves it, as recording began after the flag was set.
    view().onRemoteConnectionLost();
    view().onClientConnectionLost();
    ASSERT_TRUE(console.waitForConnections(2));
    EXPECT_TRUE(view().offlineMode());
    EXPECT_TRUE(told.isEmpty());

    view().onGuiSignal("DisconnectDevice", "");
    EXPECT_EQ(told, QStringList({"stop", "offline 0"}));
    told.clear();
    view().onRemoteConnectionLost();
    // The same report after leaving offline mode: the link must not start trying again.
    EXPECT_FALSE(TCPAdaptor::instance()->isConnectingAgain());
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
