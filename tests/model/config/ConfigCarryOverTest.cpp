/*
 * Checks what is kept or filled in when one signal chain configuration replaces another: object
 * names, linked objects, default texts of a changed crossover and the on/off states of feedback
 * suppression. The configurations are edited copies of the builder's default or come from factory
 * preset files. The on/off states take two calls in order: makeListOfHwlOnOff notes them under the
 * old configuration and changes the snapshot, then hwlOnOffStates works out the new ones from that
 * snapshot and list.
 */
#include "BuilderTestSupport.h"

#include "config/ConfigCarryOver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class ConfigCarryOverTest : public ShippedTemplates
{
protected:
    Json::Value config() { return builder.defaultConfig(); }
    static Json::Value snapshotWithHwl(const char* hwl1, const char* hwl2, const char* hwl3)
    {
        Json::Value snapshot;
        snapshot["Preset"]["Hwl1"]["Hwl"] = hwl1;
        snapshot["Preset"]["Hwl2"]["Hwl"] = hwl2;
        snapshot["Preset"]["Hwl3"]["Hwl"] = hwl3;
        return snapshot;
    }
    // A file that cannot be opened leaves the text empty, and parse then fails the test.
    static Json::Value factoryBuilderConfig(int number)
    {
        std::ifstream file(std::string(MORAVEX_RESOURCES_DIR) + "/FactoryPresets/" + std::to_string(number) + ".json",
                           std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return parse(text.str())["BuilderConfig"];
    }
    // Replaces the whole column, so the items passed in must begin with the column's name.
    static void setHwlColumn(Json::Value& config, const char* items) { config["Columns"][2] = parse(items); }
};

TEST_F(ConfigCarryOverTest, ObjectNamesFollowTheNamePattern)
{
    const ConfigCarryOver carryOver(builder);
    EXPECT_EQ(carryOver.objectName("Out_CrossoverIIR", 3), "CrossoverIIR3");
    EXPECT_EQ(carryOver.objectName("In_Hwl", 2), "Hwl2");
    // Not every name carries its row: row 4 of Out_ZoneGain gives ZoneGains without a number.
    EXPECT_EQ(carryOver.objectName("Out_ZoneGain", 4), "ZoneGains");
    EXPECT_THROW(carryOver.objectName("NoSuchItem", 1), std::exception);
}

TEST_F(ConfigCarryOverTest, ALinkedItemListsTheObjectsOfItsOtherRows)
{
    Json::Value old = config();
    // The heights 3, 1, 1 and 1 fill six rows. The first item covers rows 1 to 3, so PEQOut1 lists
    // PEQOut2 and PEQOut3, while row 4 starts an item of its own with nothing to list.
    old["Columns"][9] = parse(R"(["Column_Out_PEQ", ["Out_PEQ_Ormun", 3], ["Out_PEQ_Ormun", 1],
                                  ["Out_PEQ_Ormun", 1], ["Out_PEQ_Ormun", 1]])");
    const Json::Value list = ConfigCarryOver(builder).listLinkedObjects(old);
    EXPECT_EQ(list["PEQOut1"], parse(R"(["PEQOut2", "PEQOut3"])"));
    EXPECT_FALSE(list.isMember("PEQOut4"));
    Json::Value broken = old;
    // One malformed item makes the whole list null, even though it sits in column 3 and the linked
    // item in column 9.
    broken["Columns"][3][1] = "not an item";
    EXPECT_TRUE(ConfigCarryOver(builder).listLinkedObjects(broken).isNull());
    EXPECT_TRUE(ConfigCarryOver(builder).listLinkedObjects(Json::Value()).isNull());
}

TEST_F(ConfigCarryOverTest, AChangedIirCrossoverGetsTheDefaultsOfItsKind)
{
    // The factory presets "Mono 2-Way" and "Mono 3-Way": the crossover at row 1 changes.
    const Json::Value old = factoryBuilderConfig(77);
    const Json::Value changed = factoryBuilderConfig(78);
    const Json::Value defaults = ConfigCarryOver(builder).crossoverDefaults(old, changed);
    ASSERT_EQ(defaults.getMemberNames(), std::vector<std::string>{"CrossoverIIR1"});
    const Json::Value& texts = defaults["CrossoverIIR1"];
    // Band 1 is the highest band and neighbours meet at one frequency: 2.5kHz ends Band 2 and
    // starts Band 1, and 500Hz ends Band 3 and starts Band 2.
    EXPECT_EQ(texts["Band_1_HPFrequency"], "2.5kHz");
    EXPECT_EQ(texts["Band_1_HPType"], "LR 48");
    EXPECT_EQ(texts["Band_1_LPFrequency"], "Out");
    EXPECT_EQ(texts["Band_1_LPType"], "BW 6");
    EXPECT_EQ(texts["Band_2_HPFrequency"], "500Hz");
    EXPECT_EQ(texts["Band_2_LPFrequency"], "2.5kHz");
    EXPECT_EQ(texts["Band_3_HPFrequency"], "50Hz");
    EXPECT_EQ(texts["Band_3_LPFrequency"], "500Hz");
    for (const char* band : {"Band_1", "Band_2", "Band_3"}) {
        EXPECT_EQ(texts[std::string(band) + "_Gain"], "0.0dB");
        EXPECT_EQ(texts[std::string(band) + "_Polarity"], "Normal");
        EXPECT_EQ(texts[std::string(band) + "_Phase"], "0 deg");
    }
    // Three bands with seven texts each, four for the filters and three for gain, polarity and
    // phase, make 21.
    EXPECT_EQ(texts.size(), 21u);
    EXPECT_TRUE(ConfigCarryOver(builder).crossoverDefaults(changed, changed).empty());
}

TEST_F(ConfigCarryOverTest, CrossoverKindsByCode)
{
    struct Case
    {
        int code;
        const char* kind;
    };
    // In these codes the hundreds digit gives the number of ways and a units digit of 1 adds the
    // sub, so 11341 is "3-Way + Sub". Four or six ways with a sub, seven ways and code 0 have no
    // kind and give an empty text.
    for (const Case& test :
         {Case{11100, "Full-Range"}, Case{11200, "2-Way"}, Case{21600, "6-Way"}, Case{11111, "Main + Sub"},
          Case{11341, "3-Way + Sub"}, Case{11411, ""}, Case{11611, ""}, Case{11700, ""}, Case{0, ""}})
        EXPECT_EQ(ConfigCarryOver::crossoverDefaultsKind(test.code), test.kind) << test.code;
}

TEST_F(ConfigCarryOverTest, FeedbackSuppressionKeepsItsOnOffStatesAcrossAChange)
{
    Json::Value old = config();
    setHwlColumn(old, R"(["Column_In_Hwl", ["In_Hwl", 2], ["In_Hwl", 1]])");
    Json::Value snapshot = snapshotWithHwl("On", "On", "Off");
    Json::Value list;
    ConfigCarryOver::makeListOfHwlOnOff(old, snapshot, list);
    // An item over several rows is listed with its height, an item of one row with 0, and a row
    // covered by the item above with -1 and no state.
    EXPECT_EQ(list, parse(R"({"Hwl1": {"height": 2, "OnOff": "On"}, "Hwl2": {"height": -1},
                              "Hwl3": {"height": 0, "OnOff": "Off"}})"));
    // The On of Hwl1 now lives in the list alone, as its snapshot text was turned Off. Hwl2 had no
    // state listed and keeps its On.
    EXPECT_EQ(snapshot["Preset"]["Hwl1"]["Hwl"], "Off");
    EXPECT_EQ(snapshot["Preset"]["Hwl2"]["Hwl"], "On");
    EXPECT_EQ(snapshot["Preset"]["Hwl3"]["Hwl"], "Off");

    Json::Value changed = config();
    setHwlColumn(changed, R"(["Column_In_Hwl", ["In_Hwl", 1], ["In_Hwl", 1], ["In_Hwl", 1]])");
    // Hwl1 gets its On back from the list, although the snapshot now says Off.
    const Json::Value states = ConfigCarryOver::hwlOnOffStates(changed, snapshot, list);
    EXPECT_EQ(states, parse(R"({"Hwl1": "On", "Hwl2": "On", "Hwl3": "Off"})"));
    EXPECT_EQ(snapshot["Preset"]["Hwl2"]["Hwl"], "On");
}

TEST_F(ConfigCarryOverTest, FeedbackSuppressionListsWithoutAnOldConfigurationOrOnBadColumns)
{
    Json::Value snapshot = snapshotWithHwl("On", "On", "On");
    Json::Value list;
    ConfigCarryOver::makeListOfHwlOnOff(Json::Value(), snapshot, list);
    EXPECT_EQ(list, parse(R"({"Hwl1": {"height": -1}, "Hwl2": {"height": -1}, "Hwl3": {"height": -1}})"));
    // With no height listed but -1 there is no state to carry over, and the result is null instead
    // of an object.
    EXPECT_TRUE(ConfigCarryOver::hwlOnOffStates(config(), snapshot, list).isNull());

    Json::Value bad = config();
    setHwlColumn(bad, R"(["Column_In_Hwl", "In_Hwl"])");
    // The failure is printed, not thrown, so standard output is captured around the call. The
    // snapshot must come through unchanged.
    testing::internal::CaptureStdout();
    ConfigCarryOver::makeListOfHwlOnOff(bad, snapshot, list);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed in _makeListOfHwlOnOff()\n");
    EXPECT_EQ(list["Hwl1"]["height"], -1);
    EXPECT_EQ(snapshot["Preset"]["Hwl1"]["Hwl"], "On");
}

} // namespace
