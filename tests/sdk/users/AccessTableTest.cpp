/*
 * Checks how a user's general rights combine with rights for a single SV, and how the table grows,
 * is edited and goes through a stream. General rights sit in a list indexed by user id, SV rights
 * in a map under AccessKey(SV, user). getSvRights joins both and masks the result with the rights
 * asked for. The order of the keys is also the order of the SV entries in the record.
 */
#include "users/AccessTable.h"
#include "users/Session.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(AccessTable, NewTableRights)
{
    AccessTable table;
    // User 0 starts without rights and user 1 with all of them; an id beyond the list has none and
    // is no error.
    EXPECT_EQ(table.getObjectRights(0, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(table.getObjectRights(1, (AccessTable::ReadSv | AccessTable::WriteSv)),
              (AccessTable::ReadSv | AccessTable::WriteSv));
    EXPECT_EQ(table.getObjectRights(7, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(table.getSvRights(1, 4, AccessTable::ReadSv), AccessTable::ReadSv);
    EXPECT_EQ(table.getSvRights(7, 4, AccessTable::ReadSv), 0u);
}

TEST(AccessTable, SvRightsAddToObjectRights)
{
    AccessTable table;
    table.setObjectRights(2, AccessTable::SeeObject);
    table.setSvRights(2, 9, AccessTable::ReadSv);
    // User 2 has SeeObject in general and ReadSv for SV 9, so asking for read and write yields
    // read alone.
    EXPECT_EQ(table.getSvRights(2, 9, (AccessTable::ReadSv | AccessTable::WriteSv)), AccessTable::ReadSv);
    EXPECT_EQ(table.getSvRights(2, 8, (AccessTable::ReadSv | AccessTable::WriteSv)), 0u);
    EXPECT_EQ(table.getSvRights(2, 9, (AccessTable::ReadSv | AccessTable::SeeObject)),
              (AccessTable::ReadSv | AccessTable::SeeObject));
    // SV rights never take object rights away.
    table.setObjectRights(3, (AccessTable::ReadSv | AccessTable::WriteSv));
    table.setSvRights(3, 9, 0);
    EXPECT_EQ(table.getSvRights(3, 9, AccessTable::WriteSv), AccessTable::WriteSv);
}

TEST(AccessTable, GrowAndModify)
{
    AccessTable table;
    table.setObjectRights(5, AccessTable::SeeObject);
    // Setting user 5 grows the list to six entries: the two of a new table stay, and the gap from
    // 2 to 4 is filled with 0.
    EXPECT_EQ(table.getObjectRightsList(), (std::vector<ULong>{0, 0xFFFFFFFFu, 0, 0, 0, AccessTable::SeeObject}));

    // The second argument is added and the third taken away, and taking away wins: SeeObject is in
    // both and ends up unset.
    table.modifyObjectRights(6, AccessTable::SeeObject | AccessTable::ChangeAttributes, AccessTable::SeeObject);
    EXPECT_EQ(table.getObjectRights(6, 0xFF), AccessTable::ChangeAttributes);
    table.modifySvRights(2, 4, AccessTable::ReadSv, AccessTable::ReadSv);
    table.setSvRights(2, 5, AccessTable::ReadSv);
    table.modifySvRights(2, 5, AccessTable::WriteSv, AccessTable::ReadSv);
    // An entry whose rights drop to 0 stays in the map, otherwise at() would throw.
    EXPECT_EQ(table.getSvRightsMap().at(AccessKey(4, 2)), 0u);
    EXPECT_EQ(table.getSvRightsMap().at(AccessKey(5, 2)), AccessTable::WriteSv);

    table.setSvRights(3, 4, AccessTable::ReadSv);
    table.removeUser(2);
    table.removeUser(40); // beyond the list: only SV entries (none) go
    // Both entries of user 2 are gone, and the one of user 3 is left.
    EXPECT_EQ(table.getSvRightsMap().size(), 1u);
    // Removing a user clears its slot but never shortens the list, because the index is the user
    // id.
    EXPECT_EQ(table.getObjectRightsList().size(), 7u);
    EXPECT_EQ(table.getObjectRights(5, 0xFF), AccessTable::SeeObject);
    table.removeUser(5);
    EXPECT_EQ(table.getObjectRights(5, 0xFF), 0u);
}

TEST(AccessTable, RecordRoundTrip)
{
    AccessTable table;
    table.setObjectRights(2, AccessTable::SeeObject);
    table.setSvRights(2, 9, AccessTable::ReadSv);
    table.setSvRights(1, 0x0102, AccessTable::WriteSv);
    OxaMemoryStream stream(100);
    table.write(stream);
    // Numbers are big-endian. Each list starts with a 4-byte count, and an SV entry is 2 bytes SV,
    // 2 bytes user and 4 bytes rights. User 1 comes first although its entry was set last.
    const std::vector<UByte> expected{
        0, 0, 0, 3, 0,    0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, // object rights
        0, 0, 0, 2, 0x01, 0x02, 0, 1, 0,    2,    0,    0,    0, 9, 0, 2, 0, 1, 0, 0, // SV rights by user, then SV
    };
    EXPECT_EQ(stream.getBytes(), expected);

    AccessTable copy;
    // Values set beforehand must vanish, which shows that read replaces the table and does not
    // merge into it.
    copy.setObjectRights(9, 5);
    copy.setSvRights(8, 8, 8);
    copy.read(stream);
    EXPECT_EQ(copy.getObjectRightsList(), table.getObjectRightsList());
    EXPECT_EQ(copy.getSvRightsMap(), table.getSvRightsMap());

    OxaMemoryStream sessionStream(100);
    Session(0x0203).write(sessionStream);
    Session back;
    back.read(sessionStream);
    EXPECT_EQ(sessionStream.getBytes(), (std::vector<UByte>{2, 3}));
    EXPECT_EQ(back.getUserId(), 0x0203);
}

TEST(AccessKey, OrderByUserThenSv)
{
    // The user decides first, so SV 9 of user 1 sorts before SV 1 of user 2.
    EXPECT_LT(AccessKey(9, 1), AccessKey(1, 2));
    EXPECT_LT(AccessKey(1, 2), AccessKey(2, 2));
    EXPECT_EQ(AccessKey(1, 2), AccessKey(1, 2));
    EXPECT_NE(AccessKey(2, 1), AccessKey(1, 2));
}
