/*
 * Runs the Load, Store and Delete preset commands on a started model and checks replies, published
 * variables, database rows and the auto-save countdown. Tests write rows straight into the SQLite
 * table, run a command, then read back both the model's state and the table. The loaded id and
 * name, the store's record and the auto-save flags carry over from one command to the next, so the
 * order of calls within a test matters. The last two tests call the chain directly instead of
 * going through a command.
 */
#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "common/InitStartupOptions.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/ObjectCallback.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ConfigTest::ConfigWatch;
using ConfigTest::params;
using ConfigTest::parse;

// Shared by Load and Store. Delete puts the parameter name in double quotes, so its text is
// spelled out where it is expected.
const char* const InvalidId = "Missing or invalid 'PresetID' parameter";

// The factory default chain without the feedback-suppression column, whose
// class the model does not have yet.
Json::Value defaultBuilderConfig()
{
    std::ifstream file(std::string(MORAVEX_RESOURCES_DIR) + "/FactoryPresets/76.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    Json::Value config = parse(text.str())["BuilderConfig"];
    Json::Value& hwl = config["Columns"][2];
    // Element 0 is not a row and stays. The rows are set to null, not removed, so the column keeps
    // its length.
    for (Json::ArrayIndex row = 1; row < hwl.size(); ++row)
        hwl[row] = Json::Value();
    return config;
}

class PresetCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        // The table has to exist before start(): a model that starts without a database installs
        // the factory presets it finds, and these tests count on an empty table.
        createPresetsTable();
        start();
    }
    // Goes to the database file directly, not through the model's preset store, so that tests see
    // what was really written.
    SQLiteKeyedTable table() { return SQLiteKeyedTable(database().string(), "Presets", "NameID"); }
    // The keys of the template record name the columns to read. A missing row is no error: its
    // columns come back null, which is how a test recognises a deleted preset.
    Json::Value row(const std::string& id)
    {
        Json::Value record = parse(R"({"BuilderConfig":"","PresetName":"","Settings":""})");
        SQLiteKeyedTable presets = table();
        EXPECT_TRUE(presets.selectColumns(id, record));
        return record;
    }
    // The model is not told about the row and meets it at its next load. A failing ASSERT leaves
    // only this helper, so the calling test carries on.
    void putRow(const std::string& id, const Json::Value& builderConfig, const std::string& name,
                const Json::Value& settings = Json::Value(Json::objectValue))
    {
        Json::Value record(Json::objectValue);
        record["BuilderConfig"] = builderConfig;
        record["PresetName"] = name;
        record["Settings"] = settings;
        SQLiteKeyedTable presets = table();
        ASSERT_TRUE(presets.insertOrReplace(id, record));
    }
    // Uses the nesting that presetStore().globals() answers with, the outer "globals" included.
    void putGlobals(const Json::Value& nodeSettings)
    {
        Json::Value globals;
        globals["globals"]["Settings"]["Node"]["Settings"] = nodeSettings;
        SQLiteKeyedTable presets = table();
        ASSERT_TRUE(presets.storeRecord(globals));
    }
    std::string setting(const std::string& name) { return text(settings(), name); }
    std::size_t presetObjectCount()
    {
        Kst::OxaObject::ObjectList objects;
        presetVD().listObjects(objects, Kst::InternalAddress());
        return objects.size();
    }
    // Null when the command succeeded.
    Json::Value error(const std::string& method, const Json::Value& parameters)
    {
        return run(method, parameters)["error"];
    }
};

TEST_F(PresetCommandsTest, StoreThroughTheCommandSVAnswersInResultOnlyWithAnId)
{
    command(R"({"method":"Store","params":["0"],"id":"a"})");
    // Replies are published with backquotes where JSON has double quotes.
    EXPECT_EQ(configText("Result"), "{`error`:null,`id`:`a`,`result`:null}");
    EXPECT_EQ(configText("Command:Status"), "Store:Complete");
    set(config(), "Result", "before");
    // Result holds a marker at this point, so an unwanted reply would overwrite it and show. The
    // status is reported with or without an id.
    command(R"({"method":"Store","params":["0"]})");
    EXPECT_EQ(configText("Result"), "before");
    EXPECT_EQ(configText("Command:Status"), "Store:Complete");
}

TEST_F(PresetCommandsTest, PresetIdsAreCheckedFirst)
{
    // An id must be a string with a plain number from 0 to 100. "007" fails for its leading zeros,
    // 7 because it is not a string, and the empty list because there is no id at all.
    for (const Json::Value& bad : {params({"abc"}), params({"007"}), params({7}), Json::Value(Json::arrayValue),
                                   params({"101"}), params({"-1"})}) {
        EXPECT_EQ(error("Load", bad), InvalidId) << bad;
        EXPECT_EQ(error("Store", bad), InvalidId) << bad;
        EXPECT_EQ(error("Delete", bad), "Missing or invalid \"PresetID\" parameter") << bad;
    }
    EXPECT_EQ(error("Delete", params({"200"})), "Missing or invalid \"PresetID\" parameter");
    set(settings(), "PresetRecallList", "1 to 5");
    // 30 is a well-formed id outside the recall list "1 to 5", so Load and Store answer with a
    // different text than for a malformed one.
    EXPECT_EQ(error("Load", params({"30"})), "Invalid 'PresetID' parameter");
    EXPECT_EQ(error("Store", params({"30"})), "Invalid 'PresetID' parameter");
    EXPECT_EQ(error("Delete", params({"30"})), "Delete preset failed");
    // Preset 0 is the working copy and loads although the recall list does not contain it.
    EXPECT_TRUE(error("Load", params({"0"})).isNull());
}

TEST_F(PresetCommandsTest, ALoadRunsInStagesWithInterimRepliesAndProgress)
{
    ConfigWatch watch;
    config().addCallback(&watch);
    // No row exists for 42, so the load succeeds with an empty configuration named "Empty".
    const Json::Value reply = run("Load", params({"42"}));
    // The watch is a local object. Removing it before the first ASSERT means that an early return
    // cannot leave the model with a pointer to it.
    config().removeCallback(&watch);
    const std::string expected = "Load [1]: loaded from db- Load [1.6]: builder is done- Empty Config Complete- Load "
                                 "[2]: configure- Load [3]: loaded sv settings";
    EXPECT_EQ(reply["result"], expected);
    ASSERT_GE(watch.results.size(), 4u);
    // The last result is the final reply and is left out. Writing i + 1 < size() instead of i <
    // size() - 1 avoids unsigned wraparound on an empty list.
    for (std::size_t i = 0; i + 1 < watch.results.size(); ++i)
        EXPECT_NE(watch.results[i].find("`done`:false"), std::string::npos) << watch.results[i];
    EXPECT_EQ(watch.results.front(), "{`done`:false,`error`:null,`id`:`t`,`result`:`Load [1]: loaded from db`}");
    std::vector<float> steps;
    // The same progress value can be reported several times in a row. Dropping repeats turns 0, 0,
    // 0.02, 0.05 into 0, 0.02, 0.05, so the indexes below name distinct steps.
    for (const float value : watch.progress)
        if (steps.empty() || steps.back() != value)
            steps.push_back(value);
    ASSERT_GE(steps.size(), 4u);
    EXPECT_FLOAT_EQ(steps[0], 0.0f);
    EXPECT_FLOAT_EQ(steps[1], 0.02f);
    EXPECT_FLOAT_EQ(steps[2], 0.05f);
    EXPECT_FLOAT_EQ(steps.back(), 1.0f);
    EXPECT_EQ(setting("LoadedPresetID"), "42");
    EXPECT_EQ(setting("LoadedPresetName"), "Empty");
    EXPECT_EQ(setting("PresetIsModified"), "NotModified");
    EXPECT_EQ(configText("Config"), "{`isEmpty`:true}");
    EXPECT_EQ(configText("Command:Status"), "Load:Complete");
}

TEST_F(PresetCommandsTest, ALoadBuildsTheChainAndMutesTheOutputs)
{
    putRow("5", defaultBuilderConfig(), "Five");
    const Json::Value reply = run("Load", params({"5"}));
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(reply["result"], "Load [1]: loaded from db- Load [1.6]: builder is done- Reconfig Complete- Load [2]: "
                               "configure- Load [3]: loaded sv settings");
    Kst::OxaObject& zoneGains = findChildObject(presetVD(), "ZoneGains");
    for (int channel = 1; channel <= 6; ++channel)
        EXPECT_EQ(text(zoneGains, "Channel_" + std::to_string(channel) + "_Mute"), "On") << channel;
    EXPECT_EQ(setting("LoadedPresetName"), "Five");
    EXPECT_NE(configText("Config").find("`gridsOA`"), std::string::npos);
    // The working copy no longer matches what is loaded, so a save of it is scheduled.
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::LoadedPresetSaveMs);

    // A power-up load that keeps the current mutes.
    set(zoneGains, "Channel_1_Mute", "Off");
    config().autoSave().setEnabled(true);
    putRow("0", defaultBuilderConfig(), "Working");
    putGlobals(parse(R"({"MutesPowerup":"Current"})"));
    // "Check Current" lets the stored MutesPowerup decide. It says Current, so channel 1 keeps the
    // Off it was just given.
    ASSERT_TRUE(run("Load", params({"0", "Check Current"}))["error"].isNull());
    // Looked up again instead of using zoneGains, because the load may have rebuilt the chain that
    // the reference points into.
    EXPECT_EQ(text(findChildObject(presetVD(), "ZoneGains"), "Channel_1_Mute"), "Off");
    // The working copy itself was loaded, so there is nothing to save back.
    EXPECT_EQ(config().autoSave().countdown(), 0);
    // The same preset comes up muted with this parameter, although MutesPowerup was stored as
    // Current.
    ASSERT_TRUE(run("Load", params({"0", "Mute All"}))["error"].isNull());
    EXPECT_EQ(text(findChildObject(presetVD(), "ZoneGains"), "Channel_1_Mute"), "On");
}

TEST_F(PresetCommandsTest, ANamedStoreTakesTheLoadedIdAndTheWorkingCopyFollows)
{
    config().autoSave().setEnabled(true);
    putRow("7", defaultBuilderConfig(), "Seven");
    ASSERT_TRUE(run("Load", params({"7"}))["error"].isNull());
    set(settings(), "PresetIsModified", "Modified");
    const Json::Value reply = run("Store", params({"3", "Band"}));
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(setting("PresetNameChange"), "{`name`:`Band`,`presetID`:`3`}");
    EXPECT_EQ(setting("LoadedPresetID"), "3");
    EXPECT_EQ(setting("LoadedPresetName"), "Band");
    EXPECT_EQ(setting("PresetIsModified"), "NotModified");
    EXPECT_EQ(row("3")["PresetName"], "Band");
    // Storing under another id and name makes the working copy stale, so its save is due soon. One
    // tick is enough to write row 0 and end the countdown.
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::SoonMs);
    ticks(1);
    EXPECT_EQ(row("0")["PresetName"], "Band");
    EXPECT_EQ(config().autoSave().countdown(), 0);

    // The loaded preset again, unmodified: nothing to follow.
    ASSERT_TRUE(run("Store", params({"3"}))["error"].isNull());
    EXPECT_EQ(config().autoSave().countdown(), 0);
    EXPECT_EQ(row("3")["PresetName"], "Band");
}

TEST_F(PresetCommandsTest, StoringAnEmptyConfigurationDeletesTheRow)
{
    putRow("3", Json::Value(), "Three");
    // Preset 42 has no row, so this empties the configuration. The store that follows then removes
    // row 3 instead of writing an empty one.
    ASSERT_TRUE(run("Load", params({"42"}))["error"].isNull());
    ASSERT_TRUE(run("Store", params({"3"}))["error"].isNull());
    EXPECT_TRUE(row("3")["PresetName"].isNull());
    EXPECT_EQ(setting("PresetNameChange"), "{`name`:`Empty`,`presetID`:`3`}");
}

TEST_F(PresetCommandsTest, PowerUpLoadsTheStoredPresetUnlessSkipped)
{
    putRow("9", Json::Value(), "Nine");
    putRow("0", Json::Value(), "Working");
    // With "Stored", the power-up load of preset 0 is redirected to LoadedPresetID, here 9. The
    // "Modified" mark is dropped, because preset 9 is loaded as it was stored.
    putGlobals(parse(R"({"PresetPowerup":"Stored","LoadedPresetID":"9","PresetIsModified":"Modified"})"));
    config().autoSave().setEnabled(true);
    ASSERT_TRUE(run("Load", params({"0", "Check Current"}))["error"].isNull());
    EXPECT_EQ(setting("LoadedPresetID"), "9");
    EXPECT_EQ(setting("PresetIsModified"), "NotModified");
    EXPECT_EQ(config().presetStore().record()["PresetName"], "Nine");
    // Preset 9 is loaded but row 0 still holds "Working", so a save of the working copy is
    // scheduled.
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::DelayMs);

    // The power-up choice is passed over and preset 0 itself is loaded, which leaves nothing to
    // save.
    ASSERT_TRUE(run("Load", params({"0", "SkipPowerUp"}))["error"].isNull());
    EXPECT_EQ(config().presetStore().record()["PresetName"], "Working");
    EXPECT_EQ(config().autoSave().countdown(), 0);
}

TEST_F(PresetCommandsTest, AGlobalChangeJustBeforeALoadSurvivesIt)
{
    config().autoSave().setEnabled(true);
    config().autoSave().setAllowed(true);
    set(settings(), "Output1Gain", "+20 dBu");
    // The new gain is still waiting to be stored when the load begins. Reading the older globals
    // over it would lose the change, so it has to end up in both the settings and the globals.
    ASSERT_TRUE(config().autoSave().isStorePending());
    ASSERT_TRUE(run("Load", params({"5"}))["error"].isNull());
    EXPECT_EQ(setting("Output1Gain"), "+20 dBu");
    EXPECT_EQ(config().presetStore().globals()["globals"]["Settings"]["Node"]["Settings"]["Output1Gain"], "+20 dBu");
}

TEST_F(PresetCommandsTest, ALockedDatabaseFailsTheLoadAndNothingOverwritesTheWorkingCopy)
{
    const KstTest::ShortBusyTimeout quickFailure;
    putRow("0", Json::Value(), "Working");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().string().c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps the model from reading the file, not only from writing it,
    // and the failed loads below depend on that.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    InitStartupOptions options;
    options.loadPowerUpPreset = true;
    // The captured text is dropped. Capturing only keeps the expected error messages out of the
    // test output.
    testing::internal::CaptureStderr();
    config().initStartup(options);
    EXPECT_EQ(configText("Command:Status"), "Load:Error");
    EXPECT_EQ(error("Load", params({"5"})), "Load [1]: could not read the presets database");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The model's own store of the working copy waits for a load that worked.
    ASSERT_TRUE(run("Store", params({"0"}))["error"].isNull());
    // The store answered without an error yet wrote nothing. Otherwise the state left by the
    // failed load would have replaced the user's working copy.
    EXPECT_EQ(row("0")["PresetName"], "Working");
    ASSERT_TRUE(run("Load", params({"0"}))["error"].isNull());
    set(settings(), "LoadedPresetName", "After");
    // After a load that worked, the same command does write, so the changed name reaches row 0.
    ASSERT_TRUE(run("Store", params({"0"}))["error"].isNull());
    EXPECT_EQ(row("0")["PresetName"], "After");
}

TEST_F(PresetCommandsTest, ABuilderRefusalLeavesChainRecordAndConfigAsTheyWere)
{
    putRow("5", defaultBuilderConfig(), "Five");
    ASSERT_TRUE(run("Load", params({"5"}))["error"].isNull());
    const std::size_t objects = presetObjectCount();
    const Json::Value record = config().presetStore().record();
    const std::string published = configText("Config");
    Json::Value wrong = defaultBuilderConfig();
    // The row itself is readable, so the load passes its first stage and fails only in the
    // builder. That is why the error text begins with "loaded from db".
    wrong["Device"] = "Other";
    putRow("6", wrong, "Six");
    const Json::Value failure = error("Load", params({"6"}));
    EXPECT_EQ(failure, "Load [1]: loaded from db- Config Builder - problem while running Builder - Device must be "
                       "Moravex. - ");
    EXPECT_EQ(presetObjectCount(), objects);
    // Row 6 has been read by now, but the store must still hold the record of preset 5, which is
    // the one in the chain.
    EXPECT_EQ(config().presetStore().record(), record);
    EXPECT_EQ(configText("Config"), published);
    // A failed load must not leave the settings in the recalling state.
    EXPECT_FALSE(settings().isRecalling());
}

TEST_F(PresetCommandsTest, HardwareWithoutAnOptionCardUsesItsOwnSources)
{
    Json::Value builderConfig = defaultBuilderConfig();
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    Json::Value ignored;
    // No preset is loaded in this test, so the templates are loaded by hand before the builder is
    // used directly.
    ASSERT_TRUE(config().chain().loadTemplates(ignored));
    for (int input = 1; input <= 7; ++input)
        builder.setInputSource(builderConfig, input, 8 - input);
    const Json::Value optionCard = builderConfig;
    for (const char* version : {"Dante", "WexLink"}) {
        set(nodeVD(), "HardwareVersion", version);
        Json::Value adjusted = optionCard;
        config().chain().adjustForHardwareVersion(adjusted);
        EXPECT_EQ(adjusted, optionCard) << version;
    }
    set(nodeVD(), "HardwareVersion", "Standard");
    config().chain().adjustForHardwareVersion(builderConfig);
    for (int input = 1; input <= 7; ++input)
        EXPECT_EQ(builder.inputSource(builderConfig, input), input - 1) << input;
    Json::Value null;
    // Null stands for an empty configuration and must stay null. Writing to a member of a null
    // Json::Value would turn it into an object.
    config().chain().adjustForHardwareVersion(null);
    EXPECT_TRUE(null.isNull());
}

TEST_F(PresetCommandsTest, TheBuilderRun)
{
    Json::Value result;
    // A null configuration counts as a successful run that builds nothing, which is how an empty
    // preset can load.
    EXPECT_TRUE(config().chain().runBuilder(Json::Value(), result));
    EXPECT_TRUE(config().chain().built().isNull());
    EXPECT_TRUE(result.isNull());
    Json::Value wrong = defaultBuilderConfig();
    wrong["Version"] = 4;
    EXPECT_FALSE(config().chain().runBuilder(wrong, result));
    EXPECT_EQ(result, "- Config Builder - problem while running Builder - Unsupported builder config version. - ");
    // A refused run must not leave a partial chain behind.
    EXPECT_TRUE(config().chain().built().isNull());
    // Clears the refusal text, which would otherwise mislead if the next run failed and printed
    // it.
    result = Json::Value();
    EXPECT_TRUE(config().chain().runBuilder(defaultBuilderConfig(), result)) << result;
    EXPECT_EQ(config().chain().built()[".builderConfig"], defaultBuilderConfig());
}

} // namespace
