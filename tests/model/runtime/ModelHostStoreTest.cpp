// The presets database of a model host killed with SIGKILL amid its writes:
// it opens, passes its checks, holds every write the host acknowledged, each
// row whole, and the host starts on it again.

#include "ModelHostClient.h"

#include "common/SQLiteKeyedTable.h"
#include "config/PresetsDatabaseFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <signal.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using HostTest::ModelHostClient;
namespace fs = std::filesystem;

const std::string ZoneGain = R"(\\Preset\ZoneGains\SV\Channel_1_Gain)";
const std::string StoreDeviceNameSv = R"(\\Node\SV\DeviceName)";
const int UserPresets = 25;

class ModelHostStoreTest : public ModelHostClient
{
protected:
    std::string database() const { return (folder / "Presets.db").string(); }

    // Kills the host and checks what it left: the database as a whole.
    void killAndCheck()
    {
        ASSERT_EQ(host->stop(SIGKILL), 128 + SIGKILL);
        PresetsDatabaseFile::settle(database());
        std::string reason;
        ASSERT_TRUE(PresetsDatabaseFile::check(database(), reason)) << reason;
    }
    // A row's three columns; null members where it has none.
    Json::Value row(const std::string& key)
    {
        SQLiteKeyedTable table(database(), "Presets", "NameID");
        Json::Value columns;
        columns["BuilderConfig"] = Json::Value();
        columns["PresetName"] = Json::Value();
        columns["Settings"] = Json::Value();
        table.selectColumns(key, columns);
        return columns;
    }
    std::string name(int key) { return row(std::to_string(key))["PresetName"].asString(); }
};

// The gain a write leaves in its row: writes to the same row differ.
std::string gainOf(int write)
{
    return std::to_string(-(write % 50));
}

int keyOf(int write)
{
    return 1 + write % UserPresets;
}

TEST_F(ModelHostStoreTest, AKilledHostKeepsEveryAcknowledgedStoreWhole)
{
    start();
    auto peer = login();
    // write -> acknowledged; the last one sent may be cut off by the kill.
    std::map<int, bool> writes;
    const int acknowledgedBeforeKill = 60;
    int acknowledged = 0;
    for (int write = 0; write < 1000; ++write) {
        const std::string marker = std::to_string(write);
        set(*peer, ZoneGain, gainOf(write));
        set(*peer, StoreDeviceNameSv, "Host " + marker);
        const std::string store = R"({"method":"Store","params":[")" + std::to_string(keyOf(write)) + R"(","Write )"
                                  + marker + R"("],"id":)" + marker + "}";
        writes[write] = false;
        if (acknowledged == acknowledgedBeforeKill) {
            peer->send(store + "\r\n");
            break;
        }
        const Json::Value reply = request(*peer, store);
        ASSERT_TRUE(reply["error"].isNull()) << reply;
        writes[write] = true;
        ++acknowledged;
    }
    killAndCheck();

    // Every row holds its last acknowledged write or the one cut off, whole:
    // the name and the gain from the same store.
    int lastWrite = -1;
    for (const auto& [write, done] : writes) {
        if (done)
            lastWrite = write;
    }
    std::set<std::string> possibleGlobals;
    for (int key = 1; key <= UserPresets; ++key) {
        std::set<int> possible;
        for (const auto& [write, done] : writes) {
            if (keyOf(write) != key)
                continue;
            if (done)
                possible.clear();
            possible.insert(write);
        }
        const Json::Value stored = row(std::to_string(key));
        const std::string storedName = stored["PresetName"].asString();
        bool matched = false;
        for (int write : possible) {
            if (storedName == "Write " + std::to_string(write)) {
                matched = true;
                const Json::Value& gain = stored["Settings"]["Preset"]["ZoneGains"]["Channel_1_Gain"];
                EXPECT_EQ(gain.asString().rfind(gainOf(write), 0), 0u) << key << ": " << gain;
                EXPECT_TRUE(stored["BuilderConfig"].isObject()) << key;
            }
        }
        EXPECT_TRUE(matched) << "row " << key << " holds " << storedName;
    }
    // The globals come from the last acknowledged store or a later one.
    const Json::Value globals = row("globals");
    const std::string storedDevice = globals["Settings"]["Node"][".rootSVs"]["DeviceName"].asString();
    ASSERT_EQ(storedDevice.rfind("Host ", 0), 0u) << storedDevice;
    EXPECT_GE(std::stoi(storedDevice.substr(5)), lastWrite);

    // The host starts on it again and loads what was stored.
    start();
    peer = login();
    EXPECT_EQ(read(*peer, StoreDeviceNameSv), storedDevice);
    const int key = keyOf(lastWrite);
    const Json::Value load =
        request(*peer, R"({"method":"Load","params":[")" + std::to_string(key) + R"("],"id":"l"})");
    EXPECT_TRUE(load["error"].isNull()) << load;
    EXPECT_EQ(read(*peer, R"(\\Node\Settings\SV\LoadedPresetName)"), name(key));
}

TEST_F(ModelHostStoreTest, AKilledHostLeavesWholeRangesAmidCopiesAndRestores)
{
    const std::string copies[] = {
        // The factory range into the user range, then the empty range over it.
        R"({"method":"CopyPresets","params":["76","100","1"],"id":"c"})",
        R"({"method":"CopyPresets","params":["51","75","1"],"id":"e"})",
        R"({"method":"FactoryRestore","params":["FactoryPresets"],"id":"f"})",
    };
    start();
    const std::string factory76 = name(76);
    for (int kill = 0; kill < 3; ++kill) {
        auto peer = login();
        for (int step = 0; step < 4 + 3 * kill; ++step) {
            const Json::Value reply = request(*peer, copies[step % 3]);
            ASSERT_TRUE(reply["error"].isNull()) << reply;
        }
        peer->send(copies[(4 + 3 * kill) % 3] + "\r\n");
        peer.reset();
        killAndCheck();

        // The user range is whole: all copies of the factory range or all gone.
        const bool copied = !row("1")["PresetName"].isNull();
        for (int key = 1; key <= UserPresets; ++key) {
            if (copied)
                EXPECT_EQ(name(key), name(key + 75)) << "kill " << kill << " row " << key;
            else
                EXPECT_TRUE(row(std::to_string(key))["PresetName"].isNull()) << "kill " << kill << " row " << key;
        }
        EXPECT_EQ(name(76), factory76);
        start();
    }
}

} // namespace
