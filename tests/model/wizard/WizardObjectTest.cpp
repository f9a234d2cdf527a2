// The wizard object as clients drive it: its definition, the state protocol
// of WizardState and WizardEvent, the tick and the failure handling.

#include "WizardModelTest.h"

#include "base/Exceptions.h"
#include "config/MoravexConfig.h"
#include "objects/OxaObjectFactory.h"
#include "wizard/CMoravexWizardStateTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using WizardTest::WizardModelTest;

const std::string statePath = "\\\\Node\\Wizard\\SV\\WizardState";
const std::string eventPath = "\\\\Node\\Wizard\\SV\\WizardEvent";

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class WizardObjectTest : public WizardModelTest
{};

TEST_F(WizardObjectTest, TheNodeHoldsTheWizardAndItsChoiceRecord)
{
    const std::string listing = run("ls \\\\Node");
    EXPECT_NE(listing.find("\tWizard : \n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\tSetupWizardCurrentChoices : \n"), std::string::npos) << listing;
    EXPECT_EQ(wizard().getId(), 1u);
    EXPECT_EQ(record().getId(), 2u);
    EXPECT_EQ(record().getClassName(), "zelMoravexWizardChoices");

    EXPECT_EQ(wizardSv("WizardState"), "Inactive = 0");
    EXPECT_EQ(wizardSv("ChoicesFromLastSetupApply"), "null");
    // Two pairs probe where the channel SVs end: input names exist for channel 8 but not 9, output
    // assignments for 6 but not 7. Reading a name that does not exist answers with a text that
    // starts with "error".
    EXPECT_EQ(choice("Channel_8_WexlinkInputName"), "Unknown");
    EXPECT_EQ(choice("Channel_6_WexlinkOutputAssignment"), "1");
    EXPECT_EQ(run("get \\\\Node\\SetupWizardCurrentChoices\\SV\\Channel_9_WexlinkInputName").rfind("error", 0), 0u);
    EXPECT_EQ(run("get \\\\Node\\SetupWizardCurrentChoices\\SV\\Channel_7_WexlinkOutputAssignment").rfind("error", 0),
              0u);
}

TEST_F(WizardObjectTest, WizardStateShowsTheMachineStateNames)
{
    const std::vector<Kst::OxaString>& texts = sv(wizard(), "WizardState").getEnumList();
    // Fatal, because the loop below indexes the texts by state number and must stay within the
    // list.
    ASSERT_EQ(static_cast<int>(texts.size()), CMoravexWizardStateTable::stateCount());
    EXPECT_EQ(texts[0], "Inactive = 0");
    // Starts at 1 because state 0 is shown to clients as "Inactive = 0" and is compared on its own
    // above.
    for (int state = 1; state < CMoravexWizardStateTable::stateCount(); ++state)
        EXPECT_EQ(texts[state], CMoravexWizardStateTable::state(state).name) << state;
}

// Ids, flags and ranges a client and the presets rely on.
TEST_F(WizardObjectTest, DefinitionsGiveIdsFlagsAndRanges)
{
    // One expected definition; inRecord picks the choice record instead of the wizard as the
    // object that holds the SV.
    struct Row
    {
        bool inRecord;
        const char* name;
        unsigned id;
        bool inPreset;
        bool inCurrent;
        bool event;
    };
    const Row rows[] = {
        {false, "WizardStatus", 30, false, false, true},
        {false, "ChoicesFromLastSetupApply", 32, true, true, false},
        {false, "WizardState", 40, false, false, true},
        {false, "WizardEvent", 50, false, false, false},
        {false, "TargetCurve", 48, false, true, false},
        {false, "SetupAutoNaming", 52, false, true, false},
        {false, "Test", 1000, false, false, false},
        {true, "WizardHasStartedAtLeastOnce", 5, false, false, false},
        {true, "Output6AmpBridgeMode", 360, false, false, false},
        {true, "Monitor6InputProcessing", 600, false, false, false},
        {true, "WexlinkSampleRate", 700, false, false, false},
        {true, "Channel_8_WexlinkInputName", 871, false, true, false},
        {true, "Channel_6_WexlinkOutputAssignment", 950, false, true, false},
    };
    for (const Row& row : rows) {
        Kst::SVBase& state = sv(row.inRecord ? record() : wizard(), row.name);
        EXPECT_EQ(state.getId(), row.id) << row.name;
        EXPECT_EQ(state.isInPreset(), row.inPreset) << row.name;
        EXPECT_EQ(state.isInCurrent(), row.inCurrent) << row.name;
        EXPECT_EQ(state.isEvent(), row.event) << row.name;
    }
    // AmpSelectChannel reaches its last text, "Done".
    setWizardSv("AmpSelectChannel", "Done");
    EXPECT_EQ(wizardSv("AmpSelectChannel"), "Done");
}

// Follows one run from rest and back: RunAll survives the entry into test mode, and Exit clears
// both the text and the value behind it.
TEST_F(WizardObjectTest, TestModeThenExitReturnsToRest)
{
    listen(statePath);
    listen(eventPath);
    setWizardSv("WizardRunAll", "Setup");
    // The write is answered with a setr line that carries the new value.
    EXPECT_EQ(setWizardSv("WizardState", "WizardTestMode"),
              "setr \"\\\\Node\\Wizard\\SV\\WizardState\" \"WizardTestMode\"\n");
    EXPECT_EQ(wizardSv("TitleString"), "Welcome to Wizard Test Mode");
    EXPECT_EQ(wizard().GetRunAllValue(), CMoravexWizardState::eRunAll::Setup);

    setWizardSv("WizardEvent", "Exit");
    EXPECT_EQ(wizardSv("WizardState"), "Inactive = 0");
    EXPECT_EQ(wizardSv("WizardRunAll"), "None");
    EXPECT_EQ(wizard().GetRunAllValue(), CMoravexWizardState::eRunAll::None);
    EXPECT_EQ(wizardSv("WizardEvent"), "Idle");
    EXPECT_EQ(heard(statePath), (std::vector<std::string>{"WizardTestMode", "Inactive = 0"}));
    // The event SV is published twice for one input: first the event as written, then its return
    // to Idle once the machine has handled it.
    EXPECT_EQ(heard(eventPath), (std::vector<std::string>{"Exit", "Idle"}));
}

TEST_F(WizardObjectTest, EventsThatMoveNothingOnlyComeBackToIdle)
{
    listen(statePath);
    listen(eventPath);
    // Next comes twice in a row because the SV is back at Idle in between, so the second write is
    // a change again and runs too.
    for (const char* event : {"Next", "Next", "Previous", "Cancel"}) {
        setWizardSv("WizardEvent", event);
        EXPECT_EQ(wizardSv("WizardEvent"), "Idle") << event;
    }
    EXPECT_TRUE(heard(statePath).empty());
    // Writing "Idle" itself runs no input.
    setWizardSv("WizardEvent", "Idle");
    // Four events with two notifications each, the event and Idle, make eight; the extra write of
    // Idle adds none.
    EXPECT_EQ(heard(eventPath).size(), 8u);
    EXPECT_EQ(wizardSv("WizardState"), "Inactive = 0");
}

// Each half plants a value that entering the state would overwrite, writes the state already held,
// and looks whether the value is still there.
TEST_F(WizardObjectTest, WritingTheStateItHoldsDoesNothing)
{
    setWizardSv("WizardRunAll", "Setup");
    setWizardSv("WizardState", "Inactive = 0");
    // Entering Inactive again would have put RunAll back to "None".
    EXPECT_EQ(wizardSv("WizardRunAll"), "Setup");

    setWizardSv("WizardState", "WizardTestMode");
    // Entering test mode sets the title, so this text survives only if the second write does not
    // enter the state again.
    wizard().context().setTitleString("changed");
    setWizardSv("WizardState", "WizardTestMode");
    EXPECT_EQ(wizardSv("TitleString"), "changed");
}

TEST_F(WizardObjectTest, AStartStateJumpsWhereverTheMachineIs)
{
    setWizardSv("WizardState", "StartSetupWizardWarning");
    setWizardSv("WizardChoice", "Yes");
    EXPECT_EQ(wizard().GetChoiceValue(), CMoravexWizardState::eChoice::Yes);
    // The feedback-suppression start needs a loaded configuration with an Hwl object.
    Json::Value builderConfig;
    // Assigning to index 2 makes JsonCpp fill entries 0 and 1 with null. The third column becomes
    // its name followed by one entry, the pair "In_Hwl" and 1.
    builderConfig["Columns"][2][0] = "Column_In_Hwl";
    builderConfig["Columns"][2][1][0] = "In_Hwl";
    builderConfig["Columns"][2][1][1] = 1;
    dynamic_cast<MoravexConfig&>(config()).presetStore().record()["BuilderConfig"] = builderConfig;
    setWizardSv("WizardState", "StartHwl");
    EXPECT_EQ(wizardSv("WizardState"), "StartHwl");
    // The earlier answer is kept: the jump goes straight to the new state without passing through
    // rest.
    EXPECT_EQ(wizard().GetChoiceValue(), CMoravexWizardState::eChoice::Yes);
}

TEST_F(WizardObjectTest, AnswersSetTheirParameters)
{
    // The texts clients write differ from the enum names: "ViraRI Only" is RunAutoEQ and "4
    // (Best)" is FourPositions.
    setWizardSv("AutoEQChoice", "ViraRI Only");
    setWizardSv("AutoEQMeasurements", "4 (Best)");
    setWizardSv("WizardRunAll", "Wizards");
    EXPECT_EQ(wizard().GetAutoEQChoiceValue(), CMoravexWizardState::eAutoEQChoice::RunAutoEQ);
    EXPECT_EQ(wizard().GetAutoEQMeasurementsValue(), CMoravexWizardState::eAutoEQMeasurements::FourPositions);
    EXPECT_EQ(wizard().GetRunAllValue(), CMoravexWizardState::eRunAll::Wizards);
    // The wizard ignores writes of LevelAssistOutput.
    const auto before = wizard().GetLevelAssistOutputValue();
    setWizardSv("LevelAssistOutput", "Output2");
    EXPECT_EQ(wizard().GetLevelAssistOutputValue(), before);
}

TEST_F(WizardObjectTest, TheTickMovesTheMachineAndPublishesTheState)
{
    // Listening starts before the write, so the hub itself must be heard although it lasts only
    // until the first tick.
    listen(statePath);
    // The amplifier hub leaves on its first tick; before any way it goes back to the subs question.
    setWizardSv("WizardState", "AmpTrafficControl");
    device->tick(50);
    EXPECT_EQ(wizardSv("WizardState"), "PromptUsingSubs");
    // A second tick leaves the machine where it is: the question waits for an answer and nothing
    // more is published.
    device->tick(50);
    EXPECT_EQ(heard(statePath), (std::vector<std::string>{"AmpTrafficControl", "PromptUsingSubs"}));
}

TEST_F(WizardObjectTest, LeavingRestOffersTheChannelWizardOnHardwareTwoOnly)
{
    // The final 0 after 2 shows that the offer is withdrawn again. The value is set on leaving
    // rest, so each round ends with Exit to bring the wizard back there.
    for (int hardware : {0, 1, 2, 0}) {
        setHardwareVersion(hardware);
        setWizardSv("WizardState", "WizardTestMode");
        EXPECT_EQ(wizard().GetWexlinkWizardValue(), hardware == 2) << hardware;
        setWizardSv("WizardEvent", "Exit");
    }
}

// The failure text and the title of an earlier run go when a wizard starts
// from rest; a start that fails at once leaves its own failure.
TEST_F(WizardObjectTest, AWizardStartedFromRestShowsOnlyItsOwnFailureAndTitle)
{
    // The doubled backslash is meant: the status holds a backslash and the letter n, not a line
    // break.
    const std::string noConfiguration = "No configuration.\\nRun System Setup Wizard.";
    setWizardSv("WizardStatus", "Error: an earlier run");
    setWizardSv("WizardState", "WizardTestMode");
    EXPECT_EQ(wizardSv("WizardStatus"), "");

    // Without a loaded configuration the feedback-suppression start fails.
    setWizardSv("WizardEvent", "Exit");
    // The clearing happens only on the way out of rest, so the rest of the test means nothing
    // unless the wizard is there.
    ASSERT_EQ(wizardSv("WizardState"), "Inactive = 0");
    setWizardSv("WizardStatus", "Error: an earlier run");
    setWizardSv("TitleString", "Hwl Wizard complete...");
    setWizardSv("WizardState", "StartHwl");
    EXPECT_EQ(wizardSv("WizardState"), "DisplayError");
    // The old text has to be cleared before the start state's own actions run; the other way
    // round, this failure would be wiped as well.
    EXPECT_EQ(wizardSv("WizardStatus"), noConfiguration);
    EXPECT_EQ(wizardSv("TitleString"), "");

    // Within a run nothing clears it.
    setWizardSv("WizardState", "WizardTestMode");
    EXPECT_EQ(wizardSv("WizardStatus"), noConfiguration);
}

// Entering DisplayError takes the flag down, so the error is shown once and Next can leave for
// rest.
TEST_F(WizardObjectTest, TheErrorStateClearsTheErrorFlag)
{
    wizard().SetErrorValue(CMoravexWizardState::eError::Yes);
    setWizardSv("WizardState", "DisplayError");
    EXPECT_EQ(wizard().GetErrorValue(), CMoravexWizardState::eError::No);
    setWizardSv("WizardEvent", "Next");
    EXPECT_EQ(wizardSv("WizardState"), "Inactive = 0");
}

// A wizard whose hooks fail or refuse, beside the real one.
class FailingWizard : public zelMoravexWizard
{
public:
    using zelMoravexWizard::zelMoravexWizard;

    std::string nextFailure; // thrown by StartSetupWizardWarning's Next; "!" throws a non-SDK error
    bool timerThrows = false;

protected:
    bool StartSetupWizardWarning_WizardNext() override
    {
        if (nextFailure == "!")
            throw std::logic_error("not an SDK failure");
        if (!nextFailure.empty())
            throw Kst::KstException(nextFailure);
        // With no failure set, Next is accepted.
        return true;
    }
    // Refuses Next but raises the error flag, so the error rule fires.
    bool StartFromWhat_WizardNext() override
    {
        UpdateError(eError::Yes);
        return false;
    }
    bool StartSetupWizard_WizardTimer(unsigned long) override
    {
        if (timerThrows)
            throw Kst::KstException("Tuning not found: ST12");
        // False means the timer does not move the machine, so the state holds from tick to tick.
        return false;
    }
    // Moves on at once.
    void onEntry_StartHwl() override { UpdateError(eError::Yes); }
};

class FailingWizardTest : public WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        // Id 3 is free because the wizard and the choice record hold 1 and 2. The object is handed
        // over to adopt, and failing only points to it.
        failing = &adopt(nodeVD(), std::make_unique<FailingWizard>(3, 1736, "TestWizard",
                                                                   Kst::OxaObjectFactory::getStructure(1736)));
    }
    // These two go by the path of TestWizard, because wizardSv and setWizardSv reach the real
    // wizard.
    std::string testSv(const std::string& name) { return consoleGet("\\\\Node\\TestWizard\\SV\\" + name); }
    void setTestSv(const std::string& name, const std::string& value)
    {
        run("set \\\\Node\\TestWizard\\SV\\" + name + " \"" + value + "\"");
    }

    FailingWizard* failing = nullptr;
};

// A failing event leaves the state alone and still returns the event SV to Idle, so clients can
// send the next one.
TEST_F(FailingWizardTest, AFailingEventReportsItsTextAndTheNextEventRuns)
{
    for (const char* failure : {"Tuning not found: ST12", "!"}) {
        failing->nextFailure = failure;
        setTestSv("WizardState", "StartSetupWizardWarning");
        setTestSv("WizardEvent", "Next");
        // The text of an SDK exception reaches the status as it is; another exception gives the
        // fixed "Wizard exception" and its own text is not shown.
        EXPECT_EQ(testSv("WizardStatus"), failing->nextFailure == "!" ? "Wizard exception" : failure);
        EXPECT_EQ(testSv("WizardEvent"), "Idle");
        EXPECT_EQ(testSv("WizardState"), "StartSetupWizardWarning");
        // The machine still evaluates: Previous goes back to rest.
        setTestSv("WizardEvent", "Previous");
        EXPECT_EQ(testSv("WizardState"), "Inactive = 0");
    }
}

// The hook returns false, yet the same event goes on to the error rule, and no tick is needed to
// reach DisplayError.
TEST_F(FailingWizardTest, AnErrorRuleAfterARefusedEventShowsAtOnce)
{
    setTestSv("WizardState", "StartFromWhat");
    setTestSv("WizardEvent", "Next");
    EXPECT_EQ(testSv("WizardState"), "DisplayError");
    // The flag raised by the hook is down again because entering DisplayError clears it.
    EXPECT_EQ(failing->GetErrorValue(), CMoravexWizardState::eError::No);
}

// The entry action raises the error flag, so the SV must show the state the machine ended in and
// not the one the client wrote.
TEST_F(FailingWizardTest, AStartStateThatMovesOnShowsWhereItEnded)
{
    setTestSv("WizardState", "StartHwl");
    EXPECT_EQ(testSv("WizardState"), "DisplayError");
}

// Unlike a failing event, which stays on its screen, a failing tick puts the machine back at rest
// and keeps the text in the status.
TEST_F(FailingWizardTest, AFailingTickEndsAtRest)
{
    const std::string testStatePath = "\\\\Node\\TestWizard\\SV\\WizardState";
    listen(testStatePath);
    setTestSv("WizardState", "StartSetupWizard");
    device->tick(50);
    // The first tick runs the timer without failure, which shows that the return to rest below
    // comes from the exception.
    EXPECT_EQ(testSv("WizardState"), "StartSetupWizard");
    failing->timerThrows = true;
    device->tick(50);
    EXPECT_EQ(testSv("WizardStatus"), "Tuning not found: ST12");
    EXPECT_EQ(testSv("WizardState"), "Inactive = 0");
    EXPECT_EQ(heard(testStatePath), (std::vector<std::string>{"StartSetupWizard", "Inactive = 0"}));
    // Reset without leaving actions: a client can start again.
    failing->timerThrows = false;
    setTestSv("WizardState", "WizardTestMode");
    EXPECT_EQ(testSv("TitleString"), "Welcome to Wizard Test Mode");
}

} // namespace
