// What the wizard asks of the configuration object: preset store, load,
// autosave and naming requests, the choice-record commands, and the reset of
// a signal-chain object.

#include "WizardModelTest.h"

#include "common/ObjectSvTexts.h"
#include "config/MoravexConfigBuilder.h"
#include "tuning/Cabinet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using WizardTest::RecordedMethods;
using WizardTest::WizardModelTest;

// Gives the tests a configuration object and a recorder of the commands it receives, so they can
// check what the wizard asks for without the real methods doing the work.
class WizardPresetRequestTest : public WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        // The result is dropped; the call is made so that the configuration object is in place
        // before a test starts.
        config();
    }
    std::string configSv(const std::string& name) { return text(config(), name); }
    // A list with a single cabinet in which only the model is filled in, the part the preset names
    // below are made of.
    static std::vector<Cabinet> cabinets(const std::string& model)
    {
        Cabinet cabinet;
        cabinet.model = model;
        return {cabinet};
    }
    // Returns void because ASSERT_TRUE needs it; the message carries the loader's own error text.
    static void loadTemplates()
    {
        std::string error;
        ASSERT_TRUE(MoravexConfigBuilder::instance().loadTemplates(
            MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error))
            << error;
    }

    // A fixture member: the model's shutdown in TearDown still runs a Store.
    RecordedMethods methods;
};

TEST_F(WizardPresetRequestTest, PresetRequestsRunAsCommandsOfTheConfigurationObject)
{
    // One request with the call the recorder should log and the two texts the configuration object
    // should publish for it.
    struct Row
    {
        std::function<void(zelMoravexWizard&)> send;
        std::string call;
        std::string status;
        std::string result;
    };
    // Store and Load pass the preset as the text "0", while autosave passes the number 1 or 0. The
    // results are JSON with backquotes where the double quotes would be.
    const std::vector<Row> rows = {
        {[](zelMoravexWizard& w) { w.context().config().storePreset(); }, R"(Store ["0"])", "Store:Complete",
         "{`error`:null,`id`:`fwID_storeWiz`,`result`:null}"},
        {[](zelMoravexWizard& w) { w.context().config().loadPreset(); }, R"(Load ["0"])", "Load:Complete",
         "{`error`:null,`id`:`fwID_loadWiz`,`result`:null}"},
        {[](zelMoravexWizard& w) { w.context().config().enableAutoSave(true); }, "EnDisAutoSave [1]", "EnDisAutoSave:Complete",
         "{`error`:null,`id`:`fwID_autoSaveWiz`,`result`:null}"},
        {[](zelMoravexWizard& w) { w.context().config().enableAutoSave(false); }, "EnDisAutoSave [0]", "EnDisAutoSave:Complete",
         "{`error`:null,`id`:`fwID_autoSaveWiz`,`result`:null}"},
    };
    // Registered before the first request, so that the recorder is there to answer each of the
    // three names.
    for (const char* method : {"Store", "Load", "EnDisAutoSave"})
        methods.add(method);
    for (const Row& row : rows) {
        row.send(wizard());
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(methods.calls.empty());
        EXPECT_EQ(methods.calls.back(), row.call);
        EXPECT_EQ(configSv("Command:Status"), row.status);
        EXPECT_EQ(configSv("Result"), row.result);
    }
    // One call for each request, so none of them is sent twice.
    EXPECT_EQ(methods.calls.size(), rows.size());
    // The requests go to the registry itself, not through the Command SV.
    EXPECT_EQ(configSv("Command"), "");
}

TEST_F(WizardPresetRequestTest, AutoNamingNamesTheWorkingPresetAfterTheSystems)
{
    loadTemplates();
    methods.add("SetPresetName");
    struct Row
    {
        int groups;
        int code;
        const char* name;
    };
    // With a system code, groups counts the speaker system as one: 4 gives "3 Monitors", 2 gives
    // "Monitor" without a number and 1 adds nothing. With code 0 there is no system, so all groups
    // are monitors: 2 gives "2 Monitors" and 1 gives "1 Monitor".
    const Row rows[] = {
        {4, 22211, "Stereo A 2Way + Mono B Sub + 3 Monitors"},
        {2, 22211, "Stereo A 2Way + Mono B Sub + Monitor"},
        {1, 22211, "Stereo A 2Way + Mono B Sub"},
        {2, 0, "2 Monitors"},
        {1, 0, "1 Monitor"},
        {0, 0, ""},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so the size check below counts this row's request alone.
        methods.calls.clear();
        wizard().getSpeakerSystemBuilder().autoNamePreset(row.groups, row.code, cabinets("A"), cabinets("B"));
        // Holds for the last row too: without systems and monitors the request is still sent, with
        // an empty name.
        ASSERT_EQ(methods.calls.size(), 1u) << row.name;
        EXPECT_EQ(methods.lastParams[0].asString(), "0");
        EXPECT_EQ(methods.lastParams[1].asString(), row.name);
        EXPECT_EQ(configSv("Result"), "{`error`:null,`id`:`fwID_SetupWizardAutoNamePreset`,`result`:null}");
    }

    // A model with quotes of both kinds arrives as it is.
    wizard().getSpeakerSystemBuilder().autoNamePreset(3, 22211, cabinets("Big \"12\" `X`"), cabinets("B"));
    // Three groups are the system and two monitors. Backquotes replace double quotes in the Result
    // text, so a model with both kinds shows that the name itself goes through no such exchange.
    EXPECT_EQ(methods.lastParams[1].asString(), "Stereo Big \"12\" `X` 2Way + Mono B Sub + 2 Monitors");

    methods.calls.clear();
    setWizardSv("SetupAutoNaming", "Off");
    wizard().getSpeakerSystemBuilder().autoNamePreset(4, 22211, cabinets("A"), cabinets("B"));
    // With auto naming off, no request is sent at all, not even one with an empty name.
    EXPECT_TRUE(methods.calls.empty());
}

// The configuration object's WizardChoices commands reach the record through
// the wizard's operations; here stand-ins run them from JSON lines.
TEST_F(WizardPresetRequestTest, ChoiceCommandsFromJsonLinesReachTheRecord)
{
    using Operation = void (WizardChoiceRecordKeeper::*)();
    const std::pair<const char*, Operation> commands[] = {
        {"WizardChoicesStore", &WizardChoiceRecordKeeper::wizardChoicesStore},
        {"WizardChoicesRestore", &WizardChoiceRecordKeeper::wizardChoicesRestore},
        {"WizardChoicesDefault", &WizardChoiceRecordKeeper::wizardChoicesDefault},
    };
    for (const auto& command : commands) {
        // A copy for the lambda to capture by value, since it runs later, when the command line
        // arrives.
        Operation operation = command.second;
        MoravexCommand::instance().registerMethod(command.first,
                                                  [this, operation](Kst::Console*, const Kst::GlobalAddress&,
                                                                    const Json::Value&, Json::Value&, Json::Value&) {
                                                      (keeper().*operation)();
                                                      return static_cast<int>(MoravexCommand::Complete);
                                                  });
    }
    // Sends a command as a client would, as one JSON line through the console, with the method
    // name doubling as the id.
    const auto line = [this](const std::string& method) {
        run("{\"method\":\"" + method + "\",\"params\":[],\"id\":\"" + method + "\"}");
    };

    setChoice("WizardPaChannel2Source", "In6");
    // The changed source goes back to In2, the input with the channel's own number, as channel 3
    // has In3.
    line("WizardChoicesDefault");
    EXPECT_EQ(choice("WizardPaChannel2Source"), "In2");
    EXPECT_EQ(choice("WizardPaChannel3Source"), "In3");
    EXPECT_EQ(choice("WizardPaSystemInUse"), "Yes");

    // Quotes of both kinds have to survive being stored and read back.
    setChoice("SubSpeakerUsage", "Delay \"tower\" `2`");
    setChoice("WizardSubOutputFormat", "LCR");
    Json::Value chosen;
    // Taken before the store, so it is the state that the restore has to bring back.
    copyObjectSvTexts(record(), chosen, Kst::InternalAddress());
    line("WizardChoicesStore");
    // Both answers are changed after the store; otherwise a restore that does nothing would pass
    // as well.
    setChoice("SubSpeakerUsage", "General");
    setChoice("WizardSubOutputFormat", "Mono");
    line("WizardChoicesRestore");
    Json::Value restored;
    copyObjectSvTexts(record(), restored, Kst::InternalAddress());
    // Compares the texts of the whole record, so a restore that disturbs some other choice fails
    // too.
    EXPECT_EQ(restored, chosen);
    EXPECT_EQ(configSv("Command:Status"), "WizardChoicesRestore:Complete");
}

// Puts an object of its own on the preset device, so the reset can be tried without building a
// signal chain.
class PresetObjectResetTest : public WizardModelTest
{
protected:
    void SetUp() override
    {
        WizardModelTest::SetUp();
        // Any object of the chain will do; this one has texts and enums.
        probe = &adopt(presetVD(), makeObject(7, 1737, "Probe"));
    }

    // Points to the object handed over to adopt; the fixture does not own it.
    Kst::OxaObject* probe = nullptr;
};

TEST_F(PresetObjectResetTest, EverySvOfTheObjectGoesBackToItsDefault)
{
    // The defaults are read from the untouched object, so the test needs no list of expected
    // values.
    Json::Value fresh;
    copyObjectSvTexts(*probe, fresh, Kst::InternalAddress());
    set(*probe, "MainSpeakerMode", "3Way");
    set(*probe, "Output2AmpLevel", "-3 dB");
    set(*probe, "Channel_2_WexlinkInputAssignment", "40");

    // Output is captured around both calls: neither the unknown name nor the reset may print
    // anything.
    testing::internal::CaptureStdout();
    // A name that matches no object is passed over, and the reset after it still works.
    wizard().context().config().resetPresetObjectSVs("NoSuchObject");
    wizard().context().config().resetPresetObjectSVs("Probe");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Json::Value reset;
    copyObjectSvTexts(*probe, reset, Kst::InternalAddress());
    EXPECT_EQ(reset, fresh);
    // The reset changes values only; the object must stay active.
    EXPECT_TRUE(probe->isActive());
}

} // namespace
