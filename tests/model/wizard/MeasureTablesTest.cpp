// The measurement flows' tables: band map, levels, sub compensation, meter
// codes, and the measurement mixer's routing.

#include "MeasureTest.h"

#include <cmath>
#include <limits>

namespace WizardTest {
namespace {

using Order = std::array<int, 6>;
using Names = std::array<const char*, 6>;

// Runs mapCrossoverBands over the accepted codes. The order lists output indices by measuring
// step, while the names are listed by output. For 22200 the first step is index 2, whose name is
// Band_2, so the reference there is measured on the second band.
TEST_F(MeasureTest, BandMapCoversEveryMeasurableCrossover)
{
    // Each used output appears once in the order, and any Sub comes after the bands. Unused places
    // hold -1 in the order and an empty name.
    const struct
    {
        int code;
        Order order;
        Names names;
    } cases[] = {
        {11100, {0, -1, -1, -1, -1, -1}, {"Band_1", "", "", "", "", ""}},
        {11111, {0, 1, -1, -1, -1, -1}, {"Band_1", "Sub", "", "", "", ""}},
        {11200, {1, 0, -1, -1, -1, -1}, {"Band_1", "Band_2", "", "", "", ""}},
        {11211, {1, 0, 2, -1, -1, -1}, {"Band_1", "Band_2", "Sub", "", "", ""}},
        {11300, {1, 0, 2, -1, -1, -1}, {"Band_1", "Band_2", "Band_3", "", "", ""}},
        {11311, {1, 0, 2, 3, -1, -1}, {"Band_1", "Band_2", "Band_3", "Sub", "", ""}},
        {11400, {1, 0, 2, 3, -1, -1}, {"Band_1", "Band_2", "Band_3", "Band_4", "", ""}},
        {11441, {1, 0, 2, 3, 4, -1}, {"Band_1", "Band_2", "Band_3", "Band_4", "Sub", ""}},
        {11500, {2, 1, 3, 0, 4, -1}, {"Band_1", "Band_2", "Band_3", "Band_4", "Band_5", ""}},
        {11541, {2, 1, 3, 0, 4, 5}, {"Band_1", "Band_2", "Band_3", "Band_4", "Band_5", "Sub"}},
        {11600, {2, 1, 3, 0, 4, 5}, {"Band_1", "Band_2", "Band_3", "Band_4", "Band_5", "Band_6"}},
        {22100, {0, 1, -1, -1, -1, -1}, {"Band_1", "Band_1", "", "", "", ""}},
        {22111, {0, 1, 2, -1, -1, -1}, {"Band_1", "Band_1", "Sub", "", "", ""}},
        {22122, {0, 1, 2, 3, -1, -1}, {"Band_1", "Band_1", "Sub", "Sub", "", ""}},
        {22200, {2, 3, 0, 1, -1, -1}, {"Band_1", "Band_1", "Band_2", "Band_2", "", ""}},
        {22211, {2, 3, 0, 1, 4, -1}, {"Band_1", "Band_1", "Band_2", "Band_2", "Sub", ""}},
        {22222, {2, 3, 0, 1, 4, 5}, {"Band_1", "Band_1", "Band_2", "Band_2", "Sub", "Sub"}},
        {22300, {2, 3, 0, 1, 4, 5}, {"Band_1", "Band_1", "Band_2", "Band_2", "Band_3", "Band_3"}},
        {33100, {0, 1, 2, -1, -1, -1}, {"Band_1", "Band_1", "Band_1", "", "", ""}},
        {33111, {0, 1, 2, 3, -1, -1}, {"Band_1", "Band_1", "Band_1", "Sub", "", ""}},
        {33122, {0, 1, 2, 3, 4, -1}, {"Band_1", "Band_1", "Band_1", "Sub", "Sub", ""}},
        {33133, {0, 1, 2, 3, 4, 5}, {"Band_1", "Band_1", "Band_1", "Sub", "Sub", "Sub"}},
        {33200, {3, 4, 5, 0, 1, 2}, {"Band_1", "Band_1", "Band_1", "Band_2", "Band_2", "Band_2"}},
    };
    MeasurementState& state = wizard().measurement();
    // The state is not reset between codes, so each call has to overwrite all six places. After
    // 11600 fills them, 22100 must put four back to -1.
    for (const auto& c : cases) {
        wizard().measuringChain().mapCrossoverBands(c.code);
        EXPECT_EQ(state.levelAssistOutputs, c.order) << c.code;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(state.autoEqBandNames[i], c.names[i]) << c.code << " output " << i;
    }
    // An accepted code leaves the wizard status untouched.
    EXPECT_EQ(status(), "");
}

TEST_F(MeasureTest, BandMapRejectsOtherCrossovers)
{
    for (int code : {12100, 0, 22241, 99999}) {
        // A valid code goes first so that the arrays hold real entries, which the rejected code
        // must then clear.
        wizard().measuringChain().mapCrossoverBands(22111);
        // Cleared so that the message checked below comes from this code and not from the previous
        // round.
        wizard().context().setWizardStatus("");
        wizard().measuringChain().mapCrossoverBands(code);
        const MeasurementState& state = wizard().measurement();
        EXPECT_EQ(state.levelAssistOutputs, (Order{-1, -1, -1, -1, -1, -1})) << code;
        for (const std::string& name : state.autoEqBandNames)
            EXPECT_EQ(name, "") << code;
        // The doubled backslash means that the status holds a backslash and the letter n, not a
        // line break.
        EXPECT_EQ(status(), "Error: Unhandled Crossover Type.\\n      - Zadiv Aradez -") << code;
    }
}

TEST_F(MeasureTest, LevelTablesFollowTheOutputCount)
{
    // Both tables are indexed by output count less one, and each offset is 6 dB below the ratio
    // beside it. For four outputs 10 log10(4) is 6.02, which gives 18.0 and 12.0.
    const float snr[] = {12.0f, 15.0f, 16.8f, 18.0f, 19.0f, 19.8f};
    const float offset[] = {6.0f, 9.0f, 10.8f, 12.0f, 13.0f, 13.8f};
    MeasurementState& state = wizard().measurement();
    // Before any count is set, the state already holds the values for four outputs.
    EXPECT_EQ(state.chirpTargetSnr, 18.0f);
    EXPECT_EQ(state.referenceLevelOffset, 12.0f);
    for (int n = 1; n <= 6; ++n) {
        wizard().measuringChain().setMeasurementLevels(n);
        EXPECT_EQ(state.chirpTargetSnr, snr[n - 1]) << n;
        EXPECT_EQ(state.referenceLevelOffset, offset[n - 1]) << n;
        // 12 dB and 6 dB plus 10 log10(n), to 0.1 dB.
        EXPECT_NEAR(state.chirpTargetSnr, std::round((12 + 10 * std::log10(n)) * 10) / 10, 1e-5) << n;
    }
    // Any count outside 1 to 6, including zero and negative ones, takes the ratio for six outputs.
    for (int n : {0, 7, -1}) {
        wizard().measuringChain().setMeasurementLevels(n);
        EXPECT_EQ(state.chirpTargetSnr, 19.8f) << n;
    }
}

// The function returns whether the pair of counts has an entry and passes the gain out through its
// last argument. Equal counts are refused, while no subs at all is accepted with 0 dB.
TEST(MeasurementTables, SubCompensationByCabinetCounts)
{
    const struct
    {
        int main;
        int subs;
        bool wired;
        double db;
    } cases[] = {{3, 2, true, 1.52}, {3, 1, true, 7.54}, {2, 1, true, 4.02}, {1, 2, true, 0},
                 {3, 3, false, 0},   {1, 1, false, 0},   {2, 0, true, 0},    {1, 0, true, 0}};
    for (const auto& c : cases) {
        double db = -99;
        EXPECT_EQ(LevelMatchingFlow::subLevelCompensation(c.main, c.subs, db), c.wired) << c.main << "," << c.subs;
        // The gain is checked only for accepted pairs. The tight tolerance expects the two-decimal
        // figures themselves: 20 log10(2) - 2 is about 4.0206 and would fail against 4.02.
        if (c.wired) {
            EXPECT_NEAR(db, c.db, 1e-12) << c.main << "," << c.subs;
        }
    }
}

TEST(MeasurementTables, MeterCodesOfAnyValue)
{
    // The fraction is cut off towards zero, so 7.9 gives 7 and -0.5 gives 0. NaN, infinities and
    // values that do not fit an int give -1, since converting them directly is undefined in C++.
    // 2147483647.5 still fits after cutting, but 2147483648 does not.
    const struct
    {
        double value;
        int code;
    } cases[] = {{0.4, 0},
                 {7.9, 7},
                 {9, 9},
                 {-0.5, 0},
                 {-3, -3},
                 {std::nan(""), -1},
                 {1e30, -1},
                 {-1e30, -1},
                 {std::numeric_limits<double>::infinity(), -1},
                 {2147483647.5, 2147483647},
                 {2147483648.0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MeasuringChain::meterCode(c.value), c.code) << c.value;
}

TEST_F(MeasureTest, MixerRoutesOnlyTheSelectedCrossover)
{
    // Each of the first two rows takes two outputs, so the second one is CrossoverIIR3 and drives
    // channels 3 and 4.
    loadMeasuringChain(R"([["Out_CrossoverIIR", "Mono Fullrange with Mono Sub"],
                           ["Out_CrossoverIIR", "Mono Fullrange with Mono Sub"],
                           ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"]])");
    ASSERT_TRUE(measuredVD().hasObjectNamed("CrossoverIIR3", Kst::InternalAddress(), true));
    // The gains start at values that the wiring would not write, so both changed and untouched
    // ones can be recognised.
    for (int channel = 1; channel <= 6; ++channel)
        setUnits("OutputGains", "Channel_" + std::to_string(channel) + "_Gain", -7);
    for (int output = 1; output <= 6; ++output)
        for (int input = 1; input <= 5; ++input)
            setUnits("AutoEQMixer", "Output_" + std::to_string(output) + "_Input_" + std::to_string(input) + "_Gain",
                     -10);

    // The selection is set directly in the state instead of going through the wizard. Index, name
    // and band map must describe the same crossover, because the wiring works from them.
    MeasurementState& state = wizard().measurement();
    state.autoEqObjectIndex = 2;
    state.autoEqCrossoverName = "CrossoverIIR3";
    wizard().measuringChain().mapCrossoverBands(11111);
    wizard().measuringChain().autoWireAutoEqMixer(4.02);

    for (int output = 1; output <= 6; ++output) {
        for (int input = 1; input <= 5; ++input) {
            const std::string point = "Output_" + std::to_string(output) + "_Input_" + std::to_string(input) + "_";
            // Only the mixer output of the second row is opened, and only for inputs 1 to 3. Gains
            // go to 0 at every point, muted ones included.
            EXPECT_EQ(units("AutoEQMixer", point + "Mute"), output == 2 && input <= 3 ? 0 : 1) << point;
            EXPECT_EQ(units("AutoEQMixer", point + "Gain"), 0) << point;
        }
    }
    // The Sub is the crossover's second output: channel 3 + 1. Its gain SV
    // holds -4.02 dB in its own steps.
    setUnits("OutputGains", "Channel_1_Gain", -4.02);
    // Channel 1 serves as a gauge: writing -4.02 and reading it back gives the value after
    // rounding to the gain's steps, which channel 4 must equal exactly. It is overwritten for
    // this, so the loop starts at channel 2.
    const double subGain = units("OutputGains", "Channel_1_Gain");
    EXPECT_NEAR(subGain, -4.02, 0.1);
    for (int channel = 2; channel <= 6; ++channel)
        EXPECT_EQ(units("OutputGains", "Channel_" + std::to_string(channel) + "_Gain"), channel == 4 ? subGain : -7)
            << channel;
    EXPECT_EQ(status(), "");

    // A compensation of 0 is written as well, so the gain from the earlier wiring does not linger.
    wizard().measuringChain().autoWireAutoEqMixer(0);
    EXPECT_EQ(units("OutputGains", "Channel_4_Gain"), 0);
}

TEST_F(MeasureTest, MixerWiringNeedsTheSelectedCrossover)
{
    // The stereo two-way takes the first four outputs, so no row here belongs to CrossoverIIR2.
    loadMeasuringChain(R"([["Out_CrossoverIIR", "Stereo 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
                           ["Out_CrossoverIIR", "Mono Fullrange"]])");
    // Opened beforehand to show that a refused wiring returns without muting anything.
    setUnits("AutoEQMixer", "Output_1_Input_1_Mute", 0);
    wizard().measurement().autoEqCrossoverName = "CrossoverIIR2";
    wizard().measuringChain().autoWireAutoEqMixer(0);
    EXPECT_EQ(status(), "Error: AutoWiring Index Value//n Out of Bounds");
    EXPECT_EQ(units("AutoEQMixer", "Output_1_Input_1_Mute"), 0);
}

TEST(MeasurementTables, DspScriptsFromJson)
{
    KstTest::DspDouble::Script script;
    Json::Value json;
    ASSERT_TRUE(parseJsonText(R"({"LevelAssist": [{"after": 100, "code": 8, "meters": {"p_AdjustAmountMeter": 3.5}},
                                                  {"code": 7}],
                                  "ViraRI": [{"after": 0, "code": 9, "meters": {"p_Gain": [1, 2.5]}}]})",
                              json, false));
    ASSERT_TRUE(KstTest::DspDouble::scriptFromJson(json, script));
    ASSERT_EQ(script["LevelAssist"].size(), 2u);
    // "after" becomes the delay in milliseconds. The second answer shows that both the delay and
    // the meters may be omitted, but not the code.
    EXPECT_EQ(script["LevelAssist"][0].delayMs, 100u);
    EXPECT_EQ(script["LevelAssist"][0].meters[0].first, "p_AdjustAmountMeter");
    EXPECT_EQ(script["LevelAssist"][1].code, 7);
    // A meter may be a single number or a list of numbers; both end up as a vector.
    EXPECT_EQ(script["ViraRI"][0].meters[0].second, (std::vector<double>{1, 2.5}));
    // In turn: a root that is not an object, answers that are not a list, an answer without a
    // code, a negative delay, and a meter value that is text.
    for (const char* bad : {R"([])", R"({"LevelAssist": {}})", R"({"LevelAssist": [{"after": 1}]})",
                            R"({"LevelAssist": [{"code": 1, "after": -5}]})",
                            R"({"LevelAssist": [{"code": 1, "meters": {"p": "x"}}]})"}) {
        // The text must parse as JSON first, so that the refusal comes from the script reader and
        // not from the parser.
        ASSERT_TRUE(parseJsonText(bad, json, false)) << bad;
        EXPECT_FALSE(KstTest::DspDouble::scriptFromJson(json, script)) << bad;
    }
    // The refused inputs neither empty the script read earlier nor add entries to it.
    EXPECT_EQ(script.size(), 2u);
}

} // namespace
} // namespace WizardTest
