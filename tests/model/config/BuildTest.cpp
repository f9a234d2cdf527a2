/*
 * Runs the builder on the default config, whole or altered in one place, and checks the document
 * it makes or the texts it fails with. The tests change a copy of the templates or the config,
 * build, and then read lastFailure, which names the kind of failure, and lastError, which holds
 * the detail of a failed grid check. A failed build leaves the output null, and the next one
 * starts with clean texts. The last test compares the whole document with a stored copy.
 */
#include "BuilderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class Build : public DefaultConfig
{
protected:
    // The session is kept in a local so that the lock lasts until buildConfig has returned.
    bool build()
    {
        auto session = builder.lockSession();
        return builder.buildConfig(output, config);
    }

    // Counts the objects by leaving out the four members that describe the document as a whole.
    // The default build has 78 objects, so its output has 82 members.
    static int objectCount(const Json::Value& output)
    {
        int count = 0;
        for (const std::string& name : output.getMemberNames()) {
            if (name != "wires" && name != "gridsOA" && name != "gridsDisplay" && name != ".builderConfig")
                ++count;
        }
        return count;
    }
};

TEST_F(Build, DefaultConfigBuilds)
{
    ASSERT_TRUE(build()) << builder.lastFailure() << builder.lastError();
    EXPECT_EQ(builder.lastFailure(), "");
    EXPECT_EQ(builder.lastError(), "");
    // Counted before the lookups below: operator[] on a Json::Value that is not const adds a null
    // member for a name it lacks, which would raise the count.
    EXPECT_EQ(objectCount(output), 15 + 63);
    EXPECT_EQ(output["wires"].size(), 77u);
    ASSERT_EQ(output["gridsOA"].size(), 1u);
    EXPECT_EQ(output["gridsOA"][0]["Name"].asString(), "POMap");
    EXPECT_EQ(output["gridsOA"][0]["Map"].size(), 22u);
    EXPECT_EQ(output["gridsOA"][0]["Map"][17], parse(R"(["ZoneGains"])"));
    const Json::Value& display = output["gridsDisplay"];
    ASSERT_EQ(display.size(), 3u);
    EXPECT_EQ(display[0]["Name"].asString(), "in");
    EXPECT_EQ(display[0]["Map"].size(), 5u);
    EXPECT_EQ(display[1], parse(R"({"Name": "rta", "Map": [["RTA"]]})"));
    EXPECT_EQ(display[2]["Name"].asString(), "out");
    ASSERT_EQ(display[2]["Map"].size(), 8u);
    for (const Json::Value& row : display[2]["Map"])
        EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(output[".builderConfig"], config);
    EXPECT_FALSE(output["GEQ1"].isMember(".builder"));
    EXPECT_FALSE(output["SignalGenerator"].isMember(".builder"));
}

TEST_F(Build, ViraRiModeBuildsTheMeasuringChain)
{
    builder.setBuildMode("ViraRI");
    ASSERT_TRUE(build()) << builder.lastFailure() << builder.lastError();
    // An empty array, not null: the comparison tells the two apart, so the member has to be
    // written even when there is nothing to display.
    EXPECT_EQ(output["gridsDisplay"], Json::Value(Json::arrayValue));
    EXPECT_EQ(output["gridsOA"][0]["Map"].size(), 21u);
    // Comes to 33 wires: 47 of the default build's 77 go with the objects left out, and 3 are new.
    EXPECT_EQ(output["wires"].size(), 77u - 15 - 2 - 24 - 6 + 3);
    for (const char* absent : {"MidMixer1", "AutoEQ1", "CompressorMid1", "SignalGenerator", "RTA", "MidMeters"})
        EXPECT_FALSE(output.isMember(absent)) << absent;
    for (const char* present : {"FindChirpGain", "LevelAssist", "ViraRI", "AutoEQMixer"})
        EXPECT_TRUE(output.isMember(present)) << present;
    EXPECT_FALSE(builder.columnLayout().isMember("Column_Mid_Mixer"));
    // The mode stays for the next build.
    ASSERT_TRUE(build());
    EXPECT_EQ(output["gridsOA"][0]["Map"].size(), 21u);
}

TEST_F(Build, ChecksBeforeBuildingFailWithTheirTexts)
{
    const struct
    {
        const char* what;
        // Gets fresh copies of both documents, and each case spoils just one of them.
        std::function<void(Json::Value& templates, Json::Value& config)> change;
        const char* failure;
    } cases[] = {
        {"no templates", [](Json::Value& t, Json::Value&) { t = Json::Value(); }, "Templates do not exist."},
        {"no version", [](Json::Value& t, Json::Value&) { t.removeMember(".version"); },
         "Templates are wrong version."},
        {"version 18", [](Json::Value& t, Json::Value&) { t[".version"] = 18; }, "Templates are wrong version."},
        {"version text", [](Json::Value& t, Json::Value&) { t[".version"] = "19"; }, "Templates are wrong version."},
        {"huge version", [](Json::Value& t, Json::Value&) { t[".version"] = 1e300; }, "Templates are wrong version."},
        {"config array", [](Json::Value&, Json::Value& c) { c = Json::Value(Json::arrayValue); },
         "Unexpected format for builder config."},
        {"format case", [](Json::Value&, Json::Value& c) { c["Format"] = "builderConfig"; },
         "Format must be BuilderConfig"},
        {"no device", [](Json::Value&, Json::Value& c) { c.removeMember("Device"); }, "Device must be Moravex."},
        {"version text", [](Json::Value&, Json::Value& c) { c["Version"] = "5"; },
         "Unsupported builder config version."},
        {"version 4", [](Json::Value&, Json::Value& c) { c["Version"] = 4; }, "Unsupported builder config version."},
    };
    // Taken once before the loop, since setTemplates replaces what the builder holds and one
    // case's damage would otherwise carry over into the next.
    const Json::Value shipped = builder.templates();
    for (const auto& c : cases) {
        Json::Value templates = shipped;
        Json::Value document = builder.defaultConfig();
        c.change(templates, document);
        builder.setTemplates(templates);
        // Content from before the call shows that a failed build clears the output instead of
        // leaving it untouched.
        output = parse(R"({"left": "over"})");
        EXPECT_FALSE(builder.buildConfig(output, document)) << c.what;
        EXPECT_EQ(builder.lastFailure(), c.failure) << c.what;
        // These checks fail before any grid is looked at, so there is no detail to tell.
        EXPECT_EQ(builder.lastError(), "") << c.what;
        EXPECT_TRUE(output.isNull()) << c.what;
    }
}

TEST_F(Build, FractionalVersionsTruncate)
{
    Json::Value t = builder.templates();
    // 19.5 counts as 19 and the config's 5.9 as 5; rounding would make them 20 and 6.
    t[".version"] = 19.5;
    builder.setTemplates(t);
    config["Version"] = 5.9;
    EXPECT_TRUE(build()) << builder.lastFailure();
}

TEST_F(Build, MissingOutputRowFailsTheGridCheck)
{
    // Keeps entries 0 to 5 of the outputs' column, so the grid still asks for an Output6 that was
    // not made.
    config["Columns"][14].resize(6);
    EXPECT_FALSE(build());
    EXPECT_EQ(builder.lastFailure(), "Grids are invalid.");
    const std::string error = builder.lastError();
    // rfind from position 0 is a test for the beginning of the text. Only the beginning and the
    // end of the message are pinned, not what stands between them.
    EXPECT_EQ(error.rfind("gridsOA", 0), 0u);
    const std::string tail = "Output6 po does not exist";
    // Has to stop the test here: with a shorter message the subtraction below would wrap around
    // and substr would throw.
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail);
    EXPECT_TRUE(output.isNull());

    // The next build starts with clean texts.
    config = builder.defaultConfig();
    EXPECT_TRUE(build());
    EXPECT_EQ(builder.lastFailure(), "");
    EXPECT_EQ(builder.lastError(), "");
}

TEST_F(Build, FailuresRaisedWhileLayingOutKeepTheirMessages)
{
    // Without the zone-gain column the outputs are no longer at position 14.
    Json::Value shifted = config;
    Json::Value removed;
    // The columns behind position 10 move up by one, so the outputs land at 13. Only the copy is
    // changed; the build further down uses the whole config.
    shifted["Columns"].removeIndex(10, &removed);
    EXPECT_FALSE(builder.buildConfig(output, shifted));
    EXPECT_EQ(builder.lastFailure(), "no item found at path");

    Json::Value t = builder.templates();
    // A number given as text makes the JSON library throw on conversion, and the message of that
    // exception becomes the failure text.
    t["In_Mixer"]["Attributes"]["NumInputs"] = "8";
    builder.setTemplates(t);
    EXPECT_FALSE(build());
    EXPECT_EQ(builder.lastFailure(), "Value is not convertible to Int.");
    EXPECT_TRUE(output.isNull());
}

TEST_F(Build, ItemsThatMakeNoObjectStopTheLayoutAndFailTheBuild)
{
    // The item types exist in the templates, but the second part is of the wrong kind or out of
    // range, or the item is no array. Such items get no message of their own: the object is
    // missing and the grid check reports it.
    const struct
    {
        int column;
        const char* item;
    } cases[] = {
        {8, R"(["Out_CrossoverZq8", 2])"}, {12, R"(["Out_Limiter", 1000000])"},
        {12, R"(["Out_Limiter", -1])"},    {12, R"(["Out_Limiter", "1"])"},
        {12, R"("Out_Limiter")"},
    };
    for (const auto& c : cases) {
        // Starts from the default again, so that each case has a single bad item.
        config = builder.defaultConfig();
        config["Columns"][c.column][1] = parse(c.item);
        EXPECT_FALSE(build()) << c.item;
        EXPECT_EQ(builder.lastFailure(), "Grids are invalid.") << c.item;
    }
}

TEST_F(Build, ItemTypesAndCrossoverVariantsTheTemplatesLackFailTheBuildNamingThem)
{
    const struct
    {
        int column;
        const char* item;
        // The text names the item type and, for a crossover, the variant after it, so the bad
        // entry can be found in the config.
        const char* failure;
    } cases[] = {
        {12, R"(["Out_Mystery", 1])", "Unknown item type: Out_Mystery"},
        {5, R"(["Mid_Mystery"])", "Unknown item type: Mid_Mystery"},
        {8, R"(["Out_CrossoverIIR", "Mono 9-Way"])", "Unknown crossover variant: Out_CrossoverIIR Mono 9-Way"},
        {8, R"(["Out_CrossoverZq8", "3x3"])", "Unknown crossover variant: Out_CrossoverZq8 3x3"},
        {8, R"(["Out_CrossoverFIR", "Any"])", "Unknown crossover variant: Out_CrossoverFIR Any"},
    };
    for (const auto& c : cases) {
        config = builder.defaultConfig();
        config["Columns"][c.column][1] = parse(c.item);
        output = parse(R"({"left": "over"})");
        EXPECT_FALSE(build()) << c.item;
        EXPECT_EQ(builder.lastFailure(), c.failure) << c.item;
        EXPECT_TRUE(output.isNull()) << c.item;
    }
}

TEST_F(Build, OutputMayBeTheConfigItself)
{
    // Input and output are one object here, so the builder must not clear or fill the output while
    // it still needs the config. The fixture's own config stays as the copy to compare with.
    Json::Value document = config;
    ASSERT_TRUE(builder.buildConfig(document, document));
    EXPECT_EQ(document[".builderConfig"], config);
}

TEST_F(Build, OutputMatchesTheGoldenCopy)
{
    ASSERT_TRUE(build());
    const std::string actual = styled(output);
    const std::string path = std::string(MORAVEX_TEST_DATA_DIR) + "/config/default-build.json";
    // Any value of the variable will do, even an empty one. The file is written first and closed
    // at the end of the statement, so the comparison below then reads back what was just written
    // and passes.
    if (std::getenv("MORAVEX_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    // Read and written in binary so that line ends are compared as they are.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str())
        << "rebuild the golden copy with MORAVEX_UPDATE_GOLDEN=1 after checking the change";
}

} // namespace
