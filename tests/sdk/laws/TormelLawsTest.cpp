/*
 * Pins the exact numbers and texts of the Tormel laws, which keep their native values in an int
 * even where it stands for an unsigned word, a date or a logarithm. Tables of cases cover
 * printing, reading and stepping. Further tests cover out values, positions, the gain and
 * logarithmic curves and the registered ids. The fixture registers the laws before each test, and
 * they are looked up by name or id.
 */
#include "NamedLawsTestSupport.h"

#include "base/Exceptions.h"
#include "laws/TormelDelayControlLaw.h"
#include "laws/TormelGainControlLaw.h"
#include "laws/TormelHexControlLaw.h"
#include "laws/TormelLogControlLaw.h"
#include "laws/TormelPanControlLaw.h"
#include "laws/TormelRatioControlLaw.h"
#include "laws/TormelRealTimeClockControlLaw.h"
#include "laws/TormelSpeedControlLaw.h"
#include "laws/TormelUnsignedControlLaw.h"
#include "laws/UnitFamilies.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Kst;
using namedlaws::consoleFormat;
using namedlaws::NamedLawsTest;

namespace {

using TormelTest = NamedLawsTest;

// Lets a table give an unsigned 32-bit pattern as the int the laws hold: 3232235796 becomes
// -1062731500.
int word(std::uint32_t bits)
{
    return static_cast<int>(bits);
}

// A native value and the text expected for it in the console format.
struct ShowCase
{
    const char* law;
    int value;
    const char* text;
};

TEST_F(TormelTest, ShowsValuesInTheirOwnForms)
{
    // Scales differ by law. Decibels and ratios hold 10000 per unit, so 123456 is 12.3456 and
    // prints as 12.35dB. A frequency is a million times the base-10 logarithm, a delay counts
    // samples at 96000 a second, so 48 is 500us. Time spans are unsigned and do not roll hours
    // into days: -1 is 4294967295 seconds, or 1193046 hours, 28 minutes and 15 seconds. The clock
    // is signed, so -1 falls in 1969.
    const std::vector<ShowCase> cases = {
        {"TormelDecibels", 123456, "12.35dB"},
        {"TormelFrequency", 3301030, "2kHz"},
        {"TormelDelay", 48, "500us"},
        {"TormelSpeed", 1000000, "10ms"},
        {"TormelRatio", 40000, "4:1"},
        {"TormelPercentage", 2550, "25.5%"},
        {"TormelLevelPerSec", 150, "1.5dB/s"},
        {"TormelCardInputGain", 3, "18"},
        {"TormelTemperature", 25, "25"},
        {"TormelMute", 0, "Unmuted"},
        {"TormelMute", 1, "Muted"},
        {"TormelPolarity", 1, "Inverted"},
        {"TormelOnline", 0, "Offline"},
        {"TormelOnline", 2, "Online"},
        {"TormelYesNo", 1, "Yes"},
        {"TormelPan", 2500, "50L"},
        {"TormelPan", 7500, "50R"},
        {"TormelPan", 5000, "Centre"},
        {"TormelPan", 0, "100L"},
        {"TormelHex", 26, "0x1a"},
        {"TormelHex8", 26, "0x0000001a"},
        {"TormelHex", 255, "0xff"},
        {"TormelHex8", 255, "0x000000ff"},
        {"TormelHex", -1, "0xffffffff"},
        {"TormelUnsignedLong", -1, "4294967295"},
        {"TormelByte", 200, "200"},
        {"TormelIPAddress", word(3232235796u), "192.168.1.20"},
        {"TormelTimeSpan", 3725, "01:02:05"},
        {"TormelTimeSpan", 59, "00:59"},
        {"TormelTimeSpan", 3600, "01:00:00"},
        {"TormelTimeSpan", 360000, "100:00:00"},
        {"TormelTimeSpan", -1, "1193046:28:15"},
        {"TormelRealTimeClock", 0, "Thursday, January 01, 1970 00:00:00"},
        {"TormelRealTimeClock", 951782400, "Tuesday, February 29, 2000 00:00:00"},
        {"TormelRealTimeClock", 1700000000, "Tuesday, November 14, 2023 22:13:20"},
        {"TormelRealTimeClock", INT_MAX, "Tuesday, January 19, 2038 03:14:07"},
        {"TormelRealTimeClock", -1, "Wednesday, December 31, 1969 23:59:59"},
        {"TormelRealTimeClock", INT_MIN, "Friday, December 13, 1901 20:45:52"},
    };
    // No out flags are set, which is why pan 0 is expected as 100L and not as Left.
    for (const ShowCase& c : cases)
        EXPECT_EQ(show(law(c.law), c.value), c.text) << c.law << " " << c.value;
}

// A text and the native value it must give, including texts that hold no value of the law's form.
struct ReadCase
{
    const char* law;
    const char* text;
    int value;
};

TEST_F(TormelTest, ReadsTextsOfTheirOwnForms)
{
    // In an address the last part given fills the missing ones, so 10.1 means 10.1.1.1. Only the
    // low 8 bits of a part count (300 becomes 44, or 0x2C) and a fifth part is ignored. Hex digits
    // work with or without a prefix, and too many of them saturate to 0xffffffff. For pan, 25L is
    // 5000 - 25 * 50 = 3750, while a bare number is a fraction of the width: 0.5 is the middle and
    // 7 ends at the top.
    const std::vector<ReadCase> cases = {
        {"TormelIPAddress", "192.168.1.20", word(3232235796u)},
        {"TormelIPAddress", "10.1", word(0x0A010101u)},
        {"TormelIPAddress", "300.0.0.1", word(0x2C000001u)},
        {"TormelIPAddress", "1.2.3.4.5", word(0x01020304u)},
        {"TormelIPAddress", "", 0},
        {"TormelTimeSpan", "1:02:05", 3725},
        {"TormelTimeSpan", "2:30", 150},
        {"TormelTimeSpan", "45", 45},
        {"TormelTimeSpan", "abc", 0},
        {"TormelHex", "0X1A", 26},
        {"TormelHex", "1a", 26},
        {"TormelHex", "zz", 0},
        {"TormelHex8", "0xffffffff", -1},
        {"TormelHex", "0x123456789", -1},
        {"TormelRealTimeClock", "86400", 86400},
        {"TormelUnsignedLong", "4294967295", -1},
        {"TormelUnsignedLong", "none", 0},
        {"TormelPan", "25L", 3750},
        {"TormelPan", "L", 0},
        {"TormelPan", "Left", 0},
        {"TormelPan", "R", 9999},
        {"TormelPan", "Right", 9999},
        {"TormelPan", "100R", 9999},
        {"TormelPan", "0.5", 5000},
        {"TormelPan", "C", 5000},
        {"TormelPan", "Centre", 5000},
        {"TormelPan", "1e300L", 0},
        {"TormelPan", "7", 9999},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(law(c.law).fromString(c.text), c.value) << c.law << " '" << c.text << "'";
}

// Whether a text has a value in the law's form, apart from which value it gives.
struct StatusCase
{
    const char* law;
    const char* text;
    bool readable;
};

TEST_F(TormelTest, ReportsTextsWithoutAValueOfTheirForm)
{
    const std::vector<StatusCase> cases = {
        {"TormelTimeSpan", "1:30", true},  {"TormelTimeSpan", "abc", false},   {"TormelHex", "0x1f", true},
        {"TormelHex", "zz", false},        {"TormelIPAddress", "10.1", true},  {"TormelIPAddress", "", false},
        {"TormelUnsignedLong", "7", true}, {"TormelUnsignedLong", "x", false}, {"TormelRealTimeClock", "60", true},
        {"TormelPan", "Centre", true},     {"TormelPan", "25L", true},         {"TormelPan", "Left", true},
        {"TormelPan", "xyz", false},       {"TormelPan", "zL", false},         {"TormelDecibels", "-3dB", true},
        {"TormelDecibels", "loud", false},
    };
    for (const StatusCase& c : cases) {
        // A start value that a failed read must overwrite: "zz" is reported as unreadable, yet the
        // value must still become the 0 that fromString gives.
        int value = 12345;
        EXPECT_EQ(law(c.law).parseString(c.text, value), c.readable) << c.law << " '" << c.text << "'";
        EXPECT_EQ(value, law(c.law).fromString(c.text)) << c.law << " '" << c.text << "'";
    }
}

TEST_F(TormelTest, PanNamesTheEndsOnlyWhenTheOutFlagsAskForThem)
{
    const ControlLaw<int>& pan = law("TormelPan");
    // The same native 0 prints as 100L when the flag is off.
    EXPECT_EQ(show(pan, 0, true), "Left");
    EXPECT_EQ(show(pan, 10000, false, true), "Right");
    // Within a narrower range the percentage follows the position in that range.
    EXPECT_EQ(pan.toString(2500, 2500, 7500, true, false, consoleFormat()), "Left");
    // 3750 lies a quarter of the way into 2500..7500, halfway between the centre and the left end,
    // so it prints 50L. Over the full width it would be 25L.
    EXPECT_EQ(pan.toString(3750, 2500, 7500, false, false, consoleFormat()), "50L");
}

TEST_F(TormelTest, OutValuesAtTheBottomOfTheRange)
{
    const ControlLaw<int>& gain = law("TormelGain");
    // The gain's out value equals the low end of this range, so the limited value is still inside
    // the range and only the flag turns its text into -inf.
    int value = -300000;
    EXPECT_TRUE(gain.limit(-280617, 300000, true, false, value));
    EXPECT_EQ(value, -280617);
    EXPECT_EQ(gain.toString(value, -280617, 300000, true, false, consoleFormat()), "-inf");

    const ControlLaw<int>& notch = law("TormelNotch");
    // The notch's out value lies one below the range. Even -150000, the low end itself, is moved
    // to -150001 when the flag is set.
    value = -150000;
    EXPECT_TRUE(notch.limit(-150000, 150000, true, false, value));
    EXPECT_EQ(value, -150001);
    EXPECT_EQ(notch.toString(value, -150000, 150000, true, false, consoleFormat()), "Notch");
}

TEST_F(TormelTest, RatioKeepsItsTopFiniteAndCompressorThresholdDoesNot)
{
    const ControlLaw<int>& ratio = law("TormelRatio");
    // The ratio's out value is 200001, one above the finite top. The top stays as it is, the out
    // value is accepted without a change, and anything higher is brought to it.
    int value = 200000;
    EXPECT_FALSE(ratio.limit(ratio.minimum(), 200000, false, true, value));
    EXPECT_EQ(value, 200000);
    value = 200001;
    EXPECT_FALSE(ratio.limit(ratio.minimum(), 200000, false, true, value));
    value = 250000;
    EXPECT_TRUE(ratio.limit(ratio.minimum(), 200000, false, true, value));
    EXPECT_EQ(value, 200001);
    EXPECT_EQ(ratio.toString(value, ratio.minimum(), 200000, false, true, consoleFormat()), "inf");

    // This law has its out value on the top itself, so 200000 stays and prints as inf.
    const ControlLaw<int>& threshold = law("TormelCompressorThreshold");
    value = 200000;
    threshold.limit(threshold.minimum(), 200000, false, true, value);
    EXPECT_EQ(value, 200000);
    EXPECT_EQ(threshold.toString(value, threshold.minimum(), 200000, false, true, consoleFormat()), "inf");
}

TEST_F(TormelTest, OutTextsAreMatchedAsWholeTexts)
{
    const ControlLaw<int>& ratio = law("TormelRatio");
    // Both "-inf" and "12 inf" end in the out text, so a suffix or substring match would wrongly
    // turn them into 200001.
    EXPECT_EQ(ratio.fromString("inf"), 200001);
    EXPECT_NE(ratio.fromString("-inf"), 200001);
    EXPECT_NE(ratio.fromString("12 inf"), 200001);
    const ControlLaw<int>& gain = law("TormelGain");
    EXPECT_EQ(gain.fromString("-inf"), -280617);
    EXPECT_EQ(gain.fromString("-6dB"), -60000);
}

// A range, a start value, a signed step count and the value expected after the bump.
struct StepCase
{
    int min;
    int max;
    int value;
    int steps;
    int result;
};

TEST_F(TormelTest, StepsTwoPercentOfWideRangesAndOneUnitOfNarrowOnes)
{
    const ControlLaw<int>& plain = law("TormelDiscrete");
    // Two percent of 0..100 is 2, but of 0..99 it is 1.98, which gives steps of 1. Steps that
    // would pass an end stop there: 99 plus five steps is 100. The widest range spans 4294967294,
    // more than an int holds, and also moves by 1.
    const std::vector<StepCase> cases = {
        {0, 100, 50, 1, 52},  {0, 99, 50, 1, 51},   {0, 1, 1, 1, 1},    {-2147483647, 2147483647, 7, 1, 8},
        {0, 100, 50, -1, 48}, {0, 100, 99, 5, 100}, {0, 100, 1, -5, 0},
    };
    for (const StepCase& c : cases) {
        int value = c.value;
        plain.bump(c.steps, c.min, c.max, false, false, value);
        EXPECT_EQ(value, c.result) << c.min << ".." << c.max << " " << c.value << " " << c.steps;
    }
    const ControlLaw<int>& unsignedLaw = law("TormelUnsignedLong");
    int value = 7;
    // The bounds 0 and -1 mean 0..4294967295 for an unsigned law. Compared as signed, the upper
    // bound would lie below the lower one.
    unsignedLaw.bump(1, 0, -1, false, false, value);
    EXPECT_EQ(value, 8);
}

TEST_F(TormelTest, HugeStepCountsStayInRange)
{
    const ControlLaw<int>& plain = law("TormelDiscrete");
    int value = 50;
    // At 2 units a step, INT_MAX steps exceed an int, so the product has to saturate before the
    // end is applied. The next bump starts from the 100 reached here.
    plain.bump(INT_MAX, 0, 100, false, false, value);
    EXPECT_EQ(value, 100);
    plain.bump(INT_MIN, 0, 100, false, false, value);
    EXPECT_EQ(value, 0);
    value = 7;
    plain.bump(INT_MAX, plain.minimum(), plain.maximum(), false, false, value);
    EXPECT_EQ(value, plain.maximum());
    const ControlLaw<int>& delay = law("TormelDelay");
    value = 5;
    delay.bump(INT_MIN, 0, 2147483647, false, false, value);
    EXPECT_EQ(value, 0);
    // Unsigned words saturate at their own top, 4294967295.
    const ControlLaw<int>& word32 = law("TormelUnsignedLong");
    value = -1;
    word32.bump(1, 0, -1, false, false, value);
    EXPECT_EQ(value, -1);
    // Plain unsigned arithmetic would wrap 3 - 10 round to 4294967289. The law must stop at 0.
    value = 3;
    word32.bump(-10, 0, -1, false, false, value);
    EXPECT_EQ(value, 0);
}

TEST_F(TormelTest, PositionsAreLinearInTheNativeValue)
{
    const ControlLaw<int>& plain = law("TormelDiscrete");
    // In -10..10 the positions 0.24 and 0.26 stand for -5.2 and -4.8, and both are expected as -4,
    // not as the nearest whole number. A position above 1 gives the top.
    EXPECT_EQ(plain.fromPosition(0.24, -10, 10, 0), -4);
    EXPECT_EQ(plain.fromPosition(0.26, -10, 10, 0), -4);
    EXPECT_EQ(plain.fromPosition(1.5, -10, 10, 0), 10);
    EXPECT_DOUBLE_EQ(plain.toPosition(5, -10, 10), 0.75);
    EXPECT_EQ(law("TormelDecibelsOut").toPosition(0, -100, 100), 0.0);
    // Equal ends leave no span to divide by, and the position is 0.
    EXPECT_EQ(law("TormelDiscrete").toPosition(3, 3, 3), 0.0);
}

TEST_F(TormelTest, DelayStepsWholeSamples)
{
    const ControlLaw<int>& delay = law("TormelDelay");
    int value = 100;
    // Two percent of this range would be about 42.9 million samples, so the delay law must not use
    // the general step size.
    delay.bump(1, 0, 2147483647, false, false, value);
    EXPECT_EQ(value, 101);
    EXPECT_DOUBLE_EQ(delay.toDisplay(96000), 1.0);
}

TEST_F(TormelTest, GainCurve)
{
    const ControlLaw<int>& gain = law("TormelGain");
    // From -10 dB up the curve is linear with 10000 units per dB. Below that the expected numbers
    // follow -100000 * (1 + 2 * log10(dB / -10)), with the fraction dropped: for -80 the logarithm
    // of 8 is 0.90309, which gives -280617.
    EXPECT_EQ(gain.fromDisplay(6.5), 65000);
    EXPECT_EQ(gain.fromDisplay(-10), -100000);
    EXPECT_EQ(gain.fromDisplay(-10.00001), -100000);
    EXPECT_EQ(gain.fromDisplay(-80), -280617);
    EXPECT_DOUBLE_EQ(gain.toDisplay(-100000), -10.0);
    EXPECT_NEAR(gain.toDisplay(-280617), -79.999, 0.001);
    // The range passed in reaches far below the bottom out value, yet position 0 gives the out
    // value and not -800000.
    EXPECT_EQ(gain.fromPosition(0.0, -800000, 300000, 0), -280617);
    EXPECT_EQ(gain.toPosition(5, 5, 5), 0.0);
    EXPECT_EQ(gain.fromDisplay(1e300), INT_MAX);
    // The logarithm keeps even this number within an int: log10 of 1e299 is 299, so the result is
    // -100000 * 599. Only an infinite input saturates to INT_MIN.
    EXPECT_EQ(gain.fromDisplay(-1e300), -59900000);
    EXPECT_EQ(gain.fromDisplay(-HUGE_VAL), INT_MIN);

    // By the same curve these are 20, 10, -50, -30, -10, -20, -40, -60 and -70 dB. The order is
    // part of the check and is not sorted.
    const std::vector<int> expected = {200000, 100000, -239794, -195424, -100000, -160205, -220411, -255630, -269019};
    const auto& values = gain.getValueList();
    // Stops the test when the lengths differ, as the loop would otherwise index past the end of a
    // shorter list.
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i].getValue<int>(), expected[i]) << i;
}

TEST_F(TormelTest, LogarithmicLaws)
{
    const ControlLaw<int>& frequency = law("TormelFrequency");
    // A million times log10(2000) is 3301029.9957, and the fraction is dropped rather than
    // rounded. Zero and negative numbers have no logarithm and give INT_MIN.
    EXPECT_EQ(frequency.fromDisplay(2000), 3301029);
    EXPECT_NEAR(frequency.toDisplay(3301030), 2000.00002, 1e-5);
    EXPECT_EQ(frequency.fromDisplay(0), INT_MIN);
    EXPECT_EQ(frequency.fromDisplay(-5), INT_MIN);
    const ControlLaw<int>& speed = law("TormelSpeed");
    // Speed is the same curve relative to 0.001: log10(2) times a million, cut to 301029.
    EXPECT_EQ(speed.fromDisplay(0.002), 301029);
    EXPECT_NEAR(speed.toDisplay(1000000), 0.01, 1e-12);
}

TEST_F(TormelTest, UnsignedWordsCompareAndConvertUnsigned)
{
    const ControlLaw<int>& word32 = law("TormelUnsignedLong");
    // Conversion wraps modulo 2^32 here instead of saturating, so -1 sets all bits and 4294967296
    // gives 0. NaN gives 0 too.
    EXPECT_EQ(word32.fromDisplay(-1.0), -1);
    EXPECT_EQ(word32.fromDisplay(4294967296.0), 0);
    EXPECT_EQ(word32.fromDisplay(0.0 / 0.0), 0);
    EXPECT_DOUBLE_EQ(word32.toDisplay(-1), 4294967295.0);
    // As an int this is -1294967296. A signed comparison would put it below 10, while as an
    // unsigned word it lies within 10..4294967295 and must stay.
    int value = word(3000000000u);
    EXPECT_FALSE(word32.limit(10, -1, false, false, value));
    EXPECT_EQ(value, word(3000000000u));
    value = 5;
    EXPECT_TRUE(word32.limit(10, -1, false, false, value));
    EXPECT_EQ(value, 10);
    EXPECT_DOUBLE_EQ(word32.toPosition(word(3000000000u), 0, -1), 3000000000.0 / 4294967295.0);
}

TEST_F(TormelTest, RegistrationTable)
{
    // 105 to 140 without 108, then 900 to 920: 35 and 21 ids. The size check guards this list
    // itself against a dropped entry.
    const std::vector<int> ids = {105, 106, 107, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119,
                                  120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133,
                                  134, 135, 136, 137, 138, 139, 140, 900, 901, 902, 903, 904, 905, 906,
                                  907, 908, 909, 910, 911, 912, 913, 914, 915, 916, 917, 918, 919, 920};
    ASSERT_EQ(ids.size(), 56u);
    for (int id : ids)
        EXPECT_TRUE(hasControlLaw(static_cast<UWord>(id))) << id;
    // For the gap in the ids the query answers false, while fetching the law throws.
    EXPECT_FALSE(hasControlLaw(static_cast<UWord>(108)));
    EXPECT_THROW(getControlLaw(108), BadSVTypeException);

    EXPECT_EQ(getControlLawID("TormelFreeMemory"), 917);
    for (int id : {912, 139, 140, 907})
        EXPECT_NE(dynamic_cast<TormelControlLaw*>(getControlLaw(static_cast<UWord>(id))), nullptr) << id;
    EXPECT_EQ(getControlLawID("TormelPolarity"), 112);
    EXPECT_EQ(getControlLaw(908)->getType(), 9);
    EXPECT_DOUBLE_EQ(law("TormelTemperature").toDisplay(5), 5.0);
    EXPECT_EQ(law("TormelDecibels").getFormat().getPrecision(), 2);
}

} // namespace
