#include "BuilderTestSupport.h"

#include <algorithm>

namespace {

class WiresAndGrids : public DefaultConfig
{
protected:
    void build() { ASSERT_TRUE(builder.buildConfig(output, config)) << builder.lastFailure() << builder.lastError(); }

    // The wires that end at the given object, as [source, output, input] texts.
    std::vector<std::string> wiresInto(const std::string& destination)
    {
        std::vector<std::string> found;
        for (const Json::Value& w : output["wires"]) {
            if (w[1][0].asString() == destination)
                found.push_back(w[0][0].asString() + ":" + w[0][1].asString() + ">" + w[1][1].asString());
        }
        return found;
    }
};

TEST_F(WiresAndGrids, HelpersMakeRowsAndWires)
{
    Json::Value row = "junk";
    MoravexConfigBuilder::appendGridCell(row, "A");
    EXPECT_EQ(row, parse(R"(["A"])"));
    Json::Value list = parse(R"(["B", "LINKED", "EMPTY", "C"])");
    Json::Value kept;
    MoravexConfigBuilder::appendColumnRow(kept, list, true);
    EXPECT_EQ(kept, list);
    MoravexConfigBuilder::appendColumnRow(row, list, false);
    EXPECT_EQ(row, parse(R"(["A", "B", "C"])"));

    Json::Value wires(Json::arrayValue);
    EXPECT_TRUE(MoravexConfigBuilder::addWire(wires, "X", 1, "Y", 2));
    EXPECT_EQ(wires, parse(R"([[["X", 1], ["Y", 2]]])"));
}

TEST_F(WiresAndGrids, DefaultWiresInOrder)
{
    build();
    const Json::Value& wires = output["wires"];
    ASSERT_EQ(wires.size(), 77u);
    EXPECT_EQ(wires[0], parse(R"([["InputGains", 0], ["InputMeters", 0]])"));
    EXPECT_EQ(wires[7], parse(R"([["InMixer1", 0], ["Outputs1", 3]])"));
    EXPECT_EQ(wires[32], parse(R"([["SignalGenerator", 0], ["Outputs2", 6]])"));
    EXPECT_EQ(wires[76], parse(R"([["Inputs1", 7], ["Outputs1", 15]])"));
    EXPECT_EQ(wiresInto("MidMixer2"),
              (std::vector<std::string>{"Inputs2:0>0", "Inputs2:1>1", "Inputs2:2>2", "Inputs2:13>3"}));
}

TEST_F(WiresAndGrids, ViraRiWiresFeedTheMeasurement)
{
    builder.setBuildMode("ViraRI");
    build();
    EXPECT_EQ(wiresInto("FindChirpGain"), std::vector<std::string>{"Inputs2:14>0"});
    EXPECT_EQ(wiresInto("LevelAssist"), std::vector<std::string>{"Inputs2:14>0"});
    EXPECT_EQ(wiresInto("ViraRI"), std::vector<std::string>{"Inputs2:14>0"});
    EXPECT_TRUE(wiresInto("RTARouter").empty());
    EXPECT_TRUE(wiresInto("Outputs2").empty());
    const Json::Value& map = output["gridsOA"][0]["Map"];
    EXPECT_EQ(map[1], parse(R"(["InputMeters", "Meters123", "MetersABC", "OutputMeters"])"));
    EXPECT_EQ(map[10], parse(R"(["FindChirpGain", "LevelAssist", "ViraRI"])"));
    EXPECT_EQ(map[11], parse(R"(["AutoEQMixer"])"));
}

TEST_F(WiresAndGrids, MiddleMixersAreWiredByTheirType)
{
    setColumn(5,
              R"([["Mid_Mixer_ABC"], ["Mid_Router_2"], null, ["Mid_Mixer_ABC"], ["Mid_Router_In5"], ["Mid_Mixer"]])");
    build();
    EXPECT_EQ(wiresInto("MidRouter2"),
              (std::vector<std::string>{"Inputs2:3>0", "Inputs2:4>1", "Inputs2:5>2", "Inputs2:13>3"}));
    EXPECT_EQ(wiresInto("MidRouter5"),
              (std::vector<std::string>{"Inputs2:6>0", "Inputs2:7>1", "Inputs2:8>2", "Inputs2:9>3", "Inputs2:10>4",
                                        "Inputs2:11>5", "Inputs2:12>6", "Inputs2:13>7"}));
    EXPECT_TRUE(wiresInto("MidMixer6").empty());
    EXPECT_EQ(wiresInto("MidMeters"), (std::vector<std::string>{"MidMixer1:0>0", "MidRouter2:0>1", "MidMixer4:0>3",
                                                                "MidRouter5:0>4", "MidMixer6:0>5"}));
    EXPECT_EQ(output["gridsDisplay"][2]["Map"][0],
              parse(R"(["MidMixer1", "MidRouter2", "EMPTY", "MidMixer4", "MidRouter5", "MidMixer6"])"));
}

TEST_F(WiresAndGrids, InputMixersFeedTheirOwnChannel)
{
    setColumn(1, R"([null, ["In_Mixer"], ["In_Router_In2"]])");
    build();
    std::vector<std::string> into = wiresInto("Outputs1");
    into.resize(2);
    EXPECT_EQ(into, (std::vector<std::string>{"InMixer2:0>4", "InRouter3:0>5"}));
    EXPECT_EQ(output["gridsDisplay"][0]["Map"][1], parse(R"(["EMPTY", "InMixer2", "InRouter3"])"));
}

TEST_F(WiresAndGrids, OutputMetersCountDelayChannels)
{
    setColumn(13, R"([["Out_Delay", 2], null, ["Out_Delay", 1], ["Out_Delay", 1], ["Out_Delay", 1]])");
    build();
    EXPECT_EQ(wiresInto("OutputMeters"), (std::vector<std::string>{"DelayOut1:0>0", "DelayOut1:1>1", "DelayOut4:0>2",
                                                                   "DelayOut5:0>3", "DelayOut6:0>4"}));
    EXPECT_EQ(output["gridsOA"][0]["Map"][20], parse(R"(["DelayOut1", "DelayOut4", "DelayOut5", "DelayOut6"])"));
}

TEST_F(WiresAndGrids, MissingColumnsLeaveTheirRows)
{
    config["Columns"][10][0] = "Column_Unused";
    build();
    const Json::Value& map = output["gridsOA"][0]["Map"];
    EXPECT_EQ(map.size(), 21u);
    EXPECT_EQ(map[17], parse(R"(["OutputGains"])"));

    config = builder.defaultConfig();
    config["Columns"][12][0] = "Column_Unused";
    build();
    EXPECT_EQ(output["gridsOA"][0]["Map"].size(), 22u);
    EXPECT_EQ(output["gridsOA"][0]["Map"][19], Json::Value(Json::arrayValue));
    EXPECT_EQ(output["gridsDisplay"][2]["Map"][5], Json::Value(Json::arrayValue));
}

} // namespace
