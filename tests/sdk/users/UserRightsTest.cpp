/*
 * Checks the byte form of UserRights, writing and reading: general rights, a count, then the
 * entries for single SVs, keyed by name or by id.
 */
#include "users/UserRights.h"
#include "users/AccessTable.h"

#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(UserRightsTest, StreamFormListsNameKeysBeforeIdKeys)
{
    UserRights rights(AccessTable::ReadSv | AccessTable::SeeObject);
    rights.svRights[StateVariableValue(UWord(4))] = AccessTable::WriteSv;
    rights.svRights[StateVariableValue(OxaString("Gain"))] = AccessTable::ReadSv;

    ByteBufferStream stream;
    stream << rights;
    // An entry is a 4-byte id, the name, a flag byte (1 for a name key, 0 for an id key) and 4
    // bytes of rights. "Gain" comes first although id 4 was inserted before it.
    EXPECT_EQ(stream.hex(), "00 01 00 01 00 00 00 02 00 00 00 00 " + ByteBufferStream::hexOfString("Gain")
                                + " 01 00 01 00 00 00 00 00 04 " + ByteBufferStream::hexOfString("")
                                + " 00 00 02 00 00");

    UserRights back;
    back.svRights[StateVariableValue(UWord(9))] = 1; // reading empties the SV rights first
    stream >> back;
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(back, rights);
}

TEST(UserRightsTest, ReadingTakesAnyFlagAsNameKeyAndKeepsTheLastRightsOfAKey)
{
    // The flag is 5 here, and the key still counts as a name.
    const std::string nameKey = "00 00 00 00 " + ByteBufferStream::hexOfString("Mute") + " 05";
    ByteBufferStream stream =
        ByteBufferStream::fromHex("00 00 00 03 00 00 00 02 " + nameKey + " 00 00 00 01 " + nameKey + " 00 00 00 02");
    UserRights rights;
    stream >> rights;
    EXPECT_EQ(rights.objectRights, 3u);
    // Both entries have the same key, so a count of 2 gives one entry, and the later rights, 2,
    // replace 1.
    ASSERT_EQ(rights.svRights.size(), 1u);
    EXPECT_TRUE(rights.svRights.begin()->first.isByName());
    EXPECT_EQ(rights.svRights.begin()->second, 2u);
}
