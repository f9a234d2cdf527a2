/*
 * Checks setting by text, percent and units, relative changes by bump and step, and the overrides
 * an SV keeps for limits, default and enum texts. Text is looked up in the enum list first and
 * then read as a number by the control law. A bump adds to the current value, so unlike a plain
 * set it also needs the read right. Changing a limit applies the stored value again, which may
 * move and announce it.
 */
#include "SVTypedFixture.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SVTypedTest;

namespace {

using KstTest::internal;

TEST(SVTypedText, EnumTextsMatchExactlyBeforeTheNumber)
{
    struct Case
    {
        std::vector<OxaString> texts;
        const char* text;
        int expected;
    };
    // The index of the matching entry becomes the value, so "1" as the third entry means 2 and not
    // 1.
    const Case cases[] = {
        {{"Off", "On"}, "On", 1},  {{"Off", "On"}, "on", 0}, // no entry; the law reads no number
        {{"A", "B", "1"}, "1", 2}, // entries first
        {{"A", "B", "A"}, "A", 0}, // the first equal entry
        {{"Off", "On"}, "1", 1}, // a number still works
    };
    for (const Case& c : cases) {
        Rig<unsigned char> s(0, 10, 0);
        s.definition.setEnums(c.texts);
        SV<unsigned char>& sv = s.make();
        // Text that cannot be read throws. Only the value left behind matters here, so the
        // exception is swallowed.
        try {
            sv.setValueString(c.text, internal, false);
        } catch (const KstException&) {
        }
        EXPECT_EQ(sv.getValue(internal, false), c.expected) << c.text;
    }
}

// Setting by text, by a text OxaValue and by a text bump all refuse what is neither an entry nor a
// number. The value stays at -3 and the owner hears nothing.
TEST(SVTypedText, UnreadableTextIsRefusedAndTheValueStays)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    sv.setValue(-3.0f, internal, false);
    try {
        sv.setValueString("loud", internal, true);
        FAIL() << "no exception";
    } catch (const KstException& e) {
        EXPECT_STREQ(e.what(), "Invalid value text. SV id = 7, text = loud");
    }
    EXPECT_EQ(sv.getValue(internal, false), -3.0f);
    EXPECT_TRUE(s.owner.log.empty());
    EXPECT_THROW(sv.setOxaValue(OxaValue(OxaString("x")), internal, true), KstException);
    EXPECT_THROW(sv.bumpValueString("?", internal, true), KstException);
    EXPECT_EQ(sv.getValue(internal, false), -3.0f);
    sv.setValueString("-12.5", internal, false);
    EXPECT_EQ(sv.getValue(internal, false), -12.5f);
}

// The text itself is the value, so "B" is not turned into index 1.
TEST(SVTypedText, StringSvIgnoresEnumTextsAndStoresTheText)
{
    Rig<OxaString> s{OxaString(), OxaString(), OxaString()};
    s.definition.setEnums({"A", "B"});
    SV<OxaString>& sv = s.make();
    sv.setValueString("B", internal, false);
    EXPECT_EQ(sv.getValue(internal, false), "B");
    // A position means nothing to a text. The value is kept and set again, which the log shows as
    // "same".
    sv.setValuePercent(0.5, internal, true);
    EXPECT_EQ(sv.getValue(internal, false), "B");
    EXPECT_EQ(s.owner.joinedLog(), "same");
}

// Each step starts from the last result: 12.4 units round to 12, a quarter of 0..100 is 25, half
// the range more is 75, then 5 less is 70 and 3 more is 73.
TEST(SVTypedText, UnitsAndPercentGoThroughTheLaw)
{
    Rig<int> s(0, 100, 0);
    SV<int>& sv = s.make();
    sv.setValueUnits(12.4, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 12);
    sv.setValuePercent(0.25, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 25);
    sv.bumpValuePercent(0.5, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 75);
    sv.bumpValueUnits(-5.0, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 70);
    sv.bumpValueString("3", internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 73);
}

TEST(SVTypedText, BumpNeedsTheReadRight)
{
    Rig<int> s(0, 100, 5);
    SV<int>& sv = s.make();
    // Write right only, which is enough for a set but not for a bump.
    s.owner.userRights = 0x20000;
    TestRequester writer;
    try {
        sv.bumpValueUnits(1.0, writer, true);
        FAIL() << "no exception";
    } catch (const SecurityException& e) {
        EXPECT_STREQ(e.what(), "Security exception : user cannot read sv");
    }
    EXPECT_THROW(sv.bumpValuePercent(0.1, writer, true), SecurityException);
    EXPECT_THROW(sv.bumpValueString("1", writer, true), SecurityException);
    EXPECT_EQ(sv.getValue(internal, false), 5);
    // Stepping and percent setting take the stored value directly.
    sv.stepValue(1, writer, false);
    EXPECT_EQ(sv.getValue(internal, false), 6);
}

// Starting from 9, the second step would pass the maximum 10. With flags 3 the SV stays at 10;
// with 7 the upper out value is in use and it ends at 1001.
TEST(SVTypedText, StepStopsAtTheEndOrItsOutValue)
{
    std::unique_ptr<ControlLaw<int>> law(
        newPlainLaw(-1000, 1000, OutValue<int>(-1001, "-inf"), OutValue<int>(1001, "max")));
    for (UWord flags : {UWord(3), UWord(7)}) {
        Rig<int> s(0, 10, 9, law.get());
        s.definition.instanceFlags = flags;
        SV<int>& sv = s.make();
        sv.stepValue(1, internal, false);
        sv.stepValue(1, internal, false);
        EXPECT_EQ(sv.getValue(internal, false), flags == 7 ? 1001 : 10);
    }
}

// 0 is the SV's minimum, so with the flag set it is stored as the out value -1. Once the flag is
// cleared, the same call stores a plain 0.
TEST(SVTypedText, MinimumBecomesTheOutValueOnlyWithUseMinOut)
{
    std::unique_ptr<ControlLaw<int>> law(newPlainLaw(-1000, 1000, OutValue<int>(-1, "off")));
    Rig<int> s(0, 100, 50, law.get());
    SV<int>& sv = s.make();
    sv.setValue(0, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), -1);
    EXPECT_TRUE(sv.isAtMinOut());
    sv.clearInstanceFlags(SVBase::InstanceUseMinOut, internal);
    sv.setValue(0, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 0);
    EXPECT_FALSE(sv.isAtMinOut());
    EXPECT_FALSE(sv.isAtMaxOut());
}

TEST(SVTypedText, SetMaxBelowTheValueMovesItAndAnnounces)
{
    Rig<int> s(0, 100, 80);
    SV<int>& sv = s.make();
    // 90 is still above the value 80, so nothing moves. The later 50 pulls the value down and is
    // announced, although setMax() has no notify argument.
    sv.setMax(90);
    EXPECT_TRUE(s.owner.log.empty());
    sv.setMax(50);
    EXPECT_EQ(sv.getValue(internal, false), 50);
    EXPECT_EQ(s.owner.joinedLog(), "change");
    EXPECT_EQ(sv.getMax(), 50);
    EXPECT_EQ(sv.getMin(), 0);
    // A new default does not touch the current value.
    sv.setDefault(3);
    EXPECT_EQ(sv.getDefault(), 3);
    EXPECT_EQ(sv.getValue(internal, false), 50);
}

// Applying the value again obeys the same rule as a set: it is dropped while the SV is disabled
// and the owner active. The value may therefore lie above the new maximum.
TEST(SVTypedText, ReapplyOnDisabledSvOfActiveOwnerLeavesTheValue)
{
    Rig<int> s(0, 100, 80);
    SV<int>& sv = s.make();
    sv.setEnabled(false, internal);
    s.owner.setActive(true);
    sv.setMax(50);
    EXPECT_EQ(sv.getValue(internal, false), 80);
}

// A list equal to the definition's needs no override. A different one is kept by the SV alone, and
// the definition still has its two entries.
TEST(SVTypedText, EnumListKeepsAnOwnCopyOnlyWhenItDiffers)
{
    Rig<int> s(0, 10, 0);
    s.definition.setEnums({"Off", "On"});
    SV<int>& sv = s.make();
    sv.setEnumList({"Off", "On"});
    EXPECT_FALSE(sv.hasOverride());
    sv.setEnumList({"Off", "On", "Auto"});
    EXPECT_TRUE(sv.hasOverride());
    EXPECT_EQ(sv.getEnumList().size(), 3u);
    EXPECT_EQ(s.definition.getEnumList().size(), 2u);
    sv.setEnumList({"Off", "On"});
    EXPECT_EQ(sv.getEnumList().size(), 2u);
    // Handing the SV its own list back must not lose any entries.
    sv.setEnumList(sv.getEnumList());
    EXPECT_EQ(sv.getEnumList().size(), 2u);
    EXPECT_TRUE(s.owner.log.empty());
}

// The first override copies the other settings from the definition, so only the default differs.
// The current value stays at 1.
TEST(SVTypedText, SetDefaultAloneCreatesTheOverrideFromTheDefinition)
{
    Rig<int> s(-5, 5, 1);
    s.definition.setEnums({"a"});
    SV<int>& sv = s.make();
    sv.setDefault(2);
    ASSERT_TRUE(sv.hasOverride());
    EXPECT_EQ(sv.getMin(), -5);
    EXPECT_EQ(sv.getMax(), 5);
    EXPECT_EQ(sv.getDefault(), 2);
    EXPECT_EQ(sv.getEnumList(), std::vector<OxaString>({"a"}));
    EXPECT_EQ(sv.getValue(internal, false), 1);
    // The copy is detached: a later change to the definition's minimum no longer reaches this SV.
    s.definition.minimum = -100;
    EXPECT_EQ(sv.getMin(), -5);
}

} // namespace
