// The feedback-suppression flow over the model host's console: the host ticks
// by itself, the client hears the wizard's state through a subscription.

#include "model/runtime/ModelHostClient.h"
#include "support/JsonRpcReply.h"
#include "support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string StatePath = R"(\\Node\Wizard\SV\WizardState)";

// The host over a factory preset whose one Hwl object serves all three
// inputs, with that preset loaded and the wizard's state subscribed.
class WizardHwlHostTest : public HostTest::ModelHostClient
{
protected:
    void SetUp() override
    {
        ModelHostClient::SetUp();
        const std::filesystem::path factory = folder / "FactoryPresets";
        std::filesystem::create_directories(factory);
        std::filesystem::copy_file(std::filesystem::path(MORAVEX_TEST_DATA_DIR) / "wizard" / "OneHwl" / "76.json",
                                   factory / "76.json");
        start();
        peer = login();
        peer->setTimeout(10000);
        load(1);
        peer->send("sub " + StatePath + "\r\n");
    }
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }

    // The wizard's notices may come before the Load's final reply.
    void load(int id)
    {
        const std::string reply = KstTest::requestFinalReply(
            *peer, R"({"method":"Load","params":["76"],"id":)" + std::to_string(id) + "}", std::to_string(id));
        const std::string head = R"({"error":null,"id":)" + std::to_string(id) + R"(,"result":)";
        ASSERT_NE(reply.find(head), std::string::npos) << reply;
    }
    // What the client hears up to the wizard's notice of that state (all it
    // heard when the notice does not come within the time-out).
    std::string awaitState(const std::string& state)
    {
        return peer->readUntil("set \"" + StatePath + "\" \"" + state + "\"\n");
    }
    static bool reached(const std::string& heard, const std::string& state)
    {
        return heard.find("set \"" + StatePath + "\" \"" + state + "\"\n") != std::string::npos;
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(WizardHwlHostTest, WithOnlyHwl1TheFlowGoesStraightToTheMicrophone)
{
    peer->send("set " + StatePath + " StartHwl\r\n");
    const std::string heard = awaitState("HwlConnectMic");
    EXPECT_TRUE(reached(heard, "StartHwl")) << heard;
    EXPECT_TRUE(reached(heard, "HwlConnectMic")) << heard;
    EXPECT_EQ(heard.find("HwlSelectHwlObject"), std::string::npos) << heard;
}

TEST_F(WizardHwlHostTest, ALoadWhileTheGainIsRaisedThenLeavingAndStoppingAreClean)
{
    peer->send("set " + StatePath + " StartHwl\r\n");
    ASSERT_TRUE(reached(awaitState("HwlConnectMic"), "HwlConnectMic"));
    for (const char* state : {"HwlGatesOff", "GainDown", "PromptDefaultFilters", "SetType", "GainUp"}) {
        peer->send("set \\\\Node\\Wizard\\SV\\WizardEvent Next\r\n");
        ASSERT_TRUE(reached(awaitState(state), state)) << state;
    }
    // The chain is rebuilt under the watched object.
    load(2);
    peer->send("set \\\\Node\\Wizard\\SV\\WizardEvent Previous\r\n");
    ASSERT_TRUE(reached(awaitState("GainDown"), "GainDown"));
    peer.reset();
    EXPECT_EQ(0, host->stop());
}

} // namespace
