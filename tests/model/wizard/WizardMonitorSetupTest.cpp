// The stage monitors: their choices, the outputs and input-processing rows
// the PA system leaves them, and the names of their amplifier lines.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Items = CMoravexWizardState::eItemsToSetup;
using InputFormat = CMoravexWizardState::ePaInputFormat;

// Checks how the stage monitors share six outputs and three input-processing rows with the PA
// system, first through direct calls and then by walking the screens. The helpers write answers
// into the record and the matching values into the machine. storeMonitorBudget then works out what
// is left after a given number of monitors, and the source, speaker way and processing checks
// build on that. WizardMonitorFlowTest adds helpers that set a variable and send Next, so its
// tests follow the current monitor from the speakers over the amplifiers to the inputs.
class WizardMonitorSetupTest : public WizardTest::WizardSetupTest
{
protected:
    static std::string monitorChoice(int monitor, const std::string& field)
    {
        return "Monitor" + std::to_string(monitor) + field;
    }
    // A PA system as its screens leave the record and the machine.
    void paSystem(const std::map<std::string, std::string>& choices, InputFormat input = InputFormat::Mono)
    {
        choose({{"WizardItemsToSetup", "PA System + Stage Monitors"}, {"WizardPaSystemInUse", "Yes"}});
        // Only the choices named are written and the others keep their earlier answers. A second
        // call within one test relies on this to change a single answer.
        choose(choices);
        wizard().SetItemsToSetupValue(Items::PaSystemAndStageMonitors);
        wizard().SetPaInputFormatValue(input);
    }
    void monitorsOnly()
    {
        choose({{"WizardItemsToSetup", "Stage Monitors"}, {"WizardPaSystemInUse", "No"}});
        wizard().SetItemsToSetupValue(Items::StageMonitors);
    }
    void monitorInUse(int monitor, const std::string& mode)
    {
        choose({{monitorChoice(monitor, "InUse"), "Yes"}, {monitorChoice(monitor, "SpeakerMode"), mode}});
    }
    // Collects the names for the zero-based outputs 0 to 5. An output that no monitor uses gives
    // an empty string, so the position in the list is the output number.
    std::vector<std::string> lineNames()
    {
        std::vector<std::string> names;
        for (int output = 0; output < 6; ++output)
            names.push_back(wizard().monitors().monitorOutputLineName(output));
        return names;
    }
    // This and rowsLeft read the values last stored in the machine. After changing choices
    // directly, call storeMonitorBudget before relying on them.
    int outputsLeft() { return wizard().GetMonitorOutputsAvailableValue(); }
    int rowsLeft() { return wizard().GetMonitorInputProcessingRowsAvailableValue(); }
};

TEST_F(WizardMonitorSetupTest, MonitorOutputsFollowThePaSystemWayByWay)
{
    paSystem({{"WizardPaOutputFormat", "Stereo"}, {"MainSpeakerMode", "Passive"}, {"UsingSubSpeaker", "No"}});
    monitorInUse(1, "Passive");
    monitorInUse(2, "3Way");

    // Passive stereo without subs takes outputs 0 and 1, so the monitors begin at 2.
    EXPECT_EQ(wizard().monitors().firstMonitorOutput(), 2);
    // The first argument is the number of monitors to count. With 0 only the PA system is taken
    // off: 6 - 2 = 4 outputs, and 3 - 1 = 2 rows for its mono input.
    wizard().monitors().storeMonitorBudget(0, true);
    EXPECT_EQ(outputsLeft(), 4);
    EXPECT_EQ(rowsLeft(), 2);
    wizard().monitors().storeMonitorBudget(1, true);
    EXPECT_EQ(outputsLeft(), 3);
    wizard().monitors().storeMonitorBudget(2, false);
    // Monitor 1 takes one output and the 3-way monitor 2 takes three, so 4 - 1 - 3 = 0.
    EXPECT_EQ(outputsLeft(), 0);
    EXPECT_EQ(wizard().monitors().lastMonitorOutput(), 5);
    EXPECT_EQ(lineNames(),
              (std::vector<std::string>{"", "", "monitor 1", "monitor 2 high", "monitor 2 mid", "monitor 2 low"}));

    // A bi-amped monitor has no mid; a monitor not in use takes no output.
    monitorInUse(2, "2Way");
    // Monitor 3 keeps a 3-way mode but is not in use. Outputs 2 to 4 are named for the other two
    // monitors, and output 5 stays empty.
    choose({{monitorChoice(3, "InUse"), "No"}, {monitorChoice(3, "SpeakerMode"), "3Way"}});
    wizard().monitors().storeMonitorBudget(3, false);
    EXPECT_EQ(lineNames(), (std::vector<std::string>{"", "", "monitor 1", "monitor 2 high", "monitor 2 low", ""}));
    // Numbers just outside 0 to 5 give an empty name and leave the error flag untouched.
    EXPECT_EQ(wizard().monitors().monitorOutputLineName(-1), "");
    EXPECT_EQ(wizard().monitors().monitorOutputLineName(6), "");
    EXPECT_EQ(wizard().GetErrorValue(), CMoravexWizardState::eError::No);
}

TEST_F(WizardMonitorSetupTest, MonitorsAloneStartAtTheFirstOutputWithEveryRow)
{
    // The PA answers of an earlier run stay in the record and count for nothing.
    choose({{"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Mono"}});
    monitorsOnly();
    monitorInUse(1, "2Way");
    // If the old PA answers counted, stereo 2-way speakers and one sub would take five outputs and
    // the monitors would start at 5.
    EXPECT_EQ(wizard().monitors().firstMonitorOutput(), 0);
    wizard().monitors().storeMonitorBudget(0, true);
    EXPECT_EQ(outputsLeft(), 6);
    EXPECT_EQ(rowsLeft(), 3);
    wizard().monitors().storeMonitorBudget(1, false);
    // The bi-amped monitor takes two of the six outputs.
    EXPECT_EQ(outputsLeft(), 4);
    EXPECT_EQ(lineNames(), (std::vector<std::string>{"monitor 1 high", "monitor 1 low", "", "", "", ""}));
}

TEST_F(WizardMonitorSetupTest, InputProcessingIsOfferedWhileARowIsLeftOrTheSourceHasOne)
{
    // Stereo channels and the aux-fed subs' channel take all three rows.
    paSystem({{"WizardPaOutputFormat", "Stereo"},
              {"MainSpeakerMode", "Passive"},
              {"UsingSubSpeaker", "Yes"},
              {"WizardSubOutputFormat", "Mono"},
              {"WizardSubsAuxFed", "Yes"}},
             InputFormat::Stereo);
    wizard().monitors().storeMonitorBudget(0, true);
    // Two stereo channels and one aux channel use 2 + 1 = 3 rows. On the output side, two passive
    // mains and one sub leave 6 - 3 = 3.
    EXPECT_EQ(rowsLeft(), 0);
    EXPECT_EQ(outputsLeft(), 3);
    for (int monitor = 1; monitor <= 3; ++monitor) {
        wizard().monitors().setCurrentMonitor(monitor);
        EXPECT_FALSE(wizard().monitors().canOfferMonitorInputProcessing()) << monitor;
    }

    // One row left: the first monitor takes it, a second one on the same source shares it.
    paSystem({{"WizardSubsAuxFed", "No"}}, InputFormat::Stereo);
    wizard().monitors().storeMonitorBudget(0, true);
    // Without the aux feed the sub still takes an output but no row of its own, so 3 - 2 = 1 row
    // remains.
    EXPECT_EQ(rowsLeft(), 1);
    choose({{monitorChoice(1, "Source"), "In3"},
            {monitorChoice(1, "InputProcessing"), "Yes"},
            {monitorChoice(2, "Source"), "In3"},
            {monitorChoice(3, "Source"), "In4"}});
    wizard().monitors().setCurrentMonitor(1);
    EXPECT_TRUE(wizard().monitors().canOfferMonitorInputProcessing());
    wizard().monitors().setCurrentMonitor(2);
    // Monitor 1 has claimed the last row for In3. Monitor 2 listens to the same source and needs
    // no further row.
    EXPECT_TRUE(wizard().monitors().canOfferMonitorInputProcessing());
    wizard().monitors().setCurrentMonitor(3);
    // Monitor 3 uses In4, which would need a second row, and there is none.
    EXPECT_FALSE(wizard().monitors().canOfferMonitorInputProcessing());
}

TEST_F(WizardMonitorSetupTest, SpeakerWaysAreItsInputsAtMostWhatIsLeft)
{
    monitorsOnly();
    wizard().monitors().setCurrentMonitor(2);
    struct Case
    {
        std::string speaker;
        int left;
        int ways;
    };
    // The expected ways are the smaller of the speaker's inputs and the outputs left: N3 has three
    // inputs, so 6 left gives 3 and 2 left gives 2. A text that cannot be read as a cabinet gives
    // 0 like an unknown speaker.
    const std::vector<Case> cases = {{cabinetXml("N3"), 6, 3},
                                     {cabinetXml("N3"), 2, 2},
                                     {cabinetXml("M2"), 6, 2},
                                     {cabinetXml("Custom"), 3, 1},
                                     {cabinetXml("M2"), 0, 0},
                                     // Not in the library: no inputs at all.
                                     {"<Cabinet Brand='Nobody' Series='None' Model='X'/>", 6, 0},
                                     {"no summary", 6, 0}};
    for (const Case& c : cases) {
        chooseText(monitorChoice(2, "Speaker"), c.speaker);
        // The outputs left are set by hand so that each case meets its own limit without a layout
        // that would produce it.
        wizard().SetMonitorOutputsAvailableValue(c.left);
        EXPECT_EQ(wizard().monitors().getMonitorSpeakerWays(), c.ways) << c.speaker << " " << c.left;
    }
}

TEST_F(WizardMonitorSetupTest, AccessorsKeepToTheChoicesRanges)
{
    zelMoravexWizard& w = wizard();
    w.monitors().setMonitorSpeakerMode(4, 7);
    // The mode is an index from 0 to 2, so 7 is held at 2, the 3Way entry.
    EXPECT_EQ(w.monitors().getMonitorSpeakerMode(4), 2);
    EXPECT_EQ(choice(monitorChoice(4, "SpeakerMode")), "3Way");
    w.monitors().setMonitorSource(4, 9);
    EXPECT_EQ(w.monitors().getMonitorSource(4), 6);
    // The source is held at its current maximum: 9 became 6 before, and once the maximum is 14 the
    // same 9 is stored unchanged.
    w.monitors().setMonitorSourceMax(4, 14);
    w.monitors().setMonitorSource(4, 9);
    EXPECT_EQ(w.monitors().getMonitorSource(4), 9);
    w.monitors().setMonitorInputProcessing(4, true);
    EXPECT_TRUE(w.monitors().getMonitorInputProcessing(4));
    EXPECT_EQ(choice(monitorChoice(4, "InputProcessing")), "Yes");
    w.monitors().setMonitorInUse(4, true);
    EXPECT_TRUE(w.monitors().isMonitorInUse(4));
    w.monitors().setMonitorInUse(4, false);
    EXPECT_FALSE(w.monitors().isMonitorInUse(4));
    w.monitors().setMonitorSpeakerUsage(4, "Floor Monitor");
    EXPECT_EQ(choice(monitorChoice(4, "SpeakerUsage")), "Floor Monitor");
    CabinetInfo speaker;
    // A monitor that was never given a speaker still holds a readable cabinet text, the Custom
    // one.
    EXPECT_TRUE(speaker.fromXml(w.monitors().getMonitorSpeaker(4)));
    EXPECT_EQ(speaker.model, "Custom");

    EXPECT_TRUE(w.monitors().setCurrentMonitor(3));
    // One call has to update the accessor, the machine's value and the state variable together, so
    // all three are compared.
    EXPECT_EQ(w.monitors().getCurrentMonitor(), 3u);
    EXPECT_EQ(w.GetCurrentMonitorValue(), 3);
    EXPECT_EQ(wizardSv("CurrentMonitor"), "3");

    // Monitor numbers outside 1..6 name no choice.
    EXPECT_ANY_THROW(w.monitors().isMonitorInUse(0));
    EXPECT_ANY_THROW(w.monitors().getMonitorSpeakerMode(7));
}

TEST_F(WizardMonitorSetupTest, TheMonitorCountIsFixedOnlyAfterASpeakerScreen)
{
    monitorsOnly();
    monitorInUse(1, "Passive");
    monitorInUse(2, "Passive");
    wizard().SetMonitorCountValue(2);
    // The current monitor differs from the count on purpose. A commit that wrongly went through
    // would lower the count to 1 and drop monitor 2.
    wizard().monitors().setCurrentMonitor(1);
    // No speaker screen was shown: the count and the monitors stay.
    wizard().stageMonitors().commitMonitorSpeakers();
    EXPECT_EQ(wizard().GetMonitorCountValue(), 2);
    EXPECT_TRUE(wizard().monitors().isMonitorInUse(2));
    EXPECT_FALSE(wizard().stageMonitors().monitorSpeakersPending());
}

// The monitor screens driven as a client drives them.
class WizardMonitorFlowTest : public WizardMonitorSetupTest
{
protected:
    using Strings = std::vector<std::string>;

    // Only the most derived SetUp is called by the test framework, so the base one is called here
    // by hand, before the library is extended.
    void SetUp() override
    {
        WizardMonitorSetupTest::SetUp();
        addExtraTunings();
    }

    // From the start to monitor 1's speaker screen of a monitors-only setup.
    void startMonitorsOnly()
    {
        startToInputFormat("Stage Monitors");
        ASSERT_EQ(state(), "SelectMonitorSpeaker");
    }
    int current() { return static_cast<int>(wizard().monitors().getCurrentMonitor()); }
    void pickSpeaker(const std::string& model)
    {
        // The choice is named after the current monitor, so the position in the walk decides which
        // monitor gets the speaker. A refused write ends the helper before Next is sent.
        ASSERT_EQ(setQuoted(monitorChoice(current(), "Speaker"), cabinetXml(model)).compare(0, 4, "setr"), 0) << model;
        event("Next");
    }
    void answer(const std::string& svName, const std::string& text)
    {
        ASSERT_EQ(setWizardSv(svName, text).compare(0, 4, "setr"), 0) << svName << " " << text;
        event("Next");
    }
    // The input screen of monitor 1 after a PA system whose channels use these sources.
    void toMonitorInput(const std::vector<std::string>& paSources, int monitorCount)
    {
        // The sources test calls this once for each case, so the machine is first moved off the
        // input screen that the previous case left open.
        enter("AllOutputsUsedNoneLeftForMonitors");
        if (paSources.empty()) {
            monitorsOnly();
        } else {
            // The number of sources picks the format: one is mono, two stereo, three LCR. The
            // table therefore takes at most three, and an empty list goes through the other
            // branch.
            static const InputFormat formats[] = {InputFormat::Mono, InputFormat::Stereo, InputFormat::Lcr};
            paSystem({{"WizardPaOutputFormat", "Stereo"}, {"UsingSubSpeaker", "No"}}, formats[paSources.size() - 1]);
            for (std::size_t c = 0; c < paSources.size(); ++c)
                choose({{"WizardPaChannel" + std::to_string(c + 1) + "Source", paSources[c]}});
        }
        wizard().SetMonitorCountValue(monitorCount);
        // The rows and outputs must be stored before the input screen opens, because its
        // processing question depends on them.
        wizard().monitors().storeMonitorBudget(0, true);
        // Starting at 0 lets the entry step on to monitor 1 itself.
        wizard().monitors().setCurrentMonitor(0);
        enter("SelectMonitorInput");
    }
    bool errorShown(const std::string& status)
    {
        // Both parts are needed: the error screen must be showing and its text must be the
        // expected one.
        return state() == "DisplayError" && wizardSv("WizardStatus") == status;
    }
};

TEST_F(WizardMonitorFlowTest, AMonitorPrefersAFloorMonitorUsage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"W12", "Floor Monitor"}, {"ST15", "General"}, {"M2", "General"}};
    startMonitorsOnly();
    EXPECT_EQ(title(), "monitor 1 speaker:");
    // Monitors choose from the same list as the main speakers.
    EXPECT_EQ(sv(record(), "Monitor1Speaker").getEnumList(), wizard().getWizardInfo().mainCabinetList());
    EXPECT_EQ(choice("WizardHasStartedAtLeastOnce"), "Yes");
    // The usage is stored by Next on the speaker screen. W12 gets Floor Monitor and the other two
    // get General. Previous returns to the same monitor for the next model.
    for (const auto& c : cases) {
        pickSpeaker(c.first);
        ASSERT_EQ(state(), "SelectMonitorMode") << c.first;
        EXPECT_EQ(choice("Monitor1SpeakerUsage"), c.second) << c.first;
        event("Previous");
        ASSERT_EQ(state(), "SelectMonitorSpeaker");
    }
}

TEST_F(WizardMonitorFlowTest, TheModesOfferedFitTheOutputsLeft)
{
    startMonitorsOnly();
    // Monitor 3's stored speaker, as an earlier run left it.
    chooseText("Monitor3Speaker", cabinetXml("N3"));
    choose({{"Monitor3SpeakerMode", "3Way"}});
    for (int monitor = 1; monitor <= 2; ++monitor) {
        // Each round bi-amps one monitor, so two outputs go each time and 6 - 2 - 2 = 2 remain for
        // monitor 3.
        pickSpeaker("M2");
        ASSERT_EQ(state(), "SelectMonitorMode");
        EXPECT_EQ(title(), "Select monitor " + std::to_string(monitor) + " speaker mode:");
        EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Full Range", "Bi-Amped"}));
        // A speaker picked anew starts at full range.
        EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Full Range");
        answer("WizardGenericEnumChoice", "Bi-Amped");
        ASSERT_EQ(state(), "PromptAddAnotherMonitor");
        EXPECT_EQ(title(), "Add another monitor?");
        EXPECT_EQ(wizardSv("WizardChoice"), "No");
        answer("WizardChoice", "Yes");
        ASSERT_EQ(state(), "SelectMonitorSpeaker");
    }
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(outputsLeft(), 2);

    // The same three-input speaker again: two ways are left, the stored mode stays.
    event("Next");
    ASSERT_EQ(state(), "SelectMonitorMode");
    EXPECT_EQ(offered("WizardGenericEnumChoice"), (Strings{"Full Range", "Bi-Amped"}));
    // The limit affects only what the screen shows. The record keeps 3Way until an answer replaces
    // it.
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Bi-Amped");
    EXPECT_EQ(choice("Monitor3SpeakerMode"), "3Way");
    EXPECT_EQ(wizard().GetSpeaker2WayValue(), CMoravexWizardState::eSpeaker2Way::Yes);
    // The flags describe what can be offered now, not what the speaker could do: N3 has three
    // inputs, but only two outputs are left.
    EXPECT_EQ(wizard().GetSpeaker3WayValue(), CMoravexWizardState::eSpeaker3Way::No);

    // Another one starts at passive.
    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorSpeaker");
    pickSpeaker("W12");
    ASSERT_EQ(state(), "SelectMonitorMode");
    EXPECT_EQ(choice("Monitor3SpeakerMode"), "Passive");
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "Full Range");

    // The last two outputs taken: on to the amplifiers.
    answer("WizardGenericEnumChoice", "Bi-Amped");
    // With no output left the question about another monitor is skipped.
    EXPECT_EQ(state(), "SelectMonitorAmplifier");
    EXPECT_EQ(outputsLeft(), 0);
    EXPECT_EQ(wizard().monitors().lastMonitorOutput(), 5);
    EXPECT_EQ(lineNames(), (Strings{"monitor 1 high", "monitor 1 low", "monitor 2 high", "monitor 2 low",
                                    "monitor 3 high", "monitor 3 low"}));
}

TEST_F(WizardMonitorFlowTest, APoweredMonitorBringsItsOwnAmplifier)
{
    startMonitorsOnly();
    pickSpeaker("Custom");
    ASSERT_EQ(state(), "PromptAddAnotherMonitor");
    answer("WizardChoice", "Yes");
    // One input: no mode screen, the amplifier entry on the monitor's one output.
    pickSpeaker("P8");
    EXPECT_EQ(state(), "PromptAddAnotherMonitor");
    // Monitor 1 has taken Output1, so the powered speaker's amplifier entry lands on Output2,
    // together with its sensitivity.
    EXPECT_EQ(text(record(), "Output2Amp"), amplifierXml("P8"));
    EXPECT_EQ(choice("Output2AmpSensitivity"), "+4 dBu");
    EXPECT_EQ(choice("Monitor2SpeakerMode"), "Passive");
    // The array counts from 0, so index 1 is Output2.
    EXPECT_TRUE(wizard().ampWalk().state().outputPowered[1]);
    EXPECT_FALSE(wizard().ampWalk().state().outputPowered[0]);
    // The speaker flag reads No at this point although monitor 2 is powered. The lasting mark is
    // the one kept for the output.
    EXPECT_EQ(wizard().GetSpeakerIsPoweredValue(), CMoravexWizardState::eSpeakerIsPowered::No);
    EXPECT_EQ(outputsLeft(), 4);

    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorSpeaker");
    // The write of P9 is accepted. The error comes only on Next, when its entry is looked up.
    pickSpeaker("P9");
    EXPECT_TRUE(errorShown("Error: Zentor Pulse P9 was not found."));
}

TEST_F(WizardMonitorFlowTest, GoingBackDropsTheMonitorsAfterTheCount)
{
    startMonitorsOnly();
    for (int monitor = 1; monitor <= 3; ++monitor) {
        pickSpeaker("Custom");
        // The third question is left unanswered, so all three monitors are in use and the walk is
        // still on the speaker screens.
        ASSERT_EQ(state(), "PromptAddAnotherMonitor");
        if (monitor < 3)
            answer("WizardChoice", "Yes");
    }
    // Back past monitor 3's speaker to monitor 2, whose question remembers monitor 3.
    event("Previous");
    ASSERT_EQ(state(), "SelectMonitorSpeaker");
    EXPECT_EQ(current(), 3);
    event("Previous");
    ASSERT_EQ(state(), "PromptAddAnotherMonitor");
    EXPECT_EQ(current(), 2);
    // The question is answered in advance from the record, where monitor 3 is still in use.
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    answer("WizardChoice", "No");
    ASSERT_EQ(state(), "SelectMonitorAmplifier");
    // Done by the amplifier screen's entry; a second call changes nothing.
    wizard().stageMonitors().commitMonitorSpeakers();
    // The count becomes the monitor at which the answer was No. Monitor 3 must lose its InUse mark
    // too, or it would still claim an output and a line name.
    EXPECT_EQ(wizard().GetMonitorCountValue(), 2);
    EXPECT_EQ(choice("Monitor1InUse"), "Yes");
    EXPECT_EQ(choice("Monitor2InUse"), "Yes");
    EXPECT_EQ(choice("Monitor3InUse"), "No");
    EXPECT_FALSE(wizard().stageMonitors().monitorSpeakersPending());
}

TEST_F(WizardMonitorFlowTest, PreviousAtTheFirstSpeakerLeavesTheMonitors)
{
    startMonitorsOnly();
    event("Previous");
    EXPECT_EQ(state(), "SelectItemsToSetup");
    // Monitor 0 means that no monitor is selected, which is how the walk starts as well.
    EXPECT_EQ(current(), 0);
}

TEST_F(WizardMonitorFlowTest, SourcesAreOfferedAsTheJacksAllow)
{
    struct Case
    {
        std::vector<std::string> paSources;
        std::string storedSource;
        Strings offered;
        std::string shown;
    };
    // In4 to In7 are AES1 to AES4. AES1 and AES2 share a jack with Analog1, AES3 and AES4 with
    // Analog2, and Analog3 has none in common with them. A PA on In1 thus removes AES1 and AES2,
    // and one on In4 and In7 removes Analog1 and Analog2.
    const std::vector<Case> cases = {
        {{"In1"}, "In4", {"Analog1", "Analog2", "Analog3", "AES3", "AES4"}, "Analog1"},
        {{"In1"}, "In3", {"Analog1", "Analog2", "Analog3", "AES3", "AES4"}, "Analog3"},
        {{"In4", "In7"}, "In6", {"Analog3", "AES1", "AES2", "AES3", "AES4"}, "AES3"},
        {{}, "In5", {"Analog1", "Analog2", "Analog3", "AES1", "AES2", "AES3", "AES4"}, "AES2"},
    };
    for (const Case& c : cases) {
        // The stored source has to be in the record before the screen is entered. If it is no
        // longer offered, the first entry is shown: In4 is AES1, which a PA on In1 rules out, so
        // Analog1 appears.
        choose({{"Monitor1Source", c.storedSource}});
        toMonitorInput(c.paSources, 1);
        ASSERT_EQ(state(), "SelectMonitorInput");
        EXPECT_EQ(current(), 1);
        EXPECT_EQ(title(), "Select input for monitor 1:");
        EXPECT_EQ(offered("WizardSourceSelect"), c.offered) << c.storedSource;
        EXPECT_EQ(wizardSv("WizardSourceSelect"), c.shown) << c.storedSource;
    }
}

TEST_F(WizardMonitorFlowTest, EarlierMonitorsNarrowTheSourcesOfLaterOnes)
{
    choose({{"Monitor1Source", "In5"}});
    toMonitorInput({}, 2);
    ASSERT_EQ(wizard().GetMonitorInputProcessingRowsAvailableValue(), 3);
    answer("WizardSourceSelect", "AES3");
    // The jack of AES3 is not set to AES yet: the notice first.
    ASSERT_EQ(state(), "JackFormatNeedsToChange");
    event("Next");
    ASSERT_EQ(state(), "PromptHwlMonitorInput");
    EXPECT_EQ(title(), "Use Hwl on this input?");
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    answer("WizardChoice", "Yes");
    ASSERT_EQ(state(), "SelectMonitorInput");
    EXPECT_EQ(current(), 2);
    // Monitor 1 now uses AES3, which turns the jack of Analog2 to AES, so Analog2 is missing for
    // monitor 2.
    EXPECT_EQ(offered("WizardSourceSelect"), (Strings{"Analog1", "Analog3", "AES1", "AES2", "AES3", "AES4"}));
    answer("WizardSourceSelect", "AES3");
    // The jack was already switched for monitor 1, so the notice does not come a second time.
    ASSERT_EQ(state(), "PromptHwlMonitorInput");
    answer("WizardChoice", "No");
    EXPECT_EQ(state(), "PromptApplySetup");
    // The screen's AES3 is stored under its input name In6.
    EXPECT_EQ(choice("Monitor1Source"), "In6");
    EXPECT_EQ(choice("Monitor1InputProcessing"), "Yes");
    EXPECT_EQ(choice("Monitor2InputProcessing"), "No");
}

TEST_F(WizardMonitorFlowTest, WithoutRowsTheInputScreensFollowOneAnother)
{
    // A Yes from an earlier run. With no row left the processing question is skipped, so the input
    // screen has to clear this answer itself.
    choose({{"Monitor1InputProcessing", "Yes"}});
    paSystem({{"WizardPaOutputFormat", "Stereo"},
              {"UsingSubSpeaker", "Yes"},
              {"WizardSubOutputFormat", "Mono"},
              {"WizardSubsAuxFed", "Yes"},
              {"WizardPaChannel1Source", "In3"},
              {"WizardPaChannel2Source", "In3"},
              {"WizardPaChannel3Source", "In3"}},
             InputFormat::Stereo);
    // Stereo channels and the aux-fed sub use all three rows, which the next call stores as 0.
    wizard().SetMonitorCountValue(2);
    wizard().monitors().storeMonitorBudget(0, true);
    wizard().monitors().setCurrentMonitor(0);
    enter("SelectMonitorInput");
    answer("WizardSourceSelect", "Analog3");
    ASSERT_EQ(state(), "SelectMonitorInput");
    EXPECT_EQ(current(), 2);
    // If the old Yes stayed, monitor 2 on the same source would be offered a row to share, and one
    // that does not exist.
    EXPECT_EQ(choice("Monitor1InputProcessing"), "No");
    answer("WizardSourceSelect", "Analog3");
    EXPECT_EQ(state(), "PromptApplySetup");
}

TEST_F(WizardMonitorFlowTest, PreviousAtTheFirstInputReturnsToTheLastAmplifier)
{
    paSystem({{"WizardPaOutputFormat", "Stereo"}, {"UsingSubSpeaker", "No"}});
    wizard().SetMonitorCountValue(1);
    // No output left means that the monitors end at output 5, so Previous must lead to Output6.
    wizard().SetMonitorOutputsAvailableValue(0);
    wizard().monitors().setCurrentMonitor(0);
    enter("SelectMonitorInput");
    event("Previous");
    EXPECT_EQ(state(), "SelectMonitorAmplifierLevel");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Output6");
    EXPECT_EQ(wizard().GetCurrentlySelectingLastMonitorAmpValue(),
              CMoravexWizardState::eCurrentlySelectingLastMonitorAmp::Yes);

    // A budget no walk leaves names no output.
    wizard().SetMonitorOutputsAvailableValue(-1);
    wizard().monitors().setCurrentMonitor(1);
    enter("SelectMonitorInput");
    event("Previous");
    EXPECT_TRUE(errorShown("Error: Amp Name not found."));
}

TEST_F(WizardMonitorFlowTest, SourcesSharingAJackAcrossFormatsAreRefused)
{
    // In1 is Analog1 and In4 is AES1. Both use one jack, which cannot carry the two formats at
    // once, so the input screen ends in the error at once.
    toMonitorInput({"In1", "In4"}, 1);
    EXPECT_TRUE(errorShown("Error: XLR Format Conflict."));
}

} // namespace
