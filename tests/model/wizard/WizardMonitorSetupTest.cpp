// The stage monitors: their choices, the outputs and input-processing rows
// the PA system leaves them, and the names of their amplifier lines.

#include "WizardSetupTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Items = CMoravexWizardState::eItemsToSetup;
using InputFormat = CMoravexWizardState::ePaInputFormat;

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
    std::vector<std::string> lineNames()
    {
        std::vector<std::string> names;
        for (int output = 0; output < 6; ++output)
            names.push_back(wizard().monitorOutputLineName(output));
        return names;
    }
    int outputsLeft() { return wizard().GetMonitorOutputsAvailableValue(); }
    int rowsLeft() { return wizard().GetMonitorInputProcessingRowsAvailableValue(); }
};

TEST_F(WizardMonitorSetupTest, MonitorOutputsFollowThePaSystemWayByWay)
{
    paSystem({{"WizardPaOutputFormat", "Stereo"}, {"MainSpeakerMode", "Passive"}, {"UsingSubSpeaker", "No"}});
    monitorInUse(1, "Passive");
    monitorInUse(2, "3Way");

    EXPECT_EQ(wizard().firstMonitorOutput(), 2);
    wizard().storeMonitorBudget(0, true);
    EXPECT_EQ(outputsLeft(), 4);
    EXPECT_EQ(rowsLeft(), 2);
    wizard().storeMonitorBudget(1, true);
    EXPECT_EQ(outputsLeft(), 3);
    wizard().storeMonitorBudget(2, false);
    EXPECT_EQ(outputsLeft(), 0);
    EXPECT_EQ(wizard().lastMonitorOutput(), 5);
    EXPECT_EQ(lineNames(),
              (std::vector<std::string>{"", "", "monitor 1", "monitor 2 high", "monitor 2 mid", "monitor 2 low"}));

    // A bi-amped monitor has no mid; a monitor not in use takes no output.
    monitorInUse(2, "2Way");
    choose({{monitorChoice(3, "InUse"), "No"}, {monitorChoice(3, "SpeakerMode"), "3Way"}});
    wizard().storeMonitorBudget(3, false);
    EXPECT_EQ(lineNames(), (std::vector<std::string>{"", "", "monitor 1", "monitor 2 high", "monitor 2 low", ""}));
    EXPECT_EQ(wizard().monitorOutputLineName(-1), "");
    EXPECT_EQ(wizard().monitorOutputLineName(6), "");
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
    EXPECT_EQ(wizard().firstMonitorOutput(), 0);
    wizard().storeMonitorBudget(0, true);
    EXPECT_EQ(outputsLeft(), 6);
    EXPECT_EQ(rowsLeft(), 3);
    wizard().storeMonitorBudget(1, false);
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
    wizard().storeMonitorBudget(0, true);
    EXPECT_EQ(rowsLeft(), 0);
    EXPECT_EQ(outputsLeft(), 3);
    for (int monitor = 1; monitor <= 3; ++monitor) {
        wizard().setCurrentMonitor(monitor);
        EXPECT_FALSE(wizard().canOfferMonitorInputProcessing()) << monitor;
    }

    // One row left: the first monitor takes it, a second one on the same source shares it.
    paSystem({{"WizardSubsAuxFed", "No"}}, InputFormat::Stereo);
    wizard().storeMonitorBudget(0, true);
    EXPECT_EQ(rowsLeft(), 1);
    choose({{monitorChoice(1, "Source"), "In3"},
            {monitorChoice(1, "InputProcessing"), "Yes"},
            {monitorChoice(2, "Source"), "In3"},
            {monitorChoice(3, "Source"), "In4"}});
    wizard().setCurrentMonitor(1);
    EXPECT_TRUE(wizard().canOfferMonitorInputProcessing());
    wizard().setCurrentMonitor(2);
    EXPECT_TRUE(wizard().canOfferMonitorInputProcessing());
    wizard().setCurrentMonitor(3);
    EXPECT_FALSE(wizard().canOfferMonitorInputProcessing());
}

TEST_F(WizardMonitorSetupTest, SpeakerWaysAreItsInputsAtMostWhatIsLeft)
{
    monitorsOnly();
    wizard().setCurrentMonitor(2);
    struct Case
    {
        std::string speaker;
        int left;
        int ways;
    };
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
        wizard().SetMonitorOutputsAvailableValue(c.left);
        EXPECT_EQ(wizard().getMonitorSpeakerWays(), c.ways) << c.speaker << " " << c.left;
    }
}

TEST_F(WizardMonitorSetupTest, AccessorsKeepToTheChoicesRanges)
{
    zelMoravexWizard& w = wizard();
    w.setMonitorSpeakerMode(4, 7);
    EXPECT_EQ(w.getMonitorSpeakerMode(4), 2);
    EXPECT_EQ(choice(monitorChoice(4, "SpeakerMode")), "3Way");
    w.setMonitorSource(4, 9);
    EXPECT_EQ(w.getMonitorSource(4), 6);
    w.setMonitorSourceMax(4, 14);
    w.setMonitorSource(4, 9);
    EXPECT_EQ(w.getMonitorSource(4), 9);
    w.setMonitorInputProcessing(4, true);
    EXPECT_TRUE(w.getMonitorInputProcessing(4));
    EXPECT_EQ(choice(monitorChoice(4, "InputProcessing")), "Yes");
    w.setMonitorInUse(4, true);
    EXPECT_TRUE(w.isMonitorInUse(4));
    w.setMonitorInUse(4, false);
    EXPECT_FALSE(w.isMonitorInUse(4));
    w.setMonitorSpeakerUsage(4, "Floor Monitor");
    EXPECT_EQ(choice(monitorChoice(4, "SpeakerUsage")), "Floor Monitor");
    CabinetInfo speaker;
    EXPECT_TRUE(speaker.fromXml(w.getMonitorSpeaker(4)));
    EXPECT_EQ(speaker.model, "Custom");

    EXPECT_TRUE(w.setCurrentMonitor(3));
    EXPECT_EQ(w.getCurrentMonitor(), 3u);
    EXPECT_EQ(w.GetCurrentMonitorValue(), 3);
    EXPECT_EQ(wizardSv("CurrentMonitor"), "3");

    // Monitor numbers outside 1..6 name no choice.
    EXPECT_ANY_THROW(w.isMonitorInUse(0));
    EXPECT_ANY_THROW(w.getMonitorSpeakerMode(7));
}

TEST_F(WizardMonitorSetupTest, TheMonitorCountIsFixedOnlyAfterASpeakerScreen)
{
    monitorsOnly();
    monitorInUse(1, "Passive");
    monitorInUse(2, "Passive");
    wizard().SetMonitorCountValue(2);
    wizard().setCurrentMonitor(1);
    // No speaker screen was shown: the count and the monitors stay.
    wizard().commitMonitorSpeakers();
    EXPECT_EQ(wizard().GetMonitorCountValue(), 2);
    EXPECT_TRUE(wizard().isMonitorInUse(2));
    EXPECT_FALSE(wizard().monitorSpeakersPending());
}

} // namespace
