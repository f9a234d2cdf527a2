/*
 * Changes settings of a small chain, lets ticks pass by hand and counts the Store calls that
 * follow. A change starts a countdown, a further change starts it over, and one store is made when
 * it runs out. SetUp builds the chain, switches autosave on and starts the recording; the tests
 * then vary what is changed, whether autosave may act and which chain is running.
 */
#include "ConfigTestSupport.h"

#include "common/InitStartupOptions.h"

#include <gtest/gtest.h>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

class AutosaveTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        startWithChain(R"({
            "Inputs1": {"ClassName": "DSPInput", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
            "Gain1": {"ClassName": "SonabrickGain", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
            "Meter1": {"ClassName": "zelLevelMeter", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
            "gridsOA": [{"Name": "POMap", "Map": [["Inputs1"], ["Gain1"], ["Meter1"]]}]})");
        // Both switches have to be on before a change leads to a store; a later test turns off
        // one, then the other.
        config().autoSave().setEnabled(true);
        config().autoSave().setAllowed(true);
        stores = &recordMethod("Store");
    }
    // Looked up by name on each call, so it finds the object of the current chain even after the
    // chain was replaced.
    Kst::OxaObject& gain() { return findChildObject(presetVD(), "Gain1"); }

    // One entry per recorded Store call, holding its parameters; it grows while a test runs.
    std::vector<Json::Value>* stores = nullptr;
};

TEST_F(AutosaveTest, TheWorkingCopyIsStoredFiveSecondsAfterTheLastChange)
{
    // The values alternate between -4 and -3 because setting a value already held arms nothing.
    // Each round's 20 ticks stay below the 100 a store takes, so 200 ticks pass without one.
    for (int change = 0; change < 10; ++change) {
        set(gain(), "Channel_1_Gain", change % 2 ? "-3" : "-4");
        EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
        ticks(20);
    }
    EXPECT_TRUE(stores->empty());
    // The last round already let 20 ticks pass after its change; these 79 make 99, and the next
    // tick is the hundredth.
    ticks(79);
    EXPECT_TRUE(stores->empty());
    ticks(1);
    ASSERT_EQ(stores->size(), 1u);
    EXPECT_EQ(stores->front(), params({"0"}));
    EXPECT_EQ(configText("Result"), "{`error`:null,`id`:`model_store`,`result`:null}");
    ticks(200);
    EXPECT_EQ(stores->size(), 1u);
}

TEST_F(AutosaveTest, ACurrentSettingStoresWithoutMarkingThePreset)
{
    set(settings(), "Output1Gain", "+20 dBu");
    EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified");
    EXPECT_TRUE(config().autoSave().isStorePending());
    ticks(100);
    EXPECT_EQ(stores->size(), 1u);
}

TEST_F(AutosaveTest, SensorsTheModifiedFlagAndUnchangedValuesArmNothing)
{
    sv(findChildObject(presetVD(), "Meter1"), "Channel_1_Level").setValueUnits(-20.0, Kst::InternalAddress(), true);
    set(settings(), "PresetIsModified", "Modified");
    set(gain(), "Channel_1_Gain", "0");
    EXPECT_EQ(config().autoSave().countdown(), 0);
    ticks(200);
    EXPECT_TRUE(stores->empty());
}

TEST_F(AutosaveTest, WithAutosaveOffNothingIsMarkedAndAnArmedStoreIsDropped)
{
    set(gain(), "Channel_1_Gain", "-3");
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::DelayMs);
    config().autoSave().setEnabled(false);
    set(settings(), "PresetIsModified", "NotModified");
    set(gain(), "Channel_1_Gain", "-4");
    EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified");
    // The armed store is dropped once a tick passes with autosave off, so switching it on again
    // does not bring it back.
    ticks(1);
    EXPECT_EQ(config().autoSave().countdown(), 0);
    config().autoSave().setEnabled(true);
    ticks(200);
    EXPECT_TRUE(stores->empty());

    // Suspended by a running command the same way.
    config().autoSave().setAllowed(false);
    set(gain(), "Channel_1_Gain", "-5");
    ticks(200);
    EXPECT_TRUE(stores->empty());
}

TEST_F(AutosaveTest, StartingAgainWatchesTheNewChain)
{
    InitStartupOptions options;
    options.enableAutosave = true;
    config().initStartup(options);
    config().autoSave().setAllowed(true);
    Json::Value result;
    ASSERT_TRUE(config().chain().applyBuilderOutput(parse(R"({
        "Inputs1": {"ClassName": "DSPInput", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
        "Gain1": {"ClassName": "SonabrickGain", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
        "gridsOA": [{"Name": "POMap", "Map": [["Inputs1"], ["Gain1"]]}]})"),
                                                    result));
    set(gain(), "Channel_1_Gain", "-3");
    ticks(100);
    EXPECT_EQ(stores->size(), 1u);
}

} // namespace
