/*
 * Drives a running model host over one logged-in console connection and checks the text it answers
 * for paths of the cards and of the default build. The fixtures start the host and log in before
 * the test body; a test then sends one line at a time and takes one line back, so requests and
 * replies stay in step. Values that appear only after the host has ticked are polled until a
 * deadline, while settings are read back at once. The second fixture puts a factory preset into
 * the data folder before the host starts and loads it before its tests run.
 */
#include "ModelHostClient.h"

#include "support/JsonRpcReply.h"
#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// The processing objects of the shipped design seen from a console of the model
// host, logged in with the design's password.
class ModelHostObjectsTest : public HostTest::ModelHostClient
{
protected:
    // Looked at between two asks, so it bounds the polling and not the time a single read may
    // take.
    static constexpr auto Deadline = std::chrono::seconds(10);

    void SetUp() override
    {
        ModelHostClient::SetUp();
        start();
        peer = login();
    }
    void TearDown() override
    {
        // The connection goes first, while the host it talks to is still up.
        peer.reset();
        ModelHostClient::TearDown();
    }

    // Fits only commands answered by exactly one line. A listing would leave lines unread, and
    // each later ask would then get the reply of an earlier one.
    std::string ask(const std::string& line)
    {
        peer->send(line + "\r\n");
        return peer->readLine();
    }
    // The host puts quotes round the path and the value even when the request had none: "get
    // \\Node\Dante\SV\DeviceName" is answered with that path and "Unknown", both quoted.
    static std::string got(const std::string& path, const std::string& value)
    {
        return "get \"" + path + "\" \"" + value + "\"\n";
    }
    // The last reply to "get": the first that shows the value, or the last one
    // read when the deadline passed first.
    std::string awaitValue(const std::string& path, const std::string& value)
    {
        // A steady clock keeps the wait right when the system time is changed during the test.
        const auto end = std::chrono::steady_clock::now() + Deadline;
        std::string reply = ask("get " + path);
        while (reply != got(path, value) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reply = ask("get " + path);
        }
        return reply;
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

// In the settings test the value is both what is written and what the path must show afterwards,
// so it fits only values the host shows unchanged, such as "9".
struct Reading
{
    const char* path;
    const char* value;
};

TEST_F(ModelHostObjectsTest, TheCardsShowTheirDriversValuesOnceTheyTick)
{
    const Reading readings[] = {
        {R"(\\Node\Dante\SV\CardStatus)", "Running"},
        {R"(\\Node\Dante\SV\DeviceName)", "Unknown"},
        {R"(\\Node\Dante\SV\SampleRate)", "96 kHz"},
        {R"(\\Node\Dante\SV\PrimarySubnet)", "255.255.255.255"},
        {R"(\\Node\Dante\SV\Channel_1_InputName)", "Dante In1"},
        {R"(\\Node\Dante\SV\Channel_6_OutputName)", "Dante Out6"},
        {R"(\\Node\WexX\SV\CardStatus)", "Running"},
        {R"(\\Node\WexX\SV\Version)", "Linux WexX"},
        // The names and assignments the Wex card takes from its driver at init.
        {R"(\\Node\WexX\SV\Channel_3_InputName)", "Wex link 3"},
        {R"(\\Node\WexX\SV\Channel_3_InputAssignment)", "3"},
        {R"(\\Node\WexX\SV\Channel_1_OutputAssignment)", "17"},
    };
    // Each value gets a deadline of its own. On a timeout the comparison fails with the last
    // reply, which shows what the host still held.
    for (const Reading& reading : readings)
        EXPECT_EQ(got(reading.path, reading.value), awaitValue(reading.path, reading.value));
}

TEST_F(ModelHostObjectsTest, TheWexCardTakesSettingsAndResetsItsErrorCount)
{
    const Reading settings[] = {
        {R"(\\Node\WexX\SV\Channel_5_InputAssignment)", "9"},
        {R"(\\Node\WexX\SV\Channel_2_OutputAssignment)", "30"},
        {R"(\\Node\WexX\SV\Priority)", "7"},
    };
    for (const Reading& setting : settings) {
        ask("set " + std::string(setting.path) + " " + setting.value);
        // The ask before this has already read the reply to "set", so the line compared here is
        // the one for "get".
        EXPECT_EQ(got(setting.path, setting.value), ask("get " + std::string(setting.path)));
    }
    // A reset is a one-shot: the card clears its own request again.
    const std::string reset = R"(\\Node\WexX\SV\InputErrorReset)";
    ask("set " + reset + " 1");
    EXPECT_EQ(got(reset, "0"), awaitValue(reset, "0"));
    EXPECT_EQ(got(R"(\\Node\WexX\SV\InputErrorCount)", "0"), ask(R"(get \\Node\WexX\SV\InputErrorCount)"));
}

// The host over a data folder holding the factory default preset, with that
// preset loaded into the device's preset.
class ModelHostDefaultBuildTest : public ModelHostObjectsTest
{
protected:
    // Calls the base set-up directly instead of the parent fixture's, which would start the host
    // before the preset file is in its folder.
    void SetUp() override
    {
        ModelHostClient::SetUp();
        const std::filesystem::path factory = folder / "FactoryPresets";
        std::filesystem::create_directories(factory);
        std::filesystem::copy_file(std::filesystem::path(MORAVEX_RESOURCES_DIR) / "FactoryPresets" / "76.json",
                                   factory / "76.json");
        start();
        peer = login();
        // The preset has to be loaded before a test lists or reads the objects built from it, so
        // the final reply is awaited here.
        const std::string reply = KstTest::requestFinalReply(*peer, R"({"method":"Load","params":["76"],"id":1})", "1");
        // Only the head of the reply is compared, leaving the result text open. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_EQ(0u, reply.rfind(R"({"error":null,"id":1,"result":)", 0)) << reply;
    }
};

TEST_F(ModelHostDefaultBuildTest, ListsTheObjectsOfTheDefaultBuild)
{
    peer->send("ls \\\\Preset\r\n");
    const std::string listing = peer->readUntil("endls\n");
    std::size_t objects = 0;
    // Each entry stands on its own line after a tab, so the line break and tab pairs count the
    // entries; the first entry has the echoed request's line before it.
    for (std::size_t at = listing.find("\n\t"); at != std::string::npos; at = listing.find("\n\t", at + 1))
        ++objects;
    // Less the parent and the Preset's own SV, AT and DA branches.
    EXPECT_EQ(78u + 4u, objects) << listing;
    // The tab before and the colon after bound the name, so "GEQ3" cannot be found inside a longer
    // name.
    for (const char* name :
         {"InputRouter", "Meters123", "GEQ3", "AutoEQ6", "CrossoverIIR1", "ZoneGains", "DelayOut6", "Outputs3"})
        EXPECT_NE(std::string::npos, listing.find("\n\t" + std::string(name) + " : \n")) << name;
}

TEST_F(ModelHostDefaultBuildTest, TheClientsPathsReadAndSetInItsFormats)
{
    const Reading readings[] = {
        {R"(\\Preset\Meters123\SV\Channel_1_Level)", "-120.0dB"},
        {R"(\\Preset\Meters123\SV\Channel_1_Level\%)", "0%"},
        {R"(\\Preset\GEQ1\SV\20 Hz)", "0.0dB"},
        {R"(\\Preset\DelayOut1\SV\Amount)", "0ms/0ft/0m"},
        {R"(\\Preset\CrossoverIIR1\SV\Band_1_HPFrequency)", "Out"},
        {R"(\\Preset\ZoneGains\SV\Channel_1_Gain)", "0.0dB"},
    };
    for (const Reading& reading : readings)
        EXPECT_EQ(got(reading.path, reading.value), ask("get \"" + std::string(reading.path) + "\""));

    // The number written and the text shown differ: a delay of 0.01 is in seconds and shows as
    // 10ms, with the distances sound covers at 1127 ft and 343 m a second, 11.27ft and 3.43m.
    const struct
    {
        const char* path;
        const char* value;
        const char* shown;
    } settings[] = {
        {R"(\\Preset\GEQ1\SV\1.0 kHz)", "-3", "-3.0dB"},
        {R"(\\Preset\DelayOut1\SV\Amount)", "0.01", "10ms/11.27ft/3.43m"},
        {R"(\\Preset\CrossoverIIR1\SV\Band_1_HPFrequency)", "100", "100Hz"},
        {R"(\\Preset\ZoneGains\SV\Channel_1_Gain)", "-6", "-6.0dB"},
    };
    for (const auto& setting : settings) {
        const std::string path = setting.path;
        ask("set \"" + path + "\" " + setting.value);
        EXPECT_EQ(got(path, setting.shown), ask("get \"" + path + "\""));
    }
}

} // namespace
