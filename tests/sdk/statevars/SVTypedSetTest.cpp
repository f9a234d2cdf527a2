/*
 * Checks what happens when a value is set or previewed: rights, the enabled state, limiting, the
 * owner's validator, storing and the announcement. The fixture's owner writes its calls to a log,
 * so the tests compare both the stored value and what the owner was told, in order. Validation
 * takes place only for an active owner. A set that fails must leave the old value in place.
 */
#include "SVTypedFixture.h"

#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace SVTypedTest;

namespace {

using KstTest::internal;

// The default 15 is limited to 10 already when the SV is made. That is neither an override nor a
// change worth announcing.
TEST(SVTypedSet, NewSvHoldsLimitedDefaultWithoutOverrideAndTellsNobody)
{
    Rig<int> s(0, 10, 15);
    SV<int>& sv = s.make();
    EXPECT_EQ(sv.getValue(internal, false), 10);
    EXPECT_FALSE(sv.hasOverride());
    EXPECT_EQ(sv.getInstanceFlags(), 7);
    EXPECT_TRUE(s.owner.log.empty());
}

TEST(SVTypedSet, SetWithoutWriteRightFailsAndKeepsValue)
{
    Rig<float> s(-80.0f, 10.0f, 0.0f);
    SV<float>& sv = s.make();
    // Read right only. The internal requester can still set the value below.
    s.owner.userRights = 0x10000;
    try {
        sv.setValue(5.0f, TestRequester(), true);
        FAIL() << "no exception";
    } catch (const SecurityException& e) {
        EXPECT_STREQ(e.what(), "Security exception : user cannot set sv");
    }
    EXPECT_EQ(sv.getValue(internal, false), 0.0f);
    EXPECT_TRUE(s.owner.log.empty());
    sv.setValue(5.0f, internal, true);
    EXPECT_EQ(sv.getValue(internal, false), 5.0f);
}

// Both conditions are needed to drop a set. Once the owner is inactive, the same call on the same
// disabled SV stores 50.
TEST(SVTypedSet, DisabledSvIgnoresSetsOnlyWhileOwnerIsActive)
{
    for (bool notify : {true, false}) {
        Rig<int> s(0, 100, 1);
        SV<int>& sv = s.make();
        sv.setEnabled(false, internal);
        // Disabling is logged itself, so the log is emptied before the part under test.
        s.owner.log.clear();
        s.owner.setActive(true);
        sv.setValue(50, internal, notify);
        EXPECT_EQ(sv.getValue(internal, false), 1);
        EXPECT_TRUE(s.owner.log.empty());
        s.owner.setActive(false);
        sv.setValue(50, internal, notify);
        EXPECT_EQ(sv.getValue(internal, false), 50);
    }
}

TEST(SVTypedSet, NotificationAndValidationFollowNotifyActiveAndSensor)
{
    struct Case
    {
        bool notify;
        bool active;
        ULong classFlags;
        int value;
        const char* log;
    };
    // The SV starts at 1, so setting 1 is logged as "same" and 5 as "change". Without notify the
    // owner is neither asked nor told; an inactive owner is told but not asked.
    const Case cases[] = {
        {true, true, 0x10000, 5, "validate,change"},
        {true, true, 0x10000, 1, "validate,same"},
        {false, true, 0x10000, 5, ""},
        {true, false, 0x10000, 5, "change"},
        {true, true, 0x10002, 5, "change"}, // a sensor is not validated
    };
    for (const Case& c : cases) {
        Rig<int> s(0, 100, 1);
        s.definition.flags = c.classFlags;
        SV<int>& sv = s.make();
        s.owner.setActive(c.active);
        sv.setValue(c.value, internal, c.notify);
        EXPECT_EQ(s.owner.joinedLog(), c.log) << c.value << " " << c.notify << c.active << c.classFlags;
    }
}

// NaN differs from itself, so setting it twice counts as two changes. It also passes the limits
// unaltered.
TEST(SVTypedSet, NanIsAlwaysAChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Rig<float> s(-1e9f, 1e9f, 0.0f);
    SV<float>& sv = s.make();
    sv.setValue(nan, internal, true);
    sv.setValue(nan, internal, true);
    EXPECT_EQ(s.owner.joinedLog(), "change,change");
    EXPECT_TRUE(std::isnan(sv.getValue(internal, false)));
}

TEST(SVTypedSet, LimitingFollowsValidation)
{
    Rig<unsigned char> s(0, 10, 0);
    SV<unsigned char>& sv = s.make();
    sv.setValue(200, internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 10);

    s.owner.setActive(true);
    // 5 is within the range, but the validator turns it into 200. The result is limited once more
    // before it is stored, which gives 10.
    s.owner.validator = [](OxaValue& v) {
        if (v.getValue<unsigned char>() == 5)
            v.setValue<unsigned char>(200);
    };
    sv.setValue(5, internal, true);
    EXPECT_EQ(sv.getValue(internal, false), 10);
}

// The limits of a text SV do not restrict its value.
TEST(SVTypedSet, StringValueIsNeverClamped)
{
    Rig<OxaString> s{OxaString(), OxaString(), OxaString()};
    SV<OxaString>& sv = s.make();
    sv.setValue("anything at all", internal, true);
    EXPECT_EQ(sv.getValue(internal, false), "anything at all");
}

// The validator swaps the int for a float. setValue() and setOxaValue() report that with different
// exceptions, and neither stores anything.
TEST(SVTypedSet, ValidatorChangingTheTypeFailsWithoutStoring)
{
    Rig<int> s(0, 100, 1);
    SV<int>& sv = s.make();
    s.owner.setActive(true);
    s.owner.validator = [](OxaValue& v) { v.setValue(2.5f); };
    EXPECT_THROW(sv.setValue(5, internal, true), OxaValueTypeException);
    EXPECT_EQ(sv.getValue(internal, false), 1);
    EXPECT_THROW(sv.setOxaValue(OxaValue(5), internal, true), BadSVTypeException);
    EXPECT_EQ(sv.getValue(internal, false), 1);
}

// The preview asks the validator and limits 50 to 10, but neither stores the result nor announces
// a change.
TEST(SVTypedSet, PreviewComputesWithoutStoringAndNeedsOnlyReadRight)
{
    Rig<int> s(0, 10, 1);
    SV<int>& sv = s.make();
    s.owner.setActive(true);
    s.owner.userRights = 0x10000;
    int value = 50;
    sv.previewValue(value, TestRequester());
    EXPECT_EQ(value, 10);
    EXPECT_EQ(sv.getValue(internal, false), 1);
    EXPECT_EQ(s.owner.joinedLog(), "validate");

    // Without the read right the preview throws nothing and leaves the caller's value as it was.
    s.owner.userRights = 0;
    value = 50;
    sv.previewValue(value, TestRequester());
    EXPECT_EQ(value, 50);
}

// 50 is limited to 10 first and the validator adds 100. The preview hands out 110, although
// setValue() would limit such a result again.
TEST(SVTypedSet, PreviewValidationResultIsNotLimitedAgain)
{
    Rig<int> s(0, 10, 1);
    SV<int>& sv = s.make();
    s.owner.setActive(true);
    s.owner.validator = [](OxaValue& v) { v.setValue(v.getValue<int>() + 100); };
    int value = 50;
    sv.previewValue(value, internal);
    EXPECT_EQ(value, 110);
}

// A preview does not convert: a float for an int SV fails with the SV's id in the message, while a
// value of the right type is limited as usual.
TEST(SVTypedSet, PreviewOxaValueOfAnotherTypeFails)
{
    Rig<int> s(0, 10, 1);
    SV<int>& sv = s.make();
    OxaValue value(2.0f);
    try {
        sv.previewOxaValue(value, internal);
        FAIL() << "no exception";
    } catch (const BadSVTypeException& e) {
        EXPECT_STREQ(e.what(), "SV type missmatch. SV id = 7");
    }
    OxaValue own(50);
    sv.previewOxaValue(own, internal);
    EXPECT_EQ(own.getValue<int>(), 10);
}

// The type decides how the value is read: as a percentage of the range, as units through the law,
// as text, or as the native number. With the range 0..100, 50 percent is 50.
TEST(SVTypedSet, SetOxaValueDispatchesOnTheValueType)
{
    Rig<int> s(0, 100, 1);
    SV<int>& sv = s.make();
    sv.setOxaValue(OxaValue(OxaPercent(50.0)), internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 50);
    sv.setOxaValue(OxaValue(OxaUnits(12.0)), internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 12);
    sv.setOxaValue(OxaValue(OxaString("42")), internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 42);
    sv.setOxaValue(OxaValue(7), internal, false);
    EXPECT_EQ(sv.getValue(internal, false), 7);

    std::unique_ptr<ControlLaw<OxaPercent>> law = newPlainLaw(OxaPercent(0.0), OxaPercent(100.0));
    Rig<OxaPercent> p(OxaPercent(0.0), OxaPercent(100.0), OxaPercent(0.0), law.get());
    SV<OxaPercent>& psv = p.make();
    // For this SV OxaPercent is the native type, so 50 must be stored as 50.
    psv.setOxaValue(OxaValue(OxaPercent(50.0)), internal, false);
    EXPECT_EQ(psv.getValue(internal, false).getValue(), 50.0);
}

// Made without a Rig, the SV has no owner. Construction succeeds, and the first set throws even
// for the internal requester and without notify.
TEST(SVTypedSet, MissingOwnerFailsAtTheFirstUse)
{
    TestDefinition<int> definition(0, 10, 1);
    SV<int> sv(&definition, 3);
    try {
        sv.setValue(5, internal, false);
        FAIL() << "no exception";
    } catch (const OwnerNotSetException& e) {
        EXPECT_STREQ(e.what(), "SV Owner not set");
    }
}

// Enabling and disabling count as writing. The refused call leaves the SV enabled, and the
// accepted one is logged under attribute 10, the code of the instance flags.
TEST(SVTypedSet, EnabledStateNeedsTheWriteRight)
{
    Rig<int> s(0, 10, 1);
    SV<int>& sv = s.make();
    s.owner.userRights = 0x10000;
    EXPECT_THROW(sv.setEnabled(false, TestRequester()), SecurityException);
    EXPECT_TRUE(sv.isEnabled());
    s.owner.userRights = 0x30000;
    sv.setEnabled(false, TestRequester());
    EXPECT_FALSE(sv.isEnabled());
    EXPECT_EQ(s.owner.joinedLog(), "attribute 10");
}

} // namespace
