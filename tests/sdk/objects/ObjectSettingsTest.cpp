/*
 * Checks how object settings hold, merge, copy and stream their values. SV values, attribute
 * values, DA settings and SV rights sit in maps whose key, StateVariableValue, is either an id or
 * a name, and the first tests fix how such keys sort and stream. The tests after that cover
 * lookups, user permissions, the member mask and the owned structure. The last ones pin down the
 * stream layout byte by byte, with what is left out of it and what remains after a failed read.
 */
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectSettings.h"
#include "support/ByteBufferStream.h"
#include "users/AccessTable.h"
#include "values/OxaStream.h"
#include "values/StateVariableValue.h"

#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <vector>

using namespace Kst;

namespace {

// Joins hex fragments with single spaces. An empty part is skipped along with its separator, so
// {"01", "", "02"} gives "01 02".
std::string join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

} // namespace

TEST(StateVariableValueTest, KeysByNameComeFirstAndNeverEqualKeysById)
{
    const StateVariableValue byId3(UWord(3));
    // 70000 does not fit the 16 bits of a UWord, which end at 65535, so this key is made with
    // forId.
    const StateVariableValue byId70000 = StateVariableValue::forId(70000);
    const StateVariableValue gain(OxaString("Gain"));
    const StateVariableValue bass(OxaString("Bass"));
    const StateVariableValue lower(OxaString("gain"));

    // Checked in both directions because a sorted map needs a strict order: if gain is less than
    // byId3, the reverse must be false.
    EXPECT_TRUE(gain < byId3);
    EXPECT_FALSE(byId3 < gain);
    EXPECT_TRUE(bass < gain);
    EXPECT_TRUE(gain < lower); // byte order, case-sensitive
    EXPECT_TRUE(byId3 < byId70000);
    EXPECT_EQ(byId70000.getId(), 70000u);

    // Same id and empty name, but one is by name: still distinct keys.
    const StateVariableValue emptyName{OxaString()};
    const StateVariableValue id0(UWord(0));
    // A sorted map takes two keys as equal when neither is less than the other, so one of the two
    // comparisons has to hold.
    EXPECT_TRUE(emptyName < id0 || id0 < emptyName);

    EXPECT_TRUE(gain.isByName());
    EXPECT_FALSE(gain.isById());
    // The unused half of a key reads as a neutral value: id 0 for a key by name, an empty name for
    // a key by id.
    EXPECT_EQ(gain.getId(), 0u);
    EXPECT_EQ(byId3.getName(), "");
    EXPECT_TRUE(byId3.isById());
}

TEST(StateVariableValueTest, StreamFormByIdAndByName)
{
    ByteBufferStream byId;
    StateVariableValue(UWord(3)).write(byId);
    // A key streams as a four-byte id, the name and one byte that is 1 for a key by name. The
    // fields keep their places even when unused, as the zero id in the second case shows.
    EXPECT_EQ(byId.hex(), join({"00 00 00 03", ByteBufferStream::hexOfString(""), "00"}));

    ByteBufferStream byName;
    byName << StateVariableValue(OxaString("Gain"));
    EXPECT_EQ(byName.hex(), join({"00 00 00 00", ByteBufferStream::hexOfString("Gain"), "01"}));

    // Starts as a key by id 9, so the read has to replace the kind of key and not just its
    // content.
    StateVariableValue back(UWord(9));
    byName >> back;
    EXPECT_TRUE(back.isByName());
    EXPECT_EQ(back.getName(), "Gain");
    EXPECT_EQ(byName.remaining(), 0u);
}

TEST(ObjectSettingsTest, ValuesAreFoundOnlyUnderTheirOwnKind)
{
    OxaObjectSettings settings;
    settings.setSvValue(OxaString("Gain"), OxaValue(-6.0f));
    settings.setSvValue(3, OxaValue(1.5f));

    ASSERT_EQ(settings.getSvValues().size(), 2u);
    // Both entries share one sorted map, and the key by name sorts ahead of id 3.
    EXPECT_TRUE(settings.getSvValues().begin()->first.isByName());

    OxaValue value;
    ASSERT_TRUE(settings.getSvValue(3, value));
    EXPECT_EQ(value, OxaValue(1.5f));
    ASSERT_TRUE(settings.getSvValue(OxaString("Gain"), value));
    EXPECT_EQ(value, OxaValue(-6.0f));

    // A failed lookup returns false and must leave the output as it was, so the 7 is still there
    // after two misses.
    OxaValue untouched(7);
    EXPECT_FALSE(settings.getSvValue(OxaString("gain"), untouched));
    EXPECT_FALSE(settings.getSvValue(4, untouched));
    EXPECT_EQ(untouched, OxaValue(7));

    settings.setSvValue(3, OxaValue(2.5f));
    ASSERT_TRUE(settings.getSvValue(3, value));
    EXPECT_EQ(value, OxaValue(2.5f));

    settings.setAttributeValue(1, OxaValue(OxaString("Gain 1")));
    settings.setAttributeValue(OxaString("Flags"), OxaValue(5u));
    ASSERT_TRUE(settings.getAttributeValue(1, value));
    EXPECT_EQ(value, OxaValue(OxaString("Gain 1")));
    // Keys are matched as they were given: a value set under id 1 is not found under a name.
    EXPECT_FALSE(settings.getAttributeValue(OxaString("Instance_Name"), value));
    // SV and attribute values live in separate maps, so attribute 1 does not show up as SV 1.
    EXPECT_FALSE(settings.getSvValue(1, value));
}

TEST(ObjectSettingsTest, DASettingsByNameAndById)
{
    OxaObjectSettings settings;
    PropertyMap eq{{OxaString("Bands"), OxaValue(8u)}};
    settings.setDASettings(OxaString("EQ"), eq);
    // The id is passed as a ULong and stays whole; in 16 bits it would wrap to 70000 - 65536 =
    // 4464.
    settings.setDASettings(ULong(70000), PropertyMap{{OxaString("Bands"), OxaValue(4u)}});

    EXPECT_EQ(settings.getDASettings(OxaString("EQ")), eq);
    EXPECT_EQ(settings.getDASettings(ULong(70000)).at("Bands"), OxaValue(4u));
    EXPECT_TRUE(settings.getDASettings(OxaString("Delay")).empty());
    EXPECT_TRUE(settings.getDASettings(ULong(1)).empty());
    // Both misses return a reference to one common empty map, so a caller gets something to
    // iterate over without a check.
    EXPECT_EQ(&settings.getDASettings(OxaString("Delay")), &settings.getDASettings(ULong(1)));

    settings.setDASettings(OxaString("EQ"), PropertyMap{});
    EXPECT_TRUE(settings.getDASettings(OxaString("EQ")).empty());
    // Setting an empty map replaces the old content but keeps the entry. EQ and 70000 make two, so
    // the lookups of Delay and 1 have added nothing.
    EXPECT_EQ(settings.getDASettingsMap().size(), 2u);
}

TEST(ObjectSettingsTest, MergeKeepsPresentProperties)
{
    OxaObjectSettings settings;
    settings.setProperty("Stored", OxaValue(1));
    // Stored already has the value 1 and keeps it, while New is added with 3. setProperty, in
    // contrast, overwrites what is there.
    settings.mergeProperties(PropertyMap{{OxaString("Stored"), OxaValue(2)}, {OxaString("New"), OxaValue(3)}});
    EXPECT_EQ(settings.getProperties().at("Stored"), OxaValue(1));
    EXPECT_EQ(settings.getProperties().at("New"), OxaValue(3));
    settings.setProperty("Stored", OxaValue(4));
    EXPECT_EQ(settings.getProperties().at("Stored"), OxaValue(4));
}

TEST(ObjectSettingsTest, UserPermissions)
{
    OxaObjectSettings settings;
    // Rights for an SV are enough to create the user's entry, with the object rights still at 0.
    settings.setUserSvRights("guest", 3, AccessTable::ReadSv);
    EXPECT_EQ(settings.getUserPermissions().at("guest").objectRights, 0u);
    settings.setUserRights("guest", 1);
    settings.setUserSvRights("guest", OxaString("Gain"), AccessTable::ReadSv | AccessTable::WriteSv);
    // Sets SV 3 a second time. The new rights replace the earlier ReadSv, so the map ends with two
    // entries, 3 and Gain.
    settings.setUserSvRights("guest", 3, AccessTable::ReadSv | AccessTable::WriteSv);

    const OxaObjectSettings::Permission& guest = settings.getUserPermissions().at("guest");
    EXPECT_EQ(guest.objectRights, 1u);
    ASSERT_EQ(guest.svRights.size(), 2u);
    EXPECT_EQ(guest.svRights.at(StateVariableValue(UWord(3))), AccessTable::ReadSv | AccessTable::WriteSv);
    EXPECT_EQ(guest.svRights.at(StateVariableValue(OxaString("Gain"))), AccessTable::ReadSv | AccessTable::WriteSv);

    // Object rights alone create an entry as well, this time without SV rights.
    settings.setUserRights("admin", 3);
    EXPECT_TRUE(settings.getUserPermissions().at("admin").svRights.empty());
}

TEST(ObjectSettingsTest, MemberKindMaskBitNIsTypeCodeNPlus3)
{
    OxaObjectSettings settings;
    EXPECT_TRUE(settings.getPropertyMask().none());
    // A set bit excludes a kind of member: bit 0 stands for code 0 + 3 = 3 and bit 17 for code 17
    // + 3 = 20.
    settings.getPropertyMask().set(0);
    settings.getPropertyMask().set(17);
    EXPECT_TRUE(settings.excludesMemberType(3)); // SV definitions
    EXPECT_TRUE(settings.excludesMemberType(20)); // property instances
    EXPECT_FALSE(settings.excludesMemberType(4));
    // Codes 0 and 2 would need a negative bit number and 35 would need bit 32; they must count as
    // not excluded.
    EXPECT_FALSE(settings.excludesMemberType(0));
    EXPECT_FALSE(settings.excludesMemberType(2));
    EXPECT_FALSE(settings.excludesMemberType(35));

    // 0x2 is bit 1 alone, hence code 4. The new mask replaces the old one, so code 3 is no longer
    // excluded.
    settings.setPropertyMask(OxaObjectSettings::MemberKindMask(0x2));
    EXPECT_TRUE(settings.excludesMemberType(4)); // DA definitions
    EXPECT_FALSE(settings.excludesMemberType(3));

    const OxaObjectSettings copy(settings);
    EXPECT_EQ(copy.getPropertyMask(), settings.getPropertyMask());
}

TEST(ObjectSettingsTest, StructureIsOwnedAndCopied)
{
    OxaObjectSettings settings;
    EXPECT_FALSE(settings.hasDefinition());
    // Catching by hand allows the message to be compared as well as the type. FAIL ends the test
    // if nothing is thrown.
    try {
        settings.getStructure();
        FAIL() << "no structure expected";
    } catch (const KstException& e) {
        EXPECT_STREQ(e.what(), "Structure does not exist");
    }

    OxaObjectStructure& own = settings.getOrCreateStructure();
    // The first call creates the structure and later calls return the same instance, so a
    // reference taken earlier still refers to it.
    EXPECT_EQ(&settings.getOrCreateStructure(), &own);
    ASSERT_TRUE(settings.hasDefinition());

    auto copy = std::make_unique<OxaObjectSettings>(settings);
    ASSERT_TRUE(copy->hasDefinition());
    EXPECT_NE(&copy->getStructure(), &own);
    // Destroying the copy must leave the original's structure in place, which could not hold if
    // both shared one.
    copy.reset();
    EXPECT_EQ(&settings.getStructure(), &own);

    OxaObjectSettings assigned;
    assigned = settings;
    EXPECT_NE(&assigned.getStructure(), &own);
    // Assignment carries over the absence of a structure too, so the one copied in before is
    // dropped.
    assigned = OxaObjectSettings();
    EXPECT_FALSE(assigned.hasDefinition());
}

TEST(ObjectSettingsTest, EmptySettingsAreTwentyZeroBytes)
{
    OxaObjectSettings settings;
    settings.getOrCreateStructure();
    // Structure and mask are both set here, yet neither is part of the stream form, so the output
    // must look like that of empty settings.
    settings.getPropertyMask().set(3);
    ByteBufferStream stream;
    stream << settings;
    // Five empty maps, each written as a four-byte count of 0: 5 * 4 = 20 bytes.
    EXPECT_EQ(stream.bytes(), std::vector<unsigned char>(20, 0));
}

TEST(ObjectSettingsTest, StreamRoundTripAndLayout)
{
    OxaObjectSettings settings;
    settings.setSvValue(3, OxaValue(UByte(7)));
    settings.setAttributeValue(OxaString("A"), OxaValue(UWord(2)));
    settings.setDASettings(OxaString("D"), PropertyMap{{OxaString("P"), OxaValue(UByte(1))}});
    settings.setProperty("Q", OxaValue(UByte(9)));
    settings.setUserSvRights("u", 4, AccessTable::ReadSv);

    ByteBufferStream stream;
    settings.write(stream);
    const std::string key3 = join({"00 00 00 03", ByteBufferStream::hexOfString(""), "00"});
    const std::string keyA = join({"00 00 00 00", ByteBufferStream::hexOfString("A"), "01"});
    const std::string keyD = join({"00 00 00 00", ByteBufferStream::hexOfString("D"), "01"});
    const std::string key4 = join({"00 00 00 04", ByteBufferStream::hexOfString(""), "00"});
    // The maps follow one another, each as a four-byte count and its entries. Values start with a
    // type byte: 01 for a UByte, so 7 gives 01 07, and 03 for a UWord, so 2 gives 03 00 02, high
    // byte first. Property and user names are bare strings, without the id and flag of a key. A
    // user's entry holds the object rights, here 0, then a count and the SV rights, where ReadSv
    // appears as 00 01 00 00.
    EXPECT_EQ(stream.hex(), join({"00 00 00 01", key3,
                                  "01 07", // SV values
                                  "00 00 00 01", keyA,
                                  "03 00 02", // attributes
                                  "00 00 00 01", keyD,
                                  "00 00 00 01", ByteBufferStream::hexOfString("P"),
                                  "01 01", // DA settings
                                  "00 00 00 01", ByteBufferStream::hexOfString("Q"),
                                  "01 09", // properties
                                  "00 00 00 01", ByteBufferStream::hexOfString("u"),
                                  "00 00 00 00", "00 00 00 01",
                                  key4,          "00 01 00 00"}));

    OxaObjectSettings back;
    back.setSvValue(99, OxaValue(1)); // reading empties every map first
    back.read(stream);
    // Reading takes exactly the bytes that writing produced, so other data can follow the settings
    // in a stream.
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(back.getSvValues(), settings.getSvValues());
    EXPECT_EQ(back.getAttributeValues(), settings.getAttributeValues());
    EXPECT_EQ(back.getDASettingsMap(), settings.getDASettingsMap());
    EXPECT_EQ(back.getProperties(), settings.getProperties());
    ASSERT_EQ(back.getUserPermissions().size(), 1u);
    EXPECT_EQ(back.getUserPermissions().at("u").svRights, settings.getUserPermissions().at("u").svRights);
    EXPECT_FALSE(back.hasDefinition());
}

TEST(ObjectSettingsTest, RepeatedKeyKeepsLastAndErrorsKeepEarlierMaps)
{
    const std::string key3 = join({"00 00 00 03", ByteBufferStream::hexOfString(""), "00"});
    // Holds two SV entries with the same key 3, values 7 and 8, and then a count of 5 attributes
    // with no data behind it, which makes the read fail.
    ByteBufferStream stream =
        ByteBufferStream::fromHex(join({"00 00 00 02", key3, "01 07", key3, "01 08", "00 00 00 05"}));
    OxaObjectSettings settings;
    EXPECT_THROW(settings.read(stream), OxaStreamReadException);
    OxaValue value;
    // A failed read is not rolled back: the SV map was filled before the error and stays, with the
    // later value 8 under key 3.
    ASSERT_TRUE(settings.getSvValue(3, value));
    EXPECT_EQ(value, OxaValue(UByte(8)));
    EXPECT_EQ(settings.getSvValues().size(), 1u);
}
