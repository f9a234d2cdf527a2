/*
 * Runs the configuration object inside a started model and checks what its clients see: requests
 * written to "Command" or run through the registry, their answers in "Result" and
 * "Command:Status", the limits on preset ids, and what deleting a preset sets off. Tests that use
 * the object call start() first, because the object comes with the model and registers its
 * commands in the shared MoravexCommand registry. A presets table the model should find must
 * therefore exist before start(), while a method is replaced by a recorder after it. Published
 * JSON texts are compared with back quotes in place of quotes.
 */
#include "ConfigTestSupport.h"

#include "base/Exceptions.h"
#include "common/InitStartupOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ConfigTest::params;

class ConfigObjectTest : public ConfigTest::ConfigModelTest
{};

TEST_F(ConfigObjectTest, TheDesignGivesTheObjectItsClassAndStartValues)
{
    start();
    MoravexConfig& object = config();
    EXPECT_EQ(object.getId(), 1000u);
    EXPECT_EQ(object.getClassId(), MoravexConfig::ClassId);
    EXPECT_EQ(configText("Config"), "{`isEmpty`:true}");
    EXPECT_EQ(configText("DefaultConfig"), "{`isEmpty`:true}");
    EXPECT_EQ(configText("CommandList"), "Reconfig");
    EXPECT_EQ(configText("StatusList"), "Complete");
    for (const char* name :
         {"CommandList", "Command", "Config", "StatusList", "Command:Status", "Progress", "Result", "DefaultConfig"}) {
        EXPECT_FALSE(sv(object, name).isInPreset()) << name;
        EXPECT_FALSE(sv(object, name).isInCurrent()) << name;
    }
    EXPECT_TRUE(sv(object, "Command").isEvent());
    // The power-up load was sent; its command is not built yet.
    EXPECT_EQ(configText("Command:Status"), "Load:Error");
}

TEST_F(ConfigObjectTest, TheRegistryListsTheTwentyTwoCommandsAndItsOwn)
{
    start();
    const Json::Value reply = run("ListRegisteredMethods", params({}));
    std::vector<std::string> names;
    for (const Json::Value& name : reply["result"])
        names.push_back(name.asString());
    std::vector<std::string> expected;
    for (const MoravexConfig::CommandEntry& entry : MoravexConfig::commands())
        expected.push_back(entry.name);
    EXPECT_EQ(expected.size(), 22u);
    // These positions are checked before the sort below, while the names still stand in the order
    // of commands().
    EXPECT_EQ(expected[0], "Load");
    EXPECT_EQ(expected[3], "Reconfig");
    // The registry adds three methods of its own, which makes 25. The reply is compared unsorted,
    // so the registry itself has to answer in sorted order.
    expected.insert(expected.end(), {"ListRegisteredMethods", "Test", "Ticking"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(ConfigObjectTest, RequestsThroughTheCommandSV)
{
    start();
    command(R"({"method":"Rename","params":["1","x"],"id":"r"})");
    EXPECT_EQ(configText("Result"), "{`error`:`Rename is not a valid command`,`id`:`r`,`result`:null}");
    // An unregistered method is reported as InvalidCommand, not under the name that was asked for.
    EXPECT_EQ(configText("Command:Status"), "InvalidCommand:Error");

    command(R"({"method":"Test","params":[],"id":7})");
    // The id comes back with its type: the number 7 stays a number, where "r" above stayed a
    // string.
    EXPECT_EQ(configText("Result"), "{`error`:null,`id`:7,`result`:`TEST`}");
    EXPECT_EQ(configText("Command:Status"), "Test:Complete");

    // A failing command answers in "Result" only when it has an id.
    const std::string invalidId = "{`error`:`Missing or invalid 'PresetID' parameter`,`id`:`n`,`result`:null}";
    command(R"({"method":"Load","params":[],"id":"n"})");
    EXPECT_EQ(configText("Result"), invalidId);
    command(R"({"method":"Delete","params":[]})");
    // This is still the answer to Load with its id "n". Delete failed as well, but without an id
    // that shows in "Command:Status" alone.
    EXPECT_EQ(configText("Result"), invalidId);
    EXPECT_EQ(configText("Command:Status"), "Delete:Error");

    // An empty text changes nothing.
    set(config(), "Command", "");
    EXPECT_EQ(configText("Command:Status"), "Delete:Error");
    EXPECT_EQ(configText("Result"), invalidId);
}

TEST_F(ConfigObjectTest, ARequestRunsWithTheRightsOfTheUserWhoWroteIt)
{
    start();
    std::vector<unsigned> users;
    // The handler notes which user each request arrives with, so the order of the writes below can
    // be read back from the list.
    MoravexCommand::instance().registerMethod(
        "Who", [&](Kst::Console*, const Kst::GlobalAddress& requester, const Json::Value&, Json::Value&, Json::Value&) {
            users.push_back(requester.getUserId());
            return static_cast<int>(MoravexCommand::Complete);
        });
    // The first write below comes from user 7 and not from the internal user, so that user is
    // given the rights to see the object and to read and write its values.
    config().getAccessTable().setObjectRights(7, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv
                                                     | Kst::AccessTable::WriteSv);
    std::string request = R"({`method`:`Who`,`params`:[]})";
    // The same text is written twice and has to run both times, once for each writer. An
    // InternalAddress made without a number counts as user 1.
    sv(config(), "Command").setValueString(request, Kst::InternalAddress(7), true);
    sv(config(), "Command").setValueString(request, Kst::InternalAddress(), true);
    EXPECT_EQ(users, (std::vector<unsigned>{7, 1}));
}

TEST_F(ConfigObjectTest, WizardChoiceCommandsReachTheWizard)
{
    start();
    for (const char* method : {"WizardChoicesStore", "WizardChoicesRestore", "WizardChoicesDefault"}) {
        const Json::Value reply = run(method, params({}));
        EXPECT_TRUE(reply["error"].isNull()) << method << reply;
        EXPECT_EQ(configText("Command:Status"), std::string(method) + ":Complete");
    }
}

TEST_F(ConfigObjectTest, TheObjectTakesItsCommandsWithItWhenItGoes)
{
    start();
    MoravexCommand& registry = MoravexCommand::instance();
    EXPECT_TRUE(registry.hasMethod("CopyPresets"));
    stopModelDevice();
    // The registry outlives the model, so commands left behind would still be found here. "Test"
    // belongs to the registry and has to stay.
    for (const MoravexConfig::CommandEntry& entry : MoravexConfig::commands())
        EXPECT_FALSE(registry.hasMethod(entry.name)) << entry.name;
    EXPECT_TRUE(registry.hasMethod("Test"));
    start();
    // This message comes from Load itself. An unregistered name would be answered with "Load is
    // not a valid command", so the new object has registered its commands again.
    EXPECT_EQ(run("Load", params({}))["error"], "Missing or invalid 'PresetID' parameter");
}

TEST_F(ConfigObjectTest, PresetIds)
{
    for (const char* valid : {"0", "7", "100", "42"})
        EXPECT_TRUE(PresetStore::isValidPresetId(valid)) << valid;
    // An id has a single spelling, without sign, spaces or leading zeros, and runs from 0 to 100.
    // The last text is 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
    for (const char* invalid : {"007", "-0", "+5", " 5", "5 ", "5a", "1e2", "101", "-1", "", "00", "4294967297"})
        EXPECT_FALSE(PresetStore::isValidPresetId(invalid)) << invalid;
}

TEST_F(ConfigObjectTest, TheRecallListLimitsThePresets)
{
    start();
    struct Case
    {
        const char* list;
        unsigned lastAllowed;
    };
    // Preset 0 is allowed by each of these lists, even those that begin at 1, and 101 by none: "1
    // to 5" allows 0 to 5, and "All Presets" allows 0 to 100.
    for (const Case& test : {Case{"1 to 5", 5}, Case{"All Presets", 100}, Case{"1 to 1", 1}}) {
        set(settings(), "PresetRecallList", test.list);
        for (unsigned n = 0; n <= 101; ++n)
            EXPECT_EQ(config().nodeSettings().isInRecallList(static_cast<unsigned long>(n)),
                      n <= test.lastAllowed && n <= 100)
                << test.list << " " << n;
        EXPECT_TRUE(config().nodeSettings().isInRecallList(std::string("0")));
    }
    set(settings(), "PresetRecallList", "1 to 5");
    EXPECT_TRUE(config().nodeSettings().isInRecallList(std::string("5")));
    EXPECT_FALSE(config().nodeSettings().isInRecallList(std::string("6")));
    // A text that is no number passes this check, so being in the recall list does not make an id
    // valid; isValidPresetId has to be asked as well.
    EXPECT_TRUE(config().nodeSettings().isInRecallList(std::string("abc")));
}

TEST_F(ConfigObjectTest, DeletingAPresetNotifiesAndMarksTheLoadedOneModified)
{
    createPresetsTable();
    start();
    MoravexConfig& object = config();
    object.autoSave().setEnabled(true);
    object.autoSave().setAllowed(true);
    set(settings(), "LoadedPresetID", "12");
    set(settings(), "PresetIsModified", "NotModified");
    // The countdown is put to 0 so that the SoonMs seen after the deletion can only come from the
    // deletion.
    object.autoSave().setAutoSaveCountdown(0);
    // The recorder takes the place of the Store command that start() registered. The reference
    // stays good because the records are kept in a std::list, whose elements do not move.
    std::vector<Json::Value>& stores = recordMethod("Store");

    EXPECT_TRUE(object.presetCommands().deletePreset("12"));
    EXPECT_EQ(text(settings(), "PresetNameChange"), "{`name`:`Empty`,`presetID`:`12`}");
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
    EXPECT_EQ(object.autoSave().countdown(), AutoSave::SoonMs);
    // One tick of 50 ms is enough for the countdown to run out and send a single Store for preset
    // "0".
    ticks(1);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0], params({"0"}));

    // A preset never stored is deleted and notified all the same; "0" notifies nothing.
    set(settings(), "PresetIsModified", "NotModified");
    EXPECT_TRUE(object.presetCommands().deletePreset("13"));
    EXPECT_EQ(text(settings(), "PresetNameChange"), "{`name`:`Empty`,`presetID`:`13`}");
    // Preset 13 is not the loaded one, so its deletion leaves the loaded preset unmodified.
    EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified");
    EXPECT_TRUE(object.presetCommands().deletePreset("0"));
    EXPECT_EQ(text(settings(), "PresetNameChange"), "{`name`:`Empty`,`presetID`:`13`}");

    // Outside the recall list or no id: nothing.
    set(settings(), "PresetRecallList", "1 to 5");
    EXPECT_FALSE(object.presetCommands().deletePreset("30"));
    EXPECT_FALSE(object.presetCommands().deletePreset("007"));
}

TEST_F(ConfigObjectTest, ThePresetsStoreReadsWholeRowsOfThreeColumns)
{
    start();
    MoravexConfig& object = config();
    // record() gives access to the stored record itself. Emptying it first means the members found
    // below were put there by setUpPresetStore and not by the start of the model.
    object.presetStore().record() = Json::Value();
    object.presetStore().setUpPresetStore();
    // The JSON library returns member names sorted, so this order says nothing about the order of
    // the columns.
    EXPECT_EQ(object.presetStore().record().getMemberNames(),
              (std::vector<std::string>{"BuilderConfig", "PresetName", "Settings"}));
    EXPECT_EQ(object.presetStore().globals(), ConfigTest::parse(R"({"globals":{"Settings":{}}})"));
}

TEST_F(ConfigObjectTest, StartingAgainWithoutASettingsObjectFails)
{
    start();
    // The settings object is taken out of the running model while the configuration object stays,
    // so the second initStartup has to notice that it is gone.
    settings().getParent()->removeChild(settings().getId());
    InitStartupOptions options;
    EXPECT_THROW(config().initStartup(options), Kst::KstException);
}

} // namespace
