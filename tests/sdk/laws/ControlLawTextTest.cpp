/*
 * Checks how a control law turns values into text and back: unit prefixes, enum texts, out texts
 * for the ends of the range, and number parsing with unit words. The show helpers write a value
 * with the law's own range and both out texts switched off, while tests of the out texts call
 * toString directly with their own limits. Reading accepts more than writing produces, and its
 * results are limited to the range except for out values and types without order. The last test
 * joins both directions.
 */
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"
#include "laws/UnitPrefix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Kst {
namespace {

// The console's default: the law's own format, with units.
const ControlLawStringFormat TextConsoleFormat(6, 0x30001);

using FloatLaw = std::unique_ptr<ControlLaw<float>>;

// The precision set on the law takes effect because the console format asks for the law's own
// format. Passing other units lets a test take a prefix away.
FloatLaw frequencyLaw(const UnitsFormatter& units = hzUnits())
{
    FloatLaw law = std::make_unique<ControlLaw<float>>(units, 0.0f, 10000000.0f, OutValue<float>(), OutValue<float>());
    law->getFormat().setPrecision(1);
    return law;
}

FloatLaw timeLaw(const UnitsFormatter& units = timeUnits())
{
    // The upper end is close to the largest float, so practically no time is limited by the range.
    FloatLaw law = std::make_unique<ControlLaw<float>>(units, 0.0f, 3.4e38f, OutValue<float>(), OutValue<float>());
    law->getFormat().setPrecision(3);
    return law;
}

ControlLaw<float> gainLaw(const OutValue<float>& minOut, const OutValue<float>& maxOut = OutValue<float>())
{
    return ControlLaw<float>(dbUnits(), -80.0f, 20.0f, minOut, maxOut);
}

// T is deduced from both the law and the value, so a plain literal for a law of signed char needs
// the type spelled out at the call.
template <typename T>
OxaString show(const ControlLaw<T>& law, T value, const ControlLawStringFormat& format = TextConsoleFormat)
{
    return law.toString(value, law.minimum(), law.maximum(), false, false, format);
}

OxaString show(const FloatLaw& law, float value, const ControlLawStringFormat& format = TextConsoleFormat)
{
    return show(*law, value, format);
}

TEST(ControlLawTextTest, FrequencyPrefixesByMagnitude)
{
    const FloatLaw law = frequencyLaw();
    struct Case
    {
        float value;
        const char* text;
    };
    // The prefix follows the absolute value, so -2500 becomes -2.5kHz, and a threshold such as
    // 1000 already belongs to the larger unit.
    const Case cases[] = {{999.5f, "999.5Hz"},   {1000.0f, "1kHz"}, {12500.0f, "12.5kHz"}, {2500000.0f, "2.5MHz"},
                          {-2500.0f, "-2.5kHz"}, {0.0f, "0Hz"},     {1000000.0f, "1MHz"}};
    for (const Case& c : cases)
        EXPECT_EQ(show(law, c.value), c.text) << c.value;

    // An empty text removes the mega unit, so the next smaller prefix is used with a larger
    // number: 2500000 / 1000 = 2500.
    const FloatLaw noMega = frequencyLaw(UnitsFormatter("Hz", "kHz", "", "", ""));
    EXPECT_EQ(show(noMega, 2500000.0f), "2500kHz");
}

TEST(ControlLawTextTest, TimePrefixesBelowOne)
{
    const FloatLaw law = timeLaw();
    EXPECT_EQ(show(law, 0.25f), "250ms");
    EXPECT_EQ(show(law, 0.0005f), "500us");
    EXPECT_EQ(show(law, 0.001f), "1ms");
    EXPECT_EQ(show(law, 1.5f), "1.5s");
    EXPECT_EQ(show(law, 1.0f), "1s");

    // With no micro unit, 0.0005 stays in milliseconds and is written as 0.5 where the full family
    // gives 500us.
    const FloatLaw noMicro = timeLaw(UnitsFormatter("s", "", "", "ms", ""));
    EXPECT_EQ(show(noMicro, 0.0005f), "0.5ms");
}

TEST(ControlLawTextTest, CallerFormatWithExplicitPrefix)
{
    // No flags at first, so zeros are not stripped and the law's own format is not used.
    ControlLawStringFormat kilo(1, 0);
    kilo.setShowUnits(true);
    kilo.setPrefixMode(Kilo);
    EXPECT_EQ(show(frequencyLaw(), 500.0f, kilo), "0.5kHz");

    // No kilo unit in the dB family: the magnitude decides, which gives none.
    const ControlLaw<float> gain(dbUnits(), -200.0f, 200000.0f, OutValue<float>(), OutValue<float>());
    EXPECT_EQ(show(gain, 5000.0f, kilo), "5000.0dB");

    // With units off the chosen prefix still scales the number, so 500 reads as 0.5 with nothing
    // to show that it means kilo.
    ControlLawStringFormat noUnits(1, 0);
    noUnits.setPrefixMode(Kilo);
    EXPECT_EQ(show(frequencyLaw(), 500.0f, noUnits), "0.5");

    ControlLawStringFormat none(2, 0x20001);
    none.setPrefixMode(None);
    EXPECT_EQ(show(frequencyLaw(), 12500.0f, none), "12500Hz");
}

TEST(ControlLawTextTest, LawFormatReplacesTheCallersWhenAsked)
{
    ControlLaw<float> gain(dbUnits(), -200.0f, 200.0f, OutValue<float>(), OutValue<float>());
    gain.getFormat().setPrecision(1);
    gain.getFormat().setStripZeros(false);
    // The trailing zero comes from the law's format; the console format strips zeros and would
    // give "3dB".
    EXPECT_EQ(show(gain, 3.0f), "3.0dB");
    // Without "D" the caller's own format counts, units off.
    EXPECT_EQ(show(gain, 3.0f, ControlLawStringFormat(6, 1)), "3");
    ControlLawStringFormat scientific(2, 0x20002);
    EXPECT_EQ(show(gain, 3.0f, scientific), "3.00e+000dB");
}

TEST(ControlLawTextTest, EnumTexts)
{
    ControlLaw<signed char> onOff(noneUnits(), 0, 1, OutValue<signed char>(), OutValue<signed char>());
    onOff.addEnumStrings()("Off")("On");
    EXPECT_EQ(show<signed char>(onOff, 1), "On");
    EXPECT_EQ(show<signed char>(onOff, 0), "Off");
    // Two texts cover the indices 0 and 1, so 2 falls back to the plain number.
    EXPECT_EQ(show<signed char>(onOff, 2), "2");

    ControlLaw<float> floats(noneUnits(), -10.0f, 10.0f, OutValue<float>(), OutValue<float>());
    floats.addEnumStrings()("zero")("one");
    // The index is cut toward zero: 1.7 gives 1 and -0.5 gives 0, while -1 has no text and is
    // written as a number.
    EXPECT_EQ(show(floats, 1.7f), "one");
    EXPECT_EQ(show(floats, -0.5f), "zero");
    EXPECT_EQ(show(floats, -1.0f), "-1");
    // NaN and infinity have no index, and converting them to an integer is undefined in C++, so
    // they must take the number path.
    EXPECT_EQ(show(floats, std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(show(floats, std::numeric_limits<float>::infinity()), "inf");
}

TEST(ControlLawTextTest, MinOutTextAtTheCallersMinimum)
{
    const ControlLaw<float> law = gainLaw(OutValue<float>(-1000.0f, "-inf"));
    auto text = [&](float value, float min, bool useMinOut) {
        return law.toString(value, min, 20.0f, useMinOut, false, TextConsoleFormat);
    };
    EXPECT_EQ(text(-80.0f, -80.0f, true), "-inf");
    EXPECT_EQ(text(-80.0f, -80.0f, false), "-80dB");
    // The test is "at or below the caller's minimum", not equality: -70 lies under -60.
    EXPECT_EQ(text(-70.0f, -60.0f, true), "-inf");
    EXPECT_EQ(text(-60.0f, -60.0f, true), "-inf");
    EXPECT_EQ(text(-59.0f, -60.0f, true), "-59dB");
    // The caller's minimum of -100 lies below the law's own -80, and the text already appears at
    // -80, so the higher of the two limits decides.
    EXPECT_EQ(text(-80.0f, -100.0f, true), "-inf");
    EXPECT_EQ(text(-79.0f, -100.0f, true), "-79dB");
    EXPECT_EQ(text(-1000.0f, -80.0f, true), "-inf");
}

TEST(ControlLawTextTest, MaxOutTextAndMinWinningWhenBothHold)
{
    const ControlLaw<float> law = gainLaw(OutValue<float>(-1000.0f, "-inf"), OutValue<float>(1000.0f, "Out"));
    EXPECT_EQ(law.toString(20.0f, -80.0f, 20.0f, false, true, TextConsoleFormat), "Out");
    EXPECT_EQ(law.toString(30.0f, -80.0f, 10.0f, false, true, TextConsoleFormat), "Out");
    EXPECT_EQ(law.toString(5.0f, -80.0f, 10.0f, false, true, TextConsoleFormat), "5dB");
    // With crossed limits both conditions hold, since 5 is under the minimum of 10 and over the
    // maximum of 0. The minimum is given precedence.
    EXPECT_EQ(law.toString(5.0f, 10.0f, 0.0f, true, true, TextConsoleFormat), "-inf");
}

TEST(ControlLawTextTest, EnumTextBeatsOutText)
{
    ControlLaw<float> law(noneUnits(), 0.0f, 3.0f, OutValue<float>(-1.0f, "low"), OutValue<float>());
    law.addEnumStrings()("a")("b")("c")("d");
    // The value sits at the minimum with the out text switched on, yet the enum text for index 0
    // is shown and not "low".
    EXPECT_EQ(law.toString(0.0f, 0.0f, 3.0f, true, false, TextConsoleFormat), "a");
}

TEST(ControlLawTextTest, UnorderedTypesUsePlainText)
{
    // The range is 0 to 0, but 1234567 is shown and 12 is read unchanged, so this type is not
    // limited. Units and prefixes are ignored too: "12k" gives 12, not 12000.
    const ControlLaw<long long> big(hzUnits(), 0, 0, OutValue<long long>(), OutValue<long long>());
    ControlLawStringFormat kilo(1, 0x20000);
    kilo.setPrefixMode(Kilo);
    EXPECT_EQ(show<long long>(big, 1234567, kilo), "1234567");
    EXPECT_EQ(big.fromString("12k"), 12);

    const ControlLaw<OxaString> text(hzUnits(), "", "", OutValue<OxaString>(), OutValue<OxaString>());
    EXPECT_EQ(show<OxaString>(text, " 12 kHz "), " 12 kHz ");
    // Text passes through whole, surrounding spaces included.
    EXPECT_EQ(text.fromString(" 12 kHz "), " 12 kHz ");

    const ControlLaw<OxaBlock> block(noneUnits(), OxaBlock(), OxaBlock(), OutValue<OxaBlock>(), OutValue<OxaBlock>());
    EXPECT_EQ(show(block, block.fromString("1 2 255")), "1 2 255");
}

TEST(ControlLawTextTest, FromStringWithUnitWords)
{
    const FloatLaw law = frequencyLaw();
    struct Case
    {
        const char* text;
        float value;
    };
    // Unit words match by exact spelling. "KHz" is known but "KHZ" is not, and an unknown word
    // leaves the number unscaled at 12.5. An exponent without digits, as in "2e", is dropped.
    const Case cases[] = {
        {"12.5k", 12500.0f},   {"12.5kHz", 12500.0f},
        {"12.5KHz", 12500.0f}, {"12.5 kHz", 12500.0f},
        {"12500", 12500.0f},   {"  12500  ", 12500.0f},
        {"12.5KHZ", 12.5f},    {"5 m", 5000000.0f},
        {"1.5e3", 1500.0f},    {"+7", 7.0f},
        {".5k", 500.0f},       {"5.", 5.0f},
        {"2e", 2.0f},          {"12.5 Hz trailing", 12.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(law->fromString(c.text), c.value) << c.text;

    const ControlLaw<float> small(hzUnits(), 0.0f, 96000.0f, OutValue<float>(), OutValue<float>());
    // The prefix is applied before the limit: 1500000 is cut to 96000.
    EXPECT_EQ(small.fromString("1.5M"), 96000.0f);
    // The meaning of a lone "m" depends on the unit family: milli for time, but mega for the
    // frequency law above.
    EXPECT_EQ(timeLaw()->fromString("5 m"), 0.005f);
    EXPECT_EQ(timeLaw()->fromString("250ms"), 0.25f);
    EXPECT_EQ(timeLaw()->fromString("20us"), 0.00002f);
}

TEST(ControlLawTextTest, LongUnitWordIsCut)
{
    UnitsFormatter units("Hz");
    units.addAliases("abcdefghijklmnopqrs", Kilo); // 19 characters
    const ControlLaw<float> law(units, 0.0f, 1e6f, OutValue<float>(), OutValue<float>());
    EXPECT_EQ(law.fromString("2 abcdefghijklmnopqrs"), 2000.0f);
    // The word is cut to 19 characters before the search, so the extra "TUV" is lost and the alias
    // still matches. One character short, as in the next case, is a different word and scales
    // nothing.
    EXPECT_EQ(law.fromString("2 abcdefghijklmnopqrsTUV"), 2000.0f);
    EXPECT_EQ(law.fromString("2 abcdefghijklmnopqr"), 2.0f);
}

TEST(ControlLawTextTest, OutTextsMatchTheWholeText)
{
    const ControlLaw<float> law = gainLaw(OutValue<float>(-1000.0f, "-inf"));
    // The out value is returned as it stands, although -1000 lies below the range minimum of -80.
    EXPECT_EQ(law.fromString("-inf"), -1000.0f);
    EXPECT_EQ(law.fromString("  -inf "), -1000.0f);
    // An out text counts only as the entire text, apart from spaces around it. Here the leading
    // number is read, and k is no unit of this family, so it stays 10.
    EXPECT_EQ(law.fromString("10k -inf"), 10.0f);
    EXPECT_EQ(law.fromString("12 -inf"), 12.0f);
    EXPECT_EQ(law.fromString("xx-infxx"), 0.0f);
    EXPECT_EQ(law.fromString("-INF"), 0.0f);

    // A max out text that is part of the min text never answers for it.
    const ControlLaw<float> top = gainLaw(OutValue<float>(), OutValue<float>(1000.0f, "inf"));
    EXPECT_EQ(top.fromString("-inf"), 0.0f);
    EXPECT_EQ(top.fromString("inf"), 1000.0f);
}

TEST(ControlLawTextTest, ParseStringReportsUnreadableText)
{
    const ControlLaw<float> law = gainLaw(OutValue<float>(-1000.0f, "-inf"));
    struct Case
    {
        const char* text;
        bool ok;
        float value;
    };
    // On failure the value is still written, as 0. Limiting is no failure: "500" reports true and
    // gives 20. In "1O" the second character is a letter, so it is taken as an unknown unit after
    // the number 1.
    const Case cases[] = {
        {"12", true, 12.0f},  {"-3.5 dB", true, -3.5f}, {"-inf", true, -1000.0f}, {"", false, 0.0f},
        {"   ", false, 0.0f}, {"abc", false, 0.0f},     {"dB", false, 0.0f},      {"-", false, 0.0f},
        {".", false, 0.0f},   {"1O", true, 1.0f},       {"500", true, 20.0f},
    };
    for (const Case& c : cases) {
        // 99 is none of the expected results, so a value left untouched would show up.
        float value = 99.0f;
        EXPECT_EQ(law.parseString(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    long long big = 5;
    const ControlLaw<long long> wide(noneUnits(), 0, 0, OutValue<long long>(), OutValue<long long>());
    EXPECT_FALSE(wide.parseString("x1", big));
    EXPECT_TRUE(wide.parseString(" -12", big));
    EXPECT_EQ(big, -12);
    OxaString text;
    const ControlLaw<OxaString> texts(noneUnits(), "", "", OutValue<OxaString>(), OutValue<OxaString>());
    // For a text law even the empty string is a readable value, where a numeric law reports false.
    EXPECT_TRUE(texts.parseString("", text));
}

TEST(ControlLawTextTest, HugeNumbersSaturate)
{
    const FloatLaw law = frequencyLaw();
    // 1e999 is beyond the range of a double, and the result has to land on the law's maximum, not
    // on infinity or an error.
    EXPECT_EQ(law->fromString("1e999"), 10000000.0f);
    EXPECT_EQ(law->fromString("-1e999"), 0.0f);
    EXPECT_EQ(law->fromString("1e-999"), 0.0f);
    EXPECT_EQ(law->fromString("0.00001e-400"), 0.0f);
    ControlLaw<int> ints(noneUnits(), 0, 100, OutValue<int>(), OutValue<int>());
    // 1e40 does not fit in an int, so the limit must apply before the conversion, which would
    // otherwise be undefined.
    EXPECT_EQ(ints.fromString("1e40"), 100);
}

TEST(ControlLawTextTest, ValueForms)
{
    const FloatLaw law = frequencyLaw();
    EXPECT_EQ(law->valueToString(OxaValue(12500.0f), 0.0f, 1e7f, false, false, TextConsoleFormat), "12.5kHz");
    // This value holds an int, not the law's float, so it is written as a plain number without
    // unit or prefix.
    EXPECT_EQ(law->valueToString(OxaValue(12500), 0.0f, 1e7f, false, false, TextConsoleFormat), "12500");
    const OxaValue v = law->stringToValue("2k");
    EXPECT_EQ(v.getType(), OxaType::Float32);
    EXPECT_EQ(v.getValue<float>(), 2000.0f);
}

TEST(ControlLawTextTest, TextRoundTrips)
{
    const ControlLaw<float> gain = gainLaw(OutValue<float>(-1000.0f, "-inf"));
    // These values are exact in binary and need few decimals, so the comparison can demand
    // equality.
    for (float value : {-80.0f, -12.5f, 0.0f, 3.25f, 20.0f}) {
        const OxaString text = gain.toString(value, -80.0f, 20.0f, false, false, TextConsoleFormat);
        EXPECT_EQ(gain.fromString(text), value) << text;
    }
    // The out text does not return to its start: -80 is written as "-inf" and read back as -1000.
    const OxaString bottom = gain.toString(-80.0f, -80.0f, 20.0f, true, false, TextConsoleFormat);
    EXPECT_EQ(gain.fromString(bottom), -1000.0f);

    const FloatLaw freq = frequencyLaw();
    // Each value fits the law's single decimal after scaling. One such as 12340 would be written
    // as 12.3kHz and come back as 12300.
    for (float value : {20.0f, 999.5f, 12500.0f, 2500000.0f})
        EXPECT_EQ(freq->fromString(show(freq, value)), value);
}

} // namespace
} // namespace Kst
