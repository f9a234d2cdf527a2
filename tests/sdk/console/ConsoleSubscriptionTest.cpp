/*
 * Tests what one console is told when another changes, locks or removes things on the same node.
 * Commands go in as text lines; a direct reply is compared through expectTranscript, while lines a
 * console receives unasked pile up in it until takeAllOutput fetches them. Most tests therefore
 * run in the same order: one console subscribes or locks, the other sets a value, then the waiting
 * output of the first is drained and compared. Draining matters, since output left over from one
 * step would show up in the next comparison. The expected strings are exact, down to quotes,
 * blanks and line ends.
 */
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

const std::string SubscribedLevel = R"(\\Preset\Gain1\SV\Level)";
const std::string SubscribedCount = R"(\\Preset\Gain1\SV\Count)";
// This path lies on Band1, a child of Gain1, so it shows whether something applied to Gain1 also
// reaches the objects below it.
const std::string Q = R"(\\Preset\Gain1\Band1\SV\Q)";

// Console A watches what console B changes on the same node.
class ConsoleSubscriptionTest : public testing::Test
{
protected:
    // Must stay declared before the consoles: both are initialised from node.access(), and members
    // are destroyed in reverse order, so the consoles go while the node still exists.
    KstTest::ConsoleTestNode node;
    Console a{node.access(), true};
    Console b{node.access(), true};
};

TEST_F(ConsoleSubscriptionTest, ASubscriberHearsEveryChangeOfAnotherConsole)
{
    // The reply to sub already carries the current value, so a subscriber knows its starting point
    // without a separate get.
    expectTranscript(a, {{"sub " + SubscribedLevel, "subr " + quoted(SubscribedLevel) + " \"0.0dB\"\n"}});
    expectTranscript(b, {{"set " + SubscribedLevel + " -6", "setr " + quoted(SubscribedLevel) + " \"-6.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedLevel) + " \"-6.0dB\"\n");
    // The console that makes the change gets its setr reply and no further line, because it holds
    // no subscription itself.
    EXPECT_EQ(takeAllOutput(b), "");
    // The same value again changes nothing and sends nothing.
    expectTranscript(b, {{"set " + SubscribedLevel + " -6", "setr " + quoted(SubscribedLevel) + " \"-6.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
    expectTranscript(b, {{"set " + SubscribedLevel + " 3", "setr " + quoted(SubscribedLevel) + " \"3.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedLevel) + " \"3.0dB\"\n");
    // A second subscription keeps the first one's format; unsub ends it.
    expectTranscript(a, {
                            {"sub " + SubscribedLevel + " .1f", "subr " + quoted(SubscribedLevel) + " \"3.0\"\n"},
                            {"unsub " + SubscribedLevel, "unsubr " + quoted(SubscribedLevel) + "\n"},
                            {"subs", "endsubs\n"},
                        });
    // The change to 4 is a real one, so silence on the other console can come only from the unsub
    // and not from an unchanged value.
    expectTranscript(b, {{"set " + SubscribedLevel + " 4", "setr " + quoted(SubscribedLevel) + " \"4.0dB\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, EveryValueFormHasItsLine)
{
    // The ending of the path picks the form of the value: with Count at 10, \% gives "10%", \f and
    // \r give "10", and \* gives four values in one line. \Max answers with the limit, 100.
    expectTranscript(
        a, {
               {"sub " + SubscribedCount + "\\%", "subr " + quoted(SubscribedCount + "\\%") + " \"10%\"\n"},
               {"sub " + SubscribedCount + "\\f", "subr " + quoted(SubscribedCount + "\\f") + " \"10\"\n"},
               {"sub " + SubscribedCount + "\\r", "subr " + quoted(SubscribedCount + "\\r") + " \"10\"\n"},
               {"sub " + SubscribedCount + "\\*",
                "subr " + quoted(SubscribedCount + "\\*") + " \"10\" \"10\" \"10%\" \"10\"\n"},
               {"sub " + SubscribedCount + "\\Max", "subr " + quoted(SubscribedCount + "\\Max") + " \"100\"\n"},
           });
    // One set produces four lines for five subscriptions, each under the path with the ending it
    // was subscribed with.
    b.processCommand("set " + SubscribedCount + " 75");
    // In the order of subscribing; limits have no lines of their own.
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount + "\\%") + " \"75%\"\n" + "set "
                                    + quoted(SubscribedCount + "\\f") + " \"75\"\n" + "set "
                                    + quoted(SubscribedCount + "\\r") + " \"75\"\n" + "set "
                                    + quoted(SubscribedCount + "\\*") + " \"75\" \"75\" \"75%\" \"75\"\n");
}

TEST_F(ConsoleSubscriptionTest, AllSvsOfAnObjectAndItsChildren)
{
    // The star stands for the SVs of Gain1 and also for those of its children, which is why a
    // change of Q on Band1 is expected below.
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    expectTranscript(a, {
                            // Nothing to append: the reply ends with a blank.
                            {"sub " + all, "subr " + quoted(all) + " \n"},
                            {"sub " + all + "\\%", "subr " + quoted(all + "\\%") + " \n"},
                        });
    // Both object-wide subscriptions hear each change, so two sets make four lines. Each line
    // names the SV that changed, not the path with the star, and keeps the ending of its
    // subscription.
    b.processCommand("set " + SubscribedCount + " 25");
    b.processCommand("set " + Q + " 2");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"25\"\n" + "set "
                                    + quoted(SubscribedCount + "\\%") + " \"25%\"\n" + "set " + quoted(Q) + " \"2\"\n"
                                    + "set " + quoted(Q + "\\%") + " \"19.191919%\"\n");
}

TEST_F(ConsoleSubscriptionTest, AThrottledSubscriptionSendsTheNewestValuePerAcknowledgement)
{
    // After a throttled subscription has sent a line it holds back further ones until the
    // subscriber acknowledges with setr.
    expectTranscript(a, {{"subt " + SubscribedCount, "subtr " + quoted(SubscribedCount) + " \"10\"\n"}});
    // The 1 goes out at once. The 2 and the 3 arrive while it is unacknowledged, and the 3
    // replaces the 2, which is never sent.
    for (const char* value : {"1", "2", "3"})
        b.processCommand("set " + SubscribedCount + " " + value);
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"1\"\n");
    // Here setr is an acknowledgement from the subscriber, has an empty reply and releases the
    // held 3.
    expectTranscript(a, {{"setr " + SubscribedCount, ""}});
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"3\"\n");
    // This acknowledges the 3 with nothing held back. It sends no line but makes the subscription
    // ready again, so the later 4 goes out without waiting.
    expectTranscript(a, {{"setr " + SubscribedCount, ""}});
    EXPECT_EQ(takeAllOutput(a), "");
    b.processCommand("set " + SubscribedCount + " 4");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"4\"\n");
    // The list shows a throttled subscription as subr, whereas a plain one appears as sub.
    expectTranscript(a, {{"subs", "\tsubr " + SubscribedCount + "\nendsubs\n"}});
}

TEST_F(ConsoleSubscriptionTest, ThrottledObjectWideAndAttributeSubscriptionsAreAcknowledgedOnTheirPath)
{
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    const std::string name = R"(\\Preset\Gain1\AT\Instance_Name)";
    // The two subscriptions are throttled separately: the name "First" goes out although the
    // object-wide one is still waiting for its acknowledgement.
    a.processCommand("subt " + all);
    a.processCommand("subt " + name);
    b.processCommand("set " + SubscribedCount + " 1");
    b.processCommand("set " + SubscribedCount + " 2");
    b.processCommand("set " + name + " First");
    b.processCommand("set " + name + " Second");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"1\"\n" + "set " + quoted(name) + " \"First\"\n");
    // The acknowledgement must name the path that was subscribed, here the one with the star,
    // although the line that was sent named Count.
    a.processCommand("setr " + all);
    a.processCommand("setr " + name);
    EXPECT_EQ(takeAllOutput(a),
              "set " + quoted(SubscribedCount) + " \"2\"\n" + "set " + quoted(name) + " \"Second\"\n");
}

TEST_F(ConsoleSubscriptionTest, AnAsynchronousGetAnswersTheNextSetOnce)
{
    // There is no reply yet; the request waits in the list of subscriptions until somebody sets
    // the SV.
    expectTranscript(a, {
                            {"asyncget " + SubscribedCount, ""},
                            {"subs", "\tasyncget " + SubscribedCount + "\nendsubs\n"},
                        });
    EXPECT_EQ(takeAllOutput(a), "");
    // Even a set to the same value answers it.
    b.processCommand("set " + SubscribedCount + " 10");
    EXPECT_EQ(takeAllOutput(a), "get " + quoted(SubscribedCount) + " \"10\"\n");
    // The request was used up by the set before, so this change to 11 goes unheard and the list is
    // empty again.
    b.processCommand("set " + SubscribedCount + " 11");
    EXPECT_EQ(takeAllOutput(a), "");
    expectTranscript(a, {
                            {"subs", "endsubs\n"},
                            {"asyncget " + SubscribedCount + "\\%", ""},
                            {"asyncget " + SubscribedCount, ""},
                        });
    // The plain path was asked for second but is answered first, so these answers do not come in
    // the order of asking, unlike the lines of subscriptions.
    b.processCommand("set " + SubscribedCount + " 50");
    EXPECT_EQ(takeAllOutput(a),
              "get " + quoted(SubscribedCount) + " \"50\"\n" + "get " + quoted(SubscribedCount + "\\%") + " \"50%\"\n");
}

TEST_F(ConsoleSubscriptionTest, TheEnabledLineReachesEveryCallbackOfTheSv)
{
    // Two different kinds of listener on one SV: a subscription in percent and a pending asyncget.
    a.processCommand("sub " + SubscribedLevel + "\\%");
    a.processCommand("asyncget " + SubscribedLevel);
    b.processCommand("set " + SubscribedLevel + "\\Enabled false");
    // Both listeners get this same line. It ignores the \% of the subscription, and the asyncget
    // receives a set line here rather than its usual get.
    const std::string line = "set " + quoted(SubscribedLevel + "\\Enabled") + " \"false\"\n";
    EXPECT_EQ(takeAllOutput(a), line + line);
}

TEST_F(ConsoleSubscriptionTest, LinesNeverCarryTheValueOfAWriteOnlySv)
{
    const std::string password = R"(\\Node\SV\Password)";
    const std::string all = R"(\\Node\SV\*)";
    // The replies must hide the value as well: the plain path and the \* form both show a single
    // empty string, where \* on a readable SV shows four values.
    expectTranscript(a, {
                            {"sub " + password, "subr " + quoted(password) + " \"\"\n"},
                            {"sub " + password + "\\*", "subr " + quoted(password + "\\*") + " \"\"\n"},
                            {"sub " + all + "\\r", "subr " + quoted(all + "\\r") + " \n"},
                            {"asyncget " + password, ""},
                        });
    b.processCommand("set " + password + " secret");
    const std::string output = takeAllOutput(a);
    // Checked apart from the exact text below, so that a leaked value is reported as such and the
    // whole output is printed with the failure.
    EXPECT_EQ(output.find("secret"), std::string::npos) << output;
    // The object-wide subscription hears first.
    EXPECT_EQ(output, "set " + quoted(password + "\\r") + " \"\"\n" + "set " + quoted(password) + " \"\"\n" + "set "
                          + quoted(password + "\\*") + " \"\"\n" + "get " + quoted(password) + " \"\"\n");
}

TEST_F(ConsoleSubscriptionTest, AUserWhoMayNoLongerReadHearsNothing)
{
    // With a user table set the console works under the rights of the user who connects, here the
    // guest.
    a.setUserTable(&node.users);
    expectTranscript(a, {
                            {"connect guest gu", "connect logged in as guest\n"},
                            {"sub " + SubscribedCount, "subr " + quoted(SubscribedCount) + " \"10\"\n"},
                        });
    b.processCommand("set " + SubscribedCount + " 20");
    EXPECT_EQ(takeAllOutput(a), "set " + quoted(SubscribedCount) + " \"20\"\n");
    // The subscription stays in place while the right to read is taken away. The next change must
    // still be silent, so the right has to be checked when a line is sent and not just when
    // subscribing.
    node.gain().getAccessTable().setObjectRights(node.users.getUserId("guest"), AccessTable::SeeObject);
    b.processCommand("set " + SubscribedCount + " 30");
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, RemovingAWatchedObjectEndsItsSubscriptions)
{
    // Three things hang on Q (a subscription, an asyncget and a lock), and one on Count, which
    // belongs to Gain1 itself and has to survive.
    expectTranscript(a, {
                            {"sub " + Q, "subr " + quoted(Q) + " \"1\"\n"},
                            {"sub " + SubscribedCount, "subr " + quoted(SubscribedCount) + " \"10\"\n"},
                            {"asyncget " + Q + "\\%", ""},
                            {"lock " + Q, "lock " + Q + "\n"},
                        });
    // Removing the band must clear all that refers to Q, or the console would keep entries for an
    // object that has left the tree. The asyncget and the lock disappear without a line, which the
    // two lists below confirm.
    node.gain().removeChild(node.band().getId());
    // Only the subscription is announced.
    EXPECT_EQ(takeAllOutput(a), "unsubr " + quoted(Q) + "\n");
    expectTranscript(a, {
                            {"subs", "\tsub " + SubscribedCount + "\nendsubs\n"},
                            {"locks", "endlocks\n"},
                        });
}

TEST_F(ConsoleSubscriptionTest, ALockHoldsAgainstOtherConsolesOnly)
{
    // Locking twice is an error even for the holder. The \% ending does not make another lock
    // either, since the lock belongs to the SV and not to one form of its value.
    expectTranscript(a, {
                            {"lock " + SubscribedLevel, "lock " + SubscribedLevel + "\n"},
                            {"lock " + SubscribedLevel, "error lock " + SubscribedLevel + "\n"},
                            // A relative path to the same SV is the same lock.
                            {"cd \\\\Preset\\Gain1", "cd \"\\\\Preset\\Gain1\"\n"},
                            {"lock SV\\Level", "error lock " + SubscribedLevel + "\n"},
                            {"lock SV\\Level\\%", "error lock " + SubscribedLevel + "\\%\n"},
                            {"locks", "\t" + SubscribedLevel + "\nendlocks\n"},
                            // The holder itself still sets it.
                            {"set SV\\Level -1", "setr " + quoted(SubscribedLevel) + " \"-1.0dB\"\n"},
                        });
    // A lock stops set in either form, bump and a second lock, but not reading: get still returns
    // the -1.0dB the holder set.
    expectTranscript(b, {
                            {"set " + SubscribedLevel + " -2", "error " + quoted(SubscribedLevel) + "\n"},
                            {"set " + SubscribedLevel + "\\% 10", "error " + quoted(SubscribedLevel + "\\%") + "\n"},
                            {"bump " + SubscribedLevel + " 1", "error " + quoted(SubscribedLevel) + "\n"},
                            {"lock " + SubscribedLevel, "error lock " + SubscribedLevel + "\n"},
                            {"get " + SubscribedLevel, "get " + quoted(SubscribedLevel) + " \"-1.0dB\"\n"},
                        });
    // Unlocking something no longer locked is not an error; the second unlock gets the same reply
    // as the first.
    expectTranscript(a, {
                            {"unlock SV\\Level", "unlock " + quoted(SubscribedLevel) + "\n"},
                            {"unlock SV\\Level", "unlock " + quoted(SubscribedLevel) + "\n"},
                            {"locks", "endlocks\n"},
                        });
    expectTranscript(b, {{"set " + SubscribedLevel + " -2", "setr " + quoted(SubscribedLevel) + " \"-2.0dB\"\n"}});
}

TEST_F(ConsoleSubscriptionTest, LockingEverySvOfAnObject)
{
    // Locking the path with the star covers Count without naming it, and it blocks the same lock
    // from another console.
    const std::string all = R"(\\Preset\Gain1\SV\*)";
    expectTranscript(a, {{"lock " + all, "lock " + all + "\n"}});
    expectTranscript(b, {
                            {"set " + SubscribedCount + " 5", "error " + quoted(SubscribedCount) + "\n"},
                            {"lock " + all, "error lock " + all + "\n"},
                        });
    // Releases the object-wide lock by the path it was taken with, after which the other console
    // can set Count.
    a.processCommand("unlock " + all);
    expectTranscript(b, {{"set " + SubscribedCount + " 5", "setr " + quoted(SubscribedCount) + " \"5\"\n"}});
    // A user who may not set every SV locks none.
    a.setUserTable(&node.users);
    // As guest the console is refused both the object-wide lock and the one on Count alone, so
    // locking depends on the right to set.
    a.processCommand("connect guest gu");
    expectTranscript(a, {{"lock " + all, "error lock " + all + "\n"},
                         {"lock " + SubscribedCount, "error lock " + SubscribedCount + "\n"}});
}

TEST_F(ConsoleSubscriptionTest, ExitAndTheConsolesEndReleaseEverything)
{
    {
        // Lives just for this block. Its destructor has to drop both the lock, or the set below
        // would be refused, and the subscription, or that set would call into a console that is
        // gone.
        Console c(node.access(), true);
        c.processCommand("sub " + SubscribedCount);
        c.processCommand("lock " + SubscribedCount);
    }
    expectTranscript(b, {{"set " + SubscribedCount + " 5", "setr " + quoted(SubscribedCount) + " \"5\"\n"}});
    a.processCommand("sub " + SubscribedCount);
    a.processCommand("lock " + SubscribedCount);
    // After exit the console object still exists, so here the command itself has to release the
    // lock and the subscription. The accepted set proves the first, the empty output the second.
    expectTranscript(a, {{"exit", "bye"}});
    expectTranscript(b, {{"set " + SubscribedCount + " 6", "setr " + quoted(SubscribedCount) + " \"6\"\n"}});
    EXPECT_EQ(takeAllOutput(a), "");
}

TEST_F(ConsoleSubscriptionTest, PlayRepliesToThePausedLinesThenAnEmptyLine)
{
    a.processCommand("sub " + SubscribedCount);
    // While paused the console answers each line with nothing. On play it runs them in order,
    // joins their replies and adds one empty line, hence the two line ends at the end.
    expectTranscript(
        b, {
               {"pause", "paused\n"},
               {"set " + SubscribedCount + " 1", ""},
               {"set " + SubscribedCount + " 2", ""},
               {"play", "setr " + quoted(SubscribedCount) + " \"1\"\nsetr " + quoted(SubscribedCount) + " \"2\"\n\n"},
           });
    EXPECT_EQ(takeAllOutput(a),
              "set " + quoted(SubscribedCount) + " \"1\"\nset " + quoted(SubscribedCount) + " \"2\"\n");
}

} // namespace
