/*
 * Checks that four router classes open the right crosspoints of their mixer DA. A test sets a
 * selector state variable, the object answers by writing p_Mute and, for some routes, p_Gain, and
 * the helpers read those back as a string with one digit per input. On the fixed, one-of-N and
 * mixer classes the last input belongs to the signal generator and is never an ordinary source.
 * Other tests cover the order of the writes, the errors for routes that cannot be made, and
 * changes that must have no effect.
 */
#include "ObjectDesignTest.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "config/MoravexConfigBuilder.h"
#include "objects/numInputsException.h"
#include "objects/zelMoravexRTARouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gains in dB that keep the summed power equal to that of one source: 10 * log10(1/2) for two
// sources and 10 * log10(1/3) for three.
const double TwoSources = -3.010299956639812;
const double ThreeSources = -4.771212547196624;

std::string attribute(const char* name, const std::string& value)
{
    return std::string("<AttributeValue Name=\"") + name + "\">" + value + "</AttributeValue>";
}

// The setup flows' "silence everything", stored before the object starts, so
// that its routing is applied on the test's own change.
const std::string silenced = "<UByteSVV Name=\"SignalGeneratorControl\">2</UByteSVV>";

class RouterTest : public ObjectDesignTest
{
protected:
    // p_Mute of the output's first inputs, '1' for a muted input.
    std::string mutes(const std::string& objectName, int inputs, int output = 0)
    {
        std::string shown;
        // The output is the parameter's x index and the input its y index. The character at
        // position n stands for input n, so "0111" means that only input 0 is open.
        for (int input = 0; input < inputs; ++input)
            shown += parameter(objectName, "da_Mixer", "p_Mute", output, input) == 1.0 ? '1' : '0';
        return shown;
    }
    double gain(const std::string& objectName, int input, int output = 0)
    {
        return parameter(objectName, "da_Mixer", "p_Gain", output, input);
    }
    void setGain(const std::string& objectName, int input, double value)
    {
        // Writes to the DA directly, past the object, so a test can plant a gain and see whether
        // the routing overwrites it.
        da(objectName, "da_Mixer").setParameterDoubleByName("p_Gain", value, Kst::DAParameterIndex(0, input));
    }
    void setByte(const std::string& objectName, const std::string& svName, Kst::UByte value)
    {
        Kst::OxaObject& owner = object(objectName);
        // Sets the number itself instead of a choice's text, so that the route numbers of the
        // table can be used as they are.
        owner.setSvValue<Kst::UByte>(owner.getSvId(svName, Kst::InternalAddress(), true), value,
                                     Kst::InternalAddress());
    }
    std::vector<Kst::OxaString> texts(const std::string& objectName, const std::string& svName)
    {
        return sv(object(objectName), svName).getEnumList();
    }
};

// One selector value with the crosspoints it must leave, written in the form mutes() returns.
struct AnalyserRoute
{
    int route;
    const char* mutes; // inputs 0 to 14
    double gain; // of the open inputs
};

// Route 5, for example, opens inputs 1 and 2 at -3.01 dB each, and route 12 opens inputs 3, 4 and
// 5 at -4.77 dB each. Routes 13 and 19 open inputs 6 and 12.
const AnalyserRoute analyserRoutes[] = {
    {0, "111111111111110", 0},          {1, "011111111111111", 0},           {3, "110111111111111", 0},
    {4, "001111111111111", TwoSources}, {5, "100111111111111", TwoSources},  {6, "000111111111111", ThreeSources},
    {7, "111011111111111", 0},          {10, "111001111111111", TwoSources}, {12, "111000111111111", ThreeSources},
    {13, "111111011111111", 0},         {19, "111111111111011", 0},          {20, "111111111111101", 0},
};

TEST_F(RouterTest, AllFourBuildFromTheirDefinitionsQuietly)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter")
              + instance(20, "zelMoravexFixedRouter", "Fixed", attribute("MasterGain", "1"))
              + instance(30, "zelMoravexRouter1ofN", "OneOfN", attribute("NumInputs", "4"))
              + instance(40, "zelMoravexMixer", "Mixer", attribute("NumInputs", "3") + attribute("NumOutputs", "2")));
    // Loading the definitions and starting must not produce a single diagnostic line.
    EXPECT_EQ(startLines, std::vector<std::string>());
    EXPECT_EQ(object("RTARouter").getClassId(), 1745);
    EXPECT_EQ(object("Fixed").getClassId(), 1718);
    EXPECT_EQ(object("OneOfN").getClassId(), 1717);
    EXPECT_EQ(object("Mixer").getClassId(), 1719);
    const Kst::InternalAddress internal;
    for (const char* name : {"Gain", "Mute"})
        EXPECT_TRUE(object("Fixed").hasSvNamed(name, internal, true)) << name;
    // Every crosspoint of the user inputs; the generator's input has a gain
    // the builds set, and no mute: the object owns it.
    Kst::OxaObject& mixer = object("Mixer");
    for (const char* name : {"Output_1_Input_1_Mute", "Output_1_Input_2_Gain", "Output_2_Input_1_Gain",
                             "Output_2_Input_2_Mute", "Output_1_Gain", "Output_2_Mute", "Output_2_Input_3_Gain"})
        EXPECT_TRUE(mixer.hasSvNamed(name, internal, true)) << name;
    for (const char* name : {"Output_1_Input_3_Mute", "Output_2_Input_3_Mute"})
        EXPECT_FALSE(mixer.hasSvNamed(name, internal, true)) << name;
}

TEST_F(RouterTest, AnalyserRouteOpensItsSourcesAtEqualPower)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter"));
    // Right after the start the crosspoints are those of route 0, with only input 14 open.
    EXPECT_EQ(mutes("RTARouter", 15), "111111111111110");
    for (const AnalyserRoute& row : analyserRoutes) {
        SCOPED_TRACE(row.route);
        // A gain the route does not name stays as it was.
        setGain("RTARouter", 8, -20.0);
        setByte("RTARouter", "RouteSelect", static_cast<Kst::UByte>(row.route));
        EXPECT_EQ(mutes("RTARouter", 15), row.mutes);
        for (int input = 0; input < 15; ++input) {
            if (row.mutes[input] == '0') {
                // Only open inputs are compared with the row's gain, since a closed one may keep
                // any value.
                EXPECT_NEAR(gain("RTARouter", input), row.gain, 1e-6) << input;
            }
        }
        if (row.mutes[8] == '1') {
            EXPECT_EQ(gain("RTARouter", 8), -20.0);
        }
    }
}

TEST_F(RouterTest, AnalyserRouteSetsTheGainBeforeItOpens)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter"));
    // Attached after the start, so the first entry recorded belongs to the route change below.
    ParameterWrites writes(da("RTARouter", "da_Mixer"));
    setByte("RTARouter", "RouteSelect", 4);
    // Fifteen mutes, then a gain and an unmute for each of the two sources, make 19. The count is
    // asserted because the lines below index into the list.
    ASSERT_EQ(writes.writes.size(), 19u);
    EXPECT_EQ(writes.writes[0], "p_Mute 1");
    EXPECT_EQ(writes.writes[14], "p_Mute[0,14] 1");
    EXPECT_EQ(writes.writes[16], "p_Mute 0");
    EXPECT_EQ(writes.writes[18], "p_Mute[0,1] 0");
    // rfind() at position 0 tests for a prefix. The space after the name rules out an index, so
    // this is input 0's gain, written just before entry 16 opens that input.
    EXPECT_EQ(writes.writes[15].rfind("p_Gain ", 0), 0u) << writes.writes[15];
}

TEST_F(RouterTest, UnknownAnalyserRouteMutesEverythingAndFails)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter"));
    auto& router = dynamic_cast<zelMoravexRTARouter&>(object("RTARouter"));
    try {
        // Called directly because 21 lies one past the last choice, 20, of the selector.
        router.applyRoute(21);
        FAIL() << "no exception";
    } catch (const Kst::KstException& failure) {
        EXPECT_EQ(std::string(failure.what()), "zelMoravexRTARouter: RouteSelect value not supported.");
    }
    // Input 14 was open after the start, so a full row of ones shows that everything had been
    // muted before the exception left.
    EXPECT_EQ(mutes("RTARouter", 15), "111111111111111");
}

TEST_F(RouterTest, AnalyserInputsAreNamedAfterTheirSources)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter"));
    std::vector<Kst::OxaString> shown = texts("RTARouter", "RouteSelect");
    ASSERT_EQ(shown.size(), 21u);
    // No BuilderConfig yet: the slots' own names.
    EXPECT_EQ(shown[13], "InputSlot1");
    EXPECT_EQ(shown[19], "InputSlot7");
    EXPECT_EQ(shown[12], "1+2+3");
    EXPECT_EQ(shown[20], "Signal Generator");

    // What the configuration object will have loaded by then.
    MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
    ASSERT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR)));
    config->builderConfig = builder.defaultConfig();
    dynamic_cast<zelMoravexRTARouter&>(object("RTARouter")).updateInputNames();
    // The list was copied earlier, so it has to be fetched again to show the new names.
    shown = texts("RTARouter", "RouteSelect");
    EXPECT_EQ(std::vector<Kst::OxaString>(shown.begin() + 13, shown.begin() + 20),
              std::vector<Kst::OxaString>({"Analog1", "Analog2", "Analog3", "AES1", "AES2", "AES3", "AES4"}));
    EXPECT_EQ(shown[0], "RTA Mic");
    setByte("RTARouter", "RouteSelect", 16);
    // Choice 16 is the fourth slot, 16 - 13 = 3 counted from 0, which the default configuration
    // names "AES1".
    EXPECT_EQ(svText("RTARouter", "RouteSelect"), "AES1");
}

TEST_F(RouterTest, AnalyserRouterStartsWithoutTheConfiguration)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter"), false);
    // Without a configuration object the router still starts and falls back to the slots' own
    // names: 15 - 13 = 2, the third slot.
    EXPECT_EQ(texts("RTARouter", "RouteSelect")[15], "InputSlot3");
}

struct FixedRoute
{
    const char* routeMix;
    int numInputs;
    const char* mutes; // all inputs, after the routing
    double gain; // of the open inputs
    const char* failure; // nullptr: none
};

// Rows refer to this one pointer, and the test compares pointers to tell this failure from others.
// A row with its own copy of the text might not be recognised.
const char* const tooSmall = "zelMoravexFixedRouter: NumInputs Attribute is too small.";

// The last input is the generator's, so "2" needs three inputs to open input 1. In the "A+B" row
// with two inputs, A is opened at the two-source gain before B turns out to be missing. Names are
// case-sensitive: "A" works and "a" is refused.
const FixedRoute fixedRoutes[] = {
    {"A", 2, "01", 0, nullptr},
    {"In1", 3, "011", 0, nullptr},
    {"2", 3, "101", 0, nullptr},
    {"C", 4, "1101", 0, nullptr},
    {"1+2", 3, "001", TwoSources, nullptr},
    {"B+C", 4, "1001", TwoSources, nullptr},
    {"A+B+C", 4, "0001", ThreeSources, nullptr},
    {"In7", 8, "11111101", 0, nullptr},
    // The generator's input is never a source.
    {"B", 2, "11", 0, tooSmall},
    {"C", 3, "111", 0, tooSmall},
    {"In7", 7, "1111111", 0, tooSmall},
    // What was opened before the check stays open.
    {"A+B", 2, "01", TwoSources, tooSmall},
    {"A+B+C", 3, "001", ThreeSources, tooSmall},
    {"D", 3, "111", 0, "zelMoravexFixedRouter: RouteMix Attribute not supported."},
    {"a", 3, "111", 0, "zelMoravexFixedRouter: RouteMix Attribute not supported."},
};

std::string fixedName(size_t row)
{
    return "Fixed" + std::to_string(row);
}

TEST_F(RouterTest, FixedRouterOpensWhatRouteMixNames)
{
    std::string objects;
    for (size_t row = 0; row < std::size(fixedRoutes); ++row) {
        // All rows run in one model, each with an id and a name of its own. The stored silence
        // also keeps the rows that must fail from failing the common start.
        objects += instance(static_cast<int>(10 * (row + 1)), "zelMoravexFixedRouter", fixedName(row),
                            attribute("NumInputs", std::to_string(fixedRoutes[row].numInputs))
                                + attribute("RouteMix", fixedRoutes[row].routeMix) + silenced);
    }
    startWith(objects);
    for (size_t row = 0; row < std::size(fixedRoutes); ++row) {
        const FixedRoute& route = fixedRoutes[row];
        SCOPED_TRACE(std::string(route.routeMix) + " " + std::to_string(route.numInputs));
        const std::string name = fixedName(row);
        // Everything is still muted here, so the crosspoints checked below come from the change
        // that follows.
        EXPECT_EQ(mutes(name, route.numInputs), std::string(route.numInputs, '1'));
        try {
            // Switching the generator off applies RouteMix. For rows with a failure the exception
            // comes out of this very call.
            setSv(name, "SignalGeneratorControl", "SignalGeneratorOff");
            // Reached only when nothing was thrown, which is right only for a row that expects no
            // failure.
            EXPECT_EQ(route.failure, nullptr);
        } catch (const Kst::KstException& failure) {
            ASSERT_NE(route.failure, nullptr) << failure.what();
            EXPECT_EQ(std::string(failure.what()), route.failure);
            // Too few inputs must raise the special exception type, and an unsupported RouteMix
            // must not.
            EXPECT_EQ(route.failure == tooSmall, dynamic_cast<const numInputsException*>(&failure) != nullptr);
        }
        // Checked after failures as well, since an exception does not undo what the routing has
        // already written.
        EXPECT_EQ(mutes(name, route.numInputs), route.mutes);
        for (int input = 0; input < route.numInputs; ++input) {
            if (route.mutes[input] == '0') {
                EXPECT_NEAR(gain(name, input), route.gain, 1e-6) << input;
            }
        }
    }
}

// No silence is stored here, so the route is applied during the start and its exception ends the
// start.
TEST_F(RouterTest, FixedRouterThatCannotReachItsSourceFailsTheStart)
{
    try {
        startWith(instance(10, "zelMoravexFixedRouter", "Fixed", attribute("RouteMix", "B")));
        FAIL() << "started";
    } catch (const std::exception& failure) {
        // Searches for the message inside the text, so the start may add words of its own around
        // it.
        EXPECT_NE(std::string(failure.what()).find(tooSmall), std::string::npos) << failure.what();
    }
}

TEST_F(RouterTest, FixedRouterGivesWayToTheGenerator)
{
    startWith(
        instance(10, "zelMoravexFixedRouter", "Fixed", attribute("NumInputs", "8") + attribute("RouteMix", "In7")));
    EXPECT_EQ(mutes("Fixed", 8), "11111101");
    // A gain planted on the generator's input, number 7, to show that opening this input leaves
    // the level alone.
    setGain("Fixed", 7, -12.0);
    setSv("Fixed", "SignalGeneratorControl", "SignalGeneratorOn");
    EXPECT_EQ(mutes("Fixed", 8), "11111110");
    EXPECT_EQ(gain("Fixed", 7), -12.0);
    setSv("Fixed", "SignalGeneratorControl", "SignalGeneratorMuteAll");
    EXPECT_EQ(mutes("Fixed", 8), "11111111");
    setSv("Fixed", "SignalGeneratorControl", "SignalGeneratorOff");
    // The route from before comes back by itself, with In7, input 6, open again.
    EXPECT_EQ(mutes("Fixed", 8), "11111101");
}

TEST_F(RouterTest, OneOfNPassesTheSelectedInputOrTheGenerator)
{
    startWith(instance(10, "zelMoravexRouter1ofN", "OneOfN", attribute("NumInputs", "4")));
    // Four inputs give three choices: the fourth is the generator's and cannot be selected as a
    // source.
    EXPECT_EQ(texts("OneOfN", "SourceSelect"), std::vector<Kst::OxaString>({"Input_1", "Input_2", "Input_3"}));
    EXPECT_EQ(mutes("OneOfN", 4), "0111");
    setGain("OneOfN", 2, -9.0);
    setSv("OneOfN", "SourceSelect", "Input_3");
    EXPECT_EQ(mutes("OneOfN", 4), "1101");
    setSv("OneOfN", "SignalGeneratorControl", "SignalGeneratorOn");
    EXPECT_EQ(mutes("OneOfN", 4), "1110");
    setSv("OneOfN", "SignalGeneratorControl", "SignalGeneratorMuteAll");
    EXPECT_EQ(mutes("OneOfN", 4), "1111");
    // The selection made earlier outlives both generator states, so Input_3 is open again without
    // being set anew.
    setSv("OneOfN", "SignalGeneratorControl", "SignalGeneratorOff");
    EXPECT_EQ(mutes("OneOfN", 4), "1101");
    // Routing never touches a gain.
    EXPECT_EQ(gain("OneOfN", 2), -9.0);
    EXPECT_EQ(gain("OneOfN", 0), 0.0);
}

TEST_F(RouterTest, MixerLetsTheGeneratorInOnlyWhenAsked)
{
    startWith(instance(10, "zelMoravexMixer", "Mixer", attribute("NumInputs", "3") + attribute("NumOutputs", "2")));
    // At the start both outputs let the two user inputs through and keep the generator, input 2,
    // muted.
    EXPECT_EQ(mutes("Mixer", 3, 0), "001");
    EXPECT_EQ(mutes("Mixer", 3, 1), "001");
    // Different inputs are muted on the two outputs, so that a mix-up of outputs would show when
    // the mutes are restored.
    setSv("Mixer", "Output_1_Input_2_Mute", "On");
    setSv("Mixer", "Output_2_Input_1_Mute", "On");
    EXPECT_EQ(mutes("Mixer", 3, 0), "011");
    EXPECT_EQ(mutes("Mixer", 3, 1), "101");

    setSv("Mixer", "SignalGeneratorControl", "SignalGeneratorOn");
    // The generator replaces the user inputs on every output, including the crosspoints the user
    // had left open.
    EXPECT_EQ(mutes("Mixer", 3, 0), "110");
    EXPECT_EQ(mutes("Mixer", 3, 1), "110");
    // The user's mutes are kept while the generator plays.
    EXPECT_EQ(svText("Mixer", "Output_1_Input_1_Mute"), "Off");
    setSv("Mixer", "SignalGeneratorControl", "SignalGeneratorMuteAll");
    EXPECT_EQ(mutes("Mixer", 3, 0), "111");
    EXPECT_EQ(mutes("Mixer", 3, 1), "111");
    setSv("Mixer", "SignalGeneratorControl", "SignalGeneratorOff");
    EXPECT_EQ(mutes("Mixer", 3, 0), "011");
    EXPECT_EQ(mutes("Mixer", 3, 1), "101");
    // A change the mixer makes as itself is not one to act on.
    Kst::OxaObject& mixer = object("Mixer");
    // The last argument names the mixer itself as the origin of the change. The value 2 would
    // otherwise silence everything and give "111".
    mixer.setSvValue<Kst::UByte>(mixer.getSvId("SignalGeneratorControl", Kst::InternalAddress(), true), 2,
                                 mixer.getObjectAddress());
    EXPECT_EQ(mutes("Mixer", 3, 0), "011");
}

// Storing a selector while the object is inactive must not touch the DA, neither at once nor when
// the object becomes active again.
TEST_F(RouterTest, SelectorsStoredWhileInactiveOrUnchangedLeaveTheCrosspoints)
{
    startWith(instance(10, "zelMoravexRTARouter", "RTARouter")
              + instance(20, "zelMoravexFixedRouter", "Fixed", attribute("NumInputs", "3"))
              + instance(30, "zelMoravexRouter1ofN", "OneOfN", attribute("NumInputs", "4"))
              + instance(40, "zelMoravexMixer", "Mixer", attribute("NumInputs", "3") + attribute("NumOutputs", "2")));
    const struct
    {
        const char* objectName;
        const char* svName;
        const char* value;
        int inputs;
    } selectors[] = {
        {"RTARouter", "RouteSelect", "A+B", 15},
        {"Fixed", "SignalGeneratorControl", "SignalGeneratorOn", 3},
        {"OneOfN", "SourceSelect", "Input_2", 4},
        {"OneOfN", "SignalGeneratorControl", "SignalGeneratorMuteAll", 4},
        {"Mixer", "SignalGeneratorControl", "SignalGeneratorOn", 3},
    };
    for (const auto& selector : selectors) {
        SCOPED_TRACE(std::string(selector.objectName) + " " + selector.svName);
        // Taken before the change, so the comparison needs no fixed pattern for each class.
        const std::string before = mutes(selector.objectName, selector.inputs);
        // A new listener for each row, so writes from one selector cannot be counted against the
        // next.
        ParameterWrites writes(da(selector.objectName, "da_Mixer"));
        object(selector.objectName).setActive(false);
        setSv(selector.objectName, selector.svName, selector.value);
        object(selector.objectName).setActive(true);
        // The new value has been stored even though no routing followed. Setting it once more
        // while active is therefore no change, and the list of writes must stay empty.
        EXPECT_EQ(svText(selector.objectName, selector.svName), selector.value);
        // Set again, it is no change.
        setSv(selector.objectName, selector.svName, selector.value);
        EXPECT_EQ(writes.writes, std::vector<std::string>());
        EXPECT_EQ(mutes(selector.objectName, selector.inputs), before);
    }
}

} // namespace
