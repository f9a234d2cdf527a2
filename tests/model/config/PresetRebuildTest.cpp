/*
 * Checks three layers of a preset rebuild. Plain tests hand hand-made builder JSON to
 * PresetChainDesign through build(), which turns the resulting design into wire texts that can be
 * compared in order. Another test steps CommandProgress by itself. The PresetRebuildTest cases
 * then push the same kind of JSON through applyBuilderOutput() on a started model, and look at the
 * result text, the objects left in the preset VD and the published progress. Failing inputs must
 * leave the earlier chain in place, so those tests first apply a good chain.
 */
#include "ConfigTestSupport.h"

#include "config/CommandProgress.h"
#include "config/PresetChainDesign.h"
#include "objects/ObjectCallback.h"
#include "objects/Wire.h"
#include "parsers/DesignVDInstance.h"
#include "parsers/DeviceDesign.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using ConfigTest::parse;

// "source:port>destination:port" for every wire of the design's VD.
std::vector<std::string> wiresOf(Kst::DeviceDesign& design)
{
    // The texts keep the order of the design's wire list, so a comparison of whole vectors also
    // pins the order in which wires are made. front() needs at least one instance, and build()
    // calls this only after the design has succeeded.
    std::vector<std::string> wires;
    for (const Kst::Wire& wire : design.getInstances().front().getWires()) {
        std::ostringstream text;
        text << wire.getSourceName() << ":" << wire.getSourcePortIndex() << ">" << wire.getDestinationName() << ":"
             << wire.getDestinationPortIndex();
        wires.push_back(text.str());
    }
    return wires;
}

// An empty dsp leaves "Properties" out of the entry altogether instead of storing an empty DSP
// name.
Json::Value object(const std::string& className, const std::string& dsp, const std::string& attributes)
{
    Json::Value entry;
    entry["ClassName"] = className;
    if (!dsp.empty())
        entry["Properties"]["DSP"] = dsp;
    entry["Attributes"] = parse(attributes);
    return entry;
}

// Inputs1 (8 channels) -> three 8-to-1 mixers -> three single-channel gains.
Json::Value mixerChain()
{
    Json::Value built;
    built["Inputs1"] = object("DSPInput", "dsp1", R"({"NumChans":8})");
    for (const char* mixer : {"Mix1", "Mix2", "Mix3"})
        built[mixer] = object("SonabrickMixer", "dsp1", R"({"NumInputs":8,"NumOutputs":1})");
    for (const char* gain : {"G1", "G2", "G3"})
        built[gain] = object("SonabrickGain", "dsp1", R"({"NumChans":1})");
    // Each inner array of the Map is one column, and wiring runs from a column to the one on its
    // right. The names must match the keys used above, because the objects are described there and
    // only named here.
    built["gridsOA"] = parse(R"([{"Name":"POMap","Map":[["Inputs1"],["Mix1","Mix2","Mix3"],["G1","G2","G3"]]}])");
    return built;
}

// Returns the wire texts, or the single entry "failed", which no wire text can equal. That keeps a
// refused design apart from one that succeeds with no wires.
std::vector<std::string> build(const Json::Value& built, std::string* failure = nullptr)
{
    Kst::DeviceDesign design(0, Kst::OxaString());
    std::string text;
    // The Map gives the layout only. The whole JSON goes in as well, since object attributes, DSP
    // names and the explicit "wires" list are found there.
    const bool built_ = PresetChainDesign(built, built["gridsOA"][0]["Map"]).build(design, text);
    if (failure)
        *failure = text;
    return built_ ? wiresOf(design) : std::vector<std::string>{"failed"};
}

TEST(PresetChainDesignTest, MixersFedFromOneSourceTakeTheSameChannels)
{
    // Every mixer starts again at channel 0 of Inputs1, so the 8 source channels serve 3 x 8 = 24
    // wires. The gains have one input each and share out the mixer column instead: the second gain
    // takes Mix2:0, not Mix1:0 again.
    std::vector<std::string> expected;
    for (const char* mixer : {"Mix1", "Mix2", "Mix3"}) {
        for (int port = 0; port < 8; ++port)
            expected.push_back("Inputs1:" + std::to_string(port) + ">" + mixer + ":" + std::to_string(port));
    }
    expected.insert(expected.end(), {"Mix1:0>G1:0", "Mix2:0>G2:0", "Mix3:0>G3:0"});
    EXPECT_EQ(build(mixerChain()), expected);
}

TEST(PresetChainDesignTest, ObjectsWithoutAutoWiringOrInputsOrBeforeTheInputsGetOnlyTheirWires)
{
    Json::Value built = mixerChain();
    // G1 opts out of automatic wiring and G2 has no inputs to wire, so neither uses up a mixer
    // output. G3, though third in its column, therefore takes Mix1:0 and not Mix3:0.
    built["G1"]["AutoWire"] = false;
    built["G2"]["Attributes"]["NumInputs"] = 0;
    // The router has two channels but stands in a column before the DSPInput, so nothing may be
    // wired into it.
    built["Router"] = object("zelMoravexInputRouter", "dsp1", R"({"NumChans":2})");
    built["gridsOA"][0]["Map"] = parse(R"([["Router"],["Inputs1"],["Mix1","Mix2","Mix3"],["G1","G2","G3"]])");
    // An explicit wire is a pair of [object, port] ends, source first. The plain string between
    // the two wires must be passed over without failing the design. G2 still gets its explicit
    // wire although its input count is 0.
    built["wires"] = parse(R"([[["Mix1",0],["G1",0]], "skipped", [["Inputs1",3],["G2",0]]])");
    const std::vector<std::string> wires = build(built);
    // The counter stays where the objects without wiring left it.
    EXPECT_EQ(std::count(wires.begin(), wires.end(), "Mix1:0>G3:0"), 1);
    EXPECT_EQ(std::count(wires.begin(), wires.end(), "Mix1:0>G1:0"), 1);
    EXPECT_EQ(std::count(wires.begin(), wires.end(), "Inputs1:3>G2:0"), 1);
    for (const std::string& wire : wires)
        EXPECT_EQ(wire.find(">Router"), std::string::npos) << wire;
    // The 24 mixer wires, plus Mix1 to G3 and the two explicit ones. The total rules out extra
    // wires that the searches above would not notice.
    EXPECT_EQ(wires.size(), 24u + 3u);
}

TEST(PresetChainDesignTest, AnOutputTakesOnlyWhatTheColumnBesideItGives)
{
    // The output has four ports but the gain beside it gives only two channels. Ports 2 and 3 stay
    // unwired: they neither repeat the gain's channels nor reach back to In:2 and In:3.
    Json::Value built;
    built["In"] = object("DSPInput", "dsp1", R"({"NumChans":4})");
    built["Two"] = object("SonabrickGain", "dsp1", R"({"NumChans":2})");
    built["Out"] = object("DSPOutput", "dsp1", R"({"NumChans":4})");
    built["gridsOA"] = parse(R"([{"Map":[["In"],["Two"],["Out"]]}])");
    EXPECT_EQ(build(built), (std::vector<std::string>{"In:0>Two:0", "In:1>Two:1", "Two:0>Out:0", "Two:1>Out:1"}));
}

TEST(PresetChainDesignTest, WiresStayInsideOneDsp)
{
    struct Case
    {
        const char* name;
        // Edits a fresh mixerChain(), which builds without failure when left alone, so the one
        // change is what makes the design fail.
        std::function<void(Json::Value&)> change;
        const char* failure;
    };
    // The message names the end at fault, or both ends when their DSPs differ. In the third case
    // "Properties" is a plain string instead of an object, which has to count as having no DSP.
    const std::vector<Case> cases = {
        {"other DSP", [](Json::Value& built) { built["Mix2"]["Properties"]["DSP"] = "dsp2"; },
         "Reconfig Wiring Failed: Cannot connect Inputs1 in dsp1 to Mix2 in dsp2"},
        {"source without DSP", [](Json::Value& built) { built["Inputs1"].removeMember("Properties"); },
         "Reconfig Wiring Failed: Inputs1 is not a DSP object"},
        {"destination without DSP", [](Json::Value& built) { built["G3"]["Properties"] = "dsp1"; },
         "Reconfig Wiring Failed: G3 is not a DSP object"},
        {"explicit wire",
         [](Json::Value& built) {
             // With automatic wiring off, the explicit wire is the only one that leads into G1. X
             // is absent from the Map, so this also shows that explicit wires can name objects
             // outside the grid.
             built["G1"]["AutoWire"] = false;
             built["X"] = object("SonabrickGain", "dsp3", "{}");
             built["wires"] = parse(R"([[["X",0],["G1",0]]])");
         },
         "Reconfig Wiring Failed: Cannot connect X in dsp3 to G1 in dsp1"},
    };
    for (const Case& test : cases) {
        Json::Value built = mixerChain();
        test.change(built);
        std::string failure;
        EXPECT_EQ(build(built, &failure), std::vector<std::string>{"failed"}) << test.name;
        EXPECT_EQ(failure, test.failure) << test.name;
    }
}

TEST(PresetChainDesignTest, ChannelCountsFromTheAttributes)
{
    struct Case
    {
        const char* attributes;
        int inputs;
        int outputs;
    };
    // Without any known attribute the count is 1 each way. NumInputs and NumOutputs win over
    // NumChans, so the third row gives 3 and 2, not 9. In the fourth row the 7 outputs equal 2 x 3
    // + 1. In the last, NumChans given as text still yields 6 outputs, while the input count is 1.
    const std::vector<Case> cases = {
        {"{}", 1, 1},
        {R"({"NumChans":4})", 4, 4},
        {R"({"NumInputs":3,"NumOutputs":2,"NumChans":9})", 3, 2},
        {R"({"NumSlots":2,"NumBands":3,"MonoSub":1})", 2, 7},
        {R"({"Format":2,"NumBands":2,"NumMainCabinets":2,"NumSubCabinets":1})", 2, 5},
        {R"({"AuxSub":1,"NumChans":"6"})", 1, 6},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PresetChainDesign::inputChannelCount(parse(test.attributes)), test.inputs) << test.attributes;
        EXPECT_EQ(PresetChainDesign::outputChannelCount(parse(test.attributes)), test.outputs) << test.attributes;
    }
    // Attributes that are not an object count as no channels at all, unlike the empty object
    // above, which counts as one.
    EXPECT_EQ(PresetChainDesign::inputChannelCount(Json::Value("x")), 0);
    EXPECT_EQ(PresetChainDesign::outputChannelCount(Json::Value()), 0);
}

TEST(CommandProgressTest, TheTargetRisesFromTheValueAndIsCappedAtOne)
{
    // The first argument is the current value and the second the old target. The new target is
    // 0.35 + 0.4 = 0.75; counting from the old target would give 0.7. With one step, a single tick
    // covers the whole distance.
    CommandProgress progress(0.35f, 0.3f);
    progress.advance(0.4f, 1.0f);
    EXPECT_FLOAT_EQ(progress.target(), 0.75f);
    EXPECT_TRUE(progress.tick());
    EXPECT_FLOAT_EQ(progress.value(), 0.75f);

    // 0.9 + 0.4 would be 1.3, so the cap applies, here with a step count of zero.
    CommandProgress high(0.9f, 0.9f);
    high.advance(0.4f, 0.0f);
    EXPECT_FLOAT_EQ(high.target(), 1.0f);

    // A tick before start() reports that nothing moved. Afterwards 0.8 spread over 8 steps gives
    // 0.1 per tick, and the ninth tick must stay at 0.8 instead of overshooting.
    CommandProgress steps;
    EXPECT_FALSE(steps.tick());
    steps.start();
    steps.advance(0.8f, 8.0f);
    for (int i = 0; i < 8; ++i) {
        steps.tick();
        EXPECT_NEAR(steps.value(), 0.1f * (i + 1), 1e-6);
    }
    steps.tick();
    EXPECT_FLOAT_EQ(steps.value(), 0.8f);
}

// Runs the rebuild on a live model, where the objects are really created in the preset VD.
class PresetRebuildTest : public ConfigTest::ConfigModelTest
{
protected:
    // DSP inputs into gains of its channel count, on dsp1 unless told.
    static Json::Value gainChain(int channels, const std::string& gainDsp = "dsp1")
    {
        Json::Value built;
        built["Inputs1"] = object("DSPInput", "dsp1", "{\"NumChans\":" + std::to_string(channels) + "}");
        built["Gain1"] = object("SonabrickGain", gainDsp, "{\"NumChans\":" + std::to_string(channels) + "}");
        // A stored setting, so that a test can tell whether values are loaded into the new objects
        // as well. It reads back as "-6".
        built["Gain1"]["SVValues"]["Channel_1_Gain"] = "-6.0dB";
        built["gridsOA"] = parse(R"([{"Name":"POMap","Map":[["Inputs1"],["Gain1"]]}])");
        return built;
    }
    std::vector<std::string> objectNames()
    {
        std::vector<std::string> names;
        Kst::OxaObject::ObjectList objects;
        presetVD().listObjects(objects, Kst::InternalAddress());
        for (const auto& entry : objects) {
            // The listing includes the VD itself, which is no part of the chain. Each text joins
            // the object's address and its name, so a changed address shows up as well as a
            // changed name.
            if (entry.second != &presetVD())
                names.push_back(std::to_string(entry.first) + " " + std::string(entry.second->getName()));
        }
        return names;
    }
};

TEST_F(PresetRebuildTest, TheChainIsBuiltWiredAndRefreshed)
{
    start();
    // The outcome is appended to text already in the result, hence "Load- Reconfig Complete"
    // below. A null result acts as empty text.
    Json::Value result = "Load";
    ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(2), result));
    EXPECT_EQ(result, "Load- Reconfig Complete");
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"10 Inputs1", "20 Gain1"}));
    Kst::OxaObject& gain = findChildObject(presetVD(), "Gain1");
    EXPECT_EQ(text(gain, "Channel_1_Gain"), "-6");
    EXPECT_EQ(presetVD().getWires().size(), 2u);
    EXPECT_TRUE(presetVD().isActive());
}

TEST_F(PresetRebuildTest, AWiringFailureKeepsTheOldChain)
{
    start();
    Json::Value result;
    ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(2), result));
    // A wiring failure replaces the earlier text, unlike the other outcomes, which append to it.
    result = "before";
    // The refused chain has one channel and the old one two. Names and addresses would be equal
    // for both, so the count of two input ports at the end is what proves that the old Gain1 is
    // still there.
    EXPECT_FALSE(config().chain().applyBuilderOutput(gainChain(1, "dsp2"), result));
    EXPECT_EQ(result, "Reconfig Wiring Failed: Cannot connect Inputs1 in dsp1 to Gain1 in dsp2");
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"10 Inputs1", "20 Gain1"}));
    EXPECT_EQ(findChildObject(presetVD(), "Gain1").getInputPorts().size(), 2u);
}

TEST_F(PresetRebuildTest, EmptyAndGridlessConfigurations)
{
    start();
    Json::Value result;
    ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(1), result));

    result = Json::Value();
    // An empty grid array succeeds but leaves the two objects alone. A missing array, tried next,
    // is a failure and leaves them alone too.
    EXPECT_TRUE(config().chain().applyBuilderOutput(parse(R"({"gridsOA":[]})"), result));
    EXPECT_EQ(result, "- Reconfig Complete");
    EXPECT_EQ(objectNames().size(), 2u);

    result = Json::Value();
    EXPECT_FALSE(config().chain().applyBuilderOutput(parse(R"({"isEmpty":false})"), result));
    EXPECT_EQ(result, "- Reconfig Failed - No Config Grids Arrays");
    EXPECT_EQ(objectNames().size(), 2u);

    // Null and "isEmpty" set to true both clear the chain. It is built again in each pass so that
    // there is something to clear.
    for (const Json::Value& empty : {Json::Value(), parse(R"({"isEmpty":true})")}) {
        ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(1), result));
        result = Json::Value();
        EXPECT_TRUE(config().chain().applyBuilderOutput(empty, result));
        EXPECT_EQ(result, "- Empty Config Complete");
        EXPECT_TRUE(objectNames().empty());
    }
}

TEST_F(PresetRebuildTest, AnUnknownClassFailsWithTheObjectModelsMessageAndKeepsTheOldChain)
{
    start();
    Json::Value result;
    ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(2), result));
    Json::Value built = gainChain(1);
    // Only the class changes. The key stays "Gain1", which lets the test look for that name in the
    // message.
    built["Gain1"]["ClassName"] = "NoSuchClass";
    result = Json::Value();
    EXPECT_FALSE(config().chain().applyBuilderOutput(built, result));
    // rfind with position 0 tests for a prefix. The text after it comes from the object model, so
    // only the object's name is looked for there.
    EXPECT_EQ(result.asString().rfind("- Reconfig Failed: ", 0), 0u) << result;
    EXPECT_NE(result.asString().find("Gain1"), std::string::npos) << result;
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"10 Inputs1", "20 Gain1"}));
    EXPECT_EQ(findChildObject(presetVD(), "Gain1").getInputPorts().size(), 2u);
}

TEST_F(PresetRebuildTest, CreatingObjectsAdvancesTheProgressOncePerObject)
{
    start();
    std::vector<float> published;
    struct ProgressWatch : Kst::ObjectCallback
    {
        std::vector<float>* values;
        void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
        {
            // The callback hears of other state variables too, so it keeps the progress values
            // only, in the order they are published.
            if (sv->getId() == MoravexConfig::ProgressSvId)
                values->push_back(static_cast<float>(sv->getValueUnits(Kst::InternalAddress(), false)));
        }
    } watch;
    watch.values = &published;
    config().addCallback(&watch);
    // Started after the callback is added, so that the reset to 0 is recorded as the first value.
    // The 0.3 set next is the share that object creation divides: 0.3 / 2 objects = 0.15 each.
    config().progress().start();
    config().progress().advanceProgress(0.3f, 1.0f);
    Json::Value result;
    ASSERT_TRUE(config().chain().applyBuilderOutput(gainChain(1), result));
    config().removeCallback(&watch);
    // Start, two objects at 0.15 each of the 0.3, then 0.4 and 0.05 for the refresh.
    ASSERT_GE(published.size(), 5u);
    EXPECT_FLOAT_EQ(published[0], 0.0f);
    EXPECT_NEAR(published[1], 0.15f, 1e-6);
    EXPECT_NEAR(published[2], 0.3f, 1e-6);
    EXPECT_NEAR(published[3], 0.7f, 1e-6);
    EXPECT_NEAR(published[4], 0.75f, 1e-6);
}

} // namespace
