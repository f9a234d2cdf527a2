#include "BuilderTestSupport.h"

namespace {

class Validation : public DefaultConfig
{
protected:
    void SetUp() override
    {
        DefaultConfig::SetUp();
        ASSERT_TRUE(builder.buildConfig(output, config));
    }
};

TEST_F(Validation, WireMessagesCarryTheStyledWire)
{
    output["wires"] = parse(R"([[["InputGains", 0], ["Nowhere", 0]]])");
    EXPECT_FALSE(builder.validateWires(output));
    EXPECT_EQ(builder.lastError(), "[\n   [ \"InputGains\", 0 ],\n   [ \"Nowhere\", 0 ]\n]\n dest PO not found\n");
}

TEST_F(Validation, EachWireCheckHasItsMessage)
{
    const struct
    {
        const char* wire;
        const char* message;
    } cases[] = {
        {R"("wire")", " expected array\n"},
        {R"([["InputGains", 0]])", " expected array size=2\n"},
        {R"(["InputGains", ["InputMeters", 0]])", " expected array for src\n"},
        {R"([[1, 0], ["InputMeters", 0]])", " expected string for src[0]\n"},
        {R"([["InputGains", "0"], ["InputMeters", 0]])", " expected number for src[1]\n"},
        {R"([["InputGains", 0], "InputMeters"])", " expected array for dest\n"},
        {R"([["InputGains", 0], [null, 0]])", " expected string for dest[0]\n"},
        {R"([["InputGains", 0], ["InputMeters"]])", " expected number for dest[1]\n"},
        {R"([["Nowhere", 0], ["InputMeters", 0]])", " src PO not found\n"},
        {R"([["InputRouter", 0], ["InputMeters", 0]])", " src PO DSP not set\n"},
        {R"([["InputGains", 0], ["Output1", 0]])", " dest PO DSP not set\n"},
        {R"([["InputGains", 0], ["Inputs2", 0]])", " src and dest DSP don't match\n"},
        {R"([["NoDsp", 0], ["InputMeters", 0]])", " src PO DSP not set\n"},
        {R"([["EmptyDsp", 0], ["EmptyDsp", 1]])", " DSP is empty string\n"},
    };
    output["NoDsp"] = parse(R"({"Properties": {}})");
    output["EmptyDsp"] = parse(R"({"Properties": {"DSP": ""}})");
    for (const auto& c : cases) {
        MoravexConfigBuilder fresh;
        fresh.setTemplates(builder.templates());
        const Json::Value wire = parse(c.wire);
        output["wires"] = Json::Value(Json::arrayValue);
        output["wires"].append(wire);
        EXPECT_FALSE(fresh.validateWires(output)) << c.wire;
        EXPECT_EQ(fresh.lastError(), styled(wire) + c.message) << c.wire;
    }
}

TEST_F(Validation, PassingWiresAndEmptyLists)
{
    output["wires"] = parse(R"([[["InputGains", 0.5], ["InputMeters", 99]]])");
    EXPECT_TRUE(builder.validateWires(output));
    output["wires"] = Json::Value(Json::arrayValue);
    output["gridsOA"] = Json::Value(Json::arrayValue);
    output["gridsDisplay"] = parse(R"([{"Name": "x", "Map": [[]]}])");
    EXPECT_TRUE(builder.validateWires(output));
    EXPECT_TRUE(builder.validateGrids(output));
    EXPECT_EQ(builder.lastError(), "");
}

TEST_F(Validation, DocumentLevelMessages)
{
    EXPECT_FALSE(builder.validateWires(Json::Value("x")));
    EXPECT_EQ(builder.lastError(), "expected config to be an object\n");
    MoravexConfigBuilder fresh;
    Json::Value noWires = output;
    noWires.removeMember("wires");
    EXPECT_FALSE(fresh.validateWires(noWires));
    EXPECT_FALSE(fresh.validateGrids(Json::Value(3)));
    EXPECT_EQ(fresh.lastError(), "expected wires to be an array\nexpected config to be an object\n");
}

TEST_F(Validation, EachGridCheckHasItsMessage)
{
    const struct
    {
        const char* key;
        const char* grids;
        const char* cell;
        const char* message;
    } cases[] = {
        {"gridsDisplay", nullptr, "", "expected gridsDisplay to be an array\n"},
        {"gridsOA", R"([[]])", "", "expected gridsOA to contain only objects\n"},
        {"gridsDisplay", R"([{"Map": []}])", "",
         "G"
         "expected gridsDisplay's grids to have a 'Name'\n"},
        {"gridsOA", R"([{"Name": "n", "Map": {}}])", "",
         "G"
         "expected gridsOA's grids to have a 'Map'\n"},
        {"gridsOA", R"([{"Name": "n", "Map": ["row"]}])", "", "KG expected array\n"},
        {"gridsOA", R"([{"Name": "n", "Map": [["EMPTY", 3]]}])", "", "KG expected string for grid item"},
        {"gridsOA", R"([{"Name": "n", "Map": [["LINKED", "Output9"]]}])", "Output9", "KGC po does not exist"},
    };
    for (const auto& c : cases) {
        MoravexConfigBuilder fresh;
        Json::Value document = output;
        if (c.grids)
            document[c.key] = parse(c.grids);
        else
            document.removeMember(c.key);
        EXPECT_FALSE(fresh.validateGrids(document)) << c.message;
        std::string expected = c.message;
        const std::string g = c.grids ? styled(parse(c.grids)[0]) : "";
        if (expected.rfind("KGC", 0) == 0)
            expected = c.key + g + c.cell + expected.substr(3);
        else if (expected.rfind("KG", 0) == 0)
            expected = c.key + g + expected.substr(2);
        else if (expected.rfind("G", 0) == 0)
            expected = g + expected.substr(1);
        EXPECT_EQ(fresh.lastError(), expected);
    }
}

TEST_F(Validation, BrokenWiringFailsTheBuild)
{
    Json::Value t = builder.templates();
    t["Meters123"]["Properties"]["DSP"] = "dsp1";
    builder.setTemplates(t);
    Json::Value result = "filled";
    EXPECT_FALSE(builder.buildConfig(result, builder.defaultConfig()));
    EXPECT_EQ(builder.lastFailure(), "Wiring is invalid.");
    EXPECT_EQ(builder.lastError(),
              styled(parse(R"([["Inputs2", 3], ["Meters123", 0]])")) + " src and dest DSP don't match\n");
    EXPECT_TRUE(result.isNull());
}

} // namespace
