// The Wex link channel wizard in the running model: reading the card into the
// choice record, the channel ranges, filling and duplicate check, the timed
// states and the paths through the flow, with a fake card driver.

#include "WizardModelTest.h"

#include "support/FakeWexDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Channels = std::vector<int>;
using KstTest::FakeWexDriver;

// The text WizardState reads as when no wizard runs. The same text is written back to put the
// wizard out of action between cases.
const char* const Inactive = "Inactive = 0";

// Runs the link wizard inside the model with a recording driver behind the card. Tests work on two
// sets of values: the card's own, through card and setCard, and the wizard's choice record,
// through choice and setChoice. startFlow, toInputQuestion and toOutputQuestion build on each
// other and assert the state they stop in, so a test that begins halfway can rely on its starting
// point.
class WizardWexlinkTest : public WizardTest::WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        WexXDriver::useInstance(&driver);
    }
    void TearDown() override
    {
        // The model is taken down while the driver is still installed. The pointer is cleared
        // afterwards, because the driver is a member of this fixture and is destroyed once
        // TearDown is over.
        WizardModelTest::TearDown();
        WexXDriver::useInstance(nullptr);
    }

    // Channel numbers in these names start at 1, so channel(2, "InputName") gives
    // "Channel_2_InputName". The driver calls count from 0 instead.
    static std::string channel(int n, const char* member) { return "Channel_" + std::to_string(n) + "_" + member; }
    std::string state() { return wizardSv("WizardState"); }
    // A good reply starts with "setr", so four characters are compared. A failed ASSERT in this
    // helper leaves the helper alone; the test body goes on after it.
    void event(const char* name) { ASSERT_EQ(setWizardSv("WizardEvent", name).compare(0, 4, "setr"), 0) << name; }
    std::string card(const std::string& name) { return consoleGet("\\\\Node\\WexX\\SV\\" + name); }
    void setCard(const std::string& name, const std::string& value)
    {
        // The value is quoted because rates and names hold spaces, as in '96 kHz' or 'Snare Top'.
        ASSERT_EQ(run("set \\\\Node\\WexX\\SV\\" + name + " '" + value + "'").compare(0, 4, "setr"), 0) << name;
    }
    void setCardChannels(const Channels& inputs, const Channels& outputs)
    {
        for (std::size_t n = 0; n < inputs.size(); ++n)
            setCard(channel(static_cast<int>(n) + 1, "InputAssignment"), std::to_string(inputs[n]));
        for (std::size_t n = 0; n < outputs.size(); ++n)
            setCard(channel(static_cast<int>(n) + 1, "OutputAssignment"), std::to_string(outputs[n]));
        // Writing the card's channels can reach the driver too. Those calls are dropped here so
        // that a later take shows just what the wizard caused.
        driver.take();
    }
    // Writes as many channels as the lists hold and leaves the others as they were. An empty list
    // keeps that whole side: {} with {30} changes output 1 alone.
    void setRecordChannels(const Channels& inputs, const Channels& outputs)
    {
        for (std::size_t n = 0; n < inputs.size(); ++n)
            ASSERT_EQ(setChoice(channel(static_cast<int>(n) + 1, "WexlinkInputAssignment"), std::to_string(inputs[n]))
                          .compare(0, 4, "setr"),
                      0);
        for (std::size_t n = 0; n < outputs.size(); ++n)
            ASSERT_EQ(setChoice(channel(static_cast<int>(n) + 1, "WexlinkOutputAssignment"), std::to_string(outputs[n]))
                          .compare(0, 4, "setr"),
                      0);
    }
    Channels recordChannels(const char* member, int count)
    {
        Channels values;
        for (int n = 1; n <= count; ++n)
            values.push_back(std::stoi(choice(channel(n, member))));
        return values;
    }
    // The cast is to a reference, so a variable that is not a ULong one throws std::bad_cast
    // instead of giving a wrong maximum.
    std::string recordMax(const std::string& name)
    {
        return std::to_string(dynamic_cast<Kst::SV<Kst::ULong>&>(sv(record(), name)).getMax());
    }

    // Ticks of ms each until the state changes; how many it took (0: it never did).
    int waitOut(unsigned long ms = 50)
    {
        const std::string before = state();
        // The limit ends the loop for a state that does not time out. With the default 50 ms it
        // spans 5 seconds, well over the 21 ticks a timed state takes.
        for (int ticks = 1; ticks <= 100; ++ticks) {
            wizard().tick(ms);
            if (state() != before)
                return ticks;
        }
        return 0;
    }
    // A run from StartWexlinkWizard up to the answer of the input question.
    void startFlow(const char* runAll = "None")
    {
        // The kind of run is set before the state, so it is already in place when the first tick
        // is handled.
        setWizardSv("WizardRunAll", runAll);
        setWizardSv("WizardState", "StartWexlinkWizard");
        // The start state is left by time and not by an event, so it has to be ticked through
        // before the warning shows.
        ASSERT_NE(waitOut(), 0);
        ASSERT_EQ(state(), "StartWexlinkWizardWarning");
    }
    void toInputQuestion(const char* rate, const char* runAll = "None")
    {
        startFlow(runAll);
        event("Next");
        ASSERT_EQ(state(), "WexlinkSampleRate");
        setWizardSv("WizardGenericEnumChoice", rate);
        event("Next");
        // The 96 kHz choice puts a warning between the rate and the input question, which takes
        // one more Next. At 48 kHz the question follows directly.
        if (state() == "WexlinkSampleRateWarning")
            event("Next");
        ASSERT_EQ(state(), "WexlinkInputConsecutive");
    }
    // From the input question, with these answers, to the output question.
    void toOutputQuestion(const char* inputsConsecutive)
    {
        setWizardSv("WizardChoice", inputsConsecutive);
        // The first Next leads to the start channel screen or to the manual one, depending on the
        // answer, and the second to the names. Both paths have the same length, so one helper
        // serves both answers.
        event("Next");
        event("Next");
        ASSERT_EQ(state(), "WexlinkInputNames");
        event("Next");
        ASSERT_EQ(state(), "WexlinkOutputConsecutive");
    }

    KstTest::FakeWexDriver driver;
};

// Each row gives the card's channels and the answers the two questions should preset. A 13 in the
// middle of a run, eight equal channels and a last step from 44 to 46 all count as not
// consecutive. The last row ends exactly on channel 256 and still counts as consecutive.
TEST_F(WizardWexlinkTest, ReadingTheCardCopiesItsSettingsAndTellsWhetherTheyAreConsecutive)
{
    const struct
    {
        Channels inputs;
        Channels outputs;
        const char* inputsConsecutive;
        const char* outputsConsecutive;
    } cases[] = {
        {{5, 6, 7, 8, 9, 10, 11, 12}, {17, 18, 19, 20, 21, 22}, "Yes", "Yes"},
        {{5, 6, 7, 13, 9, 10, 11, 12}, {17, 18, 19, 20, 21, 22}, "No", "Yes"},
        {{256, 256, 256, 256, 256, 256, 256, 256}, {40, 41, 42, 43, 44, 46}, "No", "No"},
        {{249, 250, 251, 252, 253, 254, 255, 256}, {251, 252, 253, 254, 255, 256}, "Yes", "Yes"},
    };
    for (const auto& c : cases) {
        setCardChannels(c.inputs, c.outputs);
        // The rate follows the channels, so values such as 256 are on the card while it stands at
        // 96 kHz. Reading must bring them into the record uncut, although 128 is the highest
        // channel at that rate.
        setCard("SampleRate", "96 kHz");
        // Narrower ranges left from an earlier run do not cut the card's values.
        setWizardSv("WizardState", Inactive);
        startFlow();
        EXPECT_EQ(recordChannels("WexlinkInputAssignment", 8), c.inputs);
        EXPECT_EQ(recordChannels("WexlinkOutputAssignment", 6), c.outputs);
        EXPECT_EQ(choice("WexlinkSampleRate"), "96 kHz");
        // Three steps lead to the question: past the start warning, past the rate screen, which
        // has the card's 96 kHz selected, and past the warning for that rate.
        event("Next");
        event("Next");
        event("Next");
        ASSERT_EQ(state(), "WexlinkInputConsecutive");
        EXPECT_EQ(wizardSv("WizardChoice"), c.inputsConsecutive) << c.inputs[3];
        // Gives the answer that was preset. The input screens may alter the inputs on the way, but
        // the outputs are still those of the card when their question is preset.
        toOutputQuestion(c.inputsConsecutive);
        EXPECT_EQ(wizardSv("WizardChoice"), c.outputsConsecutive) << c.outputs[5];
        // Returns the card to 48 kHz before the next row writes its channels, which go up to 256.
        setCard("SampleRate", "48 kHz");
    }
}

TEST_F(WizardWexlinkTest, NamesAreCopiedUnchangedBothWays)
{
    // "Unknown" appears twice and some names contain spaces, so neither special treatment of that
    // word nor cutting at a space would go unnoticed.
    const std::vector<std::string> names = {"Unknown", "Kick",   "Snare Top", "Vox 1",
                                            "Unknown", "Keys 2", "Bass",      "Wex link 8"};
    for (int n = 1; n <= 8; ++n)
        setCard(channel(n, "InputName"), names[n - 1]);
    startFlow();
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(choice(channel(n, "WexlinkInputName")), card(channel(n, "InputName"))) << n;
    // A fixed text next to the comparison above, which would also hold if both sides were wrong in
    // the same way.
    EXPECT_EQ(choice(channel(1, "WexlinkInputName")), "Unknown");

    // Edited names go back as they are, "Unknown" too.
    setChoice(channel(2, "WexlinkInputName"), "Unknown");
    setChoice(channel(3, "WexlinkInputName"), "Bass DI");
    setWizardSv("WizardState", "WexlinkApply");
    // The state was entered directly, without the screens before it. One tick is enough, since the
    // first input in the state does the writing.
    wizard().tick(50);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(card(channel(n, "InputName")), choice(channel(n, "WexlinkInputName"))) << n;
    EXPECT_EQ(card(channel(2, "InputName")), "Unknown");
    EXPECT_EQ(card(channel(3, "InputName")), "Bass DI");
}

// With consecutive channels the start must leave room for the rest of the block, so its maximum is
// highest - count + 1. Eight inputs at 96 kHz give 128 - 8 + 1 = 121, and six outputs at 48 kHz
// give 256 - 6 + 1 = 251.
TEST_F(WizardWexlinkTest, TheConsecutiveAnswerSetsTheRangeOfTheStartChannel)
{
    const struct
    {
        const char* rate;
        bool inputs;
        int highest;
        int start;
    } cases[] = {
        {"96 kHz", true, 128, 121},
        {"48 kHz", true, 256, 249},
        {"96 kHz", false, 128, 123},
        {"48 kHz", false, 256, 251},
    };
    for (const auto& c : cases) {
        const int count = c.inputs ? 8 : 6;
        const char* member = c.inputs ? "WexlinkInputAssignment" : "WexlinkOutputAssignment";
        setWizardSv("WizardState", Inactive);
        toInputQuestion(c.rate);
        // The output rows first pass the input screens with No, which leads through manual editing
        // and does not fill a block of inputs.
        if (!c.inputs)
            toOutputQuestion("No");
        setWizardSv("WizardChoice", "Yes");
        event("Next");
        ASSERT_EQ(state(), c.inputs ? "WexlinkInputStartChannel" : "WexlinkOutputStartChannel");
        EXPECT_EQ(recordMax(channel(1, member)), std::to_string(c.start)) << c.rate;
        // Just the first channel gets the narrower range. The others keep the full one, because
        // the last of them has to be able to hold the highest channel.
        for (int n = 2; n <= count; ++n)
            EXPECT_EQ(recordMax(channel(n, member)), std::to_string(c.highest)) << c.rate << n;

        // A start beyond the range is stored as the last start that fits.
        setChoice(channel(1, member), "200");
        // At 48 kHz the 200 before it is within the range, so this second write has to move the
        // value up to 249 or 251. At 96 kHz both writes are beyond the range.
        setChoice(channel(1, member), "255");
        EXPECT_EQ(choice(channel(1, member)), std::to_string(c.start)) << c.rate;
        // Leaving the start channel screen fills the block. From a start of 121 the eight inputs
        // become 121 to 128, which ends on the highest channel of the rate.
        event("Next");
        Channels block;
        for (int n = 0; n < count; ++n)
            block.push_back(c.start + n);
        EXPECT_EQ(recordChannels(member, count), block) << c.rate;
        EXPECT_EQ(block.back(), c.highest);

        // Back and answered No: the start channel has the whole range again.
        setWizardSv("WizardState", c.inputs ? "WexlinkInputConsecutive" : "WexlinkOutputConsecutive");
        setWizardSv("WizardChoice", "No");
        event("Next");
        EXPECT_EQ(recordMax(channel(1, member)), std::to_string(c.highest)) << c.rate;
    }
}

// Choosing the lower range does not cut the channels at once. Inputs and outputs are pulled in
// separately, as their own question is answered.
TEST_F(WizardWexlinkTest, SwitchingTo96kHzPullsHighChannelsIntoItsRange)
{
    setCardChannels({200, 2, 3, 4, 5, 6, 7, 8}, {17, 18, 19, 20, 21, 130});
    toInputQuestion("96 kHz");
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "200");
    toOutputQuestion("No");
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "128");
    // The inputs are already cut to 128, while output 6 still holds 130 because the output
    // question is open.
    EXPECT_EQ(choice(channel(6, "WexlinkOutputAssignment")), "130");
    setWizardSv("WizardChoice", "No");
    event("Next");
    EXPECT_EQ(choice(channel(6, "WexlinkOutputAssignment")), "128");
    // The cut happened in the record. The card keeps its 200, since nothing has been applied.
    EXPECT_EQ(card(channel(1, "InputAssignment")), "200");
}

// Calls the check directly, without the flow. The clashes are 30 in input 3 and output 2, 1 in the
// first and last input, 9 in the first and last output, and 256, the top of the range, in input 1
// and output 6.
TEST_F(WizardWexlinkTest, DuplicateChannelsAnywhereAmongInputsAndOutputsWarn)
{
    const struct
    {
        Channels inputs;
        Channels outputs;
        bool warns;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14}, false},
        {{1, 2, 30, 4, 5, 6, 7, 8}, {9, 30, 11, 12, 13, 14}, true},
        {{1, 2, 3, 4, 5, 6, 7, 1}, {9, 10, 11, 12, 13, 14}, true},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 9}, true},
        {{256, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 256}, true},
    };
    for (const auto& c : cases) {
        setRecordChannels(c.inputs, c.outputs);
        wizard().wexlink().checkWexlinkDuplicateChannels();
        EXPECT_EQ(wizard().GetWexlinkDuplicateChannelWarningValue(), c.warns) << c.inputs[2] << " " << c.outputs[1];
    }
}

// The warning flag should change at the end of the output screens and nowhere earlier. It is first
// set to a known value, then the input screens are passed with different channels, and it must
// still have that value.
TEST_F(WizardWexlinkTest, OnlyTheEndOfTheOutputScreensChecksForDuplicates)
{
    for (const char* answer : {"Yes", "No"}) {
        setWizardSv("WizardState", Inactive);
        toInputQuestion("48 kHz");
        // The input screens leave the warning as it is, whatever the inputs hold.
        for (const bool warned : {true, false}) {
            if (warned)
                setRecordChannels({3, 3, 3, 3, 3, 3, 3, 3}, {40});
            else
                setRecordChannels({1, 2, 3, 4, 5, 6, 7, 8}, {40});
            // Sets the flag through the real check: eight inputs on channel 3 raise it, inputs 1
            // to 8 with output 1 on 40 clear it.
            wizard().wexlink().checkWexlinkDuplicateChannels();
            // With No these eight equal inputs stay as they are, and a check on the way would turn
            // a false flag to true. With Yes the fill makes them 5 to 12.
            setRecordChannels({5, 5, 5, 5, 5, 5, 5, 5}, {40});
            setWizardSv("WizardState", "WexlinkInputConsecutive");
            setWizardSv("WizardChoice", answer);
            event("Next");
            event("Next");
            ASSERT_EQ(state(), "WexlinkInputNames");
            event("Next");
            EXPECT_EQ(wizard().GetWexlinkDuplicateChannelWarningValue(), warned) << answer;
        }

        // The start channel path and the manual path, with and without a clash.
        setWizardSv("WizardChoice", answer);
        event("Next");
        // Output 1 clashes with input 3. On the start channel path the fill makes the outputs 3 to
        // 8, which clash as well, so both answers must lead to the warning.
        setRecordChannels({1, 2, 3, 4, 5, 6, 7, 8}, {3, 18, 19, 20, 21, 22});
        event("Next");
        EXPECT_EQ(state(), "StartWexlinkDuplicateWarning") << answer;
        EXPECT_EQ(wizardSv("TitleString"), "Some Wex link channels are duplicated. This can cause audio issues.");
        event("Previous");
        // The inputs remain 1 to 8. Outputs 9 to 14 are free of clashes whether they are kept as
        // typed or filled from a start of 9.
        setRecordChannels({}, {9, 10, 11, 12, 13, 14});
        event("Next");
        EXPECT_EQ(state(), "PromptWexlinkApply") << answer;
        EXPECT_FALSE(wizard().GetWexlinkDuplicateChannelWarningValue()) << answer;
    }
}

// The limit must be exceeded, not just reached. Four ticks of 250 ms make exactly 1000 and the
// fifth leaves; a single tick of 1200 leaves at once; with ticks of 1000 the second one does.
TEST_F(WizardWexlinkTest, TimedStatesLeaveOnTheFirstInputBeyondOneSecond)
{
    // A lone apply after the card's wait: StartWexlinkWizard, WexlinkApply and WexlinkComplete.
    for (const char* timed : {"StartWexlinkWizard", "WexlinkApply", "WexlinkComplete"}) {
        // In a run of all wizards these states have a next state to go to, so waitOut can see each
        // of them end.
        setWizardSv("WizardRunAll", "Wizards");
        setWizardSv("WizardState", timed);
        EXPECT_EQ(waitOut(250), 5) << timed;
        setWizardSv("WizardState", timed);
        EXPECT_EQ(waitOut(1200), 1) << timed;
        setWizardSv("WizardState", timed);
        EXPECT_EQ(waitOut(1000), 2) << timed;
        setWizardSv("WizardState", Inactive);
    }
}

// A tick of 0 ms leaves the counter at zero, so the work is done again on the next input. The card
// is read on both 0 ms ticks and on the first of 50 ms. The second 50 ms tick finds the counter at
// 50 and reads nothing, so the record stays at 41 while the card says 42.
TEST_F(WizardWexlinkTest, TheWorkIsDoneOnTheInputThatFindsTheCounterAtZero)
{
    setWizardSv("WizardState", "StartWexlinkWizard");
    wizard().tick(0);
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "1");
    setCard(channel(1, "InputAssignment"), "40");
    wizard().tick(0);
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "40");
    setCard(channel(1, "InputAssignment"), "41");
    wizard().tick(50);
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "41");
    setCard(channel(1, "InputAssignment"), "42");
    wizard().tick(50);
    EXPECT_EQ(choice(channel(1, "WexlinkInputAssignment")), "41");
    EXPECT_EQ(state(), "StartWexlinkWizard");

    // The apply: written once, and again only after an input of 0 ms.
    setCard(channel(1, "InputAssignment"), "41");
    setWizardSv("WizardState", "WexlinkApply");
    // Input 1 of the card was set back to the record's 41, so output 1 is the one difference and
    // the driver should see a single call.
    setRecordChannels({}, {30});
    driver.take();
    wizard().tick(0);
    // The driver counts from 0 in both numbers: output 1 on channel 30 arrives as "0 29".
    EXPECT_EQ(driver.take(), FakeWexDriver::Calls({"setOutputAssignment 0 29"}));
    setRecordChannels({}, {31});
    wizard().tick(50);
    EXPECT_EQ(driver.take(), FakeWexDriver::Calls({"setOutputAssignment 0 30"}));
    setRecordChannels({}, {32});
    wizard().tick(50);
    EXPECT_EQ(driver.take(), FakeWexDriver::Calls());
    // The 32 written to the record after the counter had started did not reach the card.
    EXPECT_EQ(card(channel(1, "OutputAssignment")), "31");
}

// Going back to the prompt needs both hardware version 2 and a run of all wizards. Either one
// alone, or a run of another kind such as "Setup", ends in the inactive state. Both screens in the
// inner loop must follow the same rule.
TEST_F(WizardWexlinkTest, PreviousGoesBackToTheRunAllPromptOnlyInARunOfAllWizardsWithTheCard)
{
    const struct
    {
        int hardware;
        const char* runAll;
        const char* back;
    } cases[] = {
        {2, "Wizards", "RunAllPromptWexlink"},
        {2, "None", Inactive},
        {2, "Setup", Inactive},
        {0, "Wizards", Inactive},
        {1, "Wizards", Inactive},
    };
    for (const auto& c : cases) {
        for (const char* from : {"StartWexlinkWizardWarning", "WexlinkSampleRate"}) {
            setWizardSv("WizardState", Inactive);
            setHardwareVersion(c.hardware);
            setWizardSv("WizardRunAll", c.runAll);
            setWizardSv("WizardState", from);
            event("Previous");
            EXPECT_EQ(state(), c.back) << c.hardware << " " << c.runAll << " " << from;
        }
    }
}

TEST_F(WizardWexlinkTest, TheSampleRateScreenOffersBothRatesAndWarnsAt96kHzOnly)
{
    setCard("SampleRate", "96 kHz");
    startFlow();
    event("Next");
    ASSERT_EQ(state(), "WexlinkSampleRate");
    EXPECT_EQ(wizardSv("TitleString"), "Select Wex link sample rate:");
    EXPECT_EQ(sv(wizard(), "WizardGenericEnumChoice").getEnumList(), std::vector<Kst::OxaString>({"48 kHz", "96 kHz"}));
    // The maximum is the index of the last entry, so two rates give 1.
    EXPECT_EQ(dynamic_cast<Kst::SV<Kst::ULong>&>(sv(wizard(), "WizardGenericEnumChoice")).getMax(), 1u);
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "96 kHz");
    // Two rounds, because the warning has to come again after going back while 96 kHz is still
    // selected.
    for (int round = 0; round < 2; ++round) {
        event("Next");
        EXPECT_EQ(state(), "WexlinkSampleRateWarning");
        EXPECT_EQ(wizardSv("TitleString"), "At 96 kHz, Wex link has a valid channel range of 1-128.");
        event("Previous");
        ASSERT_EQ(state(), "WexlinkSampleRate");
    }
    setWizardSv("WizardGenericEnumChoice", "48 kHz");
    event("Next");
    EXPECT_EQ(state(), "WexlinkInputConsecutive");
    EXPECT_EQ(choice("WexlinkSampleRate"), "48 kHz");
    // Going back to the rate screen presets the rate stored in the record, which is now 48 kHz and
    // no longer the card's.
    event("Previous");
    EXPECT_EQ(wizardSv("WizardGenericEnumChoice"), "48 kHz");
    event("Next");
    EXPECT_EQ(state(), "WexlinkInputConsecutive");
}

// On the first visit the preset comes from the channels: 1 to 8 give Yes, while outputs ending in
// 21, 23 give No. Once a question has been answered, that answer is what shows on return.
TEST_F(WizardWexlinkTest, TheQuestionsPresetTheLastAnswer)
{
    setCardChannels({1, 2, 3, 4, 5, 6, 7, 8}, {17, 18, 19, 20, 21, 23});
    toInputQuestion("48 kHz");
    EXPECT_EQ(wizardSv("TitleString"), "Are the input channels consecutive?");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    setWizardSv("WizardChoice", "No");
    event("Next");
    EXPECT_EQ(state(), "WexlinkInputManualEdit");
    event("Next");
    // Previous from the names must find the screen that led there, here manual editing.
    event("Previous");
    EXPECT_EQ(state(), "WexlinkInputManualEdit");
    event("Previous");
    EXPECT_EQ(state(), "WexlinkInputConsecutive");
    // The inputs are still 1 to 8 and would give Yes. The earlier answer No takes precedence.
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    toOutputQuestion("Yes");
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    setWizardSv("WizardChoice", "Yes");
    event("Next");
    EXPECT_EQ(state(), "WexlinkOutputStartChannel");
    // The outputs are filled from 17 to 22, clear of the inputs 1 to 8, so the flow goes straight
    // to the prompt without a duplicate warning.
    event("Next");
    ASSERT_EQ(state(), "PromptWexlinkApply");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    EXPECT_EQ(wizardSv("TitleString"), "Apply the Wex link changes?");
    event("Previous");
    EXPECT_EQ(state(), "WexlinkOutputStartChannel");
    event("Previous");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
}

TEST_F(WizardWexlinkTest, ALoneRunThatAppliesEndsWithoutTheCompleteScreen)
{
    // Listening starts before the flow, because a state passed through within one tick could not
    // be seen by asking afterwards.
    listen("\\\\Node\\Wizard\\SV\\WizardState");
    toInputQuestion("48 kHz");
    toOutputQuestion("Yes");
    event("Next");
    event("Next");
    ASSERT_EQ(state(), "PromptWexlinkApply");
    event("Next");
    ASSERT_EQ(state(), "WexlinkApply");
    EXPECT_EQ(wizardSv("TitleString"), "Applying Wex link changes...");
    // Twenty ticks of 50 ms make exactly one second, which is not yet beyond the limit; the 21st
    // leaves.
    EXPECT_EQ(waitOut(), 21);
    EXPECT_EQ(state(), Inactive);
    const std::vector<std::string> states = heard("\\\\Node\\Wizard\\SV\\WizardState");
    EXPECT_EQ(std::count(states.begin(), states.end(), "WexlinkComplete"), 0);
    EXPECT_EQ(states.back(), Inactive);
}

// Refusing leads to the complete screen, which then ends a lone run or hands over to the setup
// wizard in a run of all. Rate, channels and a name are all changed in the record first, so a
// write of any of these kinds would show on the card.
TEST_F(WizardWexlinkTest, NoToTheApplyLeavesTheCardAlone)
{
    for (const char* runAll : {"None", "Wizards"}) {
        setWizardSv("WizardState", Inactive);
        setHardwareVersion(2);
        toInputQuestion("96 kHz", runAll);
        toOutputQuestion("No");
        // These channels fit the 96 kHz range and do not clash, so no duplicate warning comes
        // before the prompt.
        setRecordChannels({20, 30, 40, 50, 60, 70, 80, 90}, {100, 110, 120, 5, 6, 7});
        setChoice(channel(1, "WexlinkInputName"), "Changed");
        event("Next");
        event("Next");
        ASSERT_EQ(state(), "PromptWexlinkApply");
        setWizardSv("WizardChoice", "No");
        // Drops earlier calls, so the empty list expected below covers the time from the refusal
        // to the end of the run.
        driver.take();
        event("Next");
        ASSERT_EQ(state(), "WexlinkComplete");
        EXPECT_EQ(wizardSv("TitleString"), "Wex link Wizard complete...");
        EXPECT_EQ(waitOut(), 21);
        EXPECT_EQ(state(), std::string(runAll) == "None" ? Inactive : "StartSetupWizard");
        EXPECT_EQ(driver.take(), FakeWexDriver::Calls()) << runAll;
        EXPECT_EQ(card("SampleRate"), "48 kHz");
        EXPECT_EQ(card(channel(1, "InputAssignment")), "1");
        EXPECT_EQ(card(channel(1, "InputName")), "Wex link 1");
    }
}

// Half of the channels differ from the card: inputs 1, 3, 5 and 7 and outputs 2, 4 and 6. Just
// these should reach the driver. The expected driver calls include none for the rate, so its place
// in the order is checked through subscriptions.
TEST_F(WizardWexlinkTest, TheApplyWritesTheRateBeforeAnyChannel)
{
    setRecordChannels({121, 2, 123, 4, 125, 6, 127, 8}, {17, 118, 19, 120, 21, 122});
    setChoice("WexlinkSampleRate", "96 kHz");
    const std::string cardSvs = "\\\\Node\\WexX\\SV\\";
    for (const char* name : {"SampleRate", "Channel_1_InputAssignment", "Channel_2_OutputAssignment"})
        listener->processCommand("sub " + cardSvs + name);
    std::string line;
    // Empties the listener's queue after subscribing, so that the lines read later come from the
    // apply.
    while (listener->takeOutput(line)) {}
    driver.take();

    setWizardSv("WizardState", "WexlinkApply");
    wizard().tick(50);
    std::vector<std::string> heardLines;
    while (listener->takeOutput(line))
        heardLines.push_back(line);
    // One line for each subscribed variable. The rate must be the first of them, ahead of an input
    // and an output channel.
    ASSERT_EQ(heardLines.size(), 3u);
    EXPECT_NE(heardLines[0].find("\\SampleRate\" \"96 kHz\""), std::string::npos) << heardLines[0];
    EXPECT_EQ(card("SampleRate"), "96 kHz");
    // Channels and values are both one lower than in the record: input 1 on 121 becomes "0 120".
    EXPECT_EQ(driver.take(),
              FakeWexDriver::Calls({"setInputAssignment 0 120", "setInputAssignment 2 122", "setInputAssignment 4 124",
                                    "setInputAssignment 6 126", "setOutputAssignment 1 117",
                                    "setOutputAssignment 3 119", "setOutputAssignment 5 121"}));
}

// Two ways for reading to fail: an object of the card's name whose variable 2 has another type,
// and no such object at all. In both cases one tick must reset the wizard and leave the reason in
// WizardStatus.
TEST_F(WizardWexlinkTest, ACardItCannotReadIsReportedAndResetsTheWizard)
{
    Kst::CPOParser parser;
    Kst::CPOClassInfo info;
    parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/StandInWexCard.xml");
    const struct
    {
        bool standIn;
        const char* status;
    } cases[] = {
        {true, "SV type missmatch. SV id = 2"},
        {false, "Object not found. Object id = WexX"},
    };
    for (const auto& c : cases) {
        // Id 1002 is the card in the first round and the object adopted in its place in the
        // second. After the second removal nothing is left to find.
        nodeVD().removeChild(1002);
        if (c.standIn)
            adopt(nodeVD(), makeObject(1002, 1792, "WexX"));
        setWizardSv("WizardState", "StartWexlinkWizard");
        wizard().tick(50);
        EXPECT_EQ(state(), Inactive) << c.status;
        EXPECT_EQ(wizardSv("WizardStatus"), c.status);
    }
}

} // namespace
