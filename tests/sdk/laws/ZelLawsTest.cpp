/*
 * Runs the named zel and Rqm16 control laws against tables of literal values and compares the
 * results. A test fetches a law by name through the fixture, then checks one side of its work:
 * snapping into range, showing as text, reading text back, stepping, or mapping to a slider
 * position. Where a test needs settings of its own, it builds a separate Zel object instead. The
 * tables lean on each other: many texts expected from display are the ones reading must turn back
 * into the same value.
 */
#include "NamedLawsTestSupport.h"

#include "laws/UnitFamilies.h"
#include "laws/zelDelayControlLaw.h"
#include "laws/zelLongTimeControlLaw.h"
#include "laws/zelMcAgcLimThrMeterLaw.h"
#include "laws/zelMcControlLaw.h"
#include "laws/zelRecallListControlLaw.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace Kst;
using namedlaws::consoleFormat;
using namedlaws::NamedLawsTest;

namespace {

using ZelTest = NamedLawsTest;
using Zel = zelMcControlLaw<float>;

// A state variable's range check: the law's limit, then its validators.
float clamped(const ControlLaw<float>& law, float value, bool useMinOut = false, bool useMaxOut = false)
{
    // Both calls change value in place, so validate sees what limit left: 21000 on
    // zelCrossOverFrequency comes back as 20100.
    law.limit(law.minimum(), law.maximum(), useMinOut, useMaxOut, value);
    law.validate(law.minimum(), law.maximum(), useMinOut, useMaxOut, value);
    return value;
}

struct SnapCase
{
    const char* law;
    float value;
    float result;
};

// Covers values beyond an end, such as 19, which zelPeqFrequency lifts to 20, and values between
// grid points. Grid spacing may change along a law: zelRatio takes 2.45 to 2.4, but near its top
// 50 falls to 40 and 75 rises to 100.
TEST_F(ZelTest, RangeChecksSnapOntoEachLawsGrid)
{
    const std::vector<SnapCase> cases = {
        {"zelCrossOverFrequency", 10.0f, 15.9f},
        {"zelCrossOverFrequency", 1234.4f, 1230.0f},
        {"zelCrossOverFrequency", 21000.0f, 20100.0f},
        {"zelCrossOverFrequency", 150.04f, 150.0f},
        {"zelPeqFrequency", 19.0f, 20.0f},
        {"zelPeqFrequency", 22500.0f, 22000.0f},
        {"zelRatio", 50.0f, 40.0f},
        {"zelRatio", 75.0f, 100.0f},
        {"zelRatio", 2.45f, 2.4f},
        {"zelFilterQ", 20.0f, 16.0f},
        {"zelFilterQ", 30.0f, 32.0f},
        {"zelFilterQ", 1.234f, 1.24f},
        {"zelFilterQ", 0.05f, 0.1f},
        {"zelDelay", 51.0f, 50.0f},
        {"zelPhase", -92.0f, -90.0f},
        {"zelAutoEqPeqType", 1.4f, 1.0f},
        {"Rqm16LevelGain", -3.25f, -3.2f},
        {"zelHwlhp", 37.0f, 38.0f},
        {"zelLinearGain", 1.26f, 1.3f},
        {"zelLinearGain1", -7.5f, -8.0f},
        {"zelRelease", 44.0f, 45.0f},
        {"zelLongTime", 62.6f, 65.0f},
    };
    for (const SnapCase& c : cases)
        EXPECT_NEAR(clamped(law<ControlLaw<float>>(c.law), c.value), c.result, 1e-4) << c.law << " " << c.value;
}

// The flags say whether the law's lower or upper Out text may replace the number: 100 on zelRatio
// with useMaxOut set shows Inf:1.
struct TextCase
{
    const char* law;
    float value;
    bool useMinOut;
    bool useMaxOut;
    const char* text;
};

// Texts are compared exactly, down to the trailing blank in "1m " for 60. Some laws cut instead of
// rounding: zelLongTime shows 59.9 as 59s, and zelRecallList shows 3.7 as 1 to 4, its whole part 3
// counted from one.
TEST_F(ZelTest, DisplayTexts)
{
    // zelDelay counts in hundredths of a millisecond: 1000 is 10ms, which at 343 m or 1127 ft per
    // second makes 3.43m and 11.27ft.
    const std::vector<TextCase> cases = {
        {"zelRatio", 2.5f, false, false, "2.5:1"},
        {"zelRatio", 100.0f, false, true, "Inf:1"},
        {"zelRatioNG", 2.5f, false, false, "1:2.5"},
        {"zelCrossOverFrequency", 15.9f, true, false, "Out"},
        {"zelCrossOverFrequency", 1230.0f, false, false, "1.23kHz"},
        {"zelCrossOverFrequencyLP", 20100.0f, false, true, "Out"},
        {"zelRelease", 45.0f, false, false, "320dB/s"},
        {"zelRelease_01_10", 9.1f, false, false, "1.0dB/s"},
        {"zelPhase", -90.0f, false, false, "-90 deg"},
        {"zelAutoEqPeqType", 1.0f, false, false, "On"},
        {"zelHwlFrequency", 0.0f, true, false, "-"},
        {"zelHwlFrequency", 250.0f, false, false, "250.00Hz"},
        {"zelHwlGain", 0.0f, false, true, "-"},
        {"zelHwlQ", 0.0f, true, false, "-"},
        {"zelMaxAtten", 120.0f, false, true, "Inf"},
        {"zelMaxAtten", 12.0f, false, false, "12dB"},
        {"zelLinearGain", 3.0f, false, false, "3.0dB"},
        {"zelTimeMs01", 2.5f, false, false, "2.5 ms"},
        {"zelTimeS", 0.25f, false, false, "250ms"},
        {"zelDelay", 1000.0f, false, false, "10ms/11.27ft/3.43m"},
        {"zelDelay", 100000.0f, false, false, "1000ms/1127ft/343m"},
        {"zelDelay", 0.0f, false, false, "0ms/0ft/0m"},
        {"zelRecallList", 25.0f, false, false, "All Presets"},
        {"zelRecallList", 3.7f, false, false, "1 to 4"},
        {"zelRecallList", 0.0f, false, false, "1 to 1"},
        {"zelLongTime", 0.0f, false, false, "0s"},
        {"zelLongTime", 59.9f, false, false, "59s"},
        {"zelLongTime", 61.0f, false, false, "1m 1s"},
        {"zelLongTime", 60.0f, false, false, "1m "},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(show(law<ControlLaw<float>>(c.law), c.value, c.useMinOut, c.useMaxOut), c.text) << c.law;
}

// A meter's raw state and its display position are separate numbers: the gate's raw 2 reads Over
// yet maps to 1.
TEST_F(ZelTest, MeterStates)
{
    const auto& gate = law<ControlLaw<unsigned char>>("zelGateThresholdMeter");
    EXPECT_EQ(show(gate, static_cast<unsigned char>(2)), "Over");
    EXPECT_EQ(show(gate, static_cast<unsigned char>(0)), "Under");
    EXPECT_DOUBLE_EQ(gate.toDisplay(2), 1.0);
    // A cast to a reference throws std::bad_cast when the law is of another class, so a wrong
    // registration fails here.
    const auto& meter = dynamic_cast<const zelMcAgcLimThrMeterLaw<unsigned char>&>(gate);
    EXPECT_EQ(meter.toSnapDisplay(2), 1);
    EXPECT_EQ(meter.getEnumStrings().size(), 3u);
    const auto& limiter = law<ControlLaw<unsigned char>>("zelRqm16LimiterThresholdMeterControlLaw");
    EXPECT_EQ(show(limiter, static_cast<unsigned char>(1)), "Knee");
    EXPECT_EQ(show(limiter, static_cast<unsigned char>(2)), "Over");
}

struct ZelReadCase
{
    const char* law;
    const char* text;
    float value;
};

// Reading accepts more forms than display produces. For zelDelay a bare 0.01 counts as seconds,
// which is 10 ms or 1000 units, and 3 m is 3 / 343 s, about 8.746 ms, hence 874.635 with no
// snapping.
TEST_F(ZelTest, ReadsDisplayTexts)
{
    // zelLongTime needs a unit and a blank between its parts: 1m 30s gives 90, while 1m30s and a
    // bare 90 give 0. zelRecallList takes one off the shown number, so 1 to 4 gives 3.
    const std::vector<ZelReadCase> cases = {
        {"zelRatio", "100:1", 100.0f},
        {"zelRatio", "Inf:1", 100.0f},
        {"zelRatio", "x Inf:1", 1.0f},
        {"zelRatioNG", "1:2.5", 2.5f},
        {"zelRatioNG", "2.5", 2.5f},
        {"zelRelease", "320dB/s", 45.0f},
        {"zelCrossOverFrequency", "1.23kHz", 1230.0f},
        {"zelCrossOverFrequency", "Out", 15.9f},
        {"zelCrossOverFrequency", "1k", 1000.0f},
        {"zelDelay", "1000ms", 100000.0f},
        {"zelDelay", "10ms/11.27ft/3.43m", 1000.0f},
        {"zelDelay", "10 ms", 1000.0f},
        {"zelDelay", "0.01 s", 1000.0f},
        {"zelDelay", "0.01", 1000.0f},
        {"zelDelay", "11.27 ft", 1000.0f},
        {"zelDelay", "3.43 m", 1000.0f},
        {"zelDelay", "3 m", 874.635f},
        {"zelRecallList", "All Presets", 25.0f},
        {"zelRecallList", "1 to 4", 3.0f},
        {"zelRecallList", "abc", -1.0f},
        {"zelLongTime", "1m 30s", 90.0f},
        {"zelLongTime", "1m", 60.0f},
        {"zelLongTime", "90 s", 90.0f},
        {"zelLongTime", "1m30s", 0.0f},
        {"zelLongTime", "90", 0.0f},
        {"zelHwlFrequency", "-", 0.0f},
        {"zelPhase", "-90 deg", -90.0f},
    };
    for (const ZelReadCase& c : cases)
        EXPECT_NEAR(law<ControlLaw<float>>(c.law).fromString(c.text), c.value, 0.01) << c.law << " '" << c.text << "'";
}

struct ZelStatusCase
{
    const char* law;
    const char* text;
    bool readable;
};

TEST_F(ZelTest, ReportsTextsWithoutAValue)
{
    const std::vector<ZelStatusCase> cases = {
        {"zelRatio", "Inf:1", true},
        {"zelRatio", "4:1", true},
        {"zelRatio", "abc", false},
        {"zelDelay", "3.43 m", true},
        {"zelDelay", "10ms/11.27ft/3.43m", true},
        {"zelDelay", "soon", false},
        {"zelRecallList", "All Presets", true},
        {"zelRecallList", "1 to 4", true},
        {"zelRecallList", "abc", false},
        {"zelLongTime", "90 s", true},
        {"zelLongTime", "1m 30s", true},
        {"zelLongTime", "90", false},
        {"zelCrossOverFrequency", "Out", true},
        {"zelCrossOverFrequency", "1k", true},
    };
    for (const ZelStatusCase& c : cases) {
        // No text in the table stands for 12345, so the second check fails if parseString leaves
        // value untouched, even when it returns false.
        float value = 12345.0f;
        const auto& l = law<ControlLaw<float>>(c.law);
        EXPECT_EQ(l.parseString(c.text, value), c.readable) << c.law << " '" << c.text << "'";
        EXPECT_EQ(value, l.fromString(c.text)) << c.law << " '" << c.text << "'";
    }
}

// Finding the Out text anywhere in the input would turn -inf and 5 inf into the maximum 10; they
// must give 0 and 5. Nor may -inf become a floating-point infinity.
TEST_F(ZelTest, OutTextsAreMatchedAsWholeTexts)
{
    auto law = std::make_unique<Zel>(noneUnits(), -10.0f, 10.0f, OutValue<float>(), OutValue<float>(10.0f, "inf"));
    EXPECT_EQ(law->fromString("inf"), 10.0f);
    EXPECT_EQ(law->fromString("-inf"), 0.0f);
    EXPECT_EQ(law->fromString("5 inf"), 5.0f);
}

TEST_F(ZelTest, Steps)
{
    const auto& release = law<Zel>("zelRelease");
    float value = 45.0f;
    release.bump(1, release.minimum(), release.maximum(), false, false, value);
    EXPECT_FLOAT_EQ(value, 50.0f);

    const auto& ratio = law<Zel>("zelRatio");
    // Down does not always undo up: 40 steps up to 100, but 100 steps down to 60. At the minimum 1
    // a step down changes nothing.
    const std::vector<std::pair<float, int>> ratioSteps = {{15, 1}, {15, -1}, {40, 1}, {100, -1}, {1, -1}, {3, 1}};
    const std::vector<float> ratioResults = {20, 14, 100, 60, 1, 3.2f};
    for (std::size_t i = 0; i < ratioSteps.size(); ++i) {
        value = ratioSteps[i].first;
        ratio.bump(ratioSteps[i].second, ratio.minimum(), ratio.maximum(), false, false, value);
        EXPECT_NEAR(value, ratioResults[i], 1e-5) << i;
    }

    auto plain = std::make_unique<Zel>(noneUnits(), 0.0f, 100.0f, OutValue<float>(), OutValue<float>());
    // 1.04 lies off the 0.1 grid, so one step up has to end on 1.1 and not on 1.14.
    plain->setSnapStep(0.1);
    value = 1.04f;
    plain->bump(1, 0.0f, 100.0f, false, false, value);
    EXPECT_NEAR(value, 1.1f, 1e-6);

    const auto& longTime = law<ControlLaw<float>>("zelLongTime");
    // The step is 1 below 60, 5 between 60 and 300, and 60 above. On a boundary the direction
    // picks the step, so 60 goes up to 65 but down to 59. A count of 500 still moves 10 by a
    // single step, to 11.
    const std::vector<std::pair<float, int>> longSteps = {{60, 1}, {60, -1}, {300, 1}, {300, -1}, {10, 500}};
    const std::vector<float> longResults = {65, 59, 360, 295, 11};
    for (std::size_t i = 0; i < longSteps.size(); ++i) {
        value = longSteps[i].first;
        longTime.bump(longSteps[i].second, 0.0f, 1000.0f, false, false, value);
        EXPECT_FLOAT_EQ(value, longResults[i]) << i;
    }
}

// INT_MAX added to a table position would overflow an int, and INT_MIN has no positive int of the
// same size, so such counts must be bounded before use. Each downward bump starts where the upward
// one ended.
TEST_F(ZelTest, HugeStepCountsEndAtTheTableEnds)
{
    const auto& crossover = law<Zel>("zelCrossOverFrequency");
    float value = 1000.0f;
    crossover.bump(INT_MAX, crossover.minimum(), crossover.maximum(), false, false, value);
    EXPECT_FLOAT_EQ(value, 20100.0f);
    crossover.bump(INT_MIN, crossover.minimum(), crossover.maximum(), false, false, value);
    EXPECT_FLOAT_EQ(value, 15.9f);

    const auto& time = law<Zel>("zelTimeMs01");
    value = 1.0f;
    time.bump(INT_MAX, time.minimum(), time.maximum(), false, false, value);
    EXPECT_GT(value, 2.0e9f);
    EXPECT_TRUE(std::isfinite(value));
    time.bump(INT_MIN, time.minimum(), time.maximum(), false, false, value);
    EXPECT_FLOAT_EQ(value, 0.1f);
}

// The level scale is made of straight pieces: -30 sits at 0.125 and -10 at 0.5, so -20, halfway
// between, sits at 0.3125. A value above the range, 7 against 6, gives position 0.
TEST_F(ZelTest, SliderPositions)
{
    const auto& level = law<Zel>("Rqm16LevelGain");
    EXPECT_DOUBLE_EQ(level.toPosition(-30.0f, -120.0f, 6.0f), 0.125);
    EXPECT_FLOAT_EQ(level.fromPosition(0.5, -120.0f, 6.0f, 0.0f), -10.0f);
    EXPECT_DOUBLE_EQ(level.toPosition(-20.0f, -120.0f, 6.0f), 0.3125);
    EXPECT_FLOAT_EQ(level.fromPosition(0.3125, -120.0f, 6.0f, 0.0f), -20.0f);
    EXPECT_EQ(level.toPosition(7.0f, -120.0f, 6.0f), 0.0);

    // This scale is logarithmic: 200 is one decade of the three from 20 to 20000, hence 1/3, and
    // the middle is the square root of 20 * 20000, about 632.456. Positions at or below 0 give
    // 15.9, which lies under the range passed in.
    const auto& crossover = law<Zel>("zelCrossOverFrequency");
    EXPECT_EQ(crossover.toPosition(15.9f, 20.0f, 20000.0f), 0.0);
    EXPECT_EQ(crossover.fromPosition(0.0, 20.0f, 20000.0f, 1000.0f), 15.9f);
    EXPECT_EQ(crossover.fromPosition(-0.5, 20.0f, 20000.0f, 1000.0f), 15.9f);
    EXPECT_NEAR(crossover.toPosition(200.0f, 20.0f, 20000.0f), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(crossover.fromPosition(0.5, 20.0f, 20000.0f, 0.0f), 632.456f, 1e-3);

    // No logarithm at or below 0: the slider stays at its bottom instead of NaN.
    const auto& hwl = law<Zel>("zelHwlFrequency");
    EXPECT_EQ(hwl.toPosition(100.0f, 0.0f, 20000.0f), 0.0);
    EXPECT_FALSE(std::isnan(hwl.fromPosition(0.5, 0.0f, 20000.0f, 5.0f)));
    EXPECT_NEAR(hwl.toPosition(200.0f, 20.0f, 20000.0f), 1.0 / 3.0, 1e-6);
}

// Laws can be looked up by number or by name, and both keys must lead to the same law, as 2500 and
// Rqm16LevelGain do.
TEST_F(ZelTest, RegistrationTable)
{
    const std::vector<int> ids = {2500, 2505, 2700, 2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709, 2710, 2711,
                                  2712, 2713, 2714, 2715, 2716, 2717, 2718, 2719, 2720, 2721, 2722, 2723, 2724};
    for (int id : ids)
        EXPECT_TRUE(hasControlLaw(static_cast<UWord>(id))) << id;
    EXPECT_EQ(getControlLawID("Rqm16LevelGain"), 2500);
    EXPECT_EQ(getControlLaw(2505)->getType(), 1);
    EXPECT_EQ(getControlLaw(2718)->getType(), 1);
    EXPECT_EQ(getControlLaw(2700)->getType(), 6);

    const auto& level = law<ControlLaw<float>>("Rqm16LevelGain");
    const std::vector<float> levelValues = {0, -30, 30, -10, 10, 6, 6};
    // The size is asserted first because the loop indexes the list by the expected count. Order
    // matters too, and 6 must close the list twice.
    ASSERT_EQ(level.getValueList().size(), levelValues.size());
    for (std::size_t i = 0; i < levelValues.size(); ++i)
        EXPECT_EQ(level.getValueList()[i].getValue<float>(), levelValues[i]);
    EXPECT_EQ(law<ControlLaw<float>>("zelCrossOverFrequency").getValueList().size(), 10u);
    EXPECT_EQ(law<ControlLaw<float>>("zelAutoEqPeqType").getEnumStrings().size(), 3u);
}

} // namespace
