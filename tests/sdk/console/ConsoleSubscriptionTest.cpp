#include "console/Console.h"
#include "objects/OxaObject.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"
#include "users/AccessTable.h"
#include "users/User.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kst;
using KstTest::expectTranscript;
using KstTest::quoted;
using KstTest::takeAllOutput;

namespace {

const std::string Level = R"(\\Preset\Gain1\SV\Level)";
const std::string Count = R"(\\Preset\Gain1\SV\Count)";
const std::string Q = R"(\\Preset\Gain1\Band1\SV\Q)";

// Console A watches what console B changes on the same node.
class ConsoleSubscriptionTest : public testing::Test
{
protected:
    KstTest::ConsoleTestNode node;
    Console a{node.access(), true};
    Console b{node.access(), true};
};

} // namespace

TEST_F(ConsoleSubscriptionTest, ASubscriberHearsEveryChangeOfAnotherConsole)
{
    expectTranscript(a, {{"sub " + Level, "subr " + quoted(Level) + " \"0.0dB\"\n"}});
    expectTranscript(b, {{"set " + Level + " -6", "setr " + quoted(Level) + " \"-6.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Level) + " \"-6.0dB\"\n");
    EXPECT_EQ(takeAllOutput(b), "");
    // The same value again changes nothing and sends nothing.
    expectTranscript(b, {{"set " + Level + " -6", "setr " + quoted(Level) + " \"-6.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
    expectTranscript(b, {{"set " + Level + " 3", "setr " + quoted(Level) + " \"3.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Level) + " \"3.0dB\"\n");
    // A second subscription keeps the first one's format; unsub ends it.
    expectTranscript(a, {
                            {"sub " + Level + " .1f", "subr " + quoted(Level) + " \"3.0\"\n"},
                            {"unsub " + Level, "unsubr " + quoted(Level) + "\n"},
                            {"subs", "endsubs\n"},
                        });
    expectTranscript(b, {{"set " + Level + " 4", "setr " + quoted(Level) + " \"4.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, EveryValueFormHasItsLine)
{
    expectTranscript(a,
                     {
                         {"sub " + Count + "\\%", "subr " + quoted(Count + "\\%") + " \"10%\"\n"},
                         {"sub " + Count + "\\f", "subr " + quoted(Count + "\\f") + " \"10\"\n"},
                         {"sub " + Count + "\\r", "subr " + quoted(Count + "\\r") + " \"10\"\n"},
                         {"sub " + Count + "\\*", "subr " + quoted(Count + "\\*") + " \"10\" \"10\" \"10%\" \"10\"\n"},
                         {"sub " + Count + "\\Max", "subr " + quoted(Count + "\\Max") + " \"100\"\n"},
                     });
    b.processCommand("set " + Count + " 75");
    // In the order of subscribing; limits have no lines of their own.
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count + "\\%") + " \"75%\"\n" + "set " + quoted(Count + "\\f")
                                    + " \"75\"\n" + "set " + quoted(Count + "\\r") + " \"75\"\n" + "set "
                                    + quoted(Count + "\\*") + " \"75\" \"75\" \"75%\" \"75\"\n");
}

TEST_F(ConsoleSubscriptionTest, AllSvsOfAnObjectAndItsChildren)
{
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    expectTranscript(a, {
                            // Nothing to append: the reply ends with a blank.
                            {"sub " + all, "subr " + quoted(all) + " \n"},
                            {"sub " + all + "\\%", "subr " + quoted(all + "\\%") + " \n"},
                        });
    b.processCommand("set " + Count + " 25");
    b.processCommand("set " + Q + " 2");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"25\"\n" + "set " + quoted(Count + "\\%") + " \"25%\"\n"
                                    + "set " + quoted(Q) + " \"2\"\n" + "set " + quoted(Q + "\\%")
                                    + " \"19.191919%\"\n");
}

TEST_F(ConsoleSubscriptionTest, AThrottledSubscriptionSendsTheNewestValuePerAcknowledgement)
{
    expectTranscript(a, {{"subt " + Count, "subtr " + quoted(Count) + " \"10\"\n"}});
    for (const char* value : {"1", "2", "3"})
        b.processCommand("set " + Count + " " + value);
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"1\"\n");
    expectTranscript(a, {{"setr " + Count, ""}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"3\"\n");
    expectTranscript(a, {{"setr " + Count, ""}});
    EXPECT_EQ(takeAllOutput(a), "");
    b.processCommand("set " + Count + " 4");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"4\"\n");
    expectTranscript(a, {{"subs", "\tsubr " + Count + "\nendsubs\n"}});
}

TEST_F(ConsoleSubscriptionTest, ThrottledObjectWideAndAttributeSubscriptionsAreAcknowledgedOnTheirPath)
{
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    const std::string name = R"(\\Preset\Gain1\AT\Instance_Name)";
    a.processCommand("subt " + all);
    a.processCommand("subt " + name);
    b.processCommand("set " + Count + " 1");
    b.processCommand("set " + Count + " 2");
    b.processCommand("set " + name + " First");
    b.processCommand("set " + name + " Second");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"1\"\n" + "set " + quoted(name) + " \"First\"\n");
    a.processCommand("setr " + all);
    a.processCommand("setr " + name);
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"2\"\n" + "set " + quoted(name) + " \"Second\"\n");
}

TEST_F(ConsoleSubscriptionTest, AnAsynchronousGetAnswersTheNextSetOnce)
{
    expectTranscript(a, {
                            {"asyncget " + Count, ""},
                            {"subs", "\tasyncget " + Count + "\nendsubs\n"},
                        });
    EXPECT_EQ(takeAllOutput(a), "");
    // Even a set to the same value answers it.
    b.processCommand("set " + Count + " 10");
    EXPECT_EQ(takeAllOutput(a), "get " + quoted(Count) + " \"10\"\n");
    b.processCommand("set " + Count + " 11");
    EXPECT_EQ(takeAllOutput(a), "");
    expectTranscript(a, {
                            {"subs", "endsubs\n"},
                            {"asyncget " + Count + "\\%", ""},
                            {"asyncget " + Count, ""},
                        });
    b.processCommand("set " + Count + " 50");
    EXPECT_EQ(takeAllOutput(a), "get " + quoted(Count) + " \"50\"\n" + "get " + quoted(Count + "\\%") + " \"50%\"\n");
}

TEST_F(ConsoleSubscriptionTest, TheEnabledLineReachesEveryCallbackOfTheSv)
{
    a.processCommand("sub " + Level + "\\%");
    a.processCommand("asyncget " + Level);
    b.processCommand("set " + Level + "\\Enabled false");
    const std::string line = "set " + quoted(Level + "\\Enabled") + " \"false\"\n";
    EXPECT_EQ(takeAllOutput(a), line + line);
}

TEST_F(ConsoleSubscriptionTest, LinesNeverCarryTheValueOfAWriteOnlySv)
{
    const std::string password = R"(\\Node\SV\Password)";
    const std::string all = R"(\\Node\SV\*)";
    expectTranscript(a, {
                            {"sub " + password, "subr " + quoted(password) + " \"\"\n"},
                            {"sub " + password + "\\*", "subr " + quoted(password + "\\*") + " \"\"\n"},
                            {"sub " + all + "\\r", "subr " + quoted(all + "\\r") + " \n"},
                            {"asyncget " + password, ""},
                        });
    b.processCommand("set " + password + " secret");
    const std::string output = takeAllOutput(a);
    EXPECT_EQ(output.find("secret"), std::string::npos) << output;
    // The object-wide subscription hears first.
    EXPECT_EQ(output, "set " + quoted(password + "\\r") + " \"\"\n" + "set " + quoted(password) + " \"\"\n" + "set "
                          + quoted(password + "\\*") + " \"\"\n" + "get " + quoted(password) + " \"\"\n");
}

TEST_F(ConsoleSubscriptionTest, AUserWhoMayNoLongerReadHearsNothing)
{
    a.setUserTable(&node.users);
    expectTranscript(a, {
                            {"connect guest gu", "connect logged in as guest\n"},
                            {"sub " + Count, "subr " + quoted(Count) + " \"10\"\n"},
                        });
    b.processCommand("set " + Count + " 20");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"20\"\n");
    node.gain().getAccessTable().setObjectRights(node.users.getUserId("guest"), AccessTable::SeeObject);
    b.processCommand("set " + Count + " 30");
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, RemovingAWatchedObjectEndsItsSubscriptions)
{
    expectTranscript(a, {
                            {"sub " + Q, "subr " + quoted(Q) + " \"1\"\n"},
                            {"sub " + Count, "subr " + quoted(Count) + " \"10\"\n"},
                            {"asyncget " + Q + "\\%", ""},
                            {"lock " + Q, "lock " + Q + "\n"},
                        });
    node.gain().removeChild(node.band().getId());
    // Only the subscription is announced.
    EXPECT_EQ(takeAllOutput(a), "unsubr " + quoted(Q) + "\n");
    expectTranscript(a, {
                            {"subs", "\tsub " + Count + "\nendsubs\n"},
                            {"locks", "endlocks\n"},
                        });
}

TEST_F(ConsoleSubscriptionTest, ALockHoldsAgainstOtherConsolesOnly)
{
    expectTranscript(a, {
                            {"lock " + Level, "lock " + Level + "\n"},
                            {"lock " + Level, "error lock " + Level + "\n"},
                            // A relative path to the same SV is the same lock.
                            {"cd \\\\Preset\\Gain1", "cd \"\\\\Preset\\Gain1\"\n"},
                            {"lock SV\\Level", "error lock " + Level + "\n"},
                            {"lock SV\\Level\\%", "error lock " + Level + "\\%\n"},
                            {"locks", "\t" + Level + "\nendlocks\n"},
                            // The holder itself still sets it.
                            {"set SV\\Level -1", "setr " + quoted(Level) + " \"-1.0dB\"\n"},
                        });
    expectTranscript(b, {
                            {"set " + Level + " -2", "error " + quoted(Level) + "\n"},
                            {"set " + Level + "\\% 10", "error " + quoted(Level + "\\%") + "\n"},
                            {"bump " + Level + " 1", "error " + quoted(Level) + "\n"},
                            {"lock " + Level, "error lock " + Level + "\n"},
                            {"get " + Level, "get " + quoted(Level) + " \"-1.0dB\"\n"},
                        });
    expectTranscript(a, {
                            {"unlock SV\\Level", "unlock " + quoted(Level) + "\n"},
                            {"unlock SV\\Level", "unlock " + quoted(Level) + "\n"},
                            {"locks", "endlocks\n"},
                        });
    expectTranscript(b, {{"set " + Level + " -2", "setr " + quoted(Level) + " \"-2.0dB\"\n"}});
}

TEST_F(ConsoleSubscriptionTest, LockingEverySvOfAnObject)
{
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    expectTranscript(a, {{"lock " + all, "lock " + all + "\n"}});
    expectTranscript(b, {
                            {"set " + Count + " 5", "error " + quoted(Count) + "\n"},
                            {"lock " + all, "error lock " + all + "\n"},
                        });
    a.processCommand("unlock " + all);
    expectTranscript(b, {{"set " + Count + " 5", "setr " + quoted(Count) + " \"5\"\n"}});
    // A user who may not set every SV locks none.
    a.setUserTable(&node.users);
    a.processCommand("connect guest gu");
    expectTranscript(a, {{"lock " + all, "error lock " + all + "\n"}, {"lock " + Count, "error lock " + Count + "\n"}});
}

TEST_F(ConsoleSubscriptionTest, ExitAndTheConsolesEndReleaseEverything)
{
    {
        Console c(node.access(), true);
        c.processCommand("sub " + Count);
        c.processCommand("lock " + Count);
    }
    expectTranscript(b, {{"set " + Count + " 5", "setr " + quoted(Count) + " \"5\"\n"}});
    a.processCommand("sub " + Count);
    a.processCommand("lock " + Count);
    expectTranscript(a, {{"exit", "bye"}});
    expectTranscript(b, {{"set " + Count + " 6", "setr " + quoted(Count) + " \"6\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, PlayRepliesToThePausedLinesThenAnEmptyLine)
{
    a.processCommand("sub " + Count);
    expectTranscript(b, {
                            {"pause", "paused\n"},
                            {"set " + Count + " 1", ""},
                            {"set " + Count + " 2", ""},
                            {"play", "setr " + quoted(Count) + " \"1\"\nsetr " + quoted(Count) + " \"2\"\n\n"},
                        });
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(Count) + " \"1\"\nset " + quoted(Count) + " \"2\"\n");
}
