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

const std::string User = "quellbarnfoxy";
const std::string DesignPassword = "quellbarnfoxy";

// The processing objects of the shipped design seen from a console of the model
// host, logged in with the design's password.
class ModelHostObjectsTest : public ::testing::Test
{
protected:
    static constexpr auto Deadline = std::chrono::seconds(10);

    void SetUp() override
    {
        folder = KstTest::makeTempFolder("model-host-objects");
        host = std::make_unique<KstTest::ModelHostProcess>(folder);
        ASSERT_TRUE(host->started()) << host->startupOutput();
        peer = host->connectAs(User, DesignPassword);
    }
    void TearDown() override
    {
        peer.reset();
        host.reset();
        std::filesystem::remove_all(folder);
    }

    std::string ask(const std::string& line)
    {
        peer->send(line + "\r\n");
        return peer->readLine();
    }
    static std::string got(const std::string& path, const std::string& value)
    {
        return "get \"" + path + "\" \"" + value + "\"\n";
    }
    // The last reply to "get": the first that shows the value, or the last one
    // read when the deadline passed first.
    std::string awaitValue(const std::string& path, const std::string& value)
    {
        const auto end = std::chrono::steady_clock::now() + Deadline;
        std::string reply = ask("get " + path);
        while (reply != got(path, value) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reply = ask("get " + path);
        }
        return reply;
    }

    std::filesystem::path folder;
    std::unique_ptr<KstTest::ModelHostProcess> host;
    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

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
        EXPECT_EQ(got(setting.path, setting.value), ask("get " + std::string(setting.path)));
    }
    // A reset is a one-shot: the card clears its own request again.
    const std::string reset = R"(\\Node\WexX\SV\InputErrorReset)";
    ask("set " + reset + " 1");
    EXPECT_EQ(got(reset, "0"), awaitValue(reset, "0"));
    EXPECT_EQ(got(R"(\\Node\WexX\SV\InputErrorCount)", "0"), ask(R"(get \\Node\WexX\SV\InputErrorCount)"));
}

} // namespace
