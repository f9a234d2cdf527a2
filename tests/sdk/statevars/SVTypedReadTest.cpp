/*
 * Checks the reading side of SV<T>: the stored value as a number, percent, units, text or
 * OxaValue, and conversions of a value the caller passes in. Each test describes the SV through a
 * Rig, its definition and an optional control law, then gets it from make(). Texts come from the
 * enum list where an index fits and from the law otherwise. The internal requester reads whatever
 * the user's rights are, so TestRequester stands in where a right must be missing.
 */
#include "SVTypedFixture.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace SVTypedTest;

namespace {

using KstTest::internal;
const ControlLawStringFormat plain(6, 0x1);

TEST(SVTypedRead, EnumTextByTruncatedDisplayValue)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The value cut to a whole number is the index into the list: 1.7 gives 1, "On". NaN has no
    // index and is left to the law.
    const Case cases[] = {
        {1.7f, "On"},   {0.0f, "Off"},
        {-0.5f, "Off"}, // truncated toward zero
        {2.0f, "2"}, // past the list: the law's text
        {-1.0f, "-1"},  {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        Rig<float> s(-10.0f, 10.0f, 0.0f);
        s.definition.setEnums({"Off", "On"});
        SV<float>& sv = s.make();
        sv.setValue(c.value, internal, false);
        EXPECT_EQ(sv.getValueString(internal, plain, false), c.text) << c.value;
    }
}

TEST(SVTypedRead, ReadsCheckTheReadRightFirstAndRaiseTheEventHook)
{
    Rig<int> s(0, 100, 40);
    SV<int>& sv = s.make();
    // Write right only; the read right is 0x10000.
    s.owner.userRights = 0x20000;
    try {
        sv.getValueString(TestRequester(), plain, true);
        FAIL() << "no exception";
    } catch (const SecurityException& e) {
        EXPECT_STREQ(e.what(), "Security exception : user cannot read sv");
    }
    EXPECT_THROW(sv.getValuePercent(TestRequester(), true), SecurityException);
    EXPECT_THROW(sv.getValueUnits(TestRequester(), true), SecurityException);
    EXPECT_THROW(sv.getOxaValue(TestRequester(), true), SecurityException);
    EXPECT_TRUE(s.owner.log.empty());

    // The last argument asks for the event. Two of these reads pass true, hence two entries in the
    // log.
    EXPECT_EQ(sv.getValue(internal, false), 40);
    EXPECT_TRUE(s.owner.log.empty());
    EXPECT_DOUBLE_EQ(sv.getValuePercent(internal, true), 0.4);
    EXPECT_EQ(sv.getOxaValue(internal, true).getValue<int>(), 40);
    EXPECT_EQ(s.owner.joinedLog(), "event,event");
}

// A text has no place in a range, so percent and units answer 0 instead of failing.
TEST(SVTypedRead, UnorderedTypesHaveNoPositionAndOffsetUnits)
{
    Rig<OxaString> s(OxaString(), OxaString(), OxaString("text"));
    SV<OxaString>& sv = s.make();
    EXPECT_EQ(sv.getValuePercent(internal, false), 0.0);
    EXPECT_EQ(sv.getValueUnits(internal, false), 0.0);
    EXPECT_EQ(sv.getValueString(internal, plain, false), "text");
}

// No law is registered under 4321. The SV still reports that id but works with the default law,
// which shows 42 as 42 units.
TEST(SVTypedRead, DefinitionWithoutRegisteredLawUsesTheDefaultLaw)
{
    Rig<int> s(0, 100, 42);
    s.definition.lawId = 4321;
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.getControlLawId(), 4321);
    EXPECT_EQ(sv.getControlLaw(), defaultControlLaw<int>());
    EXPECT_EQ(sv.getControlLawBase(), defaultControlLaw<int>());
    EXPECT_EQ(sv.getValueUnits(internal, false), 42.0);
    EXPECT_EQ(sv.getValueString(internal, plain, false), "42");
}

// Setting the SV's minimum, -80, stores the law's out value -201. It lies below both ranges, yet
// its position is 0 and its text is the law's "-inf".
TEST(SVTypedRead, OutValueIsAtPositionZeroOutsideTheRange)
{
    std::unique_ptr<ControlLaw<float>> law(newPlainLaw(-200.0f, 20.0f, OutValue<float>(-201.0f, "-inf")));
    Rig<float> s(-80.0f, 10.0f, 0.0f, law.get());
    SV<float>& sv = s.make();
    sv.setValue(-80.0f, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), -201.0f);
    EXPECT_EQ(sv.getValuePercent(internal, false), 0.0);
    EXPECT_EQ(sv.getValueString(internal, plain, false), "-inf");
    EXPECT_EQ(sv.getLowestValue(), -201.0f);
    EXPECT_EQ(sv.getHighestValue(), 10.0f);
    // The lowest value stays the out value even when the SV no longer uses it.
    sv.clearInstanceFlags(SVBase::InstanceUseMinOut, internal);
    EXPECT_EQ(sv.getLowestValue(), -201.0f);
}

// An OxaValue of another type is not converted: the int 25 gives 0 or an empty text without an
// exception, while the float 25 is a quarter of 0..100.
TEST(SVTypedRead, ConversionsRefuseOtherTypes)
{
    Rig<float> s(0.0f, 100.0f, 0.0f);
    SV<float>& sv = s.make();
    EXPECT_EQ(sv.toPercent(OxaValue(25)), 0.0);
    EXPECT_EQ(sv.toUnits(OxaValue(25)), 0.0);
    EXPECT_EQ(sv.toString(OxaValue(25), plain), "");
    EXPECT_DOUBLE_EQ(sv.toPercent(OxaValue(25.0f)), 0.25);
    EXPECT_EQ(sv.toUnits(OxaValue(25.0f)), 25.0);
}

// Here the native value is the index. 5 is past the list and -1 before it, so both come out as
// numbers.
TEST(SVTypedRead, ToStringIndexesByNativeValue)
{
    Rig<int> s(-10, 10, 0);
    s.definition.setEnums({"Off", "On"});
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.toString(OxaValue(1), plain), "On");
    EXPECT_EQ(sv.toString(OxaValue(5), plain), "5");
    EXPECT_EQ(sv.toString(OxaValue(-1), plain), "-1");
}

// Display is twice native. "On" is index 1 in display terms, so it reads back as native 0.5.
// toString() indexes by the native 1.0 and finds "On", whereas getValueString() indexes by the
// display value 2 and falls past the list.
TEST(SVTypedRead, ScaledLawSeparatesNativeAndDisplayIndexes)
{
    std::unique_ptr<ControlLaw<float>> law(newPlainLaw(-1000.0f, 1000.0f));
    law->setScaleOffset(2.0, 0.0);
    Rig<float> s(-10.0f, 10.0f, 0.0f, law.get());
    s.definition.setEnums({"Off", "On"});
    SV<float>& sv = s.make();
    EXPECT_EQ(sv.stringToOxaValue("On").getValue<float>(), 0.5f);
    EXPECT_EQ(sv.toString(OxaValue(1.0f), plain), "On");
    sv.setValue(1.0f, internal, false);
    EXPECT_EQ(sv.getValueString(internal, plain, false), "2");
}

// "A" stands at 0 and 2 and the first wins. "D" is index 3, beyond the law's range. "a" matches no
// entry because case counts, and it yields 0 rather than an exception.
TEST(SVTypedRead, StringToValueUsesEntriesFirstThenTheLaw)
{
    std::unique_ptr<ControlLaw<int>> law(newPlainLaw(0, 2));
    Rig<int> s(0, 2, 0, law.get());
    s.definition.setEnums({"A", "B", "A", "D"});
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.stringToOxaValue("A").getValue<int>(), 0);
    EXPECT_EQ(sv.stringToOxaValue("D").getValue<int>(), 2); // the law's maximum
    EXPECT_EQ(sv.stringToOxaValue("a").getValue<int>(), 0);
    EXPECT_EQ(sv.stringToOxaValue("1").getValue<int>(), 1);
}

// These conversions follow the law and not the SV: position 0 gives the law's out value -1
// although the SV does not use out values, and 1.5 is held at 100.
TEST(SVTypedRead, PercentAndUnitsToValue)
{
    std::unique_ptr<ControlLaw<int>> law(newPlainLaw(0, 100, OutValue<int>(-1, "off")));
    Rig<int> s(0, 100, 7, law.get());
    s.definition.instanceFlags = 1; // out values not used by the SV
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.percentToOxaValue(0.0).getValue<int>(), -1);
    EXPECT_EQ(sv.percentToOxaValue(1.5).getValue<int>(), 100);
    EXPECT_EQ(sv.percentToOxaValue(0.5).getValue<int>(), 50);
    // The SV's own maximum does not limit the result either.
    sv.setMax(10);
    EXPECT_EQ(sv.unitsToOxaValue(50.0).getValue<int>(), 50);

    Rig<OxaString> t(OxaString(), OxaString(), OxaString("dflt"));
    SV<OxaString>& tsv = t.make();
    tsv.setValue("now", internal, false);
    // With no range to map to, a text SV answers its default and not the current "now".
    EXPECT_EQ(tsv.percentToOxaValue(0.3).getValue<OxaString>(), "dflt");
}

// The results are tagged with the SV's own type, whichever of the three conversions made them.
TEST(SVTypedRead, PercentSvResultsCarryItsTypeCode)
{
    std::unique_ptr<ControlLaw<OxaPercent>> law(newPlainLaw(OxaPercent(0.0), OxaPercent(100.0)));
    Rig<OxaPercent> s(OxaPercent(0.0), OxaPercent(100.0), OxaPercent(0.0), law.get());
    SV<OxaPercent>& sv = s.make();
    EXPECT_EQ(sv.percentToOxaValue(0.5).getType(), OxaType::Percent);
    EXPECT_EQ(sv.unitsToOxaValue(3.0).getType(), OxaType::Percent);
    EXPECT_EQ(sv.stringToOxaValue("3").getType(), OxaType::Percent);
}

} // namespace
