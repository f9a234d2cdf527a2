// The feedback-suppression flow in process: the wizard ticked by hand, the
// Hwl objects' filter counts reported as the DSP reports them.

#include "WizardModelTest.h"

#include "abstractions/DAParameterIndex.h"
#include "abstractions/DeviceAbstraction.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfig.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/ObjectCallback.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using WizardTest::WizardModelTest;

constexpr Kst::UWord HwlClassId = 1722;

// Every change of the watched object's settings, as "name text".
class SettingLog : public Kst::ObjectCallback
{
public:
    // The other arguments are ignored, so the log shows which settings changed and in what order,
    // but neither who changed them nor whether a value really differs from the one before.
    void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
    {
        // Ids from 20 up are the per-filter SVs (filterChanged() writes 20), and they would bury
        // the few settings whose order a test compares.
        if (sv->getId() < 20)
            lines.push_back(sv->getName() + " "
                            + sv->getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 1), false));
    }
    std::vector<std::string> lines;
};

// Drives the wizard without a clock: a test sets WizardState or WizardEvent through the console,
// calls tick() by hand and reads the state back. A tick stands for 50 ms, so every expected tick
// count is a wait divided by 50, plus one because a wait must be exceeded. configure() or
// reconfigure() has to run before StartHwl, which looks for Hwl objects in the BuilderConfig and
// otherwise ends in DisplayError.
class WizardHwlTest : public WizardModelTest
{
protected:
    // A loaded preset whose Hwl column holds that many items, and its objects.
    void configure(int objects)
    {
        // The first element is the column's name and the items follow it, so configure(3) gives
        // four elements, and configure(0) a column that exists but holds no item.
        Json::Value hwlColumn(Json::arrayValue);
        hwlColumn.append("Column_In_Hwl");
        for (int row = 1; row <= objects; ++row) {
            Json::Value item(Json::arrayValue);
            item.append("In_Hwl");
            item.append(1);
            hwlColumn.append(item);
        }
        Json::Value builderConfig;
        builderConfig["Columns"].append(Json::Value(Json::arrayValue).append("Column_InputRouter"));
        builderConfig["Columns"].append(Json::Value(Json::arrayValue).append("Column_In_Mixer"));
        builderConfig["Columns"].append(hwlColumn);
        // This writes straight into the preset store and runs no Reconfig, so nothing builds the
        // objects from it. The loop below adds them by hand, under the names the wizard is
        // expected to offer.
        configObject().presetStore().record()["BuilderConfig"] = builderConfig;
        for (int row = 1; row <= objects; ++row) {
            const std::string name = "Hwl" + std::to_string(row);
            // A second call keeps the objects already there together with their values. A test can
            // therefore report filters first and then call walkToGainUp(), which configures again.
            if (!presetVD().hasObjectNamed(name, Kst::InternalAddress(), true))
                adopt(presetVD(), makeObject(static_cast<Kst::ULong>(7000 + row), HwlClassId, name));
        }
    }
    MoravexConfig& configObject() { return dynamic_cast<MoravexConfig&>(config()); }
    // The chain rebuilt by the configuration object from the BuilderConfig of
    // that preset file.
    void reconfigure(const std::string& presetFile)
    {
        // Reading through stream buffer iterators keeps the whitespace, so the parser gets the
        // file's text unchanged.
        std::ifstream stream(presetFile);
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        Json::Value preset;
        ASSERT_TRUE(parseJsonText(text, preset, false)) << presetFile;
        Json::Value request;
        request["method"] = "Reconfig";
        request["params"].append("Builder");
        request["params"].append(preset["BuilderConfig"]);
        // The command's console output is captured and dropped to keep it out of the test log.
        // Each capture must be ended before the next one starts, so nothing may return between
        // these calls.
        testing::internal::CaptureStdout();
        MoravexCommand::instance().execute(nullptr, request);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(configObject().getBuilderConfig(), preset["BuilderConfig"]);
    }
    Kst::OxaObject& hwl(const std::string& name = "Hwl1") { return findChildObject(presetVD(), name); }

    static double units(Kst::OxaObject& object, const std::string& name)
    {
        return sv(object, name).getValueUnits(Kst::InternalAddress(), false);
    }
    std::string state() { return wizardSv("WizardState"); }
    // A reply starting with "setr" means that the console took the value. A failed ASSERT leaves
    // only this helper, not the test, which is why the tests check the state themselves
    // afterwards.
    void event(const std::string& name) { ASSERT_EQ(setWizardSv("WizardEvent", name).compare(0, 4, "setr"), 0); }
    void answer(const std::string& choice) { setWizardSv("WizardChoice", choice); }
    void ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            wizard().tick(50);
    }
    // Ticks until the state changes; the number of ticks it took, or -1.
    int ticksUntilLeaving(int limit)
    {
        // The tick that causes the change is counted. With a wait that must exceed 1000 ms, 20
        // ticks reach exactly 1000 and stay, and the 21st reaches 1050, so the result is 21.
        const std::string start = state();
        for (int tick = 1; tick <= limit; ++tick) {
            wizard().tick(50);
            if (state() != start)
                return tick;
        }
        return -1;
    }

    // What the DSP reports: the number of filters placed.
    void placed(int count, const std::string& name = "Hwl1")
    {
        // Completing the sensor read by hand takes the place of the DSP's answer. The check
        // afterwards makes sure the count has arrived in NumFilters before a test builds on it.
        Kst::DeviceAbstraction& da = *hwl(name).getDAByName("da_Hwl");
        da.completeSensorRead(da.getParameterId("p_NumFiltersMeter"), count, Kst::DAParameterIndex(0, 0));
        ASSERT_EQ(text(hwl(name), "NumFilters"), std::to_string(count));
    }
    // A per-filter SV (the first slot's frequency) changed in the object.
    void filterChanged(double frequency)
    {
        hwl().getSv(20, Kst::InternalAddress())->setValueUnits(frequency, Kst::InternalAddress(), true);
    }

    // From the start to the gain being raised on Hwl1 with the default filters.
    void walkToGainUp()
    {
        configure(1);
        setWizardSv("WizardState", "StartHwl");
        ticks(21);
        ASSERT_EQ(state(), "HwlConnectMic");
        // PromptDefaultFilters leads directly to SetType because its choice starts as Yes; with
        // No, SetFilters would come in between.
        for (const char* next : {"HwlGatesOff", "GainDown", "PromptDefaultFilters", "SetType", "GainUp"}) {
            event("Next");
            ASSERT_EQ(state(), next);
        }
    }
};

TEST_F(WizardHwlTest, OneObjectGoesStraightToTheMicrophoneAndEndsWithoutARepeat)
{
    configure(1);
    setWizardSv("WizardState", "StartHwl");
    EXPECT_EQ(wizardSv("TitleString"), "Running Hwl Wizard...");
    EXPECT_EQ(wizardSv("InfoString"), "Hwl1");
    // This flag decides the path after the start screen: with Yes the selection screen is skipped,
    // and HwlResult leads to HwlComplete instead of the question about another object.
    EXPECT_EQ(wizard().GetColumnContainsOnlyOneObjectValue(), CMoravexWizardState::eColumnContainsOnlyOneObject::Yes);
    // Just over a second.
    EXPECT_EQ(ticksUntilLeaving(30), 21);
    EXPECT_EQ(state(), "HwlConnectMic");
    EXPECT_EQ(wizardSv("TitleString"),
              "Perform sound check and setup rough mix for all mics.\\nCheck MORAVEX in/out mutes. ->");

    const std::vector<std::pair<std::string, std::string>> screens = {
        {"HwlGatesOff", "Bypass any active noise gates."},
        {"GainDown", "Fully lower mixer outputs."},
        {"PromptDefaultFilters", "Use default number of 6 FIXED filters?"},
        {"SetType", "Select Hwl filter type (width):"},
        {"GainUp", "Slowly raise\\nmixer outputs."},
        {"PromptHwlDone", "Are you done setting FIXED filters?"},
        {"GainPerformance", "Lower mixer outputs to performance level."},
        {"HwlResult", "Hwl LIVE filters now active."},
        {"HwlComplete", "Hwl Wizard complete..."},
    };
    // GainStop is not in the list because it is reached by ticks once all fixed filters are
    // placed. Pressing Next in GainUp goes to the prompt instead, and the untouched answer there
    // leads on to GainPerformance.
    for (const auto& screen : screens) {
        event("Next");
        ASSERT_EQ(state(), screen.first);
        EXPECT_EQ(wizardSv("TitleString"), screen.second) << screen.first;
        if (screen.first == "HwlResult") {
            EXPECT_EQ(text(hwl(), "FilterMode"), "Live");
        }
    }
    // HwlComplete needs no event; it times out after 21 ticks like the start screen.
    EXPECT_EQ(ticksUntilLeaving(30), 21);
    EXPECT_EQ(state(), "Inactive = 0");
}

TEST_F(WizardHwlTest, SeveralObjectsAreOfferedAndAnotherOneMayFollow)
{
    configure(3);
    setWizardSv("WizardState", "StartHwl");
    EXPECT_EQ(wizard().GetColumnContainsOnlyOneObjectValue(), CMoravexWizardState::eColumnContainsOnlyOneObject::No);
    // The list follows the items of the Hwl column, and its first entry is selected until the user
    // picks another.
    EXPECT_EQ(sv(wizard(), "WizardHwlSelect").getEnumList(), (std::vector<Kst::OxaString>{"Hwl1", "Hwl2", "Hwl3"}));
    EXPECT_EQ(wizardSv("WizardHwlSelect"), "Hwl1");
    ticks(21);
    ASSERT_EQ(state(), "HwlSelectHwlObject");
    EXPECT_EQ(wizardSv("TitleString"), "Select Hwl");

    setWizardSv("WizardHwlSelect", "Hwl3");
    event("Next");
    ASSERT_EQ(state(), "HwlConnectMic");
    EXPECT_EQ(wizardSv("InfoString"), "Hwl3");
    set(hwl("Hwl3"), "FilterMode", "Fixed");
    // Through the gates, gain, default filters, type and gain rise.
    for (int step = 0; step < 6; ++step)
        event("Next");
    ASSERT_EQ(state(), "PromptHwlDone");
    // The first Next accepts the prompt and reaches GainPerformance, the second reaches HwlResult,
    // where the filters go live.
    event("Next");
    event("Next");
    ASSERT_EQ(state(), "HwlResult");
    EXPECT_EQ(text(hwl("Hwl3"), "FilterMode"), "Live");
    // Only the selected object may be switched to Live; Hwl1 was offered but not chosen, so it has
    // to stay Fixed.
    EXPECT_EQ(text(hwl("Hwl1"), "FilterMode"), "Fixed");
    event("Next");
    ASSERT_EQ(state(), "HwlPromptRepeat");
    EXPECT_EQ(wizardSv("TitleString"), "Setup another Hwl?");
    // The choice starts as No here, so plain Next presses end the flow and only an explicit Yes
    // returns to the selection.
    EXPECT_EQ(wizardSv("WizardChoice"), "No");
    answer("Yes");
    event("Next");
    EXPECT_EQ(state(), "HwlSelectHwlObject");
}

TEST_F(WizardHwlTest, WithoutAConfigurationOrHwlObjectsTheFlowReportsAndStops)
{
    // Nothing loaded yet (the empty record's text), or no configuration at all.
    for (const Json::Value& none : {Json::Value(""), Json::Value()}) {
        configObject().presetStore().record()["BuilderConfig"] = none;
        // Going back to Inactive and emptying the status before each pass makes sure that the
        // error text comes from this start and not from the previous one.
        setWizardSv("WizardState", "Inactive = 0");
        setWizardSv("WizardStatus", "");
        setWizardSv("WizardState", "StartHwl");
        EXPECT_EQ(state(), "DisplayError");
        EXPECT_EQ(wizardSv("WizardStatus"), "No configuration.\\nRun System Setup Wizard.");
    }

    // The column now exists but has only its name, which must give a different message from a
    // missing configuration.
    configure(0);
    setWizardSv("WizardState", "Inactive = 0");
    setWizardSv("WizardState", "StartHwl");
    EXPECT_EQ(state(), "DisplayError");
    EXPECT_EQ(wizardSv("WizardStatus"), "Error: No Hwl objects in configuration.");
    // The selection keeps a valid list.
    auto& select = dynamic_cast<Kst::SV<Kst::ULong>&>(sv(wizard(), "WizardHwlSelect"));
    // An empty Hwl column must not collapse the selection's range: after the error its maximum
    // still reads 2.
    EXPECT_EQ(select.getMax(), 2u);
}

TEST_F(WizardHwlTest, LeavingGainDownSwitchesTheObjectOffClearsItAndFixesItsFilters)
{
    configure(1);
    setWizardSv("WizardState", "StartHwl");
    ticks(21);
    event("Next");
    event("Next");
    ASSERT_EQ(state(), "GainDown");
    // Both ways out must do the same work. The object is first set to On and Live, so that
    // switching it off and fixing its filters are real changes, and the log is attached only after
    // that so these preparations stay out of it.
    for (const char* way : {"Next", "Previous"}) {
        set(hwl(), "Hwl", "On");
        set(hwl(), "FilterMode", "Live");
        SettingLog log;
        hwl().addCallback(&log);
        event(way);
        // The order is part of the check: the object is off before its filters are cleared,
        // ClearAll is pulsed to 1 and back to 0, and the filter mode changes last.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Hwl Off", "ClearAll 1", "ClearAll 0", "FilterMode Fixed"}))
            << way;
        hwl().removeCallback(&log);
        // The event has left GainDown, so the state is set directly to enter it again for the
        // second way.
        setWizardSv("WizardState", "GainDown");
    }
}

TEST_F(WizardHwlTest, TheFilterCountAndWidthAreTakenFromTheScreens)
{
    configure(1);
    set(hwl(), "MaxFixedFilters", "4");
    set(hwl(), "ContentMode", "2");
    setWizardSv("WizardState", "StartHwl");
    ticks(21);
    for (int step = 0; step < 3; ++step)
        event("Next");
    ASSERT_EQ(state(), "PromptDefaultFilters");
    EXPECT_EQ(wizardSv("WizardChoice"), "Yes");
    answer("No");
    event("Next");
    ASSERT_EQ(state(), "SetFilters");
    EXPECT_EQ(wizardSv("TitleString"), "Select the number of FIXED filters:");
    // The screen starts with the object's own value, 4, and not with the default of six.
    EXPECT_EQ(wizardSv("WizardGenericHwlMaxFixedFilters"), "4");
    setWizardSv("WizardGenericHwlMaxFixedFilters", "8");
    event("Next");
    ASSERT_EQ(state(), "SetType");
    // The 8 is written to the object on leaving SetFilters. The width works the same way: SetType
    // shows the object's 2, and the 1 entered there reaches the object with the next event.
    EXPECT_EQ(text(hwl(), "MaxFixedFilters"), "8");
    EXPECT_EQ(units(wizard(), "WizardGenericHwlContentMode"), 2);
    sv(wizard(), "WizardGenericHwlContentMode").setValueUnits(1, Kst::InternalAddress(), true);
    event("Next");
    ASSERT_EQ(state(), "GainUp");
    EXPECT_EQ(units(hwl(), "ContentMode"), 1);

    // Back to the prompt: Yes takes the default of six.
    setWizardSv("WizardState", "PromptDefaultFilters");
    event("Next");
    EXPECT_EQ(state(), "SetType");
    // The 8 set above is overwritten, which shows that the earlier No does not carry over:
    // entering the prompt again starts from Yes.
    EXPECT_EQ(text(hwl(), "MaxFixedFilters"), "6");
}

TEST_F(WizardHwlTest, AllFixedFiltersPlacedEndsTheGainRiseAfterASecond)
{
    // The filters are reported before the walk, so the count is already complete when GainUp is
    // entered. The second configure(1) inside walkToGainUp() keeps Hwl1 and its count of 6.
    configure(1);
    placed(6);
    walkToGainUp();
    EXPECT_EQ(text(hwl(), "Hwl"), "On");
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), &hwl());
    // The first tick restarts the wait (it starts at 1100 ms); a changed
    // filter restarts it too.
    ticks(11);
    // The first of the 11 ticks sets the time to 0 and the other ten add 50 ms each, which gives
    // 500.
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 500u);
    filterChanged(900);
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 0u);
    ticks(20);
    EXPECT_EQ(state(), "GainUp");
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 1000u);
    // The tick that takes it past 1000 ms (to 1050) ends it.
    ticks(1);
    EXPECT_EQ(state(), "GainStop");
    EXPECT_EQ(wizard().GetHwlDoneValue(), CMoravexWizardState::eHwlDone::Yes);
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), nullptr);
    EXPECT_EQ(wizardSv("TitleString"), "Fixed filters set...\\nStop raising mixer outputs.");
    // Stop raising for more than two seconds.
    EXPECT_EQ(ticksUntilLeaving(60), 41);
    EXPECT_EQ(state(), "GainPerformance");
}

TEST_F(WizardHwlTest, QuietTimeAsksWhetherTheFiltersAreDone)
{
    walkToGainUp();
    // Nothing placed: the wait starts at 1100 ms and ends above 30 s.
    EXPECT_EQ(ticksUntilLeaving(700), 579);
    EXPECT_EQ(state(), "PromptHwlDone");
    EXPECT_EQ(wizard().GetHwlDoneValue(), CMoravexWizardState::eHwlDone::No);

    // Four of six placed, then 10 s without a new one.
    answer("No");
    event("Next");
    ASSERT_EQ(state(), "GainUp");
    ticks(3);
    placed(4);
    ticks(1);
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 0u);
    // The previous tick noticed the new count and set the time to 0, so 201 ticks give 10050 ms,
    // just above the 10 s limit that applies once some filters are placed.
    EXPECT_EQ(ticksUntilLeaving(300), 201);
    EXPECT_EQ(state(), "PromptHwlDone");
}

TEST_F(WizardHwlTest, AChangedFilterRestartsTheWaits)
{
    walkToGainUp();
    placed(4);
    // One tick restarts the wait and 149 add 7450 ms, which stays below the 10 s limit, so the
    // changed filter arrives while GainUp is still waiting.
    ticks(150);
    filterChanged(1250);
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 0u);
    // A setting below the filters is no filter change.
    set(hwl(), "ContentMode", "1");
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 0u);
    ticks(10);
    set(hwl(), "ContentMode", "2");
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 500u);
    // The 500 ms already counted are kept despite the two ContentMode changes: 500 + 191 * 50 =
    // 10050.
    EXPECT_EQ(ticksUntilLeaving(300), 191);

    // In the prompt, once the last filter is placed the flow goes on after
    // just over a second.
    ASSERT_EQ(state(), "PromptHwlDone");
    placed(6);
    ticks(1);
    // The count is noticed by the tick and not by the report itself. From 0, 20 ticks reach 1000
    // ms and stay in the prompt, and one more moves on without any answer from the user.
    EXPECT_EQ(wizard().feedbackSuppression().quietTimeMs(), 0u);
    ticks(20);
    EXPECT_EQ(state(), "PromptHwlDone");
    ticks(1);
    EXPECT_EQ(state(), "GainStop");
}

TEST_F(WizardHwlTest, TheCallbackLeavesWithTheGainRiseAndForgetsAnObjectThatWentAway)
{
    walkToGainUp();
    Kst::OxaObject* watched = &hwl();
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().getObject(), watched);
    event("Previous");
    ASSERT_EQ(state(), "GainDown");
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().getObject(), nullptr);
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), nullptr);

    // A rebuild of the chain while the gain is raised: the object goes, the
    // flow goes on without it, and leaving the state touches nothing.
    for (int step = 0; step < 3; ++step)
        event("Next");
    ASSERT_EQ(state(), "GainUp");
    // Removing the object must clear the callback's pointer at once, because the ticks and the
    // Previous event below run in GainUp and would otherwise reach an object that no longer
    // exists.
    presetVD().removeChild(hwl().getId());
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), nullptr);
    ticks(5);
    event("Previous");
    EXPECT_EQ(state(), "GainDown");
}

TEST_F(WizardHwlTest, AReconfigWhileTheGainIsRaisedLeavesNothingBehind)
{
    // Unlike configure(), this goes through the Reconfig command, so the chain is built and later
    // replaced the way a client's request would do it.
    reconfigure(std::string(MORAVEX_RESOURCES_DIR) + "/FactoryPresets/76.json");
    setWizardSv("WizardState", "StartHwl");
    ticks(21);
    ASSERT_EQ(state(), "HwlSelectHwlObject");
    setWizardSv("WizardHwlSelect", "Hwl3");
    // The selection screen adds one step to the usual walk: HwlConnectMic, HwlGatesOff, GainDown,
    // PromptDefaultFilters, SetType, GainUp.
    for (int step = 0; step < 6; ++step)
        event("Next");
    ASSERT_EQ(state(), "GainUp");
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), &hwl("Hwl3"));

    // The new chain has a single Hwl object: Hwl3 goes while it is watched.
    reconfigure(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/OneHwl/76.json");
    EXPECT_FALSE(presetVD().hasObjectNamed("Hwl3", Kst::InternalAddress(), true));
    EXPECT_EQ(wizard().feedbackSuppression().filterChangeCallback().watched(), nullptr);
    ticks(5);
    event("Previous");
    EXPECT_EQ(state(), "GainDown");
}

TEST_F(WizardHwlTest, ShuttingDownWhileTheGainIsRaisedIsClean)
{
    walkToGainUp();
    // The real check follows the body: the fixture's TearDown runs while the callback still
    // watches Hwl1. This line only makes sure that the test really ends in that situation.
    EXPECT_NE(wizard().feedbackSuppression().filterChangeCallback().watched(), nullptr);
}

} // namespace
