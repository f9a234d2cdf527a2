// The console link against the processor model (the shared model host): the
// login, request lines and the replies they bring, as the screens will use them.

#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/SharedModelHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

using KstTest::SharedModelHost;
using KstTest::waitUntil;

// Drives a TCPAdaptor over a real connection to the shared model host and checks what its signals
// carry. The suite fetches the host up front, and the host outlives a single test, so a test
// cannot count on the values an earlier one left. The tests log in first, except the one that
// starts with a wrong password, then send requests and wait on signal spies, since the replies
// come asynchronously. Records arrive through dataAvailable and are searched by verb and state
// variable, while the login text and the configuration document both arrive through
// homeScreenData.
class TCPAdaptorHostTest : public KstTest::LinkTest
{
protected:
    static void SetUpTestSuite() { SharedModelHost::get(); }

    // The first record of the verb for the state variable, waiting for it.
    bool awaitRecord(const QString& command, const QString& svName, DataFromDevice& found)
    {
        // The whole spy is searched again on each poll, so a record that came in before this call
        // is found too, and records of other variables in between do no harm. On a time-out found
        // keeps what the caller put in it.
        return waitUntil([&] {
            for (const QList<QVariant>& arguments : data) {
                const DataFromDevice record = arguments.at(0).value<DataFromDevice>();
                if (record.command == command && record.svName == svName) {
                    found = record;
                    return true;
                }
            }
            return false;
        });
    }

    // Built from the base class's link before the test body runs, so it also holds records that
    // come in during the login.
    QSignalSpy data{link.get(), &TCPAdaptor::dataAvailable};
};

TEST_F(TCPAdaptorHostTest, TheDesignsPasswordLogsInAndTellsTheHomeScreen)
{
    QStringList order;
    QByteArray screenData;
    // Both slots append to one list because two separate spies could not tell which signal came
    // first.
    QObject::connect(link.get(), &TCPAdaptor::oxaNetReady, link.get(), [&order] { order << "ready"; });
    QObject::connect(link.get(), &TCPAdaptor::homeScreenData, link.get(), [&order, &screenData](QByteArray message) {
        order << "home";
        screenData = message;
    });
    ASSERT_TRUE(loginToHost());
    ASSERT_TRUE(waitUntil([&order] { return order.size() == 2; }));
    EXPECT_EQ(order, QStringList({"ready", "home"}));
    EXPECT_EQ(screenData, QByteArray("connect logged in as ") + SharedModelHost::user().c_str());
}

TEST_F(TCPAdaptorHostTest, AWrongPasswordKeepsTheConnectionForTheRightOne)
{
    QSignalSpy refused(link.get(), &TCPAdaptor::incorrectPassword);
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    QSignalSpy lost(link.get(), &TCPAdaptor::connectionLost);
    connectLink(SharedModelHost::get().port(), QStringLiteral("127.0.0.1"), QStringLiteral("not the password"));
    ASSERT_TRUE(waitUntil([&refused] { return !refused.isEmpty(); }));
    EXPECT_FALSE(link->isReady());
    EXPECT_TRUE(link->isConnected());
    // The host's user has its own name as password. The new attempt goes over the connection
    // already open, which the empty lost spy confirms at the end.
    link->enterPassword(QString::fromStdString(SharedModelHost::user()));
    ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }));
    EXPECT_TRUE(link->isReady());
    EXPECT_TRUE(lost.isEmpty());
}

TEST_F(TCPAdaptorHostTest, RequestsBringRecordsOfTheirStateVariable)
{
    ASSERT_TRUE(loginToHost());
    // The fields are object, state variable, value type, value and verb. A sub is answered with
    // records of the verb subr, a get with get itself.
    link->sendRequest({"Meters123", "Channel_1_Level", "%", "", "sub"});
    // With the object NPO the state variable holds the whole path from Node on.
    link->sendRequest({"NPO", "Node\\SV\\DeviceName", "", "", "get"});
    DataFromDevice meter;
    ASSERT_TRUE(awaitRecord("subr", "Channel_1_Level", meter));
    EXPECT_EQ(meter.poName, QStringLiteral("Meters123"));
    EXPECT_EQ(meter.valueType, QStringLiteral("%"));
    EXPECT_TRUE(meter.value.endsWith(QLatin1Char('%'))) << meter.value.toStdString();
    DataFromDevice name;
    ASSERT_TRUE(awaitRecord("get", "Node\\SV\\DeviceName", name));
    EXPECT_EQ(name.poName, QStringLiteral("NPO"));
    EXPECT_EQ(name.valueType, QString());
    EXPECT_FALSE(name.value.isEmpty());
}

TEST_F(TCPAdaptorHostTest, ASetIsSeenByASecondConsole)
{
    ASSERT_TRUE(loginToHost());
    const std::string path = R"(\\Preset\ZoneGains\SV\Channel_1_Mute)";
    auto second = SharedModelHost::login();
    second->send("get \"" + path + "\"\r\n");
    // The present state is read first and the opposite is set: On gives Off, any other reply gives
    // On. With On or Off stored, the set is thus a real change.
    const bool wasOn = second->readLine() == "get \"" + path + "\" \"On\"\n";
    const QString wanted = wasOn ? QStringLiteral("Off") : QStringLiteral("On");
    link->sendRequest({"ZoneGains", "Channel_1_Mute", "", wanted, "set"});
    DataFromDevice echo;
    // Waiting for the echo puts the two connections in order: the second console asks only once
    // the host has taken the set.
    ASSERT_TRUE(awaitRecord("setr", "Channel_1_Mute", echo));
    EXPECT_EQ(echo.value, wanted);
    second->send("get \"" + path + "\"\r\n");
    EXPECT_EQ(second->readLine(), "get \"" + path + "\" \"" + wanted.toStdString() + "\"\n");
}

TEST_F(TCPAdaptorHostTest, AnEnumerationListArrivesWhole)
{
    QSignalSpy enums(link.get(), &TCPAdaptor::enumsAvailable);
    ASSERT_TRUE(loginToHost());
    emit link->sendMessage("lc \"\\\\Preset\\ZoneGains\\SV\\Channel_1_Mute\\EN\"\n");
    ASSERT_TRUE(waitUntil([&enums] { return !enums.isEmpty(); }));
    // One signal carries the whole list, not one for each name; its second argument is the path
    // that was asked for.
    EXPECT_EQ(enums.size(), 1);
    EXPECT_EQ(enums.first().at(0).toStringList(), QStringList({"Off", "On"}));
    EXPECT_EQ(enums.first().at(1).toString(), QStringLiteral("\\\\Preset\\ZoneGains\\SV\\Channel_1_Mute\\EN"));
}

TEST_F(TCPAdaptorHostTest, TheConfigurationSubscriptionDeliversTheDocument)
{
    QSignalSpy screen(link.get(), &TCPAdaptor::homeScreenData);
    ASSERT_TRUE(loginToHost());
    link->sendRequest({"NPO", "Node\\Config\\SV\\Config", "", "", "sub"});
    // The login reply already counts as the first homeScreenData, so the document is the second,
    // at index 1.
    ASSERT_TRUE(waitUntil([&screen] { return screen.size() == 2; }));
    const QByteArray document = screen.at(1).at(0).toByteArray();
    EXPECT_FALSE(document.contains('`'));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(json.object().contains(QStringLiteral("gridsDisplay")));
    EXPECT_TRUE(json.object().contains(QStringLiteral(".builderConfig")));
}

} // namespace
