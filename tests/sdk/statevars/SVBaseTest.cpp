/*
 * Pins down the behaviour of the untyped state variable base: names and flags, the binary record,
 * and its dealings with owner and control law. FakeFloatSV stands in for a concrete SV and counts
 * how often it is re-limited, while WatchedObject turns the owner callbacks into text lines.
 * Comparing those lines shows whether a callback came, in what order and for which user. Several
 * tests also depend on a call that changes nothing staying silent.
 */
#include "statevars/SVBase.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"
#include "support/ByteBufferStream.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <utility>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;
using KstTest::FakeVD;

namespace {

using KstTest::internal;

// Hears every SV-attribute change and sensor-read request of its SVs.
class WatchedObject : public OxaObject
{
public:
    WatchedObject()
        : OxaObject(5, 1700, "Gain1", nullptr)
    {
    }
    void onSvAttributeChange(SVBase* sv, UWord code, const GlobalAddress& requester) override
    {
        // The cast holds only while the SVs given to this owner are FakeFloatSVs. The count is
        // taken at the moment of the call, so the text tells whether re-limiting had already
        // happened when the report arrived.
        const FakeFloatSV* fake = static_cast<FakeFloatSV*>(sv);
        events.push_back("attribute " + std::to_string(code) + " after " + std::to_string(fake->reapplyCount) + " user "
                         + std::to_string(requester.getUserId()));
    }
    void readSensor(SVBase* sv) override { events.push_back("read " + std::to_string(sv->getId())); }
    // Toggles bits instead of clearing them: a filter bit removes a class flag that is set and
    // adds one that is not.
    void onFilterEvent(SVBase*, ULong& flags) override { flags ^= filter; }

    std::vector<std::string> events;
    ULong filter = 0;
};

// Feeds a record to read() under a chosen version, which is answered as stream property 0. Other
// properties still come from the byte stream.
class VersionedBytesStream : public ByteBufferStream
{
public:
    VersionedBytesStream(ByteBufferStream&& bytes, ULong version)
        : ByteBufferStream(std::move(bytes))
        , m_version(version)
    {
    }
    ULong getProperty(ULong id) const override { return id == 0 ? m_version : ByteBufferStream::getProperty(id); }

private:
    ULong m_version;
};

} // namespace

TEST(SVBase, ANewSvCarriesNoTextsAndZeroIndexes)
{
    WatchedObject owner;
    FakeFloatSV sv(&owner, 7, SVBase::FlagInPreset, 5);
    EXPECT_EQ(7, sv.getId());
    EXPECT_EQ(5, sv.getInstanceFlags());
    EXPECT_FALSE(sv.hasInstanceName());
    EXPECT_EQ("", sv.getName());
    EXPECT_EQ("", sv.getAlias());
    EXPECT_EQ(nullptr, sv.getSensorBinding());

    // Without texts the record is 20 bytes long: two zero flag bytes, 00 05 for the instance
    // flags, and four indexes of four bytes each.
    ByteBufferStream stream;
    sv.write(stream);
    EXPECT_EQ("00 00 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", stream.hex());
}

TEST(SVBase, AnEmptyNameIsANameButAnEmptyAliasIsNone)
{
    WatchedObject owner;
    FakeFloatSV sv(&owner, 7);
    sv.setAlias("Gain");
    EXPECT_EQ("Gain", sv.getAlias());
    // The alias set beforehand shows that an empty alias removes an existing one and does not
    // leave it standing.
    sv.setNameAndAlias("", "");
    EXPECT_TRUE(sv.hasInstanceName());
    EXPECT_EQ("", sv.getAlias());

    ByteBufferStream stream;
    sv.write(stream);
    // Name flag 1 with an empty String, alias flag 0.
    EXPECT_EQ("01 00 00 00 00 00 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", stream.hex());
}

TEST(SVBase, RecordRoundTripAtTheCurrentVersion)
{
    WatchedObject owner;
    FakeFloatSV source(&owner, 7, SVBase::FlagInPreset, 3);
    source.setNameAndAlias("Level", "Gain");
    source.setChannelIndex(1);
    source.setBandIndex(2);
    source.setSlotIndex(3);
    source.setNumberIndex(0x01020304);
    ByteBufferStream stream;
    source.write(stream);
    // A text is a flag byte, a four-byte length and its characters. Two bytes of instance flags
    // follow, then channel, band, slot and number index in that order, all big-endian.
    EXPECT_EQ("01 00 00 00 05 4C 65 76 65 6C 01 00 00 00 04 47 61 69 6E 00 03 00 00 00 01 00 00 00 02 00 00 00 03 "
              "01 02 03 04",
              stream.hex());

    // Starts with instance flags 7, so the 3 from the record is seen to replace them.
    FakeFloatSV copy(&owner, 7, SVBase::FlagInPreset, 7);
    copy.read(stream);
    EXPECT_EQ(0u, stream.remaining());
    EXPECT_EQ("Level", copy.getName());
    EXPECT_EQ("Gain", copy.getAlias());
    EXPECT_EQ(3, copy.getInstanceFlags());
    // Reading changes the flags from 7 to 3, yet it neither re-limits the value nor tells the
    // owner.
    EXPECT_EQ(0, copy.reapplyCount);
    EXPECT_TRUE(owner.events.empty());
}

TEST(SVBase, AVersionOneRecordEndsAfterTheInstanceFlags)
{
    WatchedObject owner;
    FakeFloatSV sv(&owner, 7);
    sv.setName("Kept");
    // Two zero text flags and instance flags 00 06 make up the whole version 1 record. AA BB lies
    // where a later version has its indexes and must stay unread. The zero name flag leaves the
    // existing name in place.
    VersionedBytesStream stream(ByteBufferStream::fromHex("00 00 00 06 AA BB"), 1);
    sv.read(stream);
    EXPECT_EQ("Kept", sv.getName());
    EXPECT_EQ("", sv.getAlias());
    EXPECT_EQ(6, sv.getInstanceFlags());
    EXPECT_EQ("AA BB", stream.hex());
}

TEST(SVBase, EnablingReportsOnlyAChange)
{
    WatchedObject owner;
    FakeFloatSV sv(&owner, 7);
    // A new SV is already enabled, so this call changes nothing and is not reported.
    sv.setEnabled(true, internal);
    EXPECT_TRUE(owner.events.empty());
    sv.setEnabled(false, InternalAddress(3));
    EXPECT_FALSE(sv.isEnabled());
    // Disabling takes bit 1 out of the initial 7. The count checked below stays 0 because this
    // path does not re-limit the value.
    EXPECT_EQ(6, sv.getInstanceFlags());
    EXPECT_EQ((std::vector<std::string>{"attribute 10 after 0 user 3"}), owner.events);
    EXPECT_EQ(0, sv.reapplyCount);
}

TEST(SVBase, InstanceFlagsReLimitBeforeTheyAreReported)
{
    WatchedObject owner;
    FakeFloatSV sv(&owner, 7, SVBase::FlagInPreset, 1);
    // The flags start at 1, so setting bit 1 and clearing bit 4 are both without effect.
    sv.setInstanceFlags(SVBase::InstanceEnabled, internal);
    sv.clearInstanceFlags(SVBase::InstanceUseMaxOut, internal);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(0, sv.reapplyCount);

    sv.setInstanceFlags(SVBase::InstanceUseMinOut | SVBase::InstanceUseMaxOut, internal);
    EXPECT_EQ(7, sv.getInstanceFlags());
    EXPECT_TRUE(sv.useMinOut());
    EXPECT_TRUE(sv.useMaxOut());
    // Clears bits 1 and 2 from 7 and leaves 4. The counts 1 and 2 in the two events prove that
    // each call re-limits first and reports afterwards.
    sv.clearInstanceFlags(SVBase::InstanceEnabled | SVBase::InstanceUseMinOut, internal);
    EXPECT_EQ(4, sv.getInstanceFlags());
    EXPECT_EQ((std::vector<std::string>{"attribute 10 after 1 user 1", "attribute 10 after 2 user 1"}), owner.events);
}

TEST(SVBase, ClassFlagQueriesSeeTheOwnersFilter)
{
    struct Case
    {
        ULong flags;
        bool sensor, event, inPreset, inCurrent, flag20000;
    };
    const Case cases[] = {
        {SVBase::FlagSensor, true, false, false, false, false},
        {SVBase::FlagEvent, false, true, false, false, false},
        {SVBase::FlagInPreset, false, false, true, false, false},
        {SVBase::FlagInCurrent, false, false, false, true, false},
        {SVBase::Flag20000, false, false, false, false, true},
    };
    WatchedObject owner;
    for (const Case& c : cases) {
        FakeFloatSV sv(&owner, 1, c.flags);
        EXPECT_EQ(c.sensor, sv.isSensor()) << c.flags;
        EXPECT_EQ(c.event, sv.isEvent()) << c.flags;
        EXPECT_EQ(c.inPreset, sv.isInPreset()) << c.flags;
        EXPECT_EQ(c.inCurrent, sv.isInCurrent()) << c.flags;
        EXPECT_EQ(c.flag20000, sv.hasFlag20000()) << c.flags;
    }
    FakeFloatSV filtered(&owner, 1, SVBase::FlagInPreset);
    // The filter is set after the SV was built and still takes effect, so the queries consult the
    // owner when asked. Toggling both bits removes the preset flag and adds the sensor flag.
    owner.filter = SVBase::FlagInPreset | SVBase::FlagSensor;
    EXPECT_TRUE(filtered.isSensor());
    EXPECT_FALSE(filtered.isInPreset());
}

TEST(SVBase, AddressAndSensorReadGoThroughTheOwner)
{
    FakeVD vd(1, "Preset");
    auto ownedOwner = std::make_unique<WatchedObject>();
    // The VD takes over ownership in the next step, so the plain pointer has to be fetched before
    // the move.
    auto* owner = ownedOwner.get();
    vd.addChild(std::move(ownedOwner));
    vd.updateAddress();
    FakeFloatSV sv(owner, 7);
    EXPECT_EQ(LocalSVAddress(1, 5, 7), sv.getAddress());
    sv.readSensor();
    EXPECT_EQ((std::vector<std::string>{"read 7"}), owner->events);
}

TEST(SVBase, WithoutOwnerTheFlagsStillChange)
{
    FakeFloatSV sv(nullptr, 7);
    EXPECT_THROW(sv.getAddress(), OwnerNotSetException);
    EXPECT_THROW(sv.readSensor(), OwnerNotSetException);
    // The new flags are stored before the owner is looked up for the report. The exception
    // therefore leaves the SV disabled, and callers cannot take a throw to mean that nothing
    // changed.
    try {
        sv.setEnabled(false, internal);
        FAIL();
    } catch (const OwnerNotSetException& e) {
        EXPECT_STREQ("SV Owner not set", e.what());
    }
    EXPECT_FALSE(sv.isEnabled());
    EXPECT_THROW(sv.setInstanceFlags(0x8, internal), OwnerNotSetException);
    // 6 from the disabling above plus bit 8 gives 0xE, although this call threw as well.
    EXPECT_EQ(0xE, sv.getInstanceFlags());
}

TEST(SVBase, OutValuesAndValueListComeFromTheControlLaw)
{
    WatchedObject owner;
    ControlLaw<float> law(UnitsFormatter(), -100.0f, 10.0f, OutValue<float>(-200.0f, "Off"), OutValue<float>());
    FakeFloatSV sv(&owner, 7);
    sv.setControlLaw(&law);
    EXPECT_TRUE(sv.getMinOutValue().isUsed());
    EXPECT_EQ("Off", sv.getMinOutValue().getText());
    EXPECT_FALSE(sv.getMaxOutValue().isUsed());
    // Compares addresses, since the SV must hand out the law's own list and not a copy.
    EXPECT_EQ(&law.getValueList(), &sv.getLawValueList());
}
