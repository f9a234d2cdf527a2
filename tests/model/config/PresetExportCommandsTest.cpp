/*
 * Exercises the commands that export presets to JSON files or to a new SQLite database, and with
 * them TestSave, TestLoad and EnDisAutoSave. A test prepares the data folder, calls start(), sends
 * a command through run() and inspects what came out: the reply, files on disk, the new database
 * or the Command:Status text. The Presets table or the preset files are put in place before
 * start(), while single rows go in afterwards through the running model's own store. Tests of
 * refused or failed calls also look for side effects, such as files written outside the target or
 * a damaged older export.
 */
#include "ConfigTestSupport.h"
#include "support/ShortBusyTimeout.h"

#include "users/AccessTable.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using ConfigTest::fileText;
using ConfigTest::params;
using ConfigTest::parse;

namespace fs = std::filesystem;

// Adds to the shared model fixture a way to seed rows in the live store and a way to read back a
// database that the model wrote under another name.
class PresetExportCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    // A failed ASSERT_TRUE returns from this helper only. The calling test is marked as failed but
    // runs on, so later failures in the same test may just follow from a row that was never
    // stored.
    void putRow(const std::string& id, const Json::Value& record)
    {
        ASSERT_TRUE(config().presetStore().table().insertOrReplace(id, record));
    }
    // Gives null when the command succeeded, so comparing the result with an expected message also
    // fails if a bad call is accepted.
    Json::Value error(const std::string& method, const Json::Value& parameters)
    {
        return run(method, parameters)["error"];
    }
    // Opens the file through a table object of its own, apart from the model's store, so the rows
    // seen are those that reached the disk. Keys come from the file itself, which lets a caller
    // notice rows too many as well as rows missing.
    std::map<std::string, Json::Value> rowsOf(const fs::path& path)
    {
        SQLiteKeyedTable table(path.string(), "Presets", "NameID");
        std::vector<std::string> keys;
        EXPECT_TRUE(table.listKeys(keys));
        std::map<std::string, Json::Value> rows;
        for (const std::string& key : keys) {
            // The members name the columns to read, and their values are replaced by what the row
            // holds. It is built anew for every key so that nothing carries over from the row
            // before.
            Json::Value record = parse(R"({"BuilderConfig":"","NewColumn":"","PresetName":"","Settings":""})");
            EXPECT_TRUE(table.selectColumns(key, record));
            rows[key] = record;
        }
        return rows;
    }
};

TEST_F(PresetExportCommandsTest, StorePresetFilesWritesTheFactoryForm)
{
    const fs::path factory = folder / "FactoryPresets";
    fs::create_directories(factory);
    // Only files 76 to 100 are supplied, and they must be there before start(). The export below
    // covers the same 25 numbers, which makes a comparison file by file possible.
    for (int n = 76; n <= 100; ++n) {
        const std::string name = std::to_string(n) + ".json";
        fs::copy_file(ConfigTest::shippedPresetsFolder() / name, factory / name);
    }
    start();
    testing::internal::CaptureStdout();
    const Json::Value reply = run("StorePresetFiles", params({"76", "100", "76", "Export", "defaultSettings"}));
    // Taken before the reply is asserted, so the capture has ended even when that assertion leaves
    // the test.
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_NE(output.find("Writting: 76 as 76"), std::string::npos);
    for (int n = 76; n <= 100; ++n) {
        const std::string name = std::to_string(n) + ".json";
        // Compares raw text, not parsed JSON: indentation, member order and number format must
        // survive the trip through the database too.
        EXPECT_EQ(fileText(folder / "Export" / name), fileText(ConfigTest::shippedPresetsFolder() / name)) << name;
    }
    // No overlap check: ids and file numbers are independent.
    ASSERT_TRUE(run("StorePresetFiles", params({"3", "4", "3", "Export"}))["error"].isNull());
    const Json::Value three = parse(fileText(folder / "Export" / "3.json"));
    EXPECT_EQ(three["PresetName"], "Mono 3-Way");
    EXPECT_EQ(three["Settings"]["Node"]["Wizard"]["ChoicesFromLastSetupApply"], "null");
}

TEST_F(PresetExportCommandsTest, StorePresetFilesOfMissingAndOddRows)
{
    createPresetsTable();
    start();
    putRow("2", parse(R"({"PresetName":"Odd","Settings":{"Node":"text"}})"));
    putRow("3", parse(R"({"PresetName":"Full","Settings":{"Preset":{"InMixer1":{"a":"1"},"Delay1":{"b":"2"}}}})"));
    // Source ids 1 to 3 go to files 11 to 13, since the destination counts up in step with the
    // source. Row 1 does not exist and still yields a file, with null columns and the Wizard
    // entry. In row 2 Node is text, so there is no object to hold that entry and the text stays as
    // it is. Row 3 loses Delay1 but keeps InMixer1.
    ASSERT_TRUE(run("StorePresetFiles", params({"1", "3", "11", "Export", "defaultSettings"}))["error"].isNull());
    EXPECT_EQ(parse(fileText(folder / "Export" / "11.json")), parse(R"({"BuilderConfig":null,"PresetName":null,
                        "Settings":{"Node":{"Wizard":{"ChoicesFromLastSetupApply":"null"}}}})"));
    EXPECT_EQ(parse(fileText(folder / "Export" / "12.json"))["Settings"], parse(R"({"Node":"text"})"));
    EXPECT_EQ(parse(fileText(folder / "Export" / "13.json"))["Settings"]["Preset"], parse(R"({"InMixer1":{"a":"1"}})"));
    const std::string text = fileText(folder / "Export" / "13.json");
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(PresetExportCommandsTest, StorePresetFilesRefusals)
{
    createPresetsTable();
    start();
    fs::create_directories(folder / "keys");
    fs::create_directories(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere", folder / "linked");
    std::ofstream(folder / "plain") << "x";
    // The first case covers three presets starting at 99, so the last would be 101, past the
    // maximum of 100. Ids must be strings in plain decimal form: "01" and the number 3 are both
    // refused. Folder names may not climb or contain a separator of either kind. The last three
    // names are well formed but already taken by a link, a plain file and an unrelated directory.
    const std::vector<std::pair<Json::Value, const char*>> cases = {
        {params({"1", "3", "99", "Export"}), "destination range goes beyond maximum preset"},
        {params({"4", "3", "1", "Export"}), "invalid because beg < end"},
        {params({"01", "3", "1", "Export"}), "missing or invalid 'begName' param"},
        {params({"1", 3, "1", "Export"}), "missing or invalid 'endName' param"},
        {params({"1", "3", "-1", "Export"}), "missing or invalid 'dstName' param"},
        {params({"1", "3", "1", 4}), "missing or invalid 'folderName' param"},
        {params({"1", "3", "1", ".."}), "missing or invalid 'folderName' param"},
        {params({"1", "3", "1", "a/b"}), "missing or invalid 'folderName' param"},
        {params({"1", "3", "1", "/tmp"}), "missing or invalid 'folderName' param"},
        {params({"1", "3", "1", "a\\b"}), "missing or invalid 'folderName' param"},
        {params({"1", "3", "1", "linked"}), "Problem creating FactoryPresets directory"},
        {params({"1", "3", "1", "plain"}), "Problem creating FactoryPresets directory"},
        {params({"1", "3", "1", "keys"}), "Problem creating FactoryPresets directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error("StorePresetFiles", c.first), c.second) << c.first;
    // An error reply alone would not show that nothing was written through the link first, so the
    // link's target is checked as well.
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_TRUE(fs::is_empty(folder / "keys"));
}

TEST_F(PresetExportCommandsTest, BuildDbWritesANewDatabaseInTheDataFolder)
{
    createPresetsTable();
    start();
    putRow("0", parse(R"({"PresetName":"Working"})"));
    putRow("1", parse(R"({"PresetName":"One"})"));
    putRow("3", parse(R"({"PresetName":"Three"})"));
    // The range 0 to 2 gives two rows, not three: the working copy under 0 is left out, 1 is
    // copied, and 2, which was never stored, is written with null columns.
    const Json::Value reply = run("BuildDB", params({"0", "2"}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(reply["result"], "Missing database name parameter, using 'newPresets.db'");
    const auto rows = rowsOf(folder / "newPresets.db");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("1"), parse(R"({"BuilderConfig":null,"NewColumn":"my new column","PresetName":"One",
                                      "Settings":null})"));
    EXPECT_TRUE(rows.at("2")["PresetName"].isNull());

    const Json::Value named = run("BuildDB", params({"3", "3", "other.db"}));
    EXPECT_EQ(named["result"], Json::Value(Json::objectValue));
    EXPECT_EQ(rowsOf(folder / "other.db").at("3")["PresetName"], "Three");
    // Besides paths that leave the data folder or enter a subfolder, the live database and its
    // journal are refused as targets, because writing there would damage the store being read.
    for (const char* bad : {"/x.db", "../x.db", "Presets.db", "Presets.db-journal", "sub/x.db", "a\\b", "", ".."})
        EXPECT_EQ(error("BuildDB", params({"1", "2", bad})), "Invalid database name") << bad;
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.db"));
    EXPECT_EQ(error("BuildDB", params({"01", "2"})), "Missing or invalid 'presetBegID' parameter");
    EXPECT_EQ(error("BuildDB", params({"1", 2})), "Missing or invalid 'presetEndID' parameter");
}

TEST_F(PresetExportCommandsTest, RowsThatCannotBeReadFailBuildDbAndLeaveTheOldFile)
{
    const KstTest::ShortBusyTimeout quickFailure;
    createPresetsTable();
    start();
    putRow("1", parse(R"({"PresetName":"One"})"));
    // Makes a good export first, so that the failing build below has an older file under the same
    // name to spare.
    ASSERT_TRUE(run("BuildDB", params({"1", "1", "out.db"}))["error"].isNull());
    const std::string before = fileText(folder / "out.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(database().string().c_str(), &other), SQLITE_OK);
    // The second connection holds its lock during the whole command, so waiting cannot help and
    // the model's reads fail. Rows 1 and 2 are reported; 0 is not, as it is never exported.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(error("BuildDB", params({"0", "2", "out.db"})), "Rows not written: 1, 2");
    testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(fileText(folder / "out.db"), before);
    std::vector<std::string> leftOver;
    // Any temporary file of the failed build would show up here. Directory order is unspecified,
    // hence the sort before comparing.
    for (const auto& entry : fs::directory_iterator(folder))
        leftOver.push_back(entry.path().filename().string());
    std::sort(leftOver.begin(), leftOver.end());
    EXPECT_EQ(leftOver, (std::vector<std::string>{"Presets.db", "out.db"}));
}

TEST_F(PresetExportCommandsTest, TestSaveAnswersTheSnapshotWithoutThePassword)
{
    createPresetsTable();
    start();
    set(nodeVD(), "Password", "hush");
    // Storing the working copy after setting the password gives the snapshot a value that it has
    // to leave out.
    ASSERT_TRUE(run("Store", params({"0"}))["error"].isNull());
    const Json::Value reply = run("TestSave", params({}));
    ASSERT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_TRUE(reply["result"]["global"]["Node"].isObject());
    EXPECT_TRUE(reply["result"]["local"].isObject());
    EXPECT_FALSE(reply["result"]["global"]["Node"][".rootSVs"].isMember("Password"));
    EXPECT_EQ(configText("Result").find("Password"), std::string::npos);
}

TEST_F(PresetExportCommandsTest, TestLoadAppliesAsTheSenderMay)
{
    createPresetsTable();
    start();
    // TestLoad reports bad input only through Command:Status; the reply's error stays null. Both
    // outcomes therefore have to be read from the status.
    EXPECT_TRUE(run("TestLoad", params({}))["error"].isNull());
    EXPECT_EQ(configText("Command:Status"), "TestLoad:Error");
    EXPECT_TRUE(run("TestLoad", params({parse("{}"), parse("{}")}))["error"].isNull());
    EXPECT_EQ(configText("Command:Status"), "TestLoad:Error");
    EXPECT_EQ(configText("Command:Status"), "TestLoad:Error");

    const Json::Value load = parse(R"([{"global":{"Node":{"Settings":{"LoadedPresetName":"Tested"}}}}])");
    ASSERT_TRUE(run("TestLoad", load)["error"].isNull());
    EXPECT_EQ(configText("Command:Status"), "TestLoad:Complete");
    EXPECT_EQ(text(settings(), "LoadedPresetName"), "Tested");

    // A sender who may only read the settings object changes nothing there.
    const Kst::ULong reader = 7;
    // The reader needs write access on the config object, or the Command value itself could not be
    // set and the test would pass without reaching the load. Only the settings object denies
    // writing.
    config().getAccessTable().setObjectRights(reader, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv
                                                          | Kst::AccessTable::WriteSv);
    settings().getAccessTable().setObjectRights(reader, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv);
    std::string request =
        R"({"method":"TestLoad","params":[{"global":{"Node":{"Settings":{"LoadedPresetName":"Other"}}}}]})";
    quotesToBackquotes(request);
    sv(config(), "Command").setValueString(request, Kst::InternalAddress(reader), true);
    EXPECT_EQ(text(settings(), "LoadedPresetName"), "Tested");
}

TEST_F(PresetExportCommandsTest, EnDisAutoSaveTakesWholeNumbersOnly)
{
    createPresetsTable();
    start();
    const Json::Value on = run("EnDisAutoSave", params({1}));
    EXPECT_EQ(on["result"], "Debug auto save: 1");
    // The command's switch is seen in isAutoSaveEnabled() once auto save is also allowed, so that
    // is granted before checking.
    config().autoSave().setAllowed(true);
    EXPECT_TRUE(config().autoSave().isAutoSaveEnabled());
    EXPECT_EQ(run("EnDisAutoSave", params({0}))["result"], "Debug auto save: 0");
    EXPECT_FALSE(config().autoSave().isAutoSaveEnabled());
    EXPECT_EQ(run("EnDisAutoSave", params({2}))["result"], "Debug auto save: 1");
    EXPECT_EQ(run("EnDisAutoSave", params({3.0}))["result"], "Debug auto save: 1");
    // Whole numbers other than zero count as on, and 3.0 is whole although written as a real.
    // Refused are a fraction, a boolean, a string, an empty list, and 4294967296, which is one
    // more than 32 unsigned bits can hold.
    for (const Json::Value& bad :
         {params({2.5}), params({true}), Json::Value(Json::arrayValue), params({"1"}), params({4294967296.0})})
        EXPECT_EQ(error("EnDisAutoSave", bad), "missing or invalid param") << bad;
}

} // namespace
