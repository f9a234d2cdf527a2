/*
 * Drives the commands that copy and paste the settings of one processing object, against a preset
 * that is really loaded and running. Most requests go through run(), which returns the answer with
 * its error and result; commandAs() writes the request as a given user, so that access rights
 * count. A paste is judged by the values in the objects afterwards, and SetWatch records the order
 * in which one value was set. The chain has to be loaded before any object can be looked up, which
 * SetUp takes care of.
 */
#include "ConfigTestSupport.h"

#include "objects/ObjectCallback.h"
#include "users/AccessTable.h"

#include <gtest/gtest.h>

namespace {

using ConfigTest::params;
using ConfigTest::parse;

// The factory default chain, loaded as a client loads a preset.
class ObjectSettingsCommandsTest : public ConfigTest::ConfigModelTest
{
protected:
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        createPresetsTable();
        start();
        // The preset is stored under the same id that Load asks for next. Without a loaded preset
        // the chain objects used below would not exist, so a failure here ends the test.
        ASSERT_TRUE(config().presetStore().table().insertOrReplace("5", ConfigTest::shippedPreset(76)));
        const Json::Value loaded = run("Load", params({"5"}));
        ASSERT_TRUE(loaded["error"].isNull()) << loaded;
    }
    Kst::OxaObject& chainObject(const std::string& name) { return findChildObject(presetVD(), name); }
    // The request written into "Command" by a user.
    void commandAs(Kst::ULong user, std::string request)
    {
        quotesToBackquotes(request);
        // The address carries the user, and with it the rights the command runs under.
        sv(config(), "Command").setValueString(request, Kst::InternalAddress(user), true);
    }
};

// Every set of one SV, with the signal chain's active flag at that moment.
struct SetWatch : Kst::ObjectCallback
{
    SetWatch(const std::string& name, Kst::OxaObject& chain)
        : name(name)
        , chain(chain)
    {
    }
    // Called for each change of an SV in the watched object, so it filters by name. The suffix
    // notes whether the chain was stopped at that moment, which the final values could not show.
    void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
    {
        if (sv->getName() == name)
            sets.push_back(sv->getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 0), false)
                           + (chain.isActive() ? "" : " inactive"));
    }
    std::string name;
    Kst::OxaObject& chain;
    std::vector<std::string> sets;
};

TEST_F(ObjectSettingsCommandsTest, CopiesAnswerTheObjectsTexts)
{
    const Json::Value inPreset = run("CopyObjectSVs", params({"Preset", "InMixer1"}));
    ASSERT_TRUE(inPreset["error"].isNull()) << inPreset;
    EXPECT_EQ(inPreset["result"]["Output_1_Input_1_Gain"], "0.0dB");
    const Json::Value all = run("CopyObjectSVs2", params({"Preset", "InMixer1"}));
    ASSERT_TRUE(all["error"].isNull()) << all;
    // The second command may answer more values than the first, but must agree on every value the
    // two share.
    EXPECT_GE(all["result"].size(), inPreset["result"].size());
    for (const std::string& name : inPreset["result"].getMemberNames())
        EXPECT_EQ(all["result"][name], inPreset["result"][name]) << name;

    // An empty object name means the device itself, not a missing parameter. Leaving the parameter
    // out is an error.
    EXPECT_TRUE(run("CopyObjectSVs", params({"Preset", ""}))["error"].isNull());
    EXPECT_EQ(run("CopyObjectSVs", params({"Preset", "NoSuch"}))["error"],
              "no processing object found at Preset\\NoSuch");
    EXPECT_EQ(run("CopyObjectSVs", params({"Preset"}))["error"], "missing or invalid 'poName' param");
    EXPECT_EQ(run("CopyObjectSVs2", params({3, "x"}))["error"], "missing or invalid 'vdName' param");
}

TEST_F(ObjectSettingsCommandsTest, TheNodesPasswordIsNeverCopied)
{
    set(nodeVD(), "Password", "hush");
    for (const char* method : {"CopyObjectSVs", "CopyObjectSVs2"}) {
        const Json::Value answer = run(method, params({"Node", ""}));
        ASSERT_TRUE(answer["error"].isNull()) << answer;
        EXPECT_FALSE(answer["result"].isMember("Password")) << method;
        // The raw answer text is searched too, in case the password turns up anywhere other than
        // under its own name.
        EXPECT_EQ(configText("Result").find("hush"), std::string::npos) << method;
    }
    // Shows that the node does answer its values, so the missing password is not just the result
    // of an empty copy.
    EXPECT_TRUE(run("CopyObjectSVs2", params({"Node", ""}))["result"].isMember("HardwareVersion"));
}

TEST_F(ObjectSettingsCommandsTest, PasteSetsWhatMatchesAndSkipsTheRest)
{
    // One entry fits, one names an unknown SV and one has a number where a text is needed. The
    // last two are skipped without an error, and channel 2 stays muted.
    const Json::Value pasted =
        run("PasteObjectSVs", params({"Preset", "ZoneGains", parse(R"({"Channel_1_Mute":"Off","NoSuch":"1",
                                                                        "Channel_2_Mute":7})")}));
    EXPECT_TRUE(pasted["error"].isNull()) << pasted;
    EXPECT_EQ(text(chainObject("ZoneGains"), "Channel_1_Mute"), "Off");
    EXPECT_EQ(text(chainObject("ZoneGains"), "Channel_2_Mute"), "On");
    // The settings must be an object; an array is refused. An empty object is accepted as a
    // parameter, so the next call gets as far as looking for the processing object.
    EXPECT_EQ(run("PasteObjectSVs", params({"Preset", "ZoneGains", parse("[]")}))["error"],
              "missing or invalid 'poSettings' param");
    EXPECT_EQ(run("PasteObjectSVs", params({"Preset", "NoSuch", parse("{}")}))["error"],
              "no processing object found at Preset\\NoSuch");
    EXPECT_EQ(run("PasteObjectSVs", params({"Preset", "Hwl99", parse(R"({"Hwl":"On"})")}))["error"],
              "no processing object found at Preset\\Hwl99");
}

TEST_F(ObjectSettingsCommandsTest, AFeedbackSuppressorIsPastedOffTwiceThenSwitched)
{
    Kst::OxaObject& hwl = chainObject("Hwl1");
    SetWatch watch("Hwl", presetVD());
    hwl.addCallback(&watch);
    const Json::Value pasted = run("PasteObjectSVs", params({"Preset", "Hwl1", parse(R"({"Hwl":"On"})")}));
    // The watch lives on the stack, so it has to be taken off before it goes out of scope.
    hwl.removeCallback(&watch);
    EXPECT_TRUE(pasted["error"].isNull()) << pasted;
    EXPECT_EQ(text(hwl, "Hwl"), "On");
    // The paste first sets Off while the chain is running, sets it again with the chain stopped,
    // and sets the requested On only once the chain is active again.
    EXPECT_EQ(watch.sets, (std::vector<std::string>{"Off", "Off inactive", "On"}));
    EXPECT_TRUE(presetVD().isActive());
}

TEST_F(ObjectSettingsCommandsTest, APasteSetsOnlyWhatItsSenderMaySet)
{
    Kst::OxaObject& zone = chainObject("ZoneGains");
    const Kst::ULong reader = 7;
    const Kst::ULong writer = 8;
    // Both users may write the command and see the preset. They differ only in WriteSv on
    // ZoneGains, so that right alone decides the outcome.
    for (Kst::ULong user : {reader, writer}) {
        config().getAccessTable().setObjectRights(user, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv
                                                            | Kst::AccessTable::WriteSv);
        presetVD().getAccessTable().setObjectRights(user, Kst::AccessTable::SeeObject);
    }
    zone.getAccessTable().setObjectRights(reader, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv);
    zone.getAccessTable().setObjectRights(writer, Kst::AccessTable::SeeObject | Kst::AccessTable::ReadSv
                                                      | Kst::AccessTable::WriteSv);
    const std::string request =
        R"({"method":"PasteObjectSVs","params":["Preset","ZoneGains",{"Channel_1_Mute":"Off"}],"id":"p"})";
    // The reader goes first: had the writer already switched the mute off, a wrongly accepted
    // paste could not be told from a refused one.
    commandAs(reader, request);
    EXPECT_EQ(text(zone, "Channel_1_Mute"), "On");
    commandAs(writer, request);
    EXPECT_EQ(text(zone, "Channel_1_Mute"), "Off");
}

} // namespace
