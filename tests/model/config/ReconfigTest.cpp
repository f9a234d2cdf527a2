/*
 * Sends "Reconfig" commands as JSON text to a started model and compares everything a rebuild
 * touches: the reply, the published Config text, the builder configuration, the preset objects,
 * the mutes, the progress and the autosave state. Requests either name "Builder" and give a
 * builder configuration, or carry an already built one, which is accepted only if it matches what
 * the builder makes. For refused or failed commands the tests take a before() snapshot and check
 * that nothing has moved.
 */
#include "ConfigTestSupport.h"

#include "config/MoravexConfigBuilder.h"
#include "objects/ObjectCallback.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ConfigTest::ConfigWatch;
using ConfigTest::params;
using ConfigTest::parse;

// Sent as the request's id and expected back unchanged in each reply.
const char* const ClientId = "builder config reconfig";
const char* const NoValidConfig = "- Reconfig Failed - No Valid Config found";

class ReconfigTest : public ConfigTest::ConfigModelTest
{
protected:
    // The presets table is created before the model starts, and the templates are loaded into the
    // running model last. The tests rely on them for the builder's default configuration.
    void SetUp() override
    {
        ConfigModelTest::SetUp();
        createPresetsTable();
        start();
        Json::Value ignored;
        ASSERT_TRUE(config().chain().loadTemplates(ignored));
    }

    static MoravexConfigBuilder& builder() { return MoravexConfigBuilder::instance(); }
    static Json::Value defaultConfig() { return builder().defaultConfig(); }
    // Builds directly with the builder, past the command, to get the output a request should lead
    // to.
    static Json::Value built(const Json::Value& builderConfig, const std::string& mode = "")
    {
        // The builder is a single shared instance, so the lock is held from reading the old mode
        // until it is put back. The check comes after that, so a failed build does not leave the
        // mode changed either.
        const auto session = builder().lockSession();
        const std::string previous = builder().buildMode();
        builder().setBuildMode(mode);
        Json::Value output;
        const bool ok = builder().buildConfig(output, builderConfig);
        builder().setBuildMode(previous);
        EXPECT_TRUE(ok) << builder().lastFailure() << builder().lastError();
        return output;
    }

    // The request as the client's reconfiguration screen writes it into "Command".
    Json::Value reconfig(const Json::Value& parameters)
    {
        Json::Value request;
        request["method"] = "Reconfig";
        request["params"] = parameters;
        request["id"] = ClientId;
        std::string text;
        // The last argument picks the quoting: false writes ordinary JSON for the request, while
        // true, as in backquoted(), writes the backquoted form in which the model publishes. The
        // reply is therefore parsed with true.
        writeJsonText(request, text, false);
        command(text);
        Json::Value reply;
        EXPECT_TRUE(parseJsonText(configText("Result"), reply, true)) << configText("Result");
        EXPECT_EQ(reply["id"], ClientId);
        return reply;
    }
    void applyDefaultChain()
    {
        const Json::Value reply = reconfig(params({"Builder", defaultConfig()}));
        ASSERT_TRUE(reply["error"].isNull()) << reply;
        // Lets the pending autosave run out, so that the countdown is 0 when a test takes its
        // snapshot. expectUnchanged() depends on that.
        ticks(20);
    }

    // Throws a KstException for an unknown name, which the tests use to check whether an object
    // exists.
    Kst::OxaObject& presetObject(const std::string& name) { return findChildObject(presetVD(), name); }
    std::vector<std::string> presetObjects()
    {
        Kst::OxaObject::ObjectList objects;
        presetVD().listObjects(objects, Kst::InternalAddress());
        std::vector<std::string> names;
        for (const auto& object : objects)
            if (object.second != &presetVD())
                names.push_back(object.second->getName());
        return names;
    }
    std::string mute(int channel)
    {
        return text(presetObject("ZoneGains"), "Channel_" + std::to_string(channel) + "_Mute");
    }
    std::string configSv() { return configText("Config"); }
    static std::string backquoted(const Json::Value& value)
    {
        std::string text;
        writeJsonText(value, text, true);
        return text;
    }

    // What a refused or failed command must leave as it was.
    struct Before
    {
        // The fields are filled by position in before(), so their order here and there must stay
        // the same.
        Json::Value builderConfig;
        Json::Value output;
        std::string configSv;
        std::vector<std::string> objects;
        bool autoSave;
    };
    Before before()
    {
        return {config().getBuilderConfig(), config().chain().built(), configSv(), presetObjects(),
                config().autoSave().isAutoSaveEnabled()};
    }
    // The countdown is compared with 0 and not with an earlier value, so the caller must begin
    // with no autosave pending. A refused command must not start one.
    void expectUnchanged(const Before& was)
    {
        EXPECT_EQ(config().getBuilderConfig(), was.builderConfig);
        EXPECT_EQ(config().chain().built(), was.output);
        EXPECT_EQ(configSv(), was.configSv);
        EXPECT_EQ(presetObjects(), was.objects);
        EXPECT_EQ(config().autoSave().countdown(), 0);
        EXPECT_EQ(config().autoSave().isAutoSaveEnabled(), was.autoSave);
    }
};

TEST_F(ReconfigTest, ABuilderConfigurationIsBuiltAppliedAndPublished)
{
    ConfigWatch watch;
    config().addCallback(&watch);
    const Json::Value reply = reconfig(params({"Builder", defaultConfig()}));
    config().removeCallback(&watch);

    EXPECT_TRUE(reply["error"].isNull()) << reply;
    // The text is there twice because applying the chain appends its own outcome first and the
    // command then adds another. An emptied chain shows the two apart: "- Empty Config Complete-
    // Reconfig Complete".
    EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete");
    EXPECT_EQ(configText("Command:Status"), "Reconfig:Complete");
    const Json::Value& output = config().chain().built();
    // The built output carries the builder configuration it was made from, and the model must hold
    // the same one.
    EXPECT_EQ(output[".builderConfig"], config().getBuilderConfig());
    EXPECT_EQ(configSv(), backquoted(output));
    // The published text uses backquotes throughout, so not one double quote may remain.
    EXPECT_EQ(configSv().find('"'), std::string::npos);
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
    EXPECT_EQ(config().autoSave().countdown(), AutoSave::LoadedPresetSaveMs);
    for (const char* name : {"InputRouter", "GEQ1", "AutoEQ6", "CrossoverIIR1", "ZoneGains", "Outputs3"})
        EXPECT_NO_THROW(presetObject(name)) << name;
    // The request did not contain "UsePresetMutes", so all six zones must come up muted.
    for (int channel = 1; channel <= 6; ++channel)
        EXPECT_EQ(mute(channel), "On") << channel;
    // The command's own last value, then the registry's 1.
    ASSERT_GE(watch.progress.size(), 3u);
    EXPECT_FLOAT_EQ(watch.progress[watch.progress.size() - 2], 0.98f);
    EXPECT_FLOAT_EQ(watch.progress.back(), 1.0f);
    // Progress may stand still between two writes but must not fall back.
    for (std::size_t i = 1; i < watch.progress.size(); ++i)
        EXPECT_LE(watch.progress[i - 1], watch.progress[i]) << i;

    // The working copy follows 500 ms later.
    ticks(10);
    EXPECT_EQ(config().autoSave().countdown(), 0);
}

TEST_F(ReconfigTest, SettingsOfRemainingObjectsSurviveAndMutesFollowTheFlag)
{
    // The values are changed after the first build, so they can only be found later if the rebuild
    // carries them over into the objects of the same name.
    applyDefaultChain();
    set(presetObject("GEQ1"), "1.0 kHz", "-3");
    set(presetObject("ZoneGains"), "Channel_2_Gain", "-6");
    for (int channel = 1; channel <= 6; ++channel)
        set(presetObject("ZoneGains"), "Channel_" + std::to_string(channel) + "_Mute", "Off");

    // With the flag the mutes are treated like any other setting and stay "Off".
    EXPECT_TRUE(reconfig(params({"Builder", "UsePresetMutes", defaultConfig()}))["error"].isNull());
    EXPECT_EQ(text(presetObject("GEQ1"), "1.0 kHz"), "-3");
    EXPECT_EQ(text(presetObject("ZoneGains"), "Channel_2_Gain"), "-6");
    for (int channel = 1; channel <= 6; ++channel)
        EXPECT_EQ(mute(channel), "Off") << channel;

    // The same request without the flag turns the mutes "On" again, while the equalizer value
    // still survives.
    EXPECT_TRUE(reconfig(params({"Builder", defaultConfig()}))["error"].isNull());
    EXPECT_EQ(text(presetObject("GEQ1"), "1.0 kHz"), "-3");
    for (int channel = 1; channel <= 6; ++channel)
        EXPECT_EQ(mute(channel), "On") << channel;
}

TEST_F(ReconfigTest, BuilderAloneEmptiesTheChain)
{
    applyDefaultChain();
    // "Builder" with no configuration after it asks for an empty chain. Leaving out "Builder" as
    // well builds the default instead, as the next test shows.
    const Json::Value reply = reconfig(params({"Builder"}));
    EXPECT_EQ(reply["result"], "- Empty Config Complete- Reconfig Complete") << reply;
    EXPECT_TRUE(presetObjects().empty());
    EXPECT_EQ(configSv(), "{`isEmpty`:true}");
    EXPECT_TRUE(config().getBuilderConfig().isNull());
    EXPECT_EQ(text(settings(), "PresetIsModified"), "Modified");
}

TEST_F(ReconfigTest, NoConfigurationBuildsTheTemplatesDefault)
{
    // No parameters at all and the mute flag alone both count as giving no configuration.
    for (const Json::Value& parameters : {Json::Value(Json::arrayValue), params({"UsePresetMutes"})}) {
        ConfigWatch watch;
        config().addCallback(&watch);
        const Json::Value reply = reconfig(parameters);
        config().removeCallback(&watch);
        EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete") << reply;
        EXPECT_EQ(config().getBuilderConfig(), defaultConfig());
        EXPECT_NO_THROW(presetObject("CrossoverIIR1"));
        ASSERT_GE(watch.progress.size(), 2u);
        // On this path the command itself already reaches 1.0 before the final write, whereas a
        // given builder configuration stops at 0.98.
        EXPECT_FLOAT_EQ(watch.progress[watch.progress.size() - 2], 1.0f);
    }
}

TEST_F(ReconfigTest, AWrongDeviceFailsInTheBuilderAndChangesNothing)
{
    applyDefaultChain();
    const Before was = before();
    Json::Value other = defaultConfig();
    // The builder refuses the device name, so the command fails before the running chain is
    // touched.
    other["Device"] = "Other";
    const Json::Value reply = reconfig(params({"Builder", other}));
    EXPECT_EQ(reply["error"], "- Config Builder - problem while running Builder - Device must be Moravex. - "
                              "- failed in runConfig");
    EXPECT_EQ(configText("Command:Status"), "Reconfig:Error");
    expectUnchanged(was);
}

TEST_F(ReconfigTest, ABuiltConfigurationIsTakenOnlyAsTheBuilderMakesIt)
{
    applyDefaultChain();
    // Exactly what the builder makes from the default. Each edit below spoils a copy of it in one
    // place, which must be enough for a refusal.
    Json::Value sent = built(defaultConfig());
    struct Edit
    {
        const char* what;
        void (*apply)(Json::Value&);
    };
    const Edit edits[] = {
        {"ClassName", [](Json::Value& b) { b["GEQ1"]["ClassName"] = "SonabrickGain"; }},
        {"DSP", [](Json::Value& b) { b["GEQ1"]["Properties"]["DSP"] = "dsp3"; }},
        {"extra object", [](Json::Value& b) { b["Extra"]["ClassName"] = "SonabrickGain"; }},
        {"no builder configuration", [](Json::Value& b) { b.removeMember(".builderConfig"); }},
        {"other builder configuration", [](Json::Value& b) { b[".builderConfig"]["Device"] = "Other"; }},
        {"isEmpty with more", [](Json::Value& b) { b["isEmpty"] = true; }},
    };
    for (const Edit& edit : edits) {
        // Taken anew for each edit, so a change is reported against the edit that caused it.
        const Before was = before();
        Json::Value edited = sent;
        edit.apply(edited);
        const Json::Value reply = reconfig(params({edited}));
        EXPECT_EQ(reply["error"], NoValidConfig) << edit.what;
        expectUnchanged(was);
    }

    // The client's text of the builder's own output is taken as it is.
    Json::Value roundTrip;
    // Writing and parsing the backquoted text must not alter the configuration, or it would no
    // longer match the builder's output and would be refused.
    ASSERT_TRUE(parseJsonText(backquoted(sent), roundTrip, true));
    const Json::Value reply = reconfig(params({roundTrip}));
    EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete") << reply;
    EXPECT_EQ(config().getBuilderConfig(), sent[".builderConfig"]);
    EXPECT_EQ(configSv(), backquoted(sent));

    // "isEmpty" is accepted when it stands alone. Added to a full configuration, as in the last
    // edit, it is refused.
    const Json::Value empty = parse(R"({"isEmpty":true})");
    EXPECT_EQ(reconfig(params({empty}))["result"], "- Empty Config Complete- Reconfig Complete");
    EXPECT_EQ(configSv(), "{`isEmpty`:true}");
    EXPECT_TRUE(config().getBuilderConfig().isNull());
}

TEST_F(ReconfigTest, TheConfigOfALoadedPresetSentBackRebuildsTheSameChain)
{
    ASSERT_TRUE(config().presetStore().table().insertOrReplace("5", ConfigTest::shippedPreset(76)));
    ASSERT_TRUE(run("Load", params({"5"}))["error"].isNull());
    ASSERT_TRUE(run("Store", params({"6"}))["error"].isNull());
    const std::string loaded = configSv();
    // In JsonCpp, reading a missing member through the non-const operator[] inserts it as null. A
    // lookup of "isEmpty" done that way would show up in the published text.
    EXPECT_EQ(loaded.find("isEmpty"), std::string::npos) << "reading the built configuration added to it";
    // The saved settings before the rebuild, compared again at the end to show that values, and
    // not only the objects, come through.
    const Json::Value settings = run("TestSave", params({}))["result"]["local"];
    ASSERT_TRUE(settings.isObject());
    const Before was = before();

    Json::Value sent;
    ASSERT_TRUE(parseJsonText(loaded, sent, true));
    // The flag keeps the preset's own mutes. Without it they would all be turned on, and the
    // settings could differ from the saved ones.
    const Json::Value reply = reconfig(params({sent, "UsePresetMutes"}));
    EXPECT_TRUE(reply["error"].isNull()) << reply;
    EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete");
    EXPECT_EQ(config().getBuilderConfig(), was.builderConfig);
    EXPECT_EQ(config().chain().built(), was.output);
    EXPECT_EQ(configSv(), loaded);
    EXPECT_EQ(presetObjects(), was.objects);
    EXPECT_EQ(run("TestSave", params({}))["result"]["local"], settings);
}

TEST_F(ReconfigTest, AMeasurementBuildIsTakenAndTheBuildersModeStays)
{
    applyDefaultChain();
    // built() has put the former mode back by now, so the request arrives while the builder is not
    // set to the mode this output was made in. It must be accepted all the same, and the mode must
    // be unchanged afterwards.
    const Json::Value measuring = built(defaultConfig(), "ViraRI");
    ASSERT_TRUE(measuring.isMember("ViraRI"));
    const std::string mode = builder().buildMode();
    const Json::Value reply = reconfig(params({measuring}));
    EXPECT_EQ(reply["result"], "- Reconfig Complete- Reconfig Complete") << reply;
    EXPECT_EQ(builder().buildMode(), mode);
    EXPECT_NO_THROW(presetObject("ViraRI"));
    EXPECT_NO_THROW(presetObject("FindChirpGain"));
    EXPECT_THROW(presetObject("SignalGenerator"), Kst::KstException);
    EXPECT_EQ(config().chain().built(), measuring);
}

// Fails every write of the given progress value once.
struct FailingProgress : Kst::ObjectCallback
{
    float failAt = 0.0f;
    // Set before the throw, so only one write fails and later progress writes, such as those made
    // while the old state is put back, go through.
    bool failed = false;
    void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
    {
        if (failed || sv->getId() != MoravexConfig::ProgressSvId)
            return;
        // Uses "at least", since the progress moves in steps and may never equal the threshold
        // exactly.
        if (sv->getValueUnits(Kst::InternalAddress(), false) >= failAt) {
            failed = true;
            throw std::runtime_error("progress refused");
        }
    }
};

TEST_F(ReconfigTest, AFailureInsideTheRebuildPutsEverythingBackAndArmsNoAutosave)
{
    applyDefaultChain();
    // Building the default chain left the preset marked as modified. Clearing the mark makes it
    // visible if a failed command sets it and does not take it back.
    config().nodeSettings().setPresetIsModified(false);
    config().autoSave().setAutoSaveCountdown(0);
    const Before was = before();
    Json::Value other = defaultConfig();
    // Without the feedback-suppression column.
    Json::Value& hwl = other["Columns"][2];
    // Starts at 1, so the column keeps its first entry and only the rows after it are emptied.
    for (Json::ArrayIndex row = 1; row < hwl.size(); ++row)
        hwl[row] = Json::Value();
    // Guards the test itself: if the edit changed nothing, a missing rollback would go unnoticed.
    ASSERT_NE(other, defaultConfig());
    // The low threshold fails the command early, the high one after the chain has been rebuilt,
    // when there is most to put back.
    for (const float failAt : {0.05f, 0.9f}) {
        FailingProgress failing;
        failing.failAt = failAt;
        config().addCallback(&failing);
        const Json::Value reply = reconfig(params({"Builder", other}));
        // Removed before the assertion below, which returns on failure and would leave a pointer
        // to this local object registered.
        config().removeCallback(&failing);
        ASSERT_TRUE(failing.failed) << failAt;
        // After the rebuild its own message comes first.
        const std::string error = reply["error"].asString();
        // Only the end of the error is compared, because the text before it depends on how far the
        // command got.
        EXPECT_EQ(error.substr(error.size() - std::string(NoValidConfig).size()), NoValidConfig) << error;
        EXPECT_EQ(config().getBuilderConfig(), was.builderConfig) << failAt;
        EXPECT_EQ(config().chain().built(), was.output) << failAt;
        EXPECT_EQ(configSv(), was.configSv) << failAt;
        EXPECT_EQ(config().autoSave().countdown(), 0) << failAt;
        EXPECT_EQ(config().autoSave().isAutoSaveEnabled(), was.autoSave) << failAt;
        EXPECT_EQ(text(settings(), "PresetIsModified"), "NotModified") << failAt;
    }
}

} // namespace
