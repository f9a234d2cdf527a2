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
#include <vector>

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

    // An answer (none when path is empty), Next, and the state it leads to.
    struct Step
    {
        std::string path;
        std::string value;
        std::string then;
    };
    void walk(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            if (!step.path.empty())
                set(step.path, step.value);
            next();
            ASSERT_EQ(awaitState(step.then), step.then) << get(WizardSv + "WizardStatus");
        }
    }
    // From the start of a first run to the main speaker of a stereo PA on Analog1 and Analog2.
    void toMainSpeaker()
    {
        set(WizardSv + "WizardState", "StartSetupWizard");
        ASSERT_EQ(awaitState("StartSetupWizard"), "StartSetupWizard");
        // The host's own ticks end the start screen after a second.
        ASSERT_EQ(awaitState("StartSetupWizardWarning"), "StartSetupWizardWarning");
        walk({{"", "", "SelectItemsToSetup"},
              {ChoiceSv + "WizardItemsToSetup", "PA System", "SelectPaInputFormat"},
              {ChoiceSv + "WizardPaInputFormat", "Stereo", "SelectFirstPaInput"},
              {WizardSv + "WizardSourceSelect", "Analog1", "SelectSecondPaInput"},
              {WizardSv + "WizardSourceSelect", "Analog2", "SelectMainSpeaker"}});
    }

    std::filesystem::path folder;
    std::unique_ptr<KstTest::ModelHostProcess> host;
    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

TEST_F(ModelHostWizardSetupTest, AStereoPaOnTheFirstTwoAnalogInputsReachesTheMainSpeaker)
{
    ASSERT_NO_FATAL_FAILURE(toMainSpeaker());
    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel1Source"), "In1");
    EXPECT_EQ(get(ChoiceSv + "WizardPaChannel2Source"), "In2");
    EXPECT_EQ(get(ChoiceSv + "WizardPaOutputFormat"), "Stereo");
}

TEST_F(ModelHostWizardSetupTest, AStereoTwoWaySystemWithASubIsSetUpAndApplied)
{
    const std::string amp = "<AmplifierInfo Brand='Pelloq' Series='Forge' Model='F1' PoweredSpeaker='False' "
                            "DSP='False' TargetProduct='SonabrickZq8' Version='1.0'/>";
    set(WizardSv + "WizardRunAll", "Setup");
    ASSERT_NO_FATAL_FAILURE(toMainSpeaker());
    ASSERT_NO_FATAL_FAILURE(walk({
        {ChoiceSv + "MainSpeaker",
         "<Cabinet Version = '1' Brand='Brixhall' Series='Nova' Model='N2' Type='2Way' Usage='General' "
         "InputCount='2' DriverCount='2' Powered='False' Locked='False'/>",
         "SelectMainSpeakerMode"},
        {WizardSv + "WizardGenericEnumChoice", "Bi-Amped", "PromptUsingSubs"},
        {ChoiceSv + "UsingSubSpeaker", "Yes", "PromptSubsAuxFed"},
        {ChoiceSv + "WizardSubsAuxFed", "No", "SelectSubOutputFormat"},
        {WizardSv + "WizardGenericEnumChoice", "Mono", "SelectSubSpeaker"},
        {ChoiceSv + "SubSpeaker",
         "<Cabinet Version = '1' Brand='Brixhall' Series='Nova' Model='NS' Type='Subwoofer' Usage='General' "
         "InputCount='1' DriverCount='1' Powered='False' Locked='False'/>",
         "SelectPaAmplifier"},
        // One amplifier with a single sensitivity on each of the three ways.
        {ChoiceSv + "Output1Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "SelectPaAmplifier"},
        {ChoiceSv + "Output3Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "SelectPaAmplifier"},
        {ChoiceSv + "Output5Amp", amp, "SelectPaAmplifierLevel"},
        {"", "", "PromptApplySetup"},
        {"", "", "MakeTheFollowingConnections"},
        {"", "", "SetupComplete"},
    }));
    ASSERT_EQ(awaitState("Inactive = 0"), "Inactive = 0");
    EXPECT_EQ(get("\\\\Node\\Settings\\SV\\LoadedPresetName"), "Stereo N2 2Way + Mono NS Sub");

    send("ls \\\\Preset");
    const std::string listing = peer->readUntil("endls\n");
    for (const char* object : {"CrossoverIIR1", "PEQOut1", "PEQOut3", "PEQOut5", "DelayOut1", "DelayOut3", "DelayOut5",
                               "Limiter1", "Limiter3", "Limiter5"})
        EXPECT_NE(listing.find(object), std::string::npos) << object << " in " << listing;
    const std::string names[] = {"Left High", "Right High", "Left Low", "Right Low", "Mono Sub"};
    for (int output = 1; output <= 5; ++output) {
        EXPECT_EQ(get(WizardSv + "WizardXlrOutput" + std::to_string(output) + "Name"), names[output - 1]);
        EXPECT_EQ(get("\\\\Node\\Settings\\SV\\Output" + std::to_string(output) + "Gain"), "+22 dBu") << output;
    }
    EXPECT_EQ(get(WizardSv + "WizardXlrInput1Name"), "Analog");
    EXPECT_EQ(get(WizardSv + "WizardXlrInput2Name"), "Analog");
    EXPECT_EQ(get(WizardSv + "WizardXlrInput3Name"), "");
    EXPECT_NE(get(WizardSv + "ChoicesFromLastSetupApply"), "null");
    // The bands and EQ as the fixture's system tuning has them.
    const std::string crossover = "\\\\Preset\\CrossoverIIR1\\SV\\";
    const std::pair<const char*, const char*> bands[] = {{"Band_1_HPFrequency", "1.5kHz"}, {"Band_1_HPType", "LR 24"},
                                                         {"Band_2_HPFrequency", "60Hz"},   {"Band_2_HPType", "BW 18"},
                                                         {"Band_2_LPFrequency", "1.5kHz"}, {"Band_2_LPType", "LR 24"},
                                                         {"Sub_LPFrequency", "60Hz"},      {"Sub_LPType", "BW 18"}};
    for (const auto& band : bands)
        EXPECT_EQ(get(crossover + band.first), band.second) << band.first;
    for (int output : {1, 3, 5})
        EXPECT_EQ(get("\\\\Preset\\PEQOut" + std::to_string(output) + "\\SV\\ParametricEQ"), "Off") << output;
}

} // namespace
