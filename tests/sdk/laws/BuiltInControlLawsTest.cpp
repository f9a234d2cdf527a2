/*
 * Checks the set of control laws that registerBuiltInControlLaws puts in the shared registry: ids,
 * names, value types, ranges, texts and positions. Laws are looked up by id or by name as a
 * ControlLawBase, and tests that need typed values go through the fixture's law helper. The
 * registry is global state, so each test starts from a fresh registration and empties it again.
 */
#include "laws/BuiltInControlLaws.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/ControlLawRegistry.h"
#include "laws/LogControlLaw.h"

#include <gtest/gtest.h>

namespace Kst {
namespace {

class BuiltInControlLawsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing first makes the test independent of laws registered elsewhere, so that what it
        // finds comes from the call below.
        clearControlLaws();
        registerBuiltInControlLaws();
    }
    void TearDown() override { clearControlLaws(); }

    // T must match the law's value type exactly. A wrong type gives a null cast, and so does a
    // null lookup result, and both end in the exception. It throws because the ASSERT macros
    // return without a value and cannot be used in a function that returns one.
    template <typename T>
    const ControlLaw<T>& law(const char* name)
    {
        const ControlLaw<T>* typed = dynamic_cast<const ControlLaw<T>*>(getControlLawByName(name));
        if (!typed)
            throw std::runtime_error(std::string("wrong law type: ") + name);
        return *typed;
    }
};

const ControlLawStringFormat ConsoleFormat(6, 0x30001);

// The plain laws take the ids from 1500 upwards without a gap. They differ in type only: no out
// values, texts or preset values, scale 1 and offset 0, so display and stored value are the same
// number.
TEST_F(BuiltInControlLawsTest, PlainLawsOfEveryType)
{
    struct Case
    {
        UWord id;
        const char* name;
        int type;
    };
    const Case cases[] = {
        {1500, "BYTE", 0},      {1501, "UBYTE", 1},   {1502, "WORD", 2},      {1503, "UWORD", 3},
        {1504, "LONG", 4},      {1505, "ULONG", 5},   {1506, "FLOAT32", 6},   {1507, "FLOAT64", 7},
        {1508, "BLOCK", 8},     {1509, "STRING", 9},  {1510, "LONG64", 10},   {1511, "ULONG64", 11},
        {1512, "BIGBLOCK", 12}, {1513, "UNITS", 125}, {1514, "PERCENT", 126}, {1515, "ERROR", 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getControlLawID(c.name), c.id);
        const ControlLawBase* base = getControlLaw(c.id);
        // Asserted so that a missing law ends the test here and is not dereferenced in the lines
        // below.
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getType(), c.type);
        EXPECT_FALSE(base->hasMinOutValue());
        EXPECT_FALSE(base->hasMaxOutValue());
        EXPECT_FALSE(base->hasEnumStrings());
        EXPECT_TRUE(base->getValueList().empty());
        EXPECT_EQ(base->getScale(), 1.0);
        EXPECT_EQ(base->getOffset(), 0.0);
        EXPECT_EQ(base->getFormat().toString(), ".6fZU[A]");
        EXPECT_FALSE(base->getUnitsFormatter().hasPrefix(2));
    }
}

TEST_F(BuiltInControlLawsTest, PlainRanges)
{
    EXPECT_EQ(law<unsigned char>("UBYTE").minimum(), 0);
    EXPECT_EQ(law<unsigned char>("UBYTE").maximum(), 255);
    // The same limit read through the untyped base, where it comes wrapped in a value that must
    // hold the law's own type.
    EXPECT_EQ(getControlLaw(1501)->getMax().getValue<unsigned char>(), 255);
    EXPECT_EQ(law<signed char>("BYTE").minimum(), -128);
    EXPECT_EQ(law<short>("WORD").maximum(), 32767);
    EXPECT_EQ(law<unsigned short>("UWORD").maximum(), 65535);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal with a
    // minus sign would have a wider type.
    EXPECT_EQ(law<int>("LONG").minimum(), -2147483647 - 1);
    EXPECT_EQ(law<unsigned int>("ULONG").maximum(), 4294967295u);
    // The floating point limits are round numbers slightly inside what the types can hold, 3.4e38
    // and 1.7e308, so comparing with numeric_limits would fail.
    EXPECT_EQ(law<float>("FLOAT32").maximum(), 3.4e38f);
    EXPECT_EQ(law<float>("FLOAT32").minimum(), -3.4e38f);
    EXPECT_EQ(law<double>("FLOAT64").maximum(), 1.7e308);
    EXPECT_EQ(law<long long>("LONG64").minimum(), std::numeric_limits<long long>::min());
    EXPECT_EQ(law<unsigned long long>("ULONG64").maximum(), 18446744073709551615ull);
    EXPECT_EQ(law<OxaUnits>("UNITS").maximum().getValue(), 1.7e308);
    EXPECT_EQ(law<OxaPercent>("PERCENT").minimum().getValue(), -1.7e308);
    EXPECT_EQ(law<OxaError>("ERROR").minimum().getValue(), 0u);
    // The ERROR law has 0 at both ends, unlike the other numeric laws here, whose range spans
    // nearly the whole type.
    EXPECT_EQ(law<OxaError>("ERROR").maximum().getValue(), 0u);
    EXPECT_TRUE(law<OxaString>("STRING").minimum().empty());
    EXPECT_TRUE(law<OxaBlock>("BLOCK").maximum().empty());
    EXPECT_TRUE(law<OxaBigBlock>("BIGBLOCK").maximum().empty());
}

TEST_F(BuiltInControlLawsTest, GeneralLaws)
{
    struct Case
    {
        UWord id;
        const char* name;
        const char* format;
        const char* unit;
    };
    const Case cases[] = {
        {1600, "OnOff", ".6fZU[A]", ""},          {1601, "FloatFrequency", ".1fZU[A]", "Hz"},
        {1604, "Time", ".6fZU[A]", "s"},          {1606, "LinearGain", ".1fU[A]", "dB"},
        {1610, "LinearPercent", ".1fZU[A]", "%"}, {1611, "LinearFloatFrequency", ".1fZU[A]", "Hz"},
        {1612, "LineardBu", ".1fU[A]", "dBu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getControlLawID(c.name), c.id);
        EXPECT_EQ(getControlLaw(c.id)->getFormat().toString(), c.format);
        EXPECT_EQ(getControlLaw(c.id)->getUnitsFormatter().getUnitText(2), c.unit);
        EXPECT_FALSE(getControlLaw(c.id)->hasMinOutValue());
    }
    // The ids between the general laws are gaps, and a lookup there must report no law and not a
    // neighbour.
    for (UWord missing : {1602, 1603, 1605, 1607, 1608, 1609})
        EXPECT_FALSE(hasControlLaw(missing)) << missing;
    EXPECT_TRUE(hasControlLaw("OnOff"));
    // Names are matched with case, so a different spelling is a different name.
    EXPECT_FALSE(hasControlLaw("onoff"));
}

// The value picks the text by position: 0 gives Off and 1 gives On, with no number or unit added.
TEST_F(BuiltInControlLawsTest, OnOffShowsItsTexts)
{
    const ControlLaw<signed char>& onOff = law<signed char>("OnOff");
    EXPECT_EQ(onOff.getEnumStrings(), (ControlLawBase::EnumStrings{"Off", "On"}));
    EXPECT_EQ(onOff.toString(0, 0, 1, false, false, ConsoleFormat), "Off");
    EXPECT_EQ(onOff.toString(1, 0, 1, false, false, ConsoleFormat), "On");
}

TEST_F(BuiltInControlLawsTest, GainValuesAndText)
{
    const ControlLaw<float>& gain = law<float>("LinearGain");
    // The order is part of the expectation: 0 first, then pairs of minus and plus with shrinking
    // size. The values are stored as 32 bit floats, not doubles.
    const float expected[] = {0.0f, -50.0f, 50.0f, -20.0f, 20.0f, -10.0f, 10.0f};
    ASSERT_EQ(gain.getValueList().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(gain.getValueList()[i].getType(), OxaType::Float32);
        EXPECT_EQ(gain.getValueList()[i].getValue<float>(), expected[i]);
    }
    // The gain format has no Z and keeps the zero in 3.0dB. The percent format, tested further
    // down, has the Z and shows 50% without a decimal.
    EXPECT_EQ(gain.toString(3.0f, -200.0f, 200.0f, false, false, ConsoleFormat), "3.0dB");
    EXPECT_EQ(law<float>("LineardBu").toString(-4.0f, -1000.0f, 1000.0f, false, false, ConsoleFormat), "-4.0dBu");
}

TEST_F(BuiltInControlLawsTest, Frequencies)
{
    const ControlLaw<float>& log = law<float>("FloatFrequency");
    EXPECT_NE(dynamic_cast<const LogControlLaw<float>*>(&log), nullptr);
    ASSERT_EQ(log.getValueList().size(), 10u);
    EXPECT_EQ(log.getValueList().front().getValue<float>(), 20.0f);
    EXPECT_EQ(log.getValueList().back().getValue<float>(), 200.0f);
    // On the logarithmic law a position is a ratio of logarithms: 200 is one decade above 20 and
    // the range covers three, so it sits at 1/3.
    EXPECT_NEAR(log.toPosition(200.0f, 20.0f, 20000.0f), 1.0 / 3.0, 1e-9);
    // The unit gets a prefix and the number is scaled to match, so 12500 is shown as 12.5 with
    // kHz.
    EXPECT_EQ(log.toString(12500.0f, 20.0f, 20000.0f, false, false, ConsoleFormat), "12.5kHz");

    const ControlLaw<float>& linear = law<float>("LinearFloatFrequency");
    EXPECT_EQ(dynamic_cast<const LogControlLaw<float>*>(&linear), nullptr);
    // The linear law places the same range evenly: (10010 - 20) / (20000 - 20) = 9990 / 19980 =
    // 0.5.
    EXPECT_DOUBLE_EQ(linear.toPosition(10010.0f, 20.0f, 20000.0f), 0.5);
    EXPECT_EQ(linear.getValueList().size(), 10u);
}

TEST_F(BuiltInControlLawsTest, TimeAndPercent)
{
    EXPECT_EQ(law<float>("Time").toString(0.25f, 0.0f, 10.0f, false, false, ConsoleFormat), "250ms");
    // Parsing undoes the prefix and accepts a space before the unit: 20 ms is stored as 0.02
    // seconds.
    EXPECT_EQ(law<float>("Time").fromString("20 ms"), 0.02f);
    EXPECT_EQ(law<float>("LinearPercent").toString(50.0f, 0.0f, 100.0f, false, false, ConsoleFormat), "50%");
}

// After clearing, asking whether a law exists answers false, while fetching it throws. TearDown
// then clears a second time, so clearing an empty registry has to work.
TEST_F(BuiltInControlLawsTest, ClearingRemovesThem)
{
    clearControlLaws();
    EXPECT_FALSE(hasControlLaw(UWord(1500)));
    EXPECT_THROW(getControlLaw(1500), BadSVTypeException);
}

} // namespace
} // namespace Kst
