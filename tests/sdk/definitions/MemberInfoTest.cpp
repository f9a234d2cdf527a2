/*
 * Checks how a MemberInfo turns per-level settings into a member name. The tests fill levels with
 * prefixes, separators, name lists and indices, then compare a composed name, one level's text or
 * a resolved reference. The expected strings fix the order: channel and band stand before the
 * leaf, slot and loop number after it.
 */
#include "definitions/MemberInfo.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

using Kst::KstException;
using Kst::MemberInfo;
using Kst::OxaString;

namespace {

// The output starts as "stale" so that composeName must replace old content; appending would give
// "staleGain" and fail the comparison.
OxaString composed(const MemberInfo& info)
{
    OxaString out = "stale";
    info.composeName(out);
    return out;
}

OxaString resolved(const MemberInfo& info, const OxaString& reference)
{
    OxaString out = "stale";
    info.resolveReference(out, reference);
    return out;
}

// Space and delimiter get the same text, so these tests cannot tell which of the two produced a
// given separator.
void setGroup(MemberInfo& info, int level, const OxaString& prefix, const OxaString& separator = "_")
{
    info.setPrefix(level, prefix);
    info.setSpace(level, separator);
    info.setDelimiter(level, separator);
}

} // namespace

TEST(MemberInfoTest, EmptyInfoComposesTheLeafAlone)
{
    MemberInfo info;
    info.setPrefix(MemberInfo::Leaf, "Gain");
    EXPECT_EQ("Gain", composed(info));
}

TEST(MemberInfoTest, NumberedLevelsComeBeforeTheLeafOutermostFirst)
{
    MemberInfo info;
    setGroup(info, MemberInfo::Channel, "Output");
    setGroup(info, MemberInfo::Band, "Input");
    // The shown number is index plus start: 0 + 1 gives "Output_1" and 1 + 1 gives "Input_2",
    // while the getters return the bare indices.
    info.setIndex(MemberInfo::Channel, 0, 1);
    info.setIndex(MemberInfo::Band, 1, 1);
    info.setPrefix(MemberInfo::Leaf, "Gain");
    EXPECT_EQ("Output_1_Input_2_Gain", composed(info));
    EXPECT_EQ(0, info.getChannelIndex());
    EXPECT_EQ(1, info.getBandIndex());
}

TEST(MemberInfoTest, ListedNamesAndLoopNumbersFollowTheLeafInnermostFirst)
{
    MemberInfo info;
    setGroup(info, MemberInfo::Band, "Band");
    info.setIndex(MemberInfo::Band, 0, 1);
    setGroup(info, MemberInfo::Slot, "Slot");
    // A list entry takes the place of prefix and number: index 0 picks "L", and "Slot" does not
    // show up in the result.
    info.setNameList(MemberInfo::Slot, "L,R");
    info.setIndex(MemberInfo::Slot, 0, 1);
    info.setPrefix(MemberInfo::Leaf, "Out");
    EXPECT_EQ("Band_1_Out_L", composed(info));

    MemberInfo loop;
    setGroup(loop, MemberInfo::Number, "N", "");
    loop.setIndex(MemberInfo::Number, 0, 1);
    loop.setPrefix(MemberInfo::Leaf, "Gain");
    EXPECT_EQ("Gain1", composed(loop));
}

TEST(MemberInfoTest, ListEntriesPastTheEndAndEmptyEntriesAddNothing)
{
    MemberInfo info;
    setGroup(info, MemberInfo::Slot, "Slot");
    // A lone comma makes two empty entries. Index 0 picks the first, and its "_" must vanish with
    // it, or the result would be "Gain_".
    info.setNameList(MemberInfo::Slot, ",");
    info.setIndex(MemberInfo::Slot, 0, 1);
    info.setPrefix(MemberInfo::Leaf, "Gain");
    EXPECT_EQ("Gain", composed(info));

    info.setNameList(MemberInfo::Slot, "L,R");
    info.setIndex(MemberInfo::Slot, 2, 1);
    EXPECT_EQ("", info.getLevelName(MemberInfo::Slot));
    EXPECT_EQ("Gain", composed(info));
}

TEST(MemberInfoTest, ListNamesAreCutAt199Characters)
{
    MemberInfo info;
    // Cutting the long entry must not disturb the split: the surplus 51 characters are dropped and
    // entry 1 is still "y".
    info.setNameList(MemberInfo::Slot, OxaString(250, 'x') + ",y");
    EXPECT_EQ(199u, info.getListName(MemberInfo::Slot, 0).size());
    EXPECT_EQ("y", info.getListName(MemberInfo::Slot, 1));
}

TEST(MemberInfoTest, StartNumberShiftsTheShownNumber)
{
    MemberInfo info;
    setGroup(info, MemberInfo::Channel, "Chan");
    info.setIndex(MemberInfo::Channel, 0, 0);
    EXPECT_EQ("Chan_0", info.getLevelName(MemberInfo::Channel));
}

TEST(MemberInfoTest, ReferencesPickTheirLevels)
{
    MemberInfo info;
    setGroup(info, MemberInfo::Channel, "Chan");
    info.setIndex(MemberInfo::Channel, 1, 1);
    setGroup(info, MemberInfo::Band, "Band");
    info.setIndex(MemberInfo::Band, 2, 1);

    struct Case
    {
        const char* reference;
        const char* expected;
    };
    // The leaf text comes from the reference, as no leaf prefix is set. Indices 1 and 2 with start
    // 1 show as 2 and 3, and a qualifier limits the result to the levels it names.
    const Case cases[] = {
        {"Gain", "Chan_2_Band_3_Gain"},
        {"channel::Gain", "Chan_2_Gain"},
        {"band::Gain", "Band_3_Gain"},
        {"channel::band::Gain", "Chan_2_Band_3_Gain"},
        // A qualified level without a group adds its empty name and default separator.
        {"slot::Gain", " Gain"},
        {"number::Gain", "Gain "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, resolved(info, c.reference)) << c.reference;
}

TEST(MemberInfoTest, LevelsOutsideTheFiveAreRefused)
{
    MemberInfo info;
    // These values sit directly below and above the valid range 0 to 4, so an off-by-one in the
    // range check would show.
    for (int level : {-1, 5}) {
        try {
            info.getIndex(level);
            FAIL() << level;
        } catch (const KstException& e) {
            EXPECT_STREQ("Unknown group type in structure", e.what());
        }
        EXPECT_THROW(info.getPrefix(level), KstException);
        EXPECT_THROW(info.setPrefix(level, "x"), KstException);
        EXPECT_THROW(info.setIndex(level, 0, 1), KstException);
    }
}

TEST(MemberInfoTest, CopiesAreIndependent)
{
    MemberInfo outer;
    MemberInfo inner(outer);
    setGroup(inner, MemberInfo::Channel, "Chan");
    inner.setIndex(MemberInfo::Channel, 0, 1);
    inner.setPrefix(MemberInfo::Leaf, "Gain");
    outer.setPrefix(MemberInfo::Leaf, "Gain");
    EXPECT_EQ("Chan_1_Gain", composed(inner));
    EXPECT_EQ("Gain", composed(outer));
}
