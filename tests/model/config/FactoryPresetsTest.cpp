/*
 * Guards the shipped factory presets, both as JSON files 76 to 100 and as a ready-made SQLite
 * database. One test runs the generator and compares its files with the shipped ones, and another
 * builds each preset and applies the result when its classes are known. The others read the
 * database through rowsOf and check what a new data folder receives, with and without that
 * database. Those last tests must fill the folder through useFactoryFolder before calling start,
 * because start is what reads it.
 */
#include "ConfigTestSupport.h"

#include "FactoryPresetGenerator.h"
#include "base/Exceptions.h"
#include "config/MoravexConfigBuilder.h"
#include "config/PresetsDatabaseFile.h"
#include "objects/OxaObjectFactory.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using ConfigTest::fileText;
using ConfigTest::parse;

namespace fs = std::filesystem;

const fs::path shippedFolder = fs::path(MORAVEX_RESOURCES_DIR) / "FactoryPresets";
const fs::path factoryDatabase = MORAVEX_FACTORY_DATABASE;

// Classes other issues still add; a factory chain may name them meanwhile.
const std::set<std::string> pendingClasses = {"SonabrickHwl"};

std::map<std::string, Json::Value> rowsOf(const fs::path& database, const char* column)
{
    SQLiteKeyedTable table(database.string(), "Presets", "NameID");
    std::vector<std::string> keys;
    EXPECT_TRUE(table.listKeys(keys)) << database;
    std::map<std::string, Json::Value> rows;
    for (const std::string& key : keys) {
        Json::Value row(Json::objectValue);
        // The empty member tells selectColumns which column to fetch, and the value found replaces
        // it.
        row[column] = "";
        table.selectColumns(key, row);
        rows[key] = row[column];
    }
    return rows;
}

TEST(FactoryPresetGeneratorTest, TheGeneratorReproducesTheShippedFiles)
{
    const fs::path work = KstTest::makeTempFolder("factory-work");
    const fs::path out = KstTest::makeTempFolder("factory-out");
    std::string failure;
    testing::internal::CaptureStdout();
    bool written = false;
    {
        // The generator lives in its own block, so it is destroyed while output is still captured
        // and before its files are read back.
        FactoryPresetGenerator generator(MORAVEX_RESOURCES_DIR, work.string());
        written = generator.writePresetFiles(out.string(), failure);
        for (const std::string& className : generator.leftOut())
            EXPECT_TRUE(pendingClasses.count(className)) << className;
    }
    // Capture ends before the assertion below, which may leave the test early and would otherwise
    // keep standard output captured.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(written) << failure;
    int files = 0;
    for (const FactoryPresetGenerator::Preset& preset : FactoryPresetGenerator::presets()) {
        const std::string name = std::to_string(preset.number) + ".json";
        // The comparison is by text and not by parsed JSON, so a change in key order or spacing
        // fails too.
        EXPECT_EQ(fileText(out / name), fileText(shippedFolder / name))
            << name << " differs from the generator's: run the build target factorypresets-json";
        ++files;
    }
    // Guards against an empty or shortened preset list, with which the loop above would pass
    // without comparing enough.
    EXPECT_EQ(files, 25);
    fs::remove_all(work);
    fs::remove_all(out);
}

class FactoryPresetsTest : public ConfigTest::ConfigModelTest
{
protected:
    void useFactoryFolder(bool withDatabase)
    {
        const fs::path target = folder / "FactoryPresets";
        fs::create_directories(target);
        // The file names are the preset numbers, 76 to 100 inclusive, which makes 25 files.
        for (int n = 76; n <= 100; ++n)
            fs::copy_file(shippedFolder / (std::to_string(n) + ".json"), target / (std::to_string(n) + ".json"));
        if (withDatabase)
            fs::copy_file(factoryDatabase, target / "FactoryPresets.db");
    }
};

TEST_F(FactoryPresetsTest, EveryPresetIsInTheReducedFormAndBuilds)
{
    start();
    Json::Value result;
    // The templates are loaded first, since buildConfig below works from them.
    ASSERT_TRUE(config().chain().loadTemplates(result)) << result;
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    std::set<std::string> names;
    for (int n = 76; n <= 100; ++n) {
        SCOPED_TRACE(n);
        const Json::Value preset = parse(fileText(shippedFolder / (std::to_string(n) + ".json")));
        ASSERT_TRUE(preset.isObject());
        // jsoncpp returns member names sorted, so this one comparison proves that these three
        // members are there and no others.
        EXPECT_EQ(preset.getMemberNames(), (std::vector<std::string>{"BuilderConfig", "PresetName", "Settings"}));
        EXPECT_TRUE(names.insert(preset["PresetName"].asString()).second);
        // The value is the four-letter text "null" and not a JSON null.
        EXPECT_EQ(preset["Settings"]["Node"], parse(R"({"Wizard": {"ChoicesFromLastSetupApply": "null"}})"));
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix. A preset may carry settings for crossovers, routers and mixers, and an object of
        // another kind fails here.
        for (const std::string& object : preset["Settings"]["Preset"].getMemberNames())
            EXPECT_TRUE(object.rfind("CrossoverIIR", 0) == 0 || object.rfind("MidRouter", 0) == 0
                        || object.rfind("MidMixer", 0) == 0 || object.rfind("InRouter", 0) == 0
                        || object.rfind("InMixer", 0) == 0)
                << object;
        Json::Value built;
        ASSERT_TRUE(builder.buildConfig(built, preset["BuilderConfig"])) << builder.lastError();
        std::set<std::string> missing;
        for (const std::string& object : built.getMemberNames()) {
            const Json::Value& entry = built[object];
            // The built configuration also has members that are not objects with a class, and
            // these have no class name to look up.
            if (!entry.isObject() || !entry["ClassName"].isString())
                continue;
            // An unknown class name is reported by an exception. It is accepted if the class is
            // pending, but then the preset is marked as one that cannot be applied.
            try {
                Kst::OxaObjectFactory::classIdFromName(Kst::OxaString(entry["ClassName"].asString()));
            } catch (const Kst::KstException&) {
                EXPECT_TRUE(pendingClasses.count(entry["ClassName"].asString())) << entry["ClassName"];
                missing.insert(object);
            }
        }
        // A chain that names a class not yet available is built but not applied, as creating its
        // objects could not succeed.
        if (missing.empty()) {
            Json::Value applied;
            EXPECT_TRUE(config().chain().applyBuilderOutput(built, applied)) << applied;
        }
    }
    // Preset 76 doubles as the builder's default, so a change to either one has to be made in
    // both.
    EXPECT_EQ(parse(fileText(shippedFolder / "76.json"))["BuilderConfig"], builder.defaultConfig());
}

TEST_F(FactoryPresetsTest, TheFactoryDatabaseHoldsTheFactoryRowsTheirCopiesAndTheGlobals)
{
    std::string reason;
    ASSERT_TRUE(PresetsDatabaseFile::check(factoryDatabase.string(), reason)) << reason;
    const auto names = rowsOf(factoryDatabase, "PresetName");
    // That is 25 factory rows, their 25 copies, and the three rows 0, globals and globalDefaults.
    EXPECT_EQ(names.size(), 25u + 25u + 3u);
    for (int n = 76; n <= 100; ++n) {
        const Json::Value file = parse(fileText(shippedFolder / (std::to_string(n) + ".json")));
        EXPECT_EQ(names.at(std::to_string(n)), file["PresetName"]);
        // The copies sit 75 below their originals, so 76 is repeated as row 1 and 100 as row 25.
        EXPECT_EQ(names.at(std::to_string(n - 75)), file["PresetName"]);
    }
    EXPECT_EQ(names.at("0"), names.at("76"));
    const auto settings = rowsOf(factoryDatabase, "Settings");
    EXPECT_EQ(settings.at("globals"), settings.at("globalDefaults"));
    EXPECT_TRUE(settings.at("globals")["Node"]["Settings"].isMember("PresetRecallList"));
    EXPECT_EQ(settings.at("globals")["Node"][".rootSVs"]["DeviceName"], "MORAVEX");
    EXPECT_FALSE(settings.at("globals")["Node"][".rootSVs"].isMember("Password"));
    // The raw bytes of the file are searched, because SQLite can keep deleted content in its pages
    // where no query would show it.
    EXPECT_EQ(fileText(factoryDatabase).find("quellbarnfoxy"), std::string::npos);
}

TEST_F(FactoryPresetsTest, AFreshDataFolderTakesTheFactoryDatabase)
{
    useFactoryFolder(true);
    start();
    EXPECT_EQ(rowsOf(database(), "PresetName"), rowsOf(factoryDatabase, "PresetName"));
    // Comparing whole maps also catches rows that were added or lost on the way.
    EXPECT_EQ(rowsOf(database(), "Settings"), rowsOf(factoryDatabase, "Settings"));
}

TEST_F(FactoryPresetsTest, WithoutTheDatabaseTheFilesGiveTheFactoryRangeAndItsCopies)
{
    useFactoryFolder(false);
    start();
    const auto names = rowsOf(database(), "PresetName");
    // The files supply 25 presets and their 25 copies. The rows 0 and globals come with the
    // database, so they must be absent here.
    EXPECT_EQ(names.size(), 50u);
    EXPECT_EQ(names.count("0") + names.count("globals"), 0u);
    for (int n = 76; n <= 100; ++n)
        EXPECT_EQ(names.at(std::to_string(n - 75)), names.at(std::to_string(n)));
}

} // namespace
