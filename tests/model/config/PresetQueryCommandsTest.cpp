#include "ConfigTestSupport.h"

#include "config/MoravexConfigBuilder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

class PresetQueryCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        createPresetsTable();
        start();
    }
    Json::Value row(const std::string& id)
    {
        Json::Value record = parse(R"({"BuilderConfig":"","PresetName":"","Settings":""})");
        EXPECT_TRUE(config().presetStore().table().selectColumns(id, record));
        return record;
    }
    void putRow(const std::string& id, const Json::Value& record)
    {
        ASSERT_TRUE(config().presetStore().table().insertOrReplace(id, record));
    }
    Json::Value reply(const std::string& method, const Json::Value& parameters)
    {
        const Json::Value answer = run(method, parameters);
        EXPECT_EQ(configText("Command:Status"), method + (answer["error"].isNull() ? ":Complete" : ":Error"));
        return answer;
    }
    std::string nameNotice() { return text(settings(), "PresetNameChange"); }
};

TEST_F(PresetQueryCommandsTest, GetAnswersColumnsRowsAndTheConfiguration)
{
    putRow("7", parse(R"({"PresetName":"Seven","Settings":{"Preset":{"A":{"x":"1"}}}})"));
    putRow("9", parse(R"({"PresetName":"Nine"})"));
    putRow("1", parse(R"({"PresetName":"One","Settings":{"Preset":{}}})"));
    putRow("0", parse(R"({"PresetName":"Working"})"));
    struct Case
    {
        Json::Value params;
        const char* result;
    };
    const std::vector<Case> cases = {
        {params({"3", "1", "presetName"}), "{}"},
        {params({"0", "0", "presetName"}), R"({"0":"Working"})"},
        {params({"7", "9", "PresetName"}), R"({"7":"Seven","8":"Empty","9":"Nine"})"},
        {params({"1", "2", "Settings"}), R"({"1":{"Preset":{}},"2":""})"},
        {params({"0", "2", "config"}), R"({"0":"","1":"","2":""})"},
        {params({"7", "7", "presetname"}), R"({"7":"Seven"})"},
        // Only the table's columns are read; other names read as missing ones.
        {params({"7", "7", "NameID"}), R"({"7":""})"},
        {params({"7", "7", "x\" FROM Presets; --"}), R"({"7":""})"},
        {params({"9", "9", "preset"}), R"({"9":{"BuilderConfig":null,"PresetName":"Nine","Settings":null}})"},
        {params({"8", "8", "preset"}), R"({"8":{"BuilderConfig":null,"PresetName":null,"Settings":null}})"},
    };
    for (const Case& c : cases) {
        const Json::Value answer = reply("Get", c.params);
        EXPECT_TRUE(answer["error"].isNull()) << c.params << answer;
        EXPECT_EQ(answer["result"], parse(c.result)) << c.params;
    }
}

TEST_F(PresetQueryCommandsTest, GetChecksItsParameters)
{
    for (const Json::Value& bad : {params({"05", "1", "x"}), params({"+5", "1", "x"}), params({" 5", "1", "x"}),
                                   params({"101", "1", "x"}), params({"-1", "1", "x"}), params({5, "1", "x"})})
        EXPECT_EQ(reply("Get", bad)["error"], "Missing or invalid 'presetBegID' parameter") << bad;
    EXPECT_EQ(reply("Get", params({"1", 2, "x"}))["error"], "Missing or invalid 'presetEndID' parameter");
    EXPECT_EQ(reply("Get", params({"1", "2", 3}))["error"], "Missing or invalid 'field' parameter");
    EXPECT_EQ(reply("Get", params({"1", "2"}))["error"], "Missing or invalid 'field' parameter");
}

TEST_F(PresetQueryCommandsTest, GetOfTheBuilderConfigAnswersTheDefaultUntilSomethingWasBuilt)
{
    Json::Value ignored;
    ASSERT_TRUE(config().chain().loadTemplates(ignored));
    const Json::Value defaults = MoravexConfigBuilder::instance().templates()[".default"];
    ASSERT_TRUE(defaults.isObject());
    config().chain().built() = parse(R"({"isEmpty":true})");
    for (const char* field : {"builderConfig", "BuilderConfig"})
        EXPECT_EQ(reply("Get", params({"0", "0", field}))["result"]["0"], defaults) << field;
    config().chain().built() = Json::Value();
    EXPECT_EQ(reply("Get", params({"0", "0", "BuilderConfig"}))["result"]["0"], defaults);
    EXPECT_TRUE(reply("Get", params({"0", "0", "config"}))["result"]["0"].isNull());

    config().chain().built() = parse(R"({"gridsOA":[]})");
    config().presetStore().record()["BuilderConfig"] = parse(R"({"Format":"BuilderConfig","mine":1})");
    EXPECT_EQ(reply("Get", params({"0", "0", "BuilderConfig"}))["result"]["0"], config().getBuilderConfig());
    EXPECT_EQ(reply("Get", params({"0", "0", "config"}))["result"]["0"], config().chain().built());
}

TEST_F(PresetQueryCommandsTest, NoAnswerCarriesAStoredPassword)
{
    putRow("4", parse(R"({"PresetName":"Four","Settings":{"Node":{".rootSVs":{"Password":"secret","A":"1"}}}})"));
    for (const char* field : {"Settings", "preset"}) {
        const Json::Value answer = reply("Get", params({"4", "4", field}));
        std::string text;
        writeJsonText(answer, text, false);
        EXPECT_EQ(text.find("Password"), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_NE(text.find("\"A\":\"1\""), std::string::npos) << text;
    }
}

TEST_F(PresetQueryCommandsTest, SetPresetNameOfTheWorkingCopy)
{
    set(settings(), "LoadedPresetName", "Live");
    set(settings(), "PresetIsModified", "NotModified");
    set(settings(), "PresetNameChange", "untouched");
    config().autoSave().setCountdown(0);
    EXPECT_TRUE(reply("SetPresetName", params({"0"}))["error"].isNull());
    const Json::Value stored = row("0");
    EXPECT_EQ(stored["PresetName"], "Live");
    EXPECT_TRUE(stored["BuilderConfig"].isNull());
    EXPECT_TRUE(stored["Settings"].isNull());
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::SoonMs);
    EXPECT_EQ(nameNotice(), "untouched");

    EXPECT_TRUE(reply("SetPresetName", params({"0", "New"}))["error"].isNull());
    EXPECT_EQ(text(settings(), "LoadedPresetName"), "New");
    EXPECT_EQ(row("0")["PresetName"], "New");
}

TEST_F(PresetQueryCommandsTest, SetPresetNameOfAStoredPresetNotifiesTheClients)
{
    putRow("4", parse(R"({"PresetName":"Old","Settings":{"Preset":{}}})"));
    set(settings(), "LoadedPresetID", "3");
    set(settings(), "PresetIsModified", "NotModified");
    // A back quote in a name survives the back-quoted notification.
    EXPECT_TRUE(reply("SetPresetName", params({"4", "Band `A`"}))["error"].isNull());
    EXPECT_EQ(nameNotice(), "{`name`:`Band \\u0060A\\u0060`,`presetID`:`4`}");
    std::string notice = nameNotice();
    Json::Value parsed;
    ASSERT_TRUE(parseJsonText(notice, parsed, true));
    EXPECT_EQ(parsed["name"], "Band `A`");
    EXPECT_EQ(row("4"), parse(R"({"BuilderConfig":null,"PresetName":"Band `A`","Settings":{"Preset":{}}})"));
    EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified");

    set(settings(), "LoadedPresetID", "4");
    EXPECT_TRUE(reply("SetPresetName", params({"4", "Again"}))["error"].isNull());
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
}

TEST_F(PresetQueryCommandsTest, SetPresetNameFailures)
{
    EXPECT_EQ(reply("SetPresetName", params({"05", "x"}))["error"], "Missing or invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPresetName", params({4, "x"}))["error"], "Missing or invalid 'PresetID' parameter");
    set(settings(), "PresetRecallList", "1 to 5");
    EXPECT_EQ(reply("SetPresetName", params({"30", "x"}))["error"], "Invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPreset", params({"30", Json::Value(Json::objectValue)}))["error"],
              "Invalid 'PresetID' parameter");
}

TEST_F(PresetQueryCommandsTest, SetPresetReplacesTheStoredRecord)
{
    Json::Value ignored;
    ASSERT_TRUE(config().chain().loadTemplates(ignored));
    Json::Value record(Json::objectValue);
    record["BuilderConfig"] = MoravexConfigBuilder::instance().templates()[".default"];
    record["PresetName"] = "Band";
    record["Settings"] = parse(R"({"Preset":{"InMixer1":{"Output_1_Input_1_Gain":"0.0dB"}}})");
    set(settings(), "LoadedPresetID", "5");
    set(settings(), "PresetIsModified", "NotModified");
    EXPECT_TRUE(reply("SetPreset", params({"5", record}))["error"].isNull());
    EXPECT_EQ(row("5"), record);
    EXPECT_EQ(nameNotice(), "{`name`:`Band`,`presetID`:`5`}");
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");

    EXPECT_TRUE(reply("SetPreset", params({"6", parse(R"({"PresetName":3})")}))["error"].isNull());
    EXPECT_EQ(nameNotice(), "{`name`:`Unknown`,`presetID`:`6`}");
    EXPECT_TRUE(
        reply("SetPreset", params({"6", parse(R"({"BuilderConfig":null,"Settings":null})")}))["error"].isNull());
}

TEST_F(PresetQueryCommandsTest, SetPresetTakesOnlyAPresetRecord)
{
    EXPECT_EQ(reply("SetPreset", params({"0", Json::Value(Json::objectValue)}))["error"],
              "Missing or invalid 'PresetID' parameter");
    EXPECT_EQ(reply("SetPreset", params({"5"}))["error"], "Missing 'params[1]' parameter");
    EXPECT_EQ(reply("SetPreset", params({"5", "text"}))["error"], "Missing 'params[1]' parameter");
    const char* const refused[] = {
        R"({"Other":1})",
        R"({"presetname":"x"})",
        R"({"BuilderConfig":"text"})",
        R"({"BuilderConfig":{"Format":"BuilderConfig","Device":"Other","Version":5}})",
        R"({"BuilderConfig":{"Format":"BuilderConfig","Device":"Moravex","Version":4}})",
        R"({"Settings":"text"})",
        R"({"Settings":{"Preset":"x"}})",
        R"({"Settings":{"Preset":{"A":"x"}}})",
        R"({"Settings":{"Preset":{"A":{"Gain":1}}}})",
        R"({"Settings":{"Preset":{"A":{"Gain":{"x":"1"}}}}})",
        R"({"Settings":{"Node":{".rootSVs":{"Password":"x"}}}})",
    };
    set(settings(), "PresetNameChange", "untouched");
    for (const char* record : refused) {
        EXPECT_EQ(reply("SetPreset", params({"5", parse(record)}))["error"], "Invalid preset record") << record;
        EXPECT_TRUE(row("5")["PresetName"].isNull()) << record;
    }
    EXPECT_EQ(nameNotice(), "untouched");
}

TEST_F(PresetQueryCommandsTest, AFailedWriteIsReported)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(reply("SetPreset", params({"5", parse(R"({"PresetName":"x"})")}))["error"],
              "Problem while storing preset");
    EXPECT_EQ(reply("SetPresetName", params({"5", "x"}))["error"], "Failed to read preset from the database");
    testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

} // namespace
