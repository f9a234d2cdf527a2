/*
 * Runs the model host as a process of its own and checks its console from outside: attributes,
 * JSON requests, datagrams, settings that act on each other, passwords, start-up and shutdown. A
 * test calls start itself, so that it can first choose options or prepare the data folder. Most
 * exchanges are one line out and one line back, compared as whole text. The last two tests start a
 * second host object by hand to see a failed start reported.
 */
#include "ModelHostClient.h"

#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/StoredHardwareVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string HostUser = "quellbarnfoxy";
const std::string HostDesignPassword = "quellbarnfoxy";

// The host quotes paths in its replies even when the request did not.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The model host over the shipped resources with a data folder of the test's
// own, and one connection logged in with the design's password.
class ModelHostTest : public HostTest::ModelHostClient
{
protected:
    static std::string get(KstTest::LoopbackPeer& peer, const std::string& path) { return ask(peer, "get " + path); }
};

const std::string SoftwareVersion = R"(\\Node\AT\Software_Version)";
const std::string ClassName = R"(\\Node\AT\Class_Name)";
const std::string InstanceName = R"(\\Node\AT\Instance_Name)";
const std::string HostDeviceNameSv = R"(\\Node\SV\DeviceName)";
const std::string HardwareVersion = R"(\\Node\SV\HardwareVersion)";
const std::string Password = R"(\\Node\SV\Password)";
const std::string Clock = R"(\\Node\Settings\SV\SampleRateReference)";

TEST_F(ModelHostTest, AnswersTheNodesAttributesToALoggedInClient)
{
    start();
    auto peer = login();
    EXPECT_EQ(got(SoftwareVersion, "2.0.2.0"), get(*peer, SoftwareVersion));
    EXPECT_EQ(got(ClassName, "zelSonabrickMORAVEX"), get(*peer, ClassName));
    EXPECT_EQ(got(InstanceName, "MORAVEX"), get(*peer, InstanceName));
    peer->send("exit\r\n");
    // The farewell is read after the close and has no line break, so the read below ends with the
    // connection and gives just "bye".
    EXPECT_TRUE(peer->closedByServer());
    EXPECT_EQ("bye", peer->readUntil("\n"));
}

TEST_F(ModelHostTest, WithDatagramsOnAnswersAQueryDatagramInOneDatagram)
{
    start({"--datagrams"});
    KstTest::LoopbackPeer peer(host->port(), false);
    // No connect line is sent first, so these reads are answered without a login. The delay line
    // adds nothing to the reply, and the four answers come in the order asked.
    peer.sendDatagram("delay 100\nget " + ClassName + "\nget " + InstanceName + "\nget " + SoftwareVersion + "\nget " +
                      HardwareVersion + "\n");
    std::string reply;
    ASSERT_TRUE(peer.receiveDatagram(reply));
    EXPECT_EQ(got(ClassName, "zelSonabrickMORAVEX") + got(InstanceName, "MORAVEX") + got(SoftwareVersion, "2.0.2.0") +
                  got(HardwareVersion, "Standard"),
              reply);
}

TEST_F(ModelHostTest, AnswersJsonRpcRequestsOnTheirConnection)
{
    start();
    auto peer = login();
    // The id comes back with the type it was sent in, the number 1 or the string "x". Either the
    // error or the result is null.
    const struct
    {
        const char* request;
        const char* reply;
    } exchanges[] = {
        {R"({"method":"Test","params":[],"id":1})", R"({"error":null,"id":1,"result":"TEST"})"},
        {R"({"method":"Foo","params":[],"id":"x"})",
         R"({"error":"Foo is not a valid command","id":"x","result":null})"},
        {R"({"method":"Test","id":2})",
         R"({"error":"Test has invalid or missing 'params' array","id":2,"result":null})"},
        {R"({"method":"Ticking","params":["a"],"id":5})", R"({"error":"param should be an int","id":5,"result":null})"},
    };
    for (const auto& exchange : exchanges)
        EXPECT_EQ(std::string(exchange.reply) + "\n", ask(*peer, exchange.request)) << exchange.request;
}

// A count of 3 gives four lines: the start notice, then 3, 2 and 1. All but the last carry
// "done":false, which tells a client that more will follow.
TEST_F(ModelHostTest, TickingAnswersOnceOnEveryDeviceTick)
{
    start();
    auto peer = login();
    // The line end stands in an ordinary literal because a raw string would send the backslashes
    // as they are.
    peer->send(R"({"method":"Ticking","params":[3],"id":7})"
               "\r\n");
    const std::vector<std::string> expected = {
        R"({"done":false,"error":null,"id":7,"result":"started countdown"})"
        "\n",
        R"({"done":false,"error":null,"id":7,"result":3})"
        "\n",
        R"({"done":false,"error":null,"id":7,"result":2})"
        "\n",
        R"({"error":null,"id":7,"result":1})"
        "\n",
    };
    for (const std::string& line : expected)
        EXPECT_EQ(line, peer->readLine());
}

TEST_F(ModelHostTest, TheDeviceNameShowsAsTheInstanceName)
{
    start();
    auto peer = login();
    // The quotes keep the two words together as one value. Until a name is set, the instance name
    // reads "MORAVEX".
    ask(*peer, "set " + HostDeviceNameSv + " \"Stage Left\"");
    EXPECT_EQ(got(InstanceName, "Stage Left"), get(*peer, InstanceName));
}

TEST_F(ModelHostTest, TheHardwareVersionGivesTheClockItsChoices)
{
    start();
    auto peer = login();
    // The wider list comes first, so the second case shows that the fifth choice goes away again.
    // Max is the highest index, 4 for five choices and 3 for four.
    const struct
    {
        const char* hardware;
        const char* choices;
        const char* max;
    } cases[] = {
        {"WexLink",
         "\t.. : \n\tInternal 48 kHz : 0\n\tInternal 96 kHz : 1\n\tAES 1&2 : "
         "2\n\tAES 3&4 : 3\n\tWex link : 4\n",
         "4"},
        {"Standard",
         "\t.. : \n\tInternal 48 kHz : 0\n\tInternal 96 kHz : 1\n\tAES 1&2 : "
         "2\n\tAES 3&4 : 3\n",
         "3"},
    };
    for (const auto& hardware : cases) {
        ask(*peer, "set " + HardwareVersion + " " + hardware.hardware);
        // A listing spans several lines, so it is read up to its end mark and not with ask, which
        // would leave the rest for the next reply.
        peer->send("ls " + Clock + "\\EN\r\n");
        EXPECT_EQ("ls " + quoted(Clock + "\\EN") + "\n" + hardware.choices + "endls\n", peer->readUntil("endls\n"))
            << hardware.hardware;
        const std::string max = Clock + "\\AT\\Max";
        // The number comes back without quotes, so the expected line is put together here.
        EXPECT_EQ("get " + quoted(max) + " " + hardware.max + "\n", get(*peer, max)) << hardware.hardware;
    }
}

TEST_F(ModelHostTest, AnAESClockLetsTheConvertersGoOff)
{
    start();
    auto peer = login();
    const std::string converter = R"(\\Node\Settings\SV\AESCh12SRC)";
    // Off is requested under every clock but holds only under an AES one. The last case follows
    // one that left the converter Off, so reading On there shows that going back to an internal
    // clock does not keep it.
    const struct
    {
        const char* clock;
        const char* converter;
    } cases[] = {
        {"\"Internal 48 kHz\"", "On"}, {"\"AES 1&2\"", "Off"}, {"\"AES 3&4\"", "Off"}, {"\"Internal 96 kHz\"", "On"}};
    for (const auto& step : cases) {
        ask(*peer, "set " + Clock + " " + step.clock);
        ask(*peer, "set " + converter + " Off");
        EXPECT_EQ(got(converter, step.converter), get(*peer, converter)) << step.clock;
    }
}

TEST_F(ModelHostTest, ANewPasswordLogsInNewConnectionsAndReadsEmpty)
{
    start();
    auto setter = login();
    // The password reads as empty both before and after the change, so a client cannot get it back
    // from the host.
    EXPECT_EQ(got(Password, ""), get(*setter, Password));
    ask(*setter, "set " + Password + " \"new secret\"");
    EXPECT_EQ(got(Password, ""), get(*setter, Password));

    // Each attempt has a fresh connection: the old password must be refused, and the refusal must
    // not affect the try with the new one. The setter's own session goes on working.
    auto refused = host->connect();
    EXPECT_EQ(0u, ask(*refused, "connect " + HostUser + " " + HostDesignPassword).rfind("error", 0));
    auto next = host->connect();
    EXPECT_EQ("connect logged in as " + HostUser + "\n", ask(*next, "connect " + HostUser + " \"new secret\""));
}

TEST_F(ModelHostTest, TakesTheStoredHardwareVersionAtStartUp)
{
    // Has to be in the database before the host starts, as this is where the host takes it from.
    // With nothing stored the version reads "Standard", so "Dante" can only come from here.
    ASSERT_TRUE(KstTest::storeHardwareVersion((folder / "Presets.db").string(), "Dante"));
    start();
    auto peer = login();
    EXPECT_EQ(got(HardwareVersion, "Dante"), get(*peer, HardwareVersion));
}

TEST_F(ModelHostTest, ServesSeveralClientsAndEndsCleanlyOnSigterm)
{
    start();
    auto first = login();
    auto second = host->connect();
    EXPECT_EQ(got(SoftwareVersion, "2.0.2.0"), get(*first, SoftwareVersion));
    EXPECT_EQ("connect logged in as " + HostUser + "\n",
              ask(*second, "connect " + HostUser + " " + HostDesignPassword));
    // An exit code of 0 shows an orderly end. Both connections were open at that moment and must
    // be closed from the host's side.
    EXPECT_EQ(0, host->stop());
    EXPECT_TRUE(first->closedByServer());
    EXPECT_TRUE(second->closedByServer());
}

TEST_F(ModelHostTest, WithoutADesignTheHostReportsWhyAndEnds)
{
    // An empty folder stands in for the resources, so the design file cannot be found and the
    // output has to name it.
    const std::filesystem::path xml = folder / "xml";
    std::filesystem::create_directories(xml);
    KstTest::ModelHostProcess broken(folder, xml.string() + "/");
    EXPECT_FALSE(broken.started());
    EXPECT_NE(std::string::npos, broken.startupOutput().find("SonabrickMORAVEX.xml")) << broken.startupOutput();
    EXPECT_EQ(1, broken.stop());
}

TEST_F(ModelHostTest, ABusyPortIsReportedAndNoModelRuns)
{
    start();
    // Takes the port of the running host, so opening it must fail. The process has to end with
    // code 1 instead of going on without a console.
    KstTest::ModelHostProcess second(folder, std::string(MORAVEX_RESOURCES_DIR) + "/xml/", host->port());
    EXPECT_FALSE(second.started());
    EXPECT_NE(std::string::npos, second.startupOutput().find("Console server could not open port"))
        << second.startupOutput();
    EXPECT_EQ(1, second.stop());
}

} // namespace
