/*
 * Runs the settings copier on a live model and checks both directions: SV values turned into JSON
 * texts, and JSON texts set back into objects. The fixture starts the model with a small chain, so
 * the tests begin from a known set of objects and change them through set() or a paste. Results
 * are read from the JSON or from the objects with text(). A full snapshot is a pair, a preset part
 * and a global part, which collectSettings() fills, the preset store writes to its table and
 * applySettings() sets again. The last tests take the password seal and the two-row store on their
 * own.
 */
#include "ConfigTestSupport.h"

#include "config/PasswordSeal.h"
#include "config/SettingsSnapshot.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

// The model is already running with chain() when a test body begins, so a test can address the
// gains at once.
class SettingsSnapshotTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because startWithChain() relies on the fixture it
        // prepares.
        ConfigModelTest::SetUp();
        startWithChain(chain());
    }
    // Two gains and a level meter on one DSP.
    static std::string chain()
    {
        // Gain1 has two channels and Gain2 one, so the tests use Channel_2 names on Gain1 only.
        return R"({
            "Inputs1": {"ClassName": "DSPInput", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 2}},
            "Gain1": {"ClassName": "SonabrickGain", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 2}},
            "Gain2": {"ClassName": "SonabrickGain", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
            "Meter1": {"ClassName": "zelLevelMeter", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
            "gridsOA": [{"Name": "POMap", "Map": [["Inputs1"], ["Gain1", "Gain2"], ["Meter1"]]}]})";
    }
    // Looks the object up by name on every call, so gain(2) finds "Gain2". Only 1 and 2 exist in
    // chain().
    Kst::OxaObject& gain(int n) { return findChildObject(presetVD(), "Gain" + std::to_string(n)); }
    // The password test expects the model itself to have made a key at this path, so it must match
    // the place the model uses.
    std::string keyFile() const { return (folder / "keys" / "presets.key").string(); }
};

TEST_F(SettingsSnapshotTest, ObjectTextsUseTheLawsOwnFormWithUnits)
{
    set(gain(1), "Channel_1_Gain", "-6");
    set(gain(1), "Channel_2_Mute", "On");
    Json::Value texts;
    ASSERT_TRUE(config().settingsTexts().copyAll(texts, "Preset", "Gain1"));
    // The value set as "-6" is copied with one decimal and its unit. text() gives the bare number
    // instead, as the paste test shows.
    EXPECT_EQ(texts["Channel_1_Gain"], "-6.0dB");
    EXPECT_EQ(texts["Channel_2_Mute"], "On");
    // Only the type is checked here: a setting without a number still has to be copied as text.
    EXPECT_EQ(texts["Channel_1_Polarity"].type(), Json::stringValue);

    // A meter is never copied; a missing object fails.
    ASSERT_TRUE(config().settingsTexts().copyAll(texts, "Preset", "Meter1"));
    // The copy of a meter succeeds, so the return value alone does not tell that its level was
    // left out.
    EXPECT_FALSE(texts.isMember("Channel_1_Level"));
    EXPECT_FALSE(config().settingsTexts().copyAll(texts, "Preset", "Nobody"));
    // An unknown virtual device fails even with the empty object name, which for a known one means
    // its own SVs.
    EXPECT_FALSE(config().settingsTexts().copyAll(texts, "Elsewhere", ""));

    // The VD's own SVs under the empty object name: the node's settings are current only.
    Json::Value preset;
    Json::Value current;
    // The copy is split over two results, the part for a preset first and the current part second.
    ASSERT_TRUE(config().settingsTexts().copyPreset(preset, current, "Node", "", true));
    EXPECT_TRUE(preset.empty());
    EXPECT_EQ(current["DeviceName"], "MORAVEX");
    EXPECT_EQ(current["HardwareVersion"], "Standard");
    // With preset empty as well, Reboot is in neither result, so a copy of the node's SVs does not
    // carry it.
    EXPECT_FALSE(current.isMember("Reboot"));
}

TEST_F(SettingsSnapshotTest, PastingSetsTheTextsItCanAndSkipsTheRest)
{
    // One good entry among three bad ones: a number where a text is needed, an unknown SV and a
    // text that is no gain. The paste still returns true, and the SVs behind the bad entries keep
    // their defaults, "Off" and "0.0dB".
    EXPECT_TRUE(config().settingsTexts().paste(
        parse(R"({"Channel_1_Gain": "-3.0dB", "Channel_1_Mute": 1, "NoSuchSV": "x", "Channel_2_Gain": "loud"})"),
        "Preset", "Gain1"));
    Json::Value texts;
    config().settingsTexts().copyAll(texts, "Preset", "Gain1");
    EXPECT_EQ(texts["Channel_1_Gain"], "-3.0dB");
    EXPECT_EQ(texts["Channel_1_Mute"], "Off");
    EXPECT_EQ(texts["Channel_2_Gain"], "0.0dB");
    // The object must not be left in its recalling state once the paste has returned.
    EXPECT_FALSE(gain(1).isRecalling());

    // False is kept for a paste that has no target or whose JSON is not an object. A single bad
    // entry does not cause it.
    EXPECT_FALSE(config().settingsTexts().paste(parse(R"({"Channel_1_Gain": "-9.0dB"})"), "Preset", "Nobody"));
    EXPECT_FALSE(config().settingsTexts().paste(parse(R"(["Channel_1_Gain"])"), "Preset", "Gain1"));
    EXPECT_TRUE(config().settingsTexts().write(parse(R"({"Channel_1_Gain": "-9.0dB"})"), "Preset", "Gain1"));
    // "-9.0dB" was written with its unit, and the SV reads back as the bare "-9".
    EXPECT_EQ(text(gain(1), "Channel_1_Gain"), "-9");
}

TEST_F(SettingsSnapshotTest, ASenderSetsOnlyWhatItMay)
{
    // This address stands for user 9, the same number the access tables below are given.
    const Kst::InternalAddress user(9);
    presetVD().getAccessTable().setObjectRights(9, Kst::AccessTable::SeeObject);
    gain(1).getAccessTable().setObjectRights(9, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv);
    // Gain2 differs from Gain1 only in WriteSv, so the different outcome of the two pastes can
    // come only from that right.
    gain(2).getAccessTable().setObjectRights(9, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv
                                                    | Kst::AccessTable::WriteSv);
    // The paste returns true although user 9 may not write to Gain1. A caller cannot tell from the
    // result whether a value was set.
    EXPECT_TRUE(config().settingsTexts().paste(parse(R"({"Channel_1_Gain": "-3.0dB"})"), "Preset", "Gain1", user));
    EXPECT_TRUE(config().settingsTexts().paste(parse(R"({"Channel_1_Gain": "-3.0dB"})"), "Preset", "Gain2", user));
    EXPECT_EQ(text(gain(1), "Channel_1_Gain"), "0");
    EXPECT_EQ(text(gain(2), "Channel_1_Gain"), "-3");

    // Nor may it set the node's password.
    nodeVD().getAccessTable().setObjectRights(9, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv);
    // The password travels in the global part, under the key that holds a virtual device's own
    // SVs. User 9 has no WriteSv on the node, so it must be refused there too.
    config().settingsTexts().applySettings(Json::Value(), parse(R"({"Node": {".rootSVs": {"Password": "taken"}}})"),
                                           user);
    // A login attempt shows which password is really in force, without relying on the text of the
    // SV.
    EXPECT_FALSE(modelUserTable()->getUser(Kst::UserTable::BuiltInUserId).login("taken"));
}

TEST_F(SettingsSnapshotTest, TheSnapshotHoldsPresetsAndGlobalsApart)
{
    Json::Value preset;
    Json::Value global;
    config().settingsTexts().collectSettings(preset, global, true);
    // In presets and in the current state: the preset only.
    EXPECT_EQ(preset["Preset"]["Gain1"]["Channel_1_Gain"], "0.0dB");
    // Copying Gain1 into both parts would let the global part overwrite or repeat what the preset
    // sets.
    EXPECT_FALSE(global["Preset"].isMember("Gain1"));
    // Nothing of the meter, nothing of an object without settings.
    EXPECT_FALSE(preset["Preset"].isMember("Meter1"));
    EXPECT_FALSE(global["Preset"].isMember("Meter1"));
    EXPECT_FALSE(preset["Preset"].isMember("Inputs1"));
    // Of the node, only the wizard's choices travel with a preset.
    for (const std::string& object : preset["Node"].getMemberNames())
        EXPECT_EQ(object.rfind("Wizard", 0), 0u) << object;
    EXPECT_FALSE(global["Preset"].isMember(".rootSVs"));
    EXPECT_EQ(global["Node"]["Settings"]["PresetRecallList"], "All Presets");
    EXPECT_FALSE(global["Node"]["Settings"].isMember("PresetNameChange"));
    EXPECT_FALSE(global["Node"].isMember("Config"));

    // global is still full from the first call. Without the global part asked for, it must be
    // reset to null and not keep the old content.
    config().settingsTexts().collectSettings(preset, global, false);
    EXPECT_TRUE(global.isNull());
    EXPECT_TRUE(preset["Preset"].isMember("Gain2"));
}

TEST_F(SettingsSnapshotTest, StoredGlobalsKeepWhatTheNodeLacksNow)
{
    // The stored settings cover four cases: an object the node lacks (RTA, Gone), one with current
    // settings (Settings), one that exists but has no global settings (Gain1), and a whole virtual
    // device that is unknown (Elsewhere).
    config().presetStore().globals() = parse(R"({"globals": {"Settings": {
        "Preset": {"RTA": {"Rate": "Slow"}, "Gain1": {"Old": "1"}},
        "Node": {"Settings": {"LoadedPresetID": "9"}, "Gone": {"X": "1"}},
        "Elsewhere": {"Object": {"SV": "1"}}}}})");
    // The globals are put into the table as well as in memory, so both agree before the settings
    // are collected.
    ASSERT_TRUE(config().presetStore().table().storeRecord(config().presetStore().globals()));
    Json::Value preset;
    Json::Value global;
    config().settingsTexts().collectSettings(preset, global, true);
    EXPECT_EQ(global["Preset"]["RTA"], parse(R"({"Rate": "Slow"})"));
    EXPECT_EQ(global["Node"]["Gone"], parse(R"({"X": "1"})"));
    EXPECT_EQ(global["Elsewhere"], parse(R"({"Object": {"SV": "1"}})"));
    // What the node has now replaces the stored entry as a whole.
    EXPECT_EQ(global["Node"]["Settings"]["LoadedPresetID"], "1");
    EXPECT_FALSE(global["Node"]["Settings"].isMember("X"));
    // An object with nothing current now leaves its stored entry as it is.
    EXPECT_EQ(global["Preset"]["Gain1"], parse(R"({"Old": "1"})"));
}

TEST_F(SettingsSnapshotTest, ApplyingWritesTheGlobalsThenPastesThePreset)
{
    // "Missing" names no object in the chain. It must be passed over without stopping the two
    // gains from being set.
    const Json::Value preset = parse(R"({"Preset": {"Gain1": {"Channel_1_Gain": "-1.0dB"},
                                                     "Gain2": {"Channel_1_Gain": "-2.0dB"},
                                                     "Missing": {"Channel_1_Gain": "-4.0dB"}}})");
    const Json::Value global = parse(R"({"Node": {"Settings": {"PresetPowerup": "Stored"},
                                                   ".rootSVs": {"DeviceName": "Stage"}}})");
    config().settingsTexts().applySettings(preset, global);
    EXPECT_EQ(text(gain(1), "Channel_1_Gain"), "-1");
    EXPECT_EQ(text(gain(2), "Channel_1_Gain"), "-2");
    EXPECT_EQ(text(settings(), "PresetPowerup"), "Stored");
    EXPECT_EQ(text(nodeVD(), "DeviceName"), "Stage");

    // With a progress run the "Preset" objects move it in equal steps.
    config().progress().start();
    config().progress().advanceProgress(0.3f, 1.0f);
    config().settingsTexts().applySettings(preset, Json::Value());
    EXPECT_NEAR(config().progress().state().value(), 0.3f, 1e-6);
}

TEST_F(SettingsSnapshotTest, AnObjectNameInTwoVirtualDevicesIsSetInEach)
{
    Json::Value result;
    // Replaces the chain by one whose gain is called "Settings", the name of an object the node
    // also has.
    ASSERT_TRUE(config().chain().applyBuilderOutput(parse(R"({
        "Inputs1": {"ClassName": "DSPInput", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
        "Settings": {"ClassName": "SonabrickGain", "Properties": {"DSP": "dsp1"}, "Attributes": {"NumChans": 1}},
        "gridsOA": [{"Name": "POMap", "Map": [["Inputs1"], ["Settings"]]}]})"),
                                                    result));
    // Both entries share the object name, so a lookup by that name alone would send one of them to
    // the wrong virtual device.
    config().settingsTexts().applySettings(parse(R"({"Node": {"Settings": {"PresetPowerup": "Stored"}},
                                      "Preset": {"Settings": {"Channel_1_Gain": "-2.0dB"}}})"),
                                           Json::Value());
    EXPECT_EQ(text(settings(), "PresetPowerup"), "Stored");
    EXPECT_EQ(text(findChildObject(presetVD(), "Settings"), "Channel_1_Gain"), "-2");
}

TEST_F(SettingsSnapshotTest, TheWizardResetReplacesTheSnapshot)
{
    Json::Value snapshot = parse(R"({"Preset": {"Gain1": {}}})");
    SettingsSnapshot::wizardResetSettings(snapshot);
    // The comparison covers the whole document, so Gain1 has to be gone. The "null" here is a text
    // and not a JSON null.
    EXPECT_EQ(snapshot, parse(R"({"Node": {"SetupWizardCurrentChoices": {"WizardHasStartedAtLeastOnce": "No"},
                                           "Wizard": {"ChoicesFromLastSetupApply": "null"}}})"));
}

TEST_F(SettingsSnapshotTest, ThePasswordIsStoredSealedAndComesBack)
{
    set(nodeVD(), "Password", "stage-secret-41");
    // The results are collected straight into the store's own record and globals, which
    // storeWithGlobals() then writes.
    config().settingsTexts().collectSettings(config().presetStore().record()["Settings"],
                                             config().presetStore().globals()["globals"]["Settings"], true);
    config().presetStore().record()["PresetName"] = "Band";
    ASSERT_TRUE(config().presetStore().storeWithGlobals("3"));

    // The members of the record name the columns to read; their values are replaced by the stored
    // ones.
    Json::Value row = parse(R"({"globals": {"Settings": ""}})");
    ASSERT_TRUE(config().presetStore().table().loadRecord(row));
    std::string rowText;
    writeJsonText(row, rowText, false);
    // The text of the whole row is searched, so a plain copy of the password under another name
    // would be found too.
    EXPECT_EQ(rowText.find("stage-secret-41"), std::string::npos);
    const Json::Value& sealed = row["globals"]["Settings"]["Node"][".rootSVs"]["Password"];
    ASSERT_TRUE(PasswordSeal::isSealed(sealed)) << rowText;
    Json::Value presetRow = parse(R"({"3": {"PresetName": "", "Settings": ""}})");
    ASSERT_TRUE(config().presetStore().table().loadRecord(presetRow));
    EXPECT_EQ(presetRow["3"]["PresetName"], "Band");

    struct stat info;
    ASSERT_EQ(stat(keyFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets only the owner read
    // and write the key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    set(nodeVD(), "Password", "changed");
    // The password was changed just before, so a login with the first one proves that the seal was
    // opened and applied.
    config().settingsTexts().applySettings(Json::Value(), row["globals"]["Settings"]);
    EXPECT_TRUE(modelUserTable()->getUser(Kst::UserTable::BuiltInUserId).login("stage-secret-41"));

    // A plain text is taken; a seal that does not open is left alone, its content untold.
    config().settingsTexts().applySettings(Json::Value(),
                                           parse(R"({"Node": {".rootSVs": {"Password": "plain-one"}}})"));
    EXPECT_TRUE(modelUserTable()->getUser(Kst::UserTable::BuiltInUserId).login("plain-one"));
    Json::Value tampered = row["globals"]["Settings"];
    std::string bytes = tampered["Node"][".rootSVs"]["Password"]["protected"].asString();
    // Picks a letter that differs from the one present, so the text is changed whatever the seal
    // happens to contain.
    bytes[20] = bytes[20] == 'A' ? 'B' : 'A';
    tampered["Node"][".rootSVs"]["Password"]["protected"] = bytes;
    testing::internal::CaptureStdout();
    config().settingsTexts().applySettings(Json::Value(), tampered);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("could not be opened"), std::string::npos);
    // The message may say that the seal failed, but must not print the sealed text.
    EXPECT_EQ(output.find(bytes), std::string::npos);
    EXPECT_TRUE(modelUserTable()->getUser(Kst::UserTable::BuiltInUserId).login("plain-one"));
}

TEST_F(SettingsSnapshotTest, ASealOpensOnlyWithItsKey)
{
    PasswordSeal seal(keyFile());
    const Json::Value sealed = seal.seal("abc");
    std::string text;
    ASSERT_TRUE(seal.open(sealed, text));
    EXPECT_EQ(text, "abc");
    // Sealing the same text twice gives two different results, so seals cannot be compared to find
    // equal passwords.
    EXPECT_NE(seal.seal("abc"), sealed);
    EXPECT_FALSE(PasswordSeal((folder / "other.key").string()).open(sealed, text));
    // open() must return false for each malformed seal. An exception would end the test before the
    // remaining cases.
    for (const char* bad : {R"({"protected": "!!!!"})", R"({"protected": ""})", R"({"protected": "AAAA"})",
                            R"({"protected": 5})", R"("abc")"})
        EXPECT_FALSE(seal.open(parse(bad), text)) << bad;
    // Another user of the key file's folder cannot read it.
    struct stat info;
    ASSERT_EQ(stat((folder / "keys").c_str(), &info), 0);
    // The mask keeps the bits of group and others: a folder with mode 0700 gives 0, one with 0755
    // gives 0055.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(SettingsSnapshotTest, AStoreThatFailsWritesNeitherRow)
{
    config().presetStore().record()["PresetName"] = "First";
    ASSERT_TRUE(config().presetStore().storeWithGlobals("4"));
    // A record member that names no column fails the whole store.
    config().presetStore().record()["PresetName"] = "Second";
    // The bad column is in the globals row, yet the preset row must stay unwritten too: the two
    // succeed or fail together.
    config().presetStore().globals()["globals"]["NoSuchColumn"] = 1;
    EXPECT_FALSE(config().presetStore().storeWithGlobals("4"));
    // Read back from the table, because record() in memory already says "Second".
    Json::Value row = parse(R"({"4": {"PresetName": ""}})");
    ASSERT_TRUE(config().presetStore().table().loadRecord(row));
    EXPECT_EQ(row["4"]["PresetName"], "First");
    // The table is usable afterwards.
    config().presetStore().globals()["globals"].removeMember("NoSuchColumn");
    EXPECT_TRUE(config().presetStore().storeWithGlobals("4"));
}

} // namespace
