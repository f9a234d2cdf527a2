// The measurement entry: the swap from the user's configuration to its
// measuring build and back, the entry screens and the running screens.

#include "MeasureTest.h"

#include "base/Exceptions.h"
#include "common/ObjectSvTexts.h"

namespace WizardTest {
namespace {

using Loaded = CMoravexWizardState::eAutoEQConfigLoaded;

// Watches the configuration swap through the command registry. Store, EnDisAutoSave and Load are
// recorded in methods.calls, and recordReconfig() adds Reconfig to the same list, so one
// comparison checks which commands were sent and in what order. Tests that need the real Reconfig
// simply do not register the recording one.
class MeasureEntry : public MeasureTest
{
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        for (const char* method : {"Store", "EnDisAutoSave", "Load"})
            methods.add(method);
    }
    MoravexConfig& configObject() { return dynamic_cast<MoravexConfig&>(findChildObject(nodeVD(), "Config")); }
    std::string commandStatus() { return text(configObject(), "Command:Status"); }
    // The registry runs its unfinished commands on the device tick too.
    void tickAll(unsigned ms = 50)
    {
        MoravexCommand::instance().tick(ms);
        tick(ms);
    }
    void setClock(Kst::ULong reference)
    {
        auto& clock = dynamic_cast<Kst::SV<Kst::ULong>&>(sv(settings(), "SampleRateReference"));
        // The maximum is raised before the write, so that a reference above the present range can
        // be set at all.
        if (reference > clock.getMax())
            clock.setMax(reference);
        clock.setValueUnits(reference, Kst::InternalAddress(), true);
    }
    double clock() { return sv(settings(), "SampleRateReference").getValueUnits(Kst::InternalAddress(), false); }
    // The wizard's own SV as a number.
    Kst::ULong ownSv(Kst::UWord id) { return wizard().getSvValue<Kst::ULong>(id, Kst::InternalAddress()); }
    // A Reconfig that records its request and answers with the status given.
    void recordReconfig(int status = MoravexCommand::Complete)
    {
        MoravexCommand::instance().registerMethod("Reconfig", [this, status](Kst::Console*, const Kst::GlobalAddress&,
                                                                             const Json::Value& params, Json::Value&,
                                                                             Json::Value& result) {
            reconfigs.push_back(params);
            methods.calls.push_back("Reconfig");
            if (status == MoravexCommand::Error)
                result = "failed";
            return status;
        });
    }

    // A fixture member: the model's shutdown in TearDown still runs a Store.
    RecordedMethods methods;
    std::vector<Json::Value> reconfigs;
    // A member and not a local of the test, because the registered handler reaches it through this
    // and stays registered after the test body has ended.
    int reconfigRuns = 0;
};

TEST_F(MeasureEntry, WithoutAConfigurationNothingIsSent)
{
    loadMeasuringChain(stereoTwoWay);
    recordReconfig();
    // An empty configuration must stop the wizard before its first command. Not even the Store is
    // sent, and two further ticks send nothing late.
    configObject().presetStore().record()["BuilderConfig"] = Json::Value();
    enter("StartAutoEQ");
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(status(), "No configuration.\\nRun System Setup Wizard.");
    tickAll();
    tickAll();
    EXPECT_EQ(methods.calls, std::vector<std::string>());
    EXPECT_EQ(wizard().GetAutoEQConfigLoadedValue(), Loaded::No);
}

TEST_F(MeasureEntry, HandOverStoresDisablesAutosaveAndLoadsTheMeasuringBuild)
{
    loadMeasuringChain(stereoTwoWay);
    recordReconfig();
    // The clock comes off an AES input; the option card's clock stays.
    const std::pair<Kst::ULong, double> clocks[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 4}};
    for (const auto& row : clocks) {
        const std::string what = "clock " + std::to_string(row.first);
        // Without this the second round would find the measuring build marked as loaded and send
        // nothing, as the end of this test shows.
        wizard().SetAutoEQConfigLoadedValue(Loaded::No);
        methods.calls.clear();
        reconfigs.clear();
        setClock(row.first);
        enter("StartAutoEQ");
        EXPECT_EQ(title(), "Please wait...") << what;
        EXPECT_EQ(wizardSv("AutoEQChoice"), "Zadiv Aradez & ViraRI") << what;
        EXPECT_EQ(wizardSv("AutoEQMeasurements"), "2 (Good)") << what;
        tickAll();
        // The order matters: the user's configuration is stored under "0" before autosave is
        // turned off and Reconfig replaces it, and Load ["0"] later brings it back.
        EXPECT_EQ(methods.calls, (std::vector<std::string>{R"(Store ["0"])", "EnDisAutoSave [0]", "Reconfig"})) << what;
        ASSERT_EQ(reconfigs.size(), 1u) << what;
        const Json::Value& params = reconfigs.front();
        ASSERT_EQ(params.size(), 1u) << what;
        for (const char* object : {"FindChirpGain", "LevelAssist", "ViraRI", "AutoEQMixer"})
            EXPECT_TRUE(params[0].isMember(object)) << what << " " << object;
        EXPECT_EQ(clock(), row.second) << what;
        EXPECT_EQ(wizard().GetAutoEQConfigLoadedValue(), Loaded::Yes) << what;
        // Four outputs in the first crossover: the row is the user's choice.
        EXPECT_EQ(state(), "SelectAutoEqObject") << what;
    }
    // The result text has backticks where JSON has double quotes.
    EXPECT_EQ(text(configObject(), "Result"), "{`error`:null,`id`:`AutoEqReconfig`,`result`:null}");

    // Coming back while the measuring chain is loaded builds and sends nothing.
    methods.calls.clear();
    enter("StartAutoEQ");
    tickAll();
    EXPECT_EQ(methods.calls, std::vector<std::string>());
    EXPECT_EQ(state(), "SelectAutoEqObject");
}

TEST_F(MeasureEntry, OneCrossoverFillingEveryOutputIsChosenAtOnce)
{
    loadMeasuringChain(R"([["Out_CrossoverIIR", "Stereo 3-Way"]])");
    // Leftovers of an earlier measurement, which entry must wipe before anything new is measured.
    wizard().measurement().levelAssistTrim.fill(2.0);
    wizard().measurement().levelAssistChannelDone.fill(true);
    wizard().measurement().autoEqResultReady.fill(true);
    enter("StartAutoEQ");
    EXPECT_EQ(wizard().measurement().levelAssistTrim, (std::array<double, 6>{}));
    EXPECT_EQ(wizard().measurement().levelAssistChannelDone, (std::array<bool, 6>{}));
    EXPECT_EQ(wizard().measurement().autoEqResultReady, (std::array<bool, 6>{}));
    // Cleared after entry, so that the list checked below holds just the commands sent while the
    // wizard leaves StartAutoEQ.
    dsp->clearCommands();
    // The configuration object's own Reconfig takes the measuring build.
    testing::internal::CaptureStdout();
    tickWhile("StartAutoEQ", 20);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(commandStatus(), "Reconfig:Complete");
    // An ASSERT, since the checks that follow mean nothing in another state; the status text tells
    // why the start failed.
    ASSERT_EQ(state(), "PromptAutoEQChoice") << status();
    EXPECT_EQ(title(), "Select wizard option:");
    EXPECT_EQ(wizard().GetColumnContainsOnlyOneObjectValue(), CMoravexWizardState::eColumnContainsOnlyOneObject::Yes);
    EXPECT_EQ(ownSv(zelMoravexWizard::AutoEqSelectedCrossoverCodeId), 22300u);
    EXPECT_EQ(wizardSv("WizardAutoEqSelect"), "AutoEQ1");
    const MeasurementState& m = wizard().measurement();
    EXPECT_EQ(m.autoEqObjectName, "AutoEQ1");
    EXPECT_EQ(m.autoEqCrossoverName, "CrossoverIIR1");
    EXPECT_EQ(m.autoEqObjectIndex, 0);
    // The outputs are not taken in numerical order: 2 and 3 come before 0 and 1.
    EXPECT_EQ(m.levelAssistOutputs, (std::array<int, 6>{2, 3, 0, 1, 4, 5}));
    EXPECT_FLOAT_EQ(m.chirpTargetSnr, 19.8f);
    // Whatever was left running is stopped, then the measurements start afresh.
    EXPECT_EQ(dsp->commands(),
              (std::vector<std::string>{"FindChirpGain 3", "LevelAssist 3", "ViraRI 3", "ViraRI 4", "LevelAssist 4"}));
    EXPECT_TRUE(measuredVD().hasObjectNamed("FindChirpGain", Kst::InternalAddress(), true));

    // With one crossover, Previous leaves the measurement.
    event("Previous");
    EXPECT_EQ(state(), "ExitAutoEQ");
    EXPECT_EQ(title(), "Please wait...");
}

TEST_F(MeasureEntry, FailedMeasuringBuildOrReconfig)
{
    loadMeasuringChain(stereoTwoWay);
    // Taken before the record is damaged, because the second half of the test needs a
    // configuration that builds.
    const Json::Value userConfig = configObject().getBuilderConfig();

    // A configuration the builder refuses: no Reconfig is sent.
    recordReconfig();
    configObject().presetStore().record()["BuilderConfig"]["Device"] = "Unknown";
    testing::internal::CaptureStdout();
    enter("StartAutoEQ");
    tickAll();
    testing::internal::GetCapturedStdout();
    // Storing and turning off autosave come before the build, so both have happened although no
    // Reconfig follows. This is why leaving the error screen has to undo them.
    EXPECT_EQ(methods.calls, (std::vector<std::string>{R"(Store ["0"])", "EnDisAutoSave [0]"}));
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(status(), "Error: Measurement configuration could not be built.");
    // Leaving the error screen brings the user's configuration back.
    methods.calls.clear();
    event("Next");
    EXPECT_EQ(state(), "Inactive = 0");
    EXPECT_EQ(methods.calls, (std::vector<std::string>{"EnDisAutoSave [1]", R"(Load ["0"])"}));
    EXPECT_EQ(wizard().GetAutoEQConfigLoadedValue(), Loaded::No);

    // A Reconfig that fails.
    configObject().presetStore().record()["BuilderConfig"] = userConfig;
    recordReconfig(MoravexCommand::Error);
    methods.calls.clear();
    enter("StartAutoEQ");
    tickAll();
    EXPECT_EQ(commandStatus(), "Reconfig:Error");
    EXPECT_EQ(methods.calls, (std::vector<std::string>{R"(Store ["0"])", "EnDisAutoSave [0]", "Reconfig"}));
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(status(), "Error: Measurement configuration could not be loaded.");
    event("Next");
    EXPECT_EQ(methods.calls.back(), R"(Load ["0"])");
}

TEST_F(MeasureEntry, StartWaitsForTheEndOfItsReconfig)
{
    loadMeasuringChain(stereoTwoWay);
    int& runs = reconfigRuns;
    MoravexCommand::instance().registerMethod(
        "Reconfig", [this](Kst::Console*, const Kst::GlobalAddress&, const Json::Value&, Json::Value&, Json::Value&) {
            // Runs 1 to 3 answer InProgress and run 4 answers Complete, which matches the four
            // tickAll() calls up to the check of the count.
            return static_cast<int>(++reconfigRuns < 4 ? MoravexCommand::InProgress : MoravexCommand::Complete);
        });
    enter("StartAutoEQ");
    tickAll();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(commandStatus(), "Reconfig:InProgress");
        EXPECT_EQ(state(), "StartAutoEQ");
        tickAll();
    }
    // The registry ends the command on this tick, the wizard goes on.
    tickAll();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(state(), "SelectAutoEqObject");

    // The user may leave while waiting.
    runs = -1000;
    // The first part ended with the measuring build loaded; only with No does the start send a
    // Reconfig it has to wait for.
    wizard().SetAutoEQConfigLoadedValue(Loaded::No);
    enter("StartAutoEQ");
    tickAll();
    tickAll();
    ASSERT_EQ(state(), "StartAutoEQ");
    event("Exit");
    EXPECT_EQ(state(), "ExitAutoEQ");
}

TEST_F(MeasureEntry, FailureInATickRestoresTheUserConfiguration)
{
    // The flag decides whether there is anything to bring back. With Yes the failure turns
    // autosave on and loads "0"; with No it only returns to the inactive state and sends nothing.
    // The message reaches the status in both cases.
    for (const Loaded loaded : {Loaded::Yes, Loaded::No}) {
        const bool measuring = loaded == Loaded::Yes;
        measureStereoTwoWay();
        methods.calls.clear();
        wizard().SetAutoEQConfigLoadedValue(loaded);
        // The sleeper is called from within a tick, so throwing there stands for a failure in the
        // middle of a measurement.
        wizard().setMeasurementSleeper([](unsigned) { throw Kst::KstException("Measurement failed"); });
        scriptAdjust(0.4);
        enter("GetReference");
        tickWhile("GetReference");
        EXPECT_EQ(state(), "Inactive = 0") << measuring;
        EXPECT_EQ(status(), "Measurement failed") << measuring;
        EXPECT_EQ(wizard().GetAutoEQConfigLoadedValue(), Loaded::No) << measuring;
        const std::vector<std::string> restore = {"EnDisAutoSave [1]", R"(Load ["0"])"};
        EXPECT_EQ(methods.calls, measuring ? restore : std::vector<std::string>()) << measuring;
    }
}

TEST_F(MeasureEntry, ExitAppliesTheTrimsOnceTheUsersConfigurationIsBack)
{
    for (const Loaded loaded : {Loaded::No, Loaded::Yes}) {
        const bool measuring = loaded == Loaded::Yes;
        measureStereoTwoWay();
        methods.calls.clear();
        // Set back to 0 in each round, so the trim of 2.0 gives 2.0 both times and does not add up
        // to 4.0.
        setUnits("OutputGains", "Channel_1_Gain", 0);
        MeasurementState& m = wizard().measurement();
        m.levelAssistTrim = {2.0, 1.0, 0, 0, 0, 0};
        // Only channel 1 is marked done. Channel 2 has a trim of 1.0 as well, but its gain must
        // stay at 0 because its measurement was not finished.
        m.levelAssistChannelDone = {true, false, false, false, false, false};
        wizard().SetAutoEQConfigLoadedValue(loaded);
        enter("ExitAutoEQ");
        EXPECT_EQ(title(), "Please wait...");
        tick();
        EXPECT_EQ(state(), "Inactive = 0") << measuring;
        const std::vector<std::string> restore = {"EnDisAutoSave [1]", R"(Load ["0"])"};
        EXPECT_EQ(methods.calls, measuring ? restore : std::vector<std::string>()) << measuring;
        EXPECT_EQ(units("OutputGains", "Channel_1_Gain"), 2.0) << measuring;
        EXPECT_EQ(units("OutputGains", "Channel_2_Gain"), 0.0) << measuring;
    }
}

TEST_F(MeasureEntry, PromptRtaMic)
{
    const struct
    {
        const char* answer;
        const char* event;
        const char* next;
    } rows[] = {
        {"No", "Next", "RunAllPromptHwl"},
        {"Yes", "Previous", "RunAllPromptAutoEQ"},
        {"Yes", "Exit", "Inactive = 0"},
    };
    for (const auto& row : rows) {
        // Set to the opposite first, so the "Yes" checked after entry is shown to come from the
        // screen and not from the previous row.
        answer("No");
        enter("PromptRtaMic");
        EXPECT_EQ(title(), "Do you have an RTA mic?");
        EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
        // The choice is overwritten after entry, because entry itself presets it. Next then
        // follows the answer, here "No".
        answer(row.answer);
        event(row.event);
        EXPECT_EQ(state(), row.next) << row.answer << " " << row.event;
    }
}

TEST_F(MeasureEntry, PositionsAreShownInTheirSvs)
{
    wizard().UpdateLevelAssistOutput(CMoravexWizardState::eLevelAssistOutput::Output3);
    EXPECT_EQ(wizardSv("LevelAssistOutput"), "Output3");
    wizard().UpdateLevelAssistOutput(CMoravexWizardState::eLevelAssistOutput::Done);
    EXPECT_EQ(wizardSv("LevelAssistOutput"), "Done");
    wizard().UpdateCurrentMicPosition(CMoravexWizardState::eCurrentMicPosition::Two);
    EXPECT_EQ(wizardSv("CurrentMicPosition"), "Two");
    wizard().UpdateCurrentMicPosition(CMoravexWizardState::eCurrentMicPosition::Done);
    EXPECT_EQ(wizardSv("CurrentMicPosition"), "Done");
}

TEST_F(MeasureEntry, RunningScreensStayASecond)
{
    measureStereoTwoWay();
    MeasurementState& m = wizard().measurement();
    // All six flags are set although the crossover has four outputs, so the last two show that
    // entry leaves channels outside the selection alone.
    m.levelAssistChannelDone.fill(true);
    m.autoEqResultReady.fill(true);
    enter("RunningLevelAssist");
    EXPECT_EQ(title(), "Running Zadiv Aradez...");
    // Only the selected crossover's four outputs start again.
    EXPECT_EQ(m.levelAssistChannelDone, (std::array<bool, 6>{false, false, false, false, true, true}));
    // The screen stays for exactly 1000 ms and leaves on the following millisecond.
    tick(1000);
    EXPECT_EQ(state(), "RunningLevelAssist");
    tick(1);
    EXPECT_EQ(state(), "MicPosition1");

    // The choice made earlier decides where the flow goes after the same screen.
    const struct
    {
        const char* choice;
        const char* next;
    } rows[] = {{"Zadiv Aradez & ViraRI", "PromptAutoEQMeasurements"}, {"ViraRI Only", "MicPosition1"}};
    for (const auto& row : rows) {
        setWizardSv("AutoEQChoice", row.choice);
        enter("RunningAutoEQ");
        EXPECT_EQ(title(), "Running ViraRI...");
        // Only the entry of the selected crossover is cleared; the next one keeps its result.
        EXPECT_FALSE(m.autoEqResultReady[0]);
        EXPECT_TRUE(m.autoEqResultReady[1]);
        // The time adds up over ticks: 600 + 400 = 1000 is not yet past the limit, and one more
        // millisecond is.
        tick(600);
        tick(400);
        EXPECT_EQ(state(), "RunningAutoEQ") << row.choice;
        tick(1);
        EXPECT_EQ(state(), row.next) << row.choice;
    }
}

} // namespace
} // namespace WizardTest
