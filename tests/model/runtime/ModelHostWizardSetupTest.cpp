// The setup wizard's start and PA inputs driven over the console server of
// the model host, which ticks the wizard by itself; the states are heard as
// notices of a subscription.

#include "support/LoopbackPeer.h"
#include "support/ModelHostProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string User = "quellbarnfoxy";
const std::string DesignPassword = "quellbarnfoxy";
const std::string WizardSv = "\\\\Node\\Wizard\\SV\\";
const std::string ChoiceSv = "\\\\Node\\SetupWizardCurrentChoices\\SV\\";

class ModelHostWizardSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = KstTest::makeTempFolder("model-host-wizard");
        // The factory tuning library of the application-data folder.
        const std::filesystem::path factory = folder / "TuningFiles" / "Factory";
        std::filesystem::create_directories(factory);
        std::filesystem::copy(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/library", factory,
                              std::filesystem::copy_options::recursive);
        host = std::make_unique<KstTest::ModelHostProcess>(folder);
        ASSERT_TRUE(host->started()) << host->startupOutput();
        peer = host->connectAs(User, DesignPassword);
        send("sub " + WizardSv + "WizardState");
    }
    void TearDown() override
    {
        peer.reset();
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void send(const std::string& line) { peer->send(line + "\r\n"); }
    void set(const std::string& path, const std::string& value) { send("set " + path + " \"" + value + "\""); }
    // Reads up to the notice of that state; what was read when it did not come
    // within the peer's time-out.
    std::string awaitState(const std::string& state)
    {
        const std::string notice = "set \"" + WizardSv + "WizardState\" \"" + state + "\"\n";
        const std::string read = peer->readUntil(notice);
        const bool arrived =
            read.size() >= notice.size() && read.compare(read.size() - notice.size(), notice.size(), notice) == 0;
        return arrived ? state : read;
    }
    void next() { set(WizardSv + "WizardEvent", "Next"); }
    // A value as "get" replies it; notices and replies read before it are skipped.
    std::string get(const std::string& path)
    {
        send("get " + path);
        const std::string head = "get \"" + path + "\" \"";
        const std::string read = peer->readUntil(head);
        if (read.size() < head.size() || read.compare(read.size() - head.size(), head.size(), head) != 0)
            return "<no reply>";
        const std::string rest = peer->readLine();
        return rest.size() < 2 ? rest : rest.substr(0, rest.size() - 2);
    }

    std::filesystem::path folder;
    std::unique_ptr<KstTest::ModelHostProcess> host;
    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(ModelHostWizardSetupTest, AStereoPaOnTheFirstTwoAnalogInputsReachesTheMainSpeaker)
{
    set(WizardSv + "WizardState", "StartSetupWizard");
    ASSERT_EQ(awaitState("StartSetupWizard"), "StartSetupWizard");
    // The host's own ticks end the start screen after a second.
    ASSERT_EQ(awaitState("StartSetupWizardWarning"), "StartSetupWizardWarning");
    next();
    ASSERT_EQ(awaitState("SelectItemsToSetup"), "SelectItemsToSetup");
    set(ChoiceSv + "WizardItemsToSetup", "PA System");
    next();
    ASSERT_EQ(awaitState("SelectPaInputFormat"), "SelectPaInputFormat");
    set(ChoiceSv + "WizardPaInputFormat", "Stereo");
    next();
    ASSERT_EQ(awaitState("SelectFirstPaInput"), "SelectFirstPaInput");
    set(WizardSv + "WizardSourceSelect", "Analog1");
    next();
    ASSERT_EQ(awaitState("SelectSecondPaInput"), "SelectSecondPaInput");
    set(WizardSv + "WizardSourceSelect", "Analog2");
    next();
    ASSERT_EQ(awaitState("SelectMainSpeaker"), "SelectMainSpeaker");

    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel1Source"), "In1");
    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel2Source"), "In2");
    EXPECT_EQ(get(ChoiceSv + "WizardPaOutputFormat"), "Stereo");
}

} // namespace
