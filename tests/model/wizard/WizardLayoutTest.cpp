// Where the chosen systems sit on the outputs, and the BuilderConfig of the
// choices.

#include "WizardModelTest.h"

#include "config/MoravexConfig.h"
#include "config/MoravexConfigBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using WizardTest::WizardModelTest;
using Way = CMoravexWizardState::eAmpSelectWay;

// Makes choices in the wizard's record and reads back what the wizard derives from them: output
// counts and roles, amplifier ways, the crossover code, the BuilderConfig and the connector names.
// Choices persist within a test, so a later choose() changes only what it names and the rest
// carries over.
class WizardLayoutTest : public WizardModelTest
{
protected:
    // Each way of the walk as "name first count".
    std::vector<std::string> ways()
    {
        // The way getters answer for the currently selected way, so each one is selected first.
        // The walk leaves the last way selected, and tests that need another one set it
        // afterwards.
        std::vector<std::string> out;
        for (int way = 1; way <= wizard().outputs().getAmpWayCount(); ++way) {
            wizard().SetAmpSelectWayValue(static_cast<Way>(way));
            out.push_back(wizard().outputs().getWayName() + " " + std::to_string(wizard().outputs().getWayFirstOutput()) + " "
                          + std::to_string(wizard().outputs().getWayOutputCount()));
        }
        return out;
    }
    std::vector<std::string> roles()
    {
        // Outputs are counted from 0 here, while the names shown to the user count from 1.
        std::vector<std::string> out;
        for (int output = 0; output < 6; ++output)
            out.push_back(wizard().outputs().getOutputRole(output));
        return out;
    }
    // The flag stays raised until it is set back to No, so a test that expects a second error has
    // to reset it in between.
    bool errorRaised() { return wizard().GetErrorValue() == CMoravexWizardState::eError::Yes; }
};

TEST_F(WizardLayoutTest, StereoTwoWayWithAMonoSub)
{
    choose({{"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Mono"}});
    EXPECT_EQ(wizard().outputs().getMainCabinetCount(), 2);
    EXPECT_EQ(wizard().outputs().getMainSpeakerWayCount(), 2);
    EXPECT_EQ(wizard().outputs().getMainOutputCount(), 4);
    EXPECT_EQ(wizard().outputs().getSubOutputCount(), 1);
    EXPECT_EQ(wizard().outputs().getPaOutputCount(), 5);
    EXPECT_EQ(wizard().outputs().getAmpWayCount(), 3);
    // Two cabinets with two bands each take four outputs, grouped by band and not by cabinet: both
    // highs on 0 and 1, both lows on 2 and 3. The mono sub follows on 4, and output 5 is left for
    // a monitor.
    EXPECT_EQ(ways(), (std::vector<std::string>{"high 0 2", "low 2 2", "sub 4 1"}));
    EXPECT_EQ(roles(), (std::vector<std::string>{"main", "main", "main", "main", "sub", "monitor"}));
    EXPECT_EQ(wizard().outputs().getOutputRole(6), "Out of Range");
    EXPECT_EQ(wizard().outputs().getOutputRole(-1), "Out of Range");
    EXPECT_FALSE(wizard().outputs().isSubAuxFed());
    setChoice("WizardSubsAuxFed", "Yes");
    EXPECT_TRUE(wizard().outputs().isSubAuxFed());
    // Asking for the role of an output outside 0 to 5 only returns a text; unlike a wrong
    // amplifier index, it raises no error.
    EXPECT_FALSE(errorRaised());

    // Done is no real way, so the getters fall back to a default name and to a single output at 0.
    wizard().SetAmpSelectWayValue(Way::Done);
    EXPECT_EQ(wizard().outputs().getWayName(), "-Default-");
    EXPECT_EQ(wizard().outputs().getWayFirstOutput(), 0);
    EXPECT_EQ(wizard().outputs().getWayOutputCount(), 1);
}

TEST_F(WizardLayoutTest, WaysAreNamedByTheMainSpeakersBands)
{
    choose({{"WizardPaOutputFormat", "Mono"}, {"MainSpeakerMode", "3Way"}});
    EXPECT_EQ(ways(), (std::vector<std::string>{"high 0 1", "mid 1 1", "low 2 1"}));
    // Way 4 lies beyond the three ways in use, and the name of the place after the last band is
    // "sub" even though no sub output exists here.
    wizard().SetAmpSelectWayValue(Way::Way4);
    EXPECT_EQ(wizard().outputs().getWayName(), "sub");

    choose({{"WizardPaOutputFormat", "MonoX3"},
            {"MainSpeakerMode", "Passive"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "LCR"}});
    // A passive speaker has no bands, so its single way is called "main". Three cabinets and three
    // subs fill all six outputs and leave none for monitors.
    EXPECT_EQ(ways(), (std::vector<std::string>{"main 0 3", "sub 3 3"}));
    EXPECT_EQ(roles(), (std::vector<std::string>{"main", "main", "main", "sub", "sub", "sub"}));
}

TEST_F(WizardLayoutTest, TooManyOutputsAreReportedAndCountAsOne)
{
    choose({{"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "3Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Mono"}});
    // Two cabinets with three bands fit exactly into six outputs, so the main count alone raises
    // no error. The sub makes seven, and the PA total then reports the error and counts as 1.
    EXPECT_EQ(wizard().outputs().getMainOutputCount(), 6);
    EXPECT_FALSE(errorRaised());
    EXPECT_EQ(wizard().outputs().getPaOutputCount(), 1);
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: Invalid number of outputs.");
    EXPECT_TRUE(errorRaised());

    wizard().SetErrorValue(CMoravexWizardState::eError::No);
    choose({{"WizardPaOutputFormat", "LCR"}});
    // The 3Way choice is still in force, so LCR needs nine outputs and now the main count itself
    // fails.
    EXPECT_EQ(wizard().outputs().getMainOutputCount(), 1);
    EXPECT_TRUE(errorRaised());
}

TEST_F(WizardLayoutTest, StageMonitorsAloneUseEveryOutputForMonitors)
{
    choose({{"WizardItemsToSetup", "Stage Monitors"}, {"WizardPaSystemInUse", "No"}, {"UsingSubSpeaker", "Yes"}});
    EXPECT_EQ(wizard().outputs().getMainCabinetCount(), 0);
    EXPECT_EQ(wizard().outputs().getMainOutputCount(), 0);
    // The sub choice is Yes, yet it counts for nothing while no PA system is in use.
    EXPECT_EQ(wizard().outputs().getSubOutputCount(), 0);
    EXPECT_EQ(roles(), std::vector<std::string>(6, "monitor"));
}

TEST_F(WizardLayoutTest, AmplifierChoiceNamesExistForSixOutputs)
{
    EXPECT_EQ(wizard().outputs().getAmpChoiceName(0), "Output1Amp");
    EXPECT_EQ(wizard().outputs().getAmpChoiceName(5), "Output6Amp");
    EXPECT_FALSE(errorRaised());
    EXPECT_EQ(wizard().outputs().getAmpChoiceName(6), "");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: Amp Name not found.");
    EXPECT_TRUE(errorRaised());
}

TEST_F(WizardLayoutTest, CrossoverCodesOfTheChoices)
{
    // The digits of a code stand for the PA input, the PA outputs, the speaker's ways, the sub
    // feed and the sub outputs. Outputs go by number, so LCR and MonoX3 both give 3. The sub feed
    // is 1 for a mono and 2 for a stereo input, 4 when aux fed and 0 without a sub. Mono input,
    // MonoX3, 2Way, aux fed and MonoX2 thus make 13242.
    struct Row
    {
        std::map<std::string, std::string> choices;
        int code;
    };
    const std::vector<Row> rows = {
        {{{"WizardPaInputFormat", "Mono"},
          {"WizardPaOutputFormat", "Mono"},
          {"MainSpeakerMode", "Passive"},
          {"UsingSubSpeaker", "Yes"},
          {"WizardSubsAuxFed", "No"},
          {"WizardSubOutputFormat", "Mono"}},
         11111},
        {{{"WizardPaInputFormat", "Stereo"},
          {"WizardPaOutputFormat", "Stereo"},
          {"MainSpeakerMode", "2Way"},
          {"WizardSubOutputFormat", "Stereo"}},
         22222},
        {{{"WizardPaInputFormat", "LCR"},
          {"WizardPaOutputFormat", "LCR"},
          {"MainSpeakerMode", "3Way"},
          {"UsingSubSpeaker", "No"}},
         33300},
        {{{"WizardPaInputFormat", "Mono"},
          {"WizardPaOutputFormat", "MonoX3"},
          {"MainSpeakerMode", "2Way"},
          {"UsingSubSpeaker", "Yes"},
          {"WizardSubsAuxFed", "Yes"},
          {"WizardSubOutputFormat", "MonoX2"}},
         13242},
    };
    // The order of the rows matters: the second one names no sub choices and relies on
    // UsingSubSpeaker and WizardSubsAuxFed from the first.
    for (const Row& row : rows) {
        choose(row.choices);
        int code = -1;
        wizard().configuration().choicesForBuilder(code);
        EXPECT_EQ(code, row.code);
    }

    // Without a PA system the code is 0; its sources still go to the builder.
    choose({{"WizardPaSystemInUse", "No"}, {"WizardPaChannel1Source", "In5"}, {"WizardPaChannel3Source", "In7"}});
    int code = -1;
    const Json::Value record = wizard().configuration().choicesForBuilder(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(record["crossoverCode"], 0);
    // The builder counts inputs from 0, so In5 becomes 4 and In7 becomes 6. Source 2 is not chosen
    // in this test and keeps its initial value.
    EXPECT_EQ(record["inputSource1"], 4);
    EXPECT_EQ(record["inputSource2"], 1);
    EXPECT_EQ(record["inputSource3"], 6);
}

TEST_F(WizardLayoutTest, MonitorsInUseGoToTheBuilderInMonitorOrder)
{
    choose({{"Monitor5InUse", "Yes"},
            {"Monitor5SpeakerMode", "3Way"},
            {"Monitor5Source", "4"},
            {"Monitor2InUse", "Yes"},
            {"Monitor2SpeakerMode", "Passive"},
            {"Monitor2InputProcessing", "Yes"}});
    int code = -1;
    const Json::Value monitors = wizard().configuration().choicesForBuilder(code)["monitors"];
    // Monitors that are not in use leave no gaps: monitor 2 becomes entry 0 and monitor 5 entry 1.
    // Passive counts as one way.
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0]["ways"], 1);
    EXPECT_EQ(monitors[0]["useInputProcessing"], true);
    EXPECT_EQ(monitors[1]["ways"], 3);
    EXPECT_EQ(monitors[1]["inputSource"], 4);
    EXPECT_EQ(monitors[1]["useInputProcessing"], false);
}

TEST_F(WizardLayoutTest, TheBuilderConfigOfTheChoicesGetsItsOutputEqTypes)
{
    std::string error;
    // The builder is a shared instance and can only build once its templates are loaded, so this
    // has to come before buildConfigFromChoices().
    ASSERT_TRUE(MoravexConfigBuilder::instance().loadTemplates(
        MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error))
        << error;
    choose({{"WizardPaInputFormat", "Stereo"},
            {"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "2Way"},
            {"UsingSubSpeaker", "Yes"},
            {"WizardSubOutputFormat", "Stereo"}});
    int code = 0;
    wizard().configuration().buildConfigFromChoices(code);
    ASSERT_EQ(code, 22222);
    ASSERT_TRUE(wizard().configuration().builderConfig().isObject()) << MoravexConfigBuilder::instance().lastFailure();

    const MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    // Column 9 holds the output EQs. Row 0 is the column's name, so the rows of the items match
    // the output numbers from 1.
    const auto itemType = [&](int row) { return builder.itemType(wizard().configuration().builderConfig(), 9, row); };
    wizard().configuration().setOutputPeqType(1, 1);
    wizard().configuration().setOutputPeqType(3, 2);
    EXPECT_EQ(itemType(1), "Out_PEQ_Nd+");
    EXPECT_EQ(itemType(3), "Out_PEQ_Ormun");
    // Rows 0 and 7 lie outside the six outputs and must be ignored. Comparing the whole
    // configuration also shows that the column's name in row 0 is not overwritten.
    const Json::Value before = wizard().configuration().builderConfig();
    wizard().configuration().setOutputPeqType(0, 1);
    wizard().configuration().setOutputPeqType(7, 1);
    EXPECT_EQ(wizard().configuration().builderConfig(), before);

    // A failed build leaves no configuration to change.
    MoravexConfigBuilder::destroyInstance();
    wizard().configuration().buildConfigFromChoices(code);
    EXPECT_TRUE(wizard().configuration().builderConfig().isNull());
    EXPECT_THROW(wizard().configuration().setOutputPeqType(1, 1), std::exception);
}

TEST_F(WizardLayoutTest, ConnectionNamesFollowTheLoadedCrossovers)
{
    std::string error;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    ASSERT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error)) << error;
    choose({{"WizardItemsToSetup", "PA System + Stage Monitors"},
            {"WizardPaInputFormat", "Stereo"},
            {"WizardPaOutputFormat", "Stereo"},
            {"MainSpeakerMode", "Passive"},
            {"UsingSubSpeaker", "No"},
            {"Monitor1InUse", "Yes"},
            {"Monitor1SpeakerMode", "Passive"},
            {"Monitor3InUse", "Yes"},
            {"Monitor3SpeakerMode", "2Way"}});
    // The wizard's own value is set in addition to the choice in the record; the later steps
    // change only this one to switch between PA and monitors.
    wizard().SetItemsToSetupValue(CMoravexWizardState::eItemsToSetup::PaSystemAndStageMonitors);
    int code = 0;
    wizard().configuration().buildConfigFromChoices(code);
    ASSERT_TRUE(wizard().configuration().builderConfig().isObject()) << builder.lastFailure();
    const Json::Value loaded = wizard().configuration().builderConfig();
    // The names are taken from the configuration in the preset store, not from the one just built,
    // so the result has to be stored there first.
    dynamic_cast<MoravexConfig&>(config()).presetStore().record()["BuilderConfig"] = loaded;

    wizard().outputs().setOutputConnectionNames();
    for (int output = 1; output <= 2; ++output) {
        // The expected name is asked of the builder for the same crossover and variant (column 8,
        // row 1), so the test does not depend on the wording in the templates.
        const std::string name = builder.crossoverOutputName(builder.itemType(loaded, 8, 1),
                                                             builder.crossoverVariantAt(loaded, 8, 1), output);
        EXPECT_NE(name, "");
        EXPECT_EQ(wizardSv("WizardXlrOutput" + std::to_string(output) + "Name"), name);
    }
    // The stereo passive PA takes outputs 1 and 2. Passive monitor 1 needs one output and has no
    // band in its name, 2Way monitor 3 needs two, and output 6 stays unnamed.
    EXPECT_EQ(wizardSv("WizardXlrOutput3Name"), "Monitor 1");
    EXPECT_EQ(wizardSv("WizardXlrOutput4Name"), "Monitor 3 High");
    EXPECT_EQ(wizardSv("WizardXlrOutput5Name"), "Monitor 3 Low");
    EXPECT_EQ(wizardSv("WizardXlrOutput6Name"), "");

    // Monitors alone: the PA names stay empty.
    wizard().SetItemsToSetupValue(CMoravexWizardState::eItemsToSetup::StageMonitors);
    wizard().outputs().setOutputConnectionNames();
    EXPECT_EQ(wizardSv("WizardXlrOutput1Name"), "");
    EXPECT_EQ(wizardSv("WizardXlrOutput3Name"), "Monitor 1");

    // A crossover that is not an IIR crossover names nothing; a row without
    // an item fails with the builder's error.
    wizard().SetItemsToSetupValue(CMoravexWizardState::eItemsToSetup::PaSystem);
    choose({{"Monitor1InUse", "No"}, {"Monitor3InUse", "No"}});
    // This has to be a reference: the edits below must reach the stored configuration that
    // setOutputConnectionNames() reads.
    Json::Value& stored = dynamic_cast<MoravexConfig&>(config()).presetStore().record()["BuilderConfig"];
    stored["Columns"][8][1][0] = "Out_CrossoverFIR";
    wizard().outputs().setOutputConnectionNames();
    EXPECT_EQ(wizardSv("WizardXlrOutput1Name"), "");
    EXPECT_EQ(wizardSv("WizardXlrOutput2Name"), "");
    // Only the column's name is left, so there is no crossover in row 1 to look up.
    stored["Columns"][8].resize(1);
    EXPECT_THROW(wizard().outputs().setOutputConnectionNames(), std::exception);
}

} // namespace
