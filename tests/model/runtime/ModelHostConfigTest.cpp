// The configuration object seen through the model host on a fresh data folder:
// its presets database from the factory presets, its commands through the
// "Command" SV and as JSON lines, and a Load of a factory preset with the
// notices consoles get while the chain is rebuilt.

#include "ModelHostClient.h"

#include "common/SQLiteKeyedTable.h"
#include "config/MoravexConfig.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using HostTest::ModelHostClient;
namespace fs = std::filesystem;

// Raw string literals keep the backslashes as written, so each path goes over the console with its
// two leading backslashes.
const std::string Command = R"(\\Node\Config\SV\Command)";
const std::string Status = R"(\\Node\Config\SV\Command:Status)";
const std::string Result = R"(\\Node\Config\SV\Result)";
const std::string Progress = R"(\\Node\Config\SV\Progress)";
const std::string LoadedPresetId = R"(\\Node\Settings\SV\LoadedPresetID)";
const std::string PresetIsModified = R"(\\Node\Settings\SV\PresetIsModified)";

// Every row of a presets database: key -> its three columns as stored.
std::map<std::string, Json::Value> presetRows(const fs::path& database)
{
    std::map<std::string, Json::Value> rows;
    SQLiteKeyedTable table(database.string(), "Presets", "NameID");
    std::vector<std::string> keys;
    // When the keys can't be listed the result is an empty map, not an error. Two unreadable
    // databases would therefore compare equal, which is why the factory rows are checked for
    // emptiness before they are compared with anything.
    if (!table.listKeys(keys))
        return rows;
    for (const std::string& key : keys) {
        Json::Value row;
        // These null members go in together with the key; selectColumns is given no other list of
        // the columns wanted.
        row["BuilderConfig"] = Json::Value();
        row["PresetName"] = Json::Value();
        row["Settings"] = Json::Value();
        table.selectColumns(key, row);
        rows[key] = row;
    }
    return rows;
}

// The object names an "ls" of a VD lists.
std::vector<std::string> listedObjects(KstTest::LoopbackPeer& peer, const std::string& vd)
{
    peer.send("ls " + vd + "\r\n");
    const std::string listing = peer.readUntil("endls\n");
    std::vector<std::string> names;
    // An entry reads "\n\tNAME : \n". With "\n\tAutoEQ : \n" at offset 0, " : \n" is found at 8,
    // and substr(2, 6) gives "AutoEQ". The newline that closes one entry also opens the next, so
    // the search resumes at at + 1 and not behind the entry's end. Nothing is filtered: a ".."
    // entry in this form counts as a name too.
    for (std::size_t at = listing.find("\n\t"); at != std::string::npos; at = listing.find("\n\t", at + 1)) {
        const std::size_t end = listing.find(" : \n", at);
        if (end != std::string::npos)
            names.push_back(listing.substr(at + 2, end - at - 2));
    }
    return names;
}

// Starts no host by itself: a test calls start() first, since the database is read from a folder
// that is empty until then, and login() after it.
class ModelHostConfigTest : public ModelHostClient
{
protected:
    fs::path presetsDatabase() const { return folder / "Presets.db"; }
    // Writes a request into "Command" as a client does (back quotes for quotes)
    // and waits until "Result" shows the expected reply.
    std::string command(KstTest::LoopbackPeer& peer, const std::string& request, const std::string& result)
    {
        set(peer, Command, request);
        // The reply to the write is dropped; only "Result" counts. The value last read is returned
        // even when the deadline passes, so a failed comparison shows what came instead. If
        // "Result" already holds the expected text this returns at once, so successive requests
        // need replies that differ, for example by their id.
        return await(peer, Result, result);
    }
};

TEST_F(ModelHostConfigTest, AFreshDataFolderGetsItsPresetsFromTheFactoryPresets)
{
    start();
    const std::map<std::string, Json::Value> factory = presetRows(MORAVEX_FACTORY_DATABASE);
    ASSERT_FALSE(factory.empty());
    const std::map<std::string, Json::Value> rows = presetRows(presetsDatabase());
    std::vector<std::string> keys, factoryKeys;
    for (const auto& row : rows)
        keys.push_back(row.first);
    for (const auto& row : factory)
        factoryKeys.push_back(row.first);
    // Both lists come out of maps and so are in string order ("1", "10", "100", "11"), whatever
    // order the databases list their keys in.
    EXPECT_EQ(keys, factoryKeys);
    for (const char* key : {"1", "25", "76", "100"})
        EXPECT_EQ(rows.at(key), factory.at(key)) << key;

    // The power-up load of the working copy built the factory default.
    auto peer = login();
    EXPECT_EQ(78u + 4u, listedObjects(*peer, R"(\\Preset)").size());
}

TEST_F(ModelHostConfigTest, TheRegistryListsTheCommandsAndItsOwn)
{
    start();
    auto peer = login();
    const Json::Value reply = request(*peer, R"({"method":"ListRegisteredMethods","params":[],"id":"l"})");
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    std::vector<std::string> names;
    for (const Json::Value& name : reply["result"])
        names.push_back(name.asString());
    std::vector<std::string> expected;
    for (const MoravexConfig::CommandEntry& entry : MoravexConfig::commands())
        expected.push_back(entry.name);
    // The expected names come from the command table itself, so this fixed count is what notices a
    // command added to or dropped from it.
    ASSERT_EQ(expected.size(), 22u);
    expected.insert(expected.end(), {"ListRegisteredMethods", "Test", "Ticking"});
    // Only the expected list is sorted. The reply is compared as it came, so the host has to list
    // its 25 names in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ModelHostConfigTest, CommandsThroughTheCommandSvAnswerInResultAndLeaveTheDatabase)
{
    start();
    auto peer = login();
    const std::map<std::string, Json::Value> before = presetRows(presetsDatabase());
    // Taken after start(), so that the filling of the new folder is not mistaken for a write by
    // the commands below.
    const fs::file_time_type written = fs::last_write_time(presetsDatabase());

    const std::string renamed = "{`error`:`Rename is not a valid command`,`id`:`r`,`result`:null}";
    EXPECT_EQ(command(*peer, "{`method`:`Rename`,`params`:[`1`,`x`],`id`:`r`}", renamed), renamed);
    // An unknown method is reported under "InvalidCommand", while a known one that fails is
    // reported under its own name, as "FactoryRestore:Error" further down.
    EXPECT_EQ(await(*peer, Status, "InvalidCommand:Error"), "InvalidCommand:Error");

    // An empty request changes nothing.
    EXPECT_EQ(set(*peer, Command, ""), "setr \"" + Command + "\" \"\"\n");
    EXPECT_EQ(read(*peer, Result), renamed);
    EXPECT_EQ(read(*peer, Status), "InvalidCommand:Error");

    // CopyPresets takes the first and last source names and the first destination name. Copying 1
    // to 5 onto 3 would fill 3 to 7 and overlap the source; onto 97 it would fill 97 to 101. Names
    // must be strings without a leading zero, so "01" and a bare 5 are refused. "NoSuchDir" passes
    // the name check and fails at the lookup, whereas ".." is refused as a name. The ids must run
    // from 1 in table order.
    const struct
    {
        const char* request;
        const char* error;
    } failures[] = {
        {"{`method`:`CopyPresets`,`params`:[`10`,`5`,`20`],`id`:1}", "invalid because beg < end"},
        {"{`method`:`CopyPresets`,`params`:[`1`,`5`,`3`],`id`:2}", "destination range overlaps source range"},
        {"{`method`:`CopyPresets`,`params`:[`1`,`5`,`97`],`id`:3}", "destination range goes beyond maximum preset"},
        {"{`method`:`CopyPresets`,`params`:[`01`,`5`,`20`],`id`:4}", "missing or invalid 'begName' param"},
        {"{`method`:`CopyPresets`,`params`:[`1`,5,`20`],`id`:5}", "missing or invalid 'endName' param"},
        {"{`method`:`CopyPresets`,`params`:[`1`,`5`],`id`:6}", "missing or invalid 'dstName' param"},
        {"{`method`:`FactoryRestore`,`params`:[3],`id`:7}", "missing or invalid 'folderName' param"},
        {"{`method`:`FactoryRestore`,`params`:[`NoSuchDir`],`id`:8}",
         "can't find factoryPresets folder - Problem while performing Factory Restore"},
        {"{`method`:`FactoryRestore`,`params`:[`..`],`id`:9}", "missing or invalid 'folderName' param"},
    };
    for (const auto& failure : failures) {
        // The loop variable is a reference into the array, so the pointer difference is the
        // entry's index: 0 + 1 gives id 1 for the first. With a copy the subtraction would be
        // meaningless.
        const std::string id = std::to_string(&failure - failures + 1);
        const std::string expected = "{`error`:`" + std::string(failure.error) + "`,`id`:" + id + ",`result`:null}";
        EXPECT_EQ(command(*peer, failure.request, expected), expected) << failure.request;
    }
    EXPECT_EQ(read(*peer, Status), "FactoryRestore:Error");

    // Presets.db stays: the same file with the same rows.
    ASSERT_TRUE(fs::exists(presetsDatabase()));
    // Read before presetRows opens the file again, so the test's own access can't affect the time
    // compared.
    EXPECT_EQ(fs::last_write_time(presetsDatabase()), written);
    EXPECT_EQ(presetRows(presetsDatabase()), before);
}

TEST_F(ModelHostConfigTest, ALoadRebuildsTheChainAndTellsTheConsoles)
{
    start();
    // Three connections, because notices arrive on the subscriber's own connection. On the one
    // that sends requests they would mix with the replies, and ask() takes just the next line as
    // its answer.
    auto peer = login();
    auto watcher = login();
    auto oldChain = login();
    const std::string gain = R"(\\Preset\ZoneGains\SV\Channel_1_Gain)";
    // rfind with position 0 tests only whether the reply begins with "subr". A refused
    // subscription has to stop the test here, as the reads below wait for its notices.
    ASSERT_EQ(ask(*oldChain, "sub " + gain).rfind("subr", 0), 0u);
    ASSERT_EQ(ask(*watcher, "sub " + Progress).rfind("subr", 0), 0u);
    ASSERT_EQ(ask(*watcher, "sub " + LoadedPresetId).rfind("subr", 0), 0u);

    std::vector<Json::Value> interim;
    const Json::Value reply = request(*peer, R"({"method":"Load","params":["76"],"id":"load"})", &interim);
    EXPECT_FALSE(interim.empty());
    for (const Json::Value& step : interim)
        EXPECT_EQ(step["id"], "load") << step;
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(reply["id"], "load");
    EXPECT_EQ(reply["result"], "Load [1]: loaded from db- Load [1.6]: builder is done- Reconfig Complete- Load [2]: "
                               "configure- Load [3]: loaded sv settings");

    for (int channel = 1; channel <= 6; ++channel) {
        const std::string mute = R"(\\Preset\ZoneGains\SV\Channel_)" + std::to_string(channel) + "_Mute";
        EXPECT_EQ(read(*peer, mute), "On") << mute;
    }
    EXPECT_EQ(read(*peer, LoadedPresetId), "76");
    EXPECT_EQ(read(*peer, PresetIsModified), "NotModified");

    // The watcher saw the progress climb to 1 and the new id.
    std::vector<double> progress;
    bool sawId = false;
    // Notices of both subscriptions share one stream, so the loop runs until the last progress is
    // at least 1 and the id has been seen, in whichever order they come.
    while (progress.empty() || progress.back() < 1 || !sawId) {
        const std::string line = watcher->readLine();
        ASSERT_FALSE(line.empty()) << "progress so far: " << progress.size();
        const std::size_t value = line.rfind(" \"");
        ASSERT_NE(value, std::string::npos) << line;
        // For the line set "p" "0.5" with its newline, 14 characters, value is 7: the text starts
        // at 9 and is 14 - 7 - 4 = 3 long. The 4 covers the space, both quotes and the newline.
        const std::string text = line.substr(value + 2, line.size() - value - 4);
        if (line.find(Progress) != std::string::npos)
            progress.push_back(std::stod(text));
        else if (line.find(LoadedPresetId) != std::string::npos)
            sawId = sawId || text == "76";
    }
    // Equal neighbours pass as sorted. The check on the first value makes sure a climb was seen
    // and not just the final 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 1);

    // The old chain's object went: its subscription was ended.
    EXPECT_EQ(oldChain->readUntil("unsubr \"" + gain + "\"\n").rfind("unsubr", 0), 0u);
    // The new chain's objects tell their subscribers of what another console sets.
    ASSERT_EQ(ask(*oldChain, "sub " + gain).rfind("subr", 0), 0u);
    // The value comes back in its display form, "-6" as "-6.0dB", and the subscriber is told that
    // form too.
    EXPECT_EQ(set(*peer, gain, "-6"), "setr \"" + gain + "\" \"-6.0dB\"\n");
    const std::string notice = oldChain->readLine();
    EXPECT_NE(notice.find(gain), std::string::npos) << notice;
    EXPECT_NE(notice.find("\"-6.0dB\""), std::string::npos) << notice;
}

} // namespace
