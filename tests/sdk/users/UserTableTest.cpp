/*
 * Checks user accounts and logins. Building a Session from a table, a name and a password performs
 * the login: a wrong password or a reached limit gives user id 0, while an unknown name throws. A
 * Session built from an id alone does not log in but can be passed to logout. Destroying a Session
 * does not log out, so login counts stay up until logout is called.
 */
#include "users/UserTable.h"
#include "base/Exceptions.h"
#include "users/Session.h"
#include "users/User.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(UserTable, BuiltInCredentialDefault)
{
    // The factory default must stay what deployed clients log in with.
    EXPECT_EQ(UserTable::getBuiltInCredential(), OxaString("quellbarnfoxy"));
}

TEST(UserTable, BuiltInUserLogsIn)
{
    UserTable table;
    const OxaString credential = UserTable::getBuiltInCredential();
    EXPECT_EQ(Session(table, credential, credential).getUserId(), 1);
    EXPECT_EQ(Session(table, credential, credential + "x").getUserId(), 0);
    EXPECT_EQ(Session(table, credential, "").getUserId(), 0);
    EXPECT_TRUE(table.hasUser(1));
    EXPECT_FALSE(table.hasUser(0));
    EXPECT_FALSE(table.hasUser(2));

    // Logging out the built-in user never lowers its count.
    const ULong count = table.getUser(1).getLoginCount();
    table.logout(Session(1));
    EXPECT_EQ(table.getUser(1).getLoginCount(), count);
}

TEST(UserTable, CredentialSettingAppliesToNewTables)
{
    const OxaString previous = UserTable::getBuiltInCredential();
    UserTable::setBuiltInCredential("site-secret");
    UserTable table;
    // The setting is shared by the whole process, so it is put back before any check. The table
    // built in between keeps the value it was constructed with.
    UserTable::setBuiltInCredential(previous);
    EXPECT_EQ(Session(table, "site-secret", "site-secret").getUserId(), 1);
    EXPECT_THROW(Session(table, previous, previous), UserNotFoundException);

    UserTable explicitTable(OxaString("other"));
    EXPECT_EQ(explicitTable.getUserId("other"), 1);
}

TEST(UserTable, UnknownUsers)
{
    UserTable table;
    try {
        Session session(table, "nobody", "pw");
        FAIL() << "no exception";
    } catch (const UserNotFoundException& e) {
        EXPECT_STREQ(e.what(), "User not found : nobody");
    }
    try {
        table.getUser(7);
        FAIL() << "no exception";
    } catch (const UserNotFoundException& e) {
        EXPECT_STREQ(e.what(), "User not found");
    }
}

TEST(UserTable, LoginLimitAndLogout)
{
    UserTable table;
    // Id 1 belongs to the built-in user, so added users start at 2. Names need not be unique.
    EXPECT_EQ(table.addUser(User("op", "pw", 1)), 2);
    EXPECT_EQ(table.addUser(User("op", "other", 5)), 3);
    EXPECT_EQ(table.getUserId("op"), 2); // first in id order

    const Session first(table, "op", "pw");
    EXPECT_EQ(first.getUserId(), 2);
    // The password is right, but the limit of 1 is used up by the first session.
    EXPECT_EQ(Session(table, "op", "pw").getUserId(), 0);
    table.logout(first);
    EXPECT_EQ(table.getUser(2).getLoginCount(), 0u);
    EXPECT_EQ(Session(table, "op", "pw").getUserId(), 2);

    table.logout(Session(0));
    table.logout(Session(99)); // not in the table: nothing happens

    table.getUser(2).setPassword("new");
    // Frees the login made above, so that the refusal on the next line comes from the old password
    // and not from the limit.
    table.logout(Session(2));
    EXPECT_EQ(Session(table, "op", "pw").getUserId(), 0);
    EXPECT_EQ(Session(table, "op", "new").getUserId(), 2);
    EXPECT_EQ(table.getUser(2).getName(), "op");
}

TEST(UserTable, NoIdLeftAboveHighest)
{
    UserTable table;
    User user("u", "p", 1);
    // Ids 2 to 65535 make 65534 users. After that addUser answers 0, which is never a user's id.
    // ASSERT stops at the first failure instead of reporting thousands.
    for (int i = 0; i < 65534; ++i)
        ASSERT_NE(table.addUser(user), 0);
    EXPECT_TRUE(table.hasUser(65535));
    EXPECT_EQ(table.addUser(user), 0);
}

TEST(User, LoginCountBounds)
{
    User unlimited;
    EXPECT_EQ(unlimited.getMaxLogins(), 0xFFFFFFFFu);
    EXPECT_TRUE(unlimited.login(""));
    EXPECT_FALSE(unlimited.login("x"));
    unlimited.logout();
    // One logout more than logins: the unsigned count must stay at 0 and not wrap around to the
    // largest value.
    unlimited.logout();
    EXPECT_EQ(unlimited.getLoginCount(), 0u);

    // A limit of 0 means no login at all, even with the right password.
    User none("a", "b", 0);
    EXPECT_FALSE(none.login("b"));
    User copy(none);
    EXPECT_EQ(copy.getName(), "a");
}

TEST(User, ConstantTimeEquals)
{
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    EXPECT_FALSE(constantTimeEquals("ab", "abc"));
    // The explicit length keeps the zero byte in the string; a comparison that stops at a zero
    // byte would call the two equal.
    EXPECT_FALSE(constantTimeEquals(std::string("a\0", 2), "a"));
}
