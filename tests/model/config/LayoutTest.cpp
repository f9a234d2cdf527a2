/*
 * Runs the step that turns a builder config into processing objects and a layout of object names
 * per column. The builder walks the columns in order, makes one object per item, names it by row
 * and fills in channels, gains or names. Rows without an object of their own are marked in the
 * layout as EMPTY or LINKED. The tests change the config, templates or mode first, call layout()
 * and then read both `output` and columnLayout(), so a later change to the config has no effect
 * until layout() runs again.
 */
#include "BuilderTestSupport.h"

namespace {

class Layout : public DefaultConfig
{
protected:
    // Starts from an empty object each time, so nothing from an earlier run can satisfy a check.
    bool layout()
    {
        output = Json::Value(Json::objectValue);
        return builder.layoutColumns(output, config);
    }

    // The lookup on a non-const Json::Value adds the name when it is missing. Check isMember for
    // an object before asking for its gains, not after.
    Json::Value gains(const std::string& name) { return output[name]["SVValues"]; }
};

TEST_F(Layout, FixedObjectsOfEachMode)
{
    Json::Value fixed(Json::objectValue);
    EXPECT_TRUE(builder.addFixedObjects(fixed));
    EXPECT_EQ(fixed.getMemberNames(),
              (std::vector<std::string>{"InputGains", "InputMeters", "Inputs1", "Inputs2", "Inputs3", "Meters123",
                                        "MetersABC", "MidMeters", "OutputMeters", "Outputs1", "Outputs2", "Outputs3",
                                        "RTA", "RTARouter", "SignalGenerator"}));
    builder.setBuildMode("ViraRI");
    fixed = Json::Value(Json::objectValue);
    builder.addFixedObjects(fixed);
    EXPECT_TRUE(fixed.isMember("AutoEQMixer"));
    EXPECT_TRUE(fixed.isMember("FindChirpGain"));
    EXPECT_FALSE(fixed.isMember("SignalGenerator"));
    EXPECT_EQ(fixed.size(), 15u);
    // An unknown name is reported as false but still leaves an empty object under that name.
    EXPECT_FALSE(builder.addFixedObject(fixed, "Nothing"));
    EXPECT_EQ(fixed["Nothing"], Json::Value(Json::objectValue));
}

TEST_F(Layout, MakeItemObjectNamesByRowAndSetsChannels)
{
    Json::Value object;
    std::string name;
    // Row 4 gives the number in the name, and the last argument becomes NumChans. The .builder
    // part serves the builder and must not reach the finished object.
    ASSERT_TRUE(builder.makeItemObject(object, name, "Out_Delay", 4, 2));
    EXPECT_EQ(name, "DelayOut4");
    EXPECT_EQ(object["Attributes"]["NumChans"].asInt(), 2);
    EXPECT_FALSE(object.isMember(".builder"));

    name.clear();
    EXPECT_FALSE(builder.makeItemObject(object, name, "Out_Unknown", 1, 1));
    EXPECT_EQ(name, "");

    Json::Value t = builder.templates();
    // A pattern that is not a string makes the call fail, even though the template itself exists.
    t["Out_Delay"][".builder"]["NamePattern"] = 7;
    builder.setTemplates(t);
    EXPECT_FALSE(builder.makeItemObject(object, name, "Out_Delay", 1, 1));
}

TEST_F(Layout, DefaultMixersOpenTheirOwnInputAndTheLast)
{
    ASSERT_TRUE(layout());
    // Each entry holds the mixer, the input it opens for itself and its number of inputs. The mid
    // mixers repeat after three: number 5 opens (5 - 1) mod 3 + 1 = 2.
    const char* open[][3] = {{"InMixer1", "1", "8"},  {"InMixer2", "2", "8"},  {"InMixer3", "3", "8"},
                             {"MidMixer1", "1", "4"}, {"MidMixer2", "2", "4"}, {"MidMixer3", "3", "4"},
                             {"MidMixer4", "1", "4"}, {"MidMixer5", "2", "4"}, {"MidMixer6", "3", "4"}};
    for (const auto& mixer : open) {
        const Json::Value values = gains(mixer[0]);
        const int inputs = std::stoi(mixer[2]);
        EXPECT_EQ(values.size(), static_cast<unsigned>(inputs)) << mixer[0];
        for (int i = 1; i <= inputs; ++i) {
            const std::string key = "Output_1_Input_" + std::to_string(i) + "_Gain";
            // The last input is open on every mixer besides its own; all others sit at -120.
            const bool isOpen = std::to_string(i) == mixer[1] || i == inputs;
            EXPECT_EQ(values[key].asString(), isOpen ? "0" : "-120") << mixer[0] << " " << key;
        }
    }
}

TEST_F(Layout, EmptyRowsCountForTheMixerNumber)
{
    // The null still uses up row 2. The second mixer is therefore number 3 and opens input 3, not
    // input 2.
    setColumn(1, R"([["In_Mixer"], null, ["In_Mixer"]])");
    ASSERT_TRUE(layout());
    EXPECT_EQ(builder.columnLayout()["Column_In_Mixer"], parse(R"(["InMixer1", "EMPTY", "InMixer3"])"));
    EXPECT_EQ(gains("InMixer3")["Output_1_Input_3_Gain"].asString(), "0");
    EXPECT_EQ(gains("InMixer3")["Output_1_Input_8_Gain"].asString(), "0");
    EXPECT_EQ(gains("InMixer3")["Output_1_Input_1_Gain"].asString(), "-120");
    EXPECT_FALSE(output.isMember("InMixer2"));
}

TEST_F(Layout, RoutersGetNoGains)
{
    // Routers stand at rows 1 and 3 and mixers at the others. The number of gains follows the
    // mixer type: 4, 8 and 14 inputs at rows 2, 4 and 5. Row 5 opens input 2 and the last one, 14.
    setColumn(
        5,
        R"([["Mid_Router_A+B"], ["Mid_Mixer_123"], ["Mid_Router_In2"], ["Mid_Mixer_Inputs"], ["Mid_Mixer"], ["Mid_Mixer_ABC"]])");
    ASSERT_TRUE(layout());
    EXPECT_FALSE(output["MidRouter1"].isMember("SVValues"));
    EXPECT_FALSE(output["MidRouter3"].isMember("SVValues"));
    EXPECT_EQ(gains("MidMixer2").size(), 4u);
    EXPECT_EQ(gains("MidMixer4").size(), 8u);
    EXPECT_EQ(gains("MidMixer4")["Output_1_Input_1_Gain"].asString(), "0"); // item 4: (4 - 1) mod 3 + 1
    EXPECT_EQ(gains("MidMixer5").size(), 14u);
    EXPECT_EQ(gains("MidMixer5")["Output_1_Input_14_Gain"].asString(), "0");
    EXPECT_EQ(gains("MidMixer5")["Output_1_Input_2_Gain"].asString(), "0");
}

TEST_F(Layout, MixersWiderThanTheGainTableStayInBounds)
{
    Json::Value t = builder.templates();
    // The shipped template has 14 inputs. With 20 the opened last input moves to 20, and 15 is
    // closed like the others.
    t["Mid_Mixer"]["Attributes"]["NumInputs"] = 20;
    builder.setTemplates(t);
    setColumn(5, R"([["Mid_Mixer"], ["Mid_Mixer"], ["Mid_Mixer"], ["Mid_Mixer"], ["Mid_Mixer"], ["Mid_Mixer"]])");
    ASSERT_TRUE(layout());
    EXPECT_EQ(gains("MidMixer1").size(), 20u);
    EXPECT_EQ(gains("MidMixer1")["Output_1_Input_20_Gain"].asString(), "0");
    EXPECT_EQ(gains("MidMixer1")["Output_1_Input_15_Gain"].asString(), "-120");
}

TEST_F(Layout, LinkedItemsCoverTheirRows)
{
    // The first limiter covers rows 1 and 2, so the second item is named after row 3 and no
    // Limiter2 exists.
    setColumn(
        12, R"([["Out_Limiter", 2], ["Out_Limiter", 1], ["Out_Limiter", 1], ["Out_Limiter", 1], ["Out_Limiter", 1]])");
    // This variant has two inputs and five outputs, written 2x5. It covers rows 1 to 5, which puts
    // the next crossover at row 6.
    setColumn(8, R"([["Out_CrossoverIIR", "Stereo 2-Way with Mono Sub"], ["Out_CrossoverIIR", "Mono Fullrange"]])");
    ASSERT_TRUE(layout());
    EXPECT_EQ(builder.columnLayout()["Column_Out_Limiter"],
              parse(R"(["Limiter1", "LINKED", "Limiter3", "Limiter4", "Limiter5", "Limiter6"])"));
    EXPECT_EQ(output["Limiter1"]["Attributes"]["NumChans"].asInt(), 2);
    EXPECT_FALSE(output.isMember("Limiter2"));
    EXPECT_EQ(builder.columnLayout()["Column_Out_Crossover"],
              parse(R"(["CrossoverIIR1", "LINKED", "LINKED", "LINKED", "LINKED", "CrossoverIIR6"])"));
    EXPECT_EQ(output["CrossoverIIR1"][".info"].asString(), "2x5");
    EXPECT_EQ(output["CrossoverIIR6"][".info"].asString(), "1x1");
}

TEST_F(Layout, Zq8CrossoversCoverTheirOutputs)
{
    // For this type the variant text itself gives inputs and outputs, so 2x5 covers five rows as
    // well.
    setColumn(8, R"([["Out_CrossoverZq8", "2x5"], ["Out_CrossoverZq8", "1x1"]])");
    ASSERT_TRUE(layout());
    EXPECT_EQ(builder.columnLayout()["Column_Out_Crossover"],
              parse(R"(["Crossover1", "LINKED", "LINKED", "LINKED", "LINKED", "Crossover6"])"));
    EXPECT_EQ(output["Crossover1"][".type"].asString(), "Zq8 2x5");
}

TEST_F(Layout, ViraRiModeSubstitutesCrossoversAndSkipsTheMiddle)
{
    builder.setBuildMode("ViraRI");
    setColumn(8, R"([["Out_CrossoverIIR", "Mono x2 Fullrange"], ["Out_CrossoverIIR", "Mono x2 Fullrange"],
                     ["Out_CrossoverIIR", "Mono x2 Fullrange"]])");
    ASSERT_TRUE(layout());
    // In this mode the x2 mono variant is built as the stereo one with two inputs and two outputs.
    EXPECT_EQ(output["CrossoverIIR1"][".type"].asString(), "IIR Stereo Fullrange");
    EXPECT_EQ(output["CrossoverIIR1"][".info"].asString(), "2x2");
    // The mid columns are missing from the layout altogether, not present as empty lists.
    for (const char* column : {"Column_Mid_Mixer", "Column_Mid_AutoEQ", "Column_Mid_Insert"})
        EXPECT_FALSE(builder.columnLayout().isMember(column)) << column;
    EXPECT_FALSE(output.isMember("MidMixer1"));
}

TEST_F(Layout, InputAndOutputObjects)
{
    builder.setInputSource(config, 2, 11);
    builder.setOutputName(config, 3, "Left Main");
    ASSERT_TRUE(layout());
    // The input router has no rows, so its column stays empty. The slots become attributes of one
    // InputRouter object instead.
    EXPECT_EQ(builder.columnLayout()["Column_InputRouter"], Json::Value(Json::arrayValue));
    EXPECT_EQ(output["InputRouter"]["Attributes"]["Slot2Source"].asInt(), 11);
    EXPECT_EQ(output["InputRouter"]["Attributes"]["Slot7Source"].asInt(), 6);
    EXPECT_EQ(output["Output3"][".info"].asString(), "3");
    EXPECT_EQ(output["Output3"]["Attributes"]["OutputName"].asString(), "Left Main");
    EXPECT_EQ(builder.longName(output["Output3"]), "Left Main");
    EXPECT_EQ(builder.shortName(output["Output3"]), "3");
    // The delay grows by 2 per row: 0, 2 and 4.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(output["Hwl" + std::to_string(row)]["Attributes"]["ProcessDelay"].asInt(), 2 * row - 2);
}

TEST_F(Layout, MalformedColumnsAndItemsStopTheWalkKeepingWhatWasMade)
{
    // The number is no item, so the walk stops at row 2. GEQ1 was made before it and stays, while
    // the rest of this column and the later columns are never reached.
    setColumn(3, R"([["In_GEQ", 1], 5, ["In_GEQ", 1]])");
    EXPECT_FALSE(layout());
    EXPECT_TRUE(output.isMember("GEQ1"));
    EXPECT_FALSE(output.isMember("GEQ3"));
    EXPECT_FALSE(output.isMember("SubharmonicSynth1"));
    EXPECT_EQ(builder.columnLayout()["Column_In_Insert1"], parse(R"(["GEQ1"])"));

    config = builder.defaultConfig();
    // Column 2 is broken this time: the mixers of column 1 exist, the Hwl objects do not.
    config["Columns"][2] = parse("[1]");
    EXPECT_FALSE(layout());
    EXPECT_TRUE(output.isMember("InMixer3"));
    EXPECT_FALSE(output.isMember("Hwl1"));

    config["Columns"] = "none";
    EXPECT_FALSE(layout());
    // The layout of the run before is cleared even though this one fails at once.
    EXPECT_EQ(builder.columnLayout(), Json::Value(Json::objectValue));
}

} // namespace
