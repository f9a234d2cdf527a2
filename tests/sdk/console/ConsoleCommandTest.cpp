/*
 * Drives a console line by line and compares its exact answers, covering the command words, path
 * scopes, failure texts, logins, pausing and scripts. The tests share one pattern: a list of typed
 * lines with expected answers, then checks on the node, since an answer alone does not prove that
 * a value changed or stayed. Lines in a list build on the ones before them, because the scope, the
 * login and the paused state carry over from one line to the next. Small recording classes take
 * the place of validation, the JSON-RPC processor and the login delay, so calls can be counted and
 * no test has to wait.
 */
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/PeerLoginThrottle.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::expectTranscript;
using KstTest::Transcript;

namespace {

// The complete answer to "?", compared character by character, uneven padding included. A new
// command or a changed description has to be entered here too.
const char* const Help = "\texit  : Exit console\n"
                         "\tls    : List children. Names and values\n"
                         "\tlc    : List children. Names only\n"
                         "\tcd    : Change scope\n"
                         "\tget   : Get value\n"
                         "\tset   : Set value\n"
                         "\tbump  : Bump value\n"
                         "\tsub   : Subscribe to value\n"
                         "\tsubr  : Subscribe to value with throttling\n"
                         "\tunsub : Unsubscribe from value\n"
                         "\tsubs  : List all subscriptions\n"
                         "\tpause : Pause command execution. Validation disabled\n"
                         "\tplay  : Enable command execution. Validation enabled\n"
                         "\tlock  : Lock an SV\n"
                         "\tunlock  : Unlock an SV\n"
                         "\tlocks  : Display SV locks\n"
                         "\tasyncget : asynchronous get\n"
                         "\tconnect : user login\n"
                         "end?\n";

class ConsoleCommandTest : public testing::Test
{
protected:
    // Must stay before the console, which is initialised from its access object and has to be
    // destroyed before it.
    KstTest::ConsoleTestNode node;
    Console console{node.access(), true};
};

// Counts the validations the object runs; it runs them only while active.
class ValidationCounter : public ObjectCallback
{
public:
    // Counts the call and leaves the offered value untouched, so the change goes on as it would
    // without the callback.
    void validateSvChange(OxaObject*, SVBase*, OxaValue&, const GlobalAddress&) override { ++validations; }
    int validations = 0;
};

// Keeps what the node's JSON-RPC processor was handed and answers each request.
class RecordingProcessor : public Node::JsonRPCProcessor
{
public:
    void process(Console& console, const OxaString& request) override
    {
        requests.push_back(request);
        // The answer goes through the console's output and not through a return value. That is why
        // the transcripts expect an empty answer to a JSON line and the queue is read separately.
        console.output("{\"result\":1}\n");
    }
    void tick(ULong) override {}
    std::vector<std::string> requests;
};

// Records the login delays instead of waiting.
class RecordingConsole : public Console
{
public:
    using Console::Console;
    std::vector<long> delays;

protected:
    // Overrides the step in which a console would wait, so the delays can be compared as plain
    // millisecond numbers while the test runs at full speed.
    void delayLogin(std::chrono::milliseconds delay) override { delays.push_back(static_cast<long>(delay.count())); }
};

// Unknown words, commands in capitals and commands short of an operand get the same bare line end,
// not an error. Words that merely begin like a command, such as "writer", count as unknown.
TEST_F(ConsoleCommandTest, LinesWithoutACommandGetABareLineEnd)
{
    expectTranscript(console, {
                                  {"", "\n"},
                                  {"   \t ", "\n"},
                                  {"\n", "\n"},
                                  {"foo", "\n"},
                                  {"foo \\\\Preset", "\n"},
                                  {"GET \\\\Preset", "\n"},
                                  {"subr", "\n"},
                                  {"subtr x", "\n"},
                                  {"unsubr x", "\n"},
                                  {"writer", "\n"},
                                  {"readr", "\n"},
                                  // Commands that need a path, without one.
                                  {"get", "\n"},
                                  {"cd", "\n"},
                                  {"set \\\\Preset\\Gain1\\SV\\Level", "\n"},
                                  {"bump \\\\Preset\\Gain1\\SV\\Level", "\n"},
                                  {"sub", "\n"},
                                  {"unsub", "\n"},
                                  {"lock", "\n"},
                                  {"unlock", "\n"},
                                  {"setr", "\n"},
                                  {"setr a b", "\n"},
                              });
    // The list holds a set and a bump without a value; neither may have touched Level.
    EXPECT_EQ(node.raw(node.gain(), "Level"), "0");
}

TEST_F(ConsoleCommandTest, HelpListsTheCommands)
{
    expectTranscript(console, {{"?", Help}, {"? extra words", Help}});
}

// The answer to exit is the one here without a line end, so a reader that waits for complete lines
// would not see it.
TEST_F(ConsoleCommandTest, ExitSaysByeWithoutALineEnd)
{
    EXPECT_TRUE(console.isRunning());
    expectTranscript(console, {{"exit", "bye"}});
    EXPECT_FALSE(console.isRunning());
}

// A path given to ls or lc is used for that line alone, so the bare ls after "lc \\Preset" still
// shows the root. Below the root ls adds the ".." entry, which lc leaves out. Going up works in
// steps: from \\Preset\Gain1\Band1, "..\.." passes Gain1 and ends at \\Preset.
TEST_F(ConsoleCommandTest, ListsAndScopes)
{
    expectTranscript(console,
                     {
                         {"ls \\\\", "ls \"\\\\\"\n\tNode : \n\tPreset : \nendls\n"},
                         {"lc \\\\Preset", "lc \"\\\\Preset\"\n\tGain1\n\tHidden\n\tSV\n\tAT\n\tDA\nendlc\n"},
                         {"ls", "ls \"\\\\\"\n\tNode : \n\tPreset : \nendls\n"},
                         {"cd \\\\Preset\\Gain1", "cd \"\\\\Preset\\Gain1\"\n"},
                         {"ls", "ls \"\\\\Preset\\Gain1\"\n\t.. : \n\tBand1 : \n\tSV : \n\tAT : \n\tDA : \nendls\n"},
                         {"lc", "lc \"\\\\Preset\\Gain1\"\n\tBand1\n\tSV\n\tAT\n\tDA\nendlc\n"},
                         // A relative get answers with the absolute path and keeps the scope.
                         {"get SV\\Level", "get \"\\\\Preset\\Gain1\\SV\\Level\" \"0.0dB\"\n"},
                         {"get ..\\Gain1\\Band1\\SV\\Q", "get \"\\\\Preset\\Gain1\\Band1\\SV\\Q\" \"1\"\n"},
                         {"cd .", "error \".\"\n"},
                         {"cd Band1", "cd \"\\\\Preset\\Gain1\\Band1\"\n"},
                         {"cd ..\\..", "cd \"\\\\Preset\"\n"},
                         {"cd \\\\", "cd \"\\\\\"\n"},
                     });
}

// For the path commands the error repeats the path alone: a value or format after it is dropped,
// and quotes around it are not doubled. With setr the text depends on where resolving stopped, at
// the VD, the child object, the SV or below it.
TEST_F(ConsoleCommandTest, FailuresOfPathCommandsNameThePathAsTyped)
{
    expectTranscript(console,
                     {
                         {"get \\\\Nope\\SV\\X", "error \"\\\\Nope\\SV\\X\"\n"},
                         {"get \"\\\\Preset\\Gain1\\SV\\No pe\" .1f", "error \"\\\\Preset\\Gain1\\SV\\No pe\"\n"},
                         {"ls \\\\Preset\\Nope", "error \"\\\\Preset\\Nope\"\n"},
                         {"lc \\\\Nope", "error \"\\\\Nope\"\n"},
                         {"set \\\\Preset\\Gain1\\SV\\Nope 1", "error \"\\\\Preset\\Gain1\\SV\\Nope\"\n"},
                         {"bump \\\\Preset\\Gain1\\SV\\Nope 1", "error \"\\\\Preset\\Gain1\\SV\\Nope\"\n"},
                         {"sub \\\\Preset\\Gain1\\SV\\Nope", "error \"\\\\Preset\\Gain1\\SV\\Nope\"\n"},
                         {"subt \\\\Nope", "error \"\\\\Nope\"\n"},
                         {"unsub \\\\Nope", "error \"\\\\Nope\"\n"},
                         {"lock \\\\Nope", "error \"\\\\Nope\"\n"},
                         {"unlock \\\\Nope", "error \"\\\\Nope\"\n"},
                         {"asyncget \\\\Nope", "error \"\\\\Nope\"\n"},
                         // Other commands answer with the failure's text.
                         {"setr \\\\Nope", "error VD not found\n"},
                         {"setr \\\\Preset\\Nope", "error Child object not found\n"},
                         {"setr \\\\Preset\\Gain1\\SV\\Nope", "error SV not found\n"},
                         {"setr \\\\Preset\\Gain1\\SV\\Level\\Nope", "error Error\n"},
                         {"setr \\\\Preset\\Gain1\\SV\\*\\Nope", "error Child not found\n"},
                         {"setr \\\\Preset\\Gain1\\SV\\Level\\%\\x", "error Child not found\n"},
                     });
}

// cd moves one segment at a time and does not go back on failure. With Gain1\Nope\SV it stops in
// Gain1, so the following "cd SV" reaches \\Preset\Gain1\SV. With the doubled separator it stops
// in \\Preset, as the last listing shows.
TEST_F(ConsoleCommandTest, AFailingCdKeepsTheSegmentsBeforeTheFailure)
{
    expectTranscript(
        console, {
                     {"cd \\\\Preset\\Gain1\\Nope\\SV", "error \"\\\\Preset\\Gain1\\Nope\\SV\"\n"},
                     {"cd SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                     // Two separators in a row are an empty segment, which nothing accepts.
                     {"cd \\\\Preset\\\\Gain1", "error \"\\\\Preset\\\\Gain1\"\n"},
                     {"cd", "\n"},
                     {"ls", "ls \"\\\\Preset\"\n\t.. : \n\tGain1 : \n\tHidden : \n\tSV : \n\tAT : \n\tDA : \nendls\n"},
                 });
}

// Unlike a failing cd, these commands return to the scope they started from, even when some
// segments had already been entered. The last get is relative and would fail if the scope had
// stayed in Gain1.
TEST_F(ConsoleCommandTest, ACommandThatFailsRestoresTheScope)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset", "cd \"\\\\Preset\"\n"},
                                  {"get Gain1\\SV\\Level\\Nope", "error \"Gain1\\SV\\Level\\Nope\"\n"},
                                  {"set Gain1\\Nope 1", "error \"Gain1\\Nope\"\n"},
                                  {"setr Gain1\\SV\\Nope", "error SV not found\n"},
                                  {"get Gain1\\SV\\Count", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n"},
                              });
    std::string path;
    console.getPathText(path);
    EXPECT_EQ(path, "\\\\Preset");
}

// A failed login does not keep the earlier one: after the wrong password the operator sees no VD
// any more. connect needs exactly a name and a password, and a line with too few or too many words
// leaves the login alone. Single and double quotes around the words are removed.
TEST_F(ConsoleCommandTest, LoginAgainstTheUserTable)
{
    expectTranscript(console, {
                                  {"connect operator op", "error security is not enabled\n"},
                                  {"ls \\\\", "ls \"\\\\\"\n\tNode : \n\tPreset : \nendls\n"},
                              });
    // Giving the console a user table is what turns security on. Before this call connect is
    // refused and everything is visible; after it the console is anonymous.
    console.setUserTable(&node.users);
    expectTranscript(console, {
                                  // Anonymous until a login: no VD is visible.
                                  {"ls \\\\", "ls \"\\\\\"\nendls\n"},
                                  {"get \\\\Preset\\Gain1\\SV\\Level", "error \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
                                  {"connect operator", "error user name and password required\n"},
                                  {"connect operator op extra", "error user name and password required\n"},
                                  {"connect operator op", "connect logged in as operator\n"},
                                  {"ls \\\\", "ls \"\\\\\"\n\tNode : \n\tPreset : \nendls\n"},
                                  {"connect operator wrong", "error could not connect as operator\n"},
                                  {"ls \\\\", "ls \"\\\\\"\nendls\n"},
                                  {"connect stranger x", "error could not connect as stranger\n"},
                                  {"connect \"guest\" 'gu'", "connect logged in as guest\n"},
                              });
    EXPECT_EQ(console.getAddress().getUserId(), 3);
}

TEST_F(ConsoleCommandTest, RepeatedFailedLoginsAreHeldBack)
{
    RecordingConsole guarded(node.access(), false);
    guarded.setUserTable(&node.users);
    expectTranscript(guarded, {
                                  {"connect operator a", "error could not connect as operator\n"},
                                  {"connect stranger b", "error could not connect as stranger\n"},
                                  {"connect operator c", "error could not connect as operator\n"},
                              });
    // The first three failures pass without a delay.
    EXPECT_TRUE(guarded.delays.empty());
    expectTranscript(guarded, {
                                  {"connect operator d", "error could not connect as operator\n"},
                                  {"connect operator op", "connect logged in as operator\n"},
                              });
    // The fourth attempt and the fifth are each held for 1000 ms. The fifth has the right
    // password, so the wait depends on the failures before it and not on its own outcome.
    EXPECT_EQ(guarded.delays, std::vector<long>({1000, 1000}));
    // A successful login starts the count again; answers that are no login attempt do not count.
    expectTranscript(guarded, {
                                  {"connect operator", "error user name and password required\n"},
                                  {"connect operator x", "error could not connect as operator\n"},
                              });
    // The success reset the count, so the wrong password here is a first failure again and adds no
    // delay. The line without a password is no attempt at all.
    EXPECT_EQ(guarded.delays.size(), 2u);
}

// Two consoles of one peer: once the guesser's turns fill its reach, its logins are refused
// untried (the right password too) and the refusal says so; a console whose logins never
// failed still gets a turn, and its success leaves the guesser's failures counted.
TEST_F(ConsoleCommandTest, ALoginRefusedWithoutTryingItsPasswordSaysSo)
{
    const std::string peer = PeerLoginThrottle::peerOf(boost::asio::ip::address_v4::loopback());
    auto throttle = std::make_shared<PeerLoginThrottle>();
    RecordingConsole guesser(node.access(), false);
    RecordingConsole newcomer(node.access(), false);
    // Both consoles get the same throttle and the same peer key, which is what makes failures on
    // one count for the other.
    for (RecordingConsole* console : {&guesser, &newcomer}) {
        console->setUserTable(&node.users);
        console->setPeerLogins(throttle, peer);
    }
    const std::string wrong = "error could not connect as operator\n";
    // The same refusal with a suffix, so a user can tell a login that was not tried from a wrong
    // password.
    const std::string untried = "error could not connect as operator" + std::string(Console::LoginNotTried) + "\n";
    expectTranscript(guesser, {
                                  {"connect operator a", wrong},
                                  {"connect operator b", wrong},
                                  {"connect operator c", wrong},
                                  {"connect operator d", wrong},
                                  {"connect operator e", wrong},
                                  {"connect operator f", untried},
                                  {"connect operator op", untried},
                              });
    // The right password was among the refused lines, so the console must still have the user id
    // it has without a login.
    EXPECT_EQ(guesser.getAddress().getUserId(), 0);
    EXPECT_EQ(guesser.delays.size(), 4u);
    expectTranscript(newcomer, {{"connect operator op", "connect logged in as operator\n"}});
    ASSERT_EQ(newcomer.delays.size(), 1u);
    // This console has no failures of its own, so its wait comes from those its peer has gathered.
    EXPECT_GT(newcomer.delays.front(), 0);
    // Five wrong passwords were tried, a to e. The two untried refusals add nothing, and the
    // newcomer's success takes nothing away, so the count stays at 5.
    EXPECT_EQ(throttle->failures(peer), 5u);
}

TEST_F(ConsoleCommandTest, ALoginEndsTheLoginBefore)
{
    User* limited = nullptr;
    // The last argument limits this user to one login at a time, which is why the second console
    // below is refused while the first is logged in.
    const UWord id = node.users.addUser(User("single", "s", 1));
    // Points at the entry inside the table, whose login count changes; the User passed to addUser
    // is a temporary.
    limited = &node.users.getUser(id);
    {
        Console first(node.access(), false);
        first.setUserTable(&node.users);
        expectTranscript(first, {{"connect single s", "connect logged in as single\n"}});
        // The same console logging in again gives its own login back first.
        expectTranscript(first, {{"connect single s", "connect logged in as single\n"}});
        Console second(node.access(), false);
        second.setUserTable(&node.users);
        expectTranscript(second, {{"connect single s", "error could not connect as single\n"}});
        // The count is still 1 after two logins on the first console and a refused one on the
        // second. A login that was not given back would have locked the first console out on its
        // second try.
        EXPECT_EQ(limited->getLoginCount(), 1u);
    }
    // Destroying the console logs it out.
    EXPECT_EQ(limited->getLoginCount(), 0u);
}

// Unlocking an SV that is not locked and unsubscribing from one that has no subscription are
// answered like successes. sub answers "subr" and subt answers "subtr", each with the current
// value, in the given format if there is one: ".2f" turns "0.0dB" into "0.00". asyncget and setr
// on a valid path answer nothing.
TEST_F(ConsoleCommandTest, WordsOfStoresAndSubscriptionsWithoutWhatTheyNeed)
{
    expectTranscript(console,
                     {
                         {"write mem\\x 10", "error storage is not enabled\n"},
                         {"write", "error storage is not enabled\n"},
                         {"read mem\\x", "error storage is not enabled\n"},
                         {"subs", "endsubs\n"},
                         {"locks", "endlocks\n"},
                         {"unlock \\\\Preset\\Gain1\\SV\\Level", "unlock \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
                         // A value form cannot be locked.
                         {"lock \\\\Preset\\Gain1\\SV\\Level\\%", "error lock \\\\Preset\\Gain1\\SV\\Level\\%\n"},
                         {"lock \\\\Preset", "error lock \\\\Preset\n"},
                         {"unsub \\\\Preset\\Gain1\\SV\\Level", "unsubr \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
                         {"sub \\\\Preset\\Gain1\\SV\\Level", "subr \"\\\\Preset\\Gain1\\SV\\Level\" \"0.0dB\"\n"},
                         {"subt \\\\Preset\\Gain1\\SV\\Level .2f", "subtr \"\\\\Preset\\Gain1\\SV\\Level\" \"0.00\"\n"},
                         // What the all-SVs element appends is nothing, after a blank.
                         {"sub \\\\Preset\\Gain1\\SV\\*", "subr \"\\\\Preset\\Gain1\\SV\\*\" \n"},
                         {"sub \\\\Preset\\Gain1", "subr \"\\\\Preset\\Gain1\" \n"},
                         {"asyncget \\\\Preset\\Gain1\\SV\\Level", ""},
                         {"setr \\\\Preset\\Gain1\\SV\\Level", ""},
                     });
}

TEST_F(ConsoleCommandTest, PausedLinesRunAtPlayWithTheNodeInactive)
{
    ValidationCounter counter;
    node.gain().addCallback(&counter);
    expectTranscript(console, {
                                  {"pause", "paused\n"},
                                  {"set \\\\Preset\\Gain1\\SV\\Level -6", ""},
                                  {"set \\\\Preset\\Gain1\\SV\\Count 20", ""},
                                  {"get \\\\Preset\\Gain1\\SV\\Count", ""},
                                  {"foo", ""},
                              });
    // While paused the lines are kept and not run, so the answers are empty and the value is
    // unchanged.
    EXPECT_EQ(node.raw(node.gain(), "Level"), "0");
    EXPECT_TRUE(console.isPaused());
    // The replayed answers arrive together in the order the lines were typed. Of the two bare line
    // ends, the first answers "foo" and the second belongs to play itself.
    expectTranscript(console, {{"play", "setr \"\\\\Preset\\Gain1\\SV\\Level\" \"-6.0dB\"\n"
                                        "setr \"\\\\Preset\\Gain1\\SV\\Count\" \"20\"\n"
                                        "get \"\\\\Preset\\Gain1\\SV\\Count\" \"20\"\n"
                                        "\n"
                                        "\n"}});
    EXPECT_FALSE(console.isPaused());
    // Both sets ran without validation because the object is inactive during the replay. It has to
    // be active again afterwards, or later changes would go unvalidated too.
    EXPECT_EQ(counter.validations, 0);
    EXPECT_TRUE(node.gain().isActive());
    expectTranscript(console,
                     {{"set \\\\Preset\\Gain1\\SV\\Level -3", "setr \"\\\\Preset\\Gain1\\SV\\Level\" \"-3.0dB\"\n"},
                      {"play", "\n"}});
    // The set typed after the replay is validated as usual, which also proves that the counter was
    // attached all along. The play with nothing held back adds no call.
    EXPECT_EQ(counter.validations, 1);
    EXPECT_TRUE(node.gain().isActive());
    // The counter is local while the object belongs to the fixture and lives longer, so its
    // pointer must be taken out before the test ends.
    node.gain().removeCallback(&counter);
}

// The first play runs "set Count 1", then meets the held pause, answers "paused" and keeps the
// remaining two lines. The line end of play still closes the answer.
TEST_F(ConsoleCommandTest, APauseAmongReplayedLinesHoldsBackTheRest)
{
    expectTranscript(console, {
                                  {"pause", "paused\n"},
                                  {"set \\\\Preset\\Gain1\\SV\\Count 1", ""},
                                  {"pause", ""},
                                  {"set \\\\Preset\\Gain1\\SV\\Count 2", ""},
                                  {"exit", ""},
                                  {"play", "setr \"\\\\Preset\\Gain1\\SV\\Count\" \"1\"\npaused\n\n"},
                              });
    // The value is 1 and not 2, so the second set has not run yet.
    EXPECT_EQ(node.raw(node.gain(), "Count"), "1");
    // "exit" was held back too: the session ends when it is replayed.
    EXPECT_TRUE(console.isRunning());
    // The second play picks up where the first stopped. "bye" has no line end of its own; the one
    // here comes from play.
    expectTranscript(console, {{"play", "setr \"\\\\Preset\\Gain1\\SV\\Count\" \"2\"\nbye\n"}});
    EXPECT_FALSE(console.isRunning());
    EXPECT_EQ(node.raw(node.gain(), "Count"), "2");
}

TEST_F(ConsoleCommandTest, PlayLeavesTheNodeActiveForAUserWhoMayNotChangeIt)
{
    ValidationCounter counter;
    node.gain().addCallback(&counter);
    console.setUserTable(&node.users);
    // The guest may not change the node: his replayed lines run as usual, with validation.
    expectTranscript(console, {
                                  {"connect guest gu", "connect logged in as guest\n"},
                                  {"pause", "paused\n"},
                                  {"get \\\\Preset\\Gain1\\SV\\Count", ""},
                                  {"play", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n\n"},
                              });
    // A replay that skips deactivating the object must not leave it inactive either.
    EXPECT_TRUE(node.gain().isActive());
    node.gain().removeCallback(&counter);
}

TEST_F(ConsoleCommandTest, JsonLinesGoToTheNodesProcessorWhenTheUserMayChangeTheNode)
{
    const std::string request = "{\"method\":\"Store\",\"params\":[\"0\"]}";
    // No processor: an unknown word.
    expectTranscript(console, {{request, "\n"}});
    // Local to the test, so the node's pointer to it is cleared at the end, before it goes out of
    // scope.
    RecordingProcessor processor;
    node.device.getNode().setJsonRPCProcessor(&processor);
    // A JSON line obeys the pause like a command: the second request is held and reaches the
    // processor at play, giving two requests in total.
    expectTranscript(console, {{request, ""}, {"pause", "paused\n"}, {request, ""}, {"play", "\n"}});
    EXPECT_EQ(processor.requests, std::vector<std::string>({request, request}));
    std::string line;
    ASSERT_TRUE(console.takeOutput(line));
    EXPECT_EQ(line, "{\"result\":1}\n");
    ASSERT_TRUE(console.takeOutput(line));
    // Two requests give two queued answers and nothing more.
    EXPECT_FALSE(console.takeOutput(line));

    console.setUserTable(&node.users);
    // Without the right to change the node, a JSON line looks like an unknown word, both before a
    // login and as guest. The processor is not called, so the count stays at 2 until the operator
    // sends the third.
    expectTranscript(console, {{request, "\n"}, {"connect guest gu", "connect logged in as guest\n"}, {request, "\n"}});
    EXPECT_EQ(processor.requests.size(), 2u);
    expectTranscript(console, {{"connect operator op", "connect logged in as operator\n"}, {request, ""}});
    EXPECT_EQ(processor.requests.size(), 3u);
    node.device.getNode().setJsonRPCProcessor(nullptr);
}

// Output leaves the queue in the order it came, one piece per call, and takeOutput returns false
// once it is empty. A console created with false drops the output.
TEST_F(ConsoleCommandTest, OutputIsQueuedOnlyWhenAsked)
{
    console.output("a\n");
    console.output("b\n");
    std::string line;
    ASSERT_TRUE(console.takeOutput(line));
    EXPECT_EQ(line, "a\n");
    ASSERT_TRUE(console.takeOutput(line));
    EXPECT_EQ(line, "b\n");
    EXPECT_FALSE(console.takeOutput(line));

    Console quiet(node.access(), false);
    quiet.output("a\n");
    EXPECT_FALSE(quiet.takeOutput(line));
}

TEST_F(ConsoleCommandTest, ScriptsRunFromTheirStartPathAndLeaveTheScope)
{
    expectTranscript(console, {{"cd \\\\Node", "cd \"\\\\Node\"\n"}});
    // The script starts at the given path, not at the current scope. The failing second line does
    // not stop it, and "cd Band1" holds for the lines after it, so Q is set on the band. The empty
    // line and the unknown word do no harm.
    console.runCommandText("set SV\\Count 30\nset SV\\Nope 1\ncd Band1\nset SV\\Q 2\n\nfoo", "\\\\Preset\\Gain1");
    EXPECT_EQ(node.raw(node.gain(), "Count"), "30");
    EXPECT_EQ(node.raw(node.band(), "Q"), "2");
    std::string path;
    console.getPathText(path);
    // Neither the start path nor the cd inside the script may show in the scope afterwards.
    EXPECT_EQ(path, "\\\\Node");

    // Without a start path the script continues from the current scope.
    console.runCommandText("set SV\\DeviceName Stage", "");
    EXPECT_EQ(node.raw(node.nodeVD(), "DeviceName"), "Stage");
}

TEST_F(ConsoleCommandTest, ScriptFiles)
{
    const std::filesystem::path folder = KstTest::makeTempFolder("console-script");
    const std::string file = (folder / "lines.txt").string();
    // Binary mode keeps the two different line ends as written on every platform. The stream is a
    // temporary, so the file is flushed and closed before the console reads it.
    std::ofstream(file, std::ios::binary) << "set Count 40\r\nset Label \"two words\"\n";
    console.runCommandFile(file, "\\\\Preset\\Gain1\\SV");
    // The value must be 40 without the carriage return that precedes the line feed in the file.
    EXPECT_EQ(node.raw(node.gain(), "Count"), "40");
    EXPECT_EQ(node.raw(node.gain(), "Label"), "two words");
    std::string path;
    console.getPathText(path);
    // The console had not left the root before the script, so that is where it has to be again.
    EXPECT_EQ(path, "\\\\");

    // A missing file is both printed to standard output and thrown as an exception, so the output
    // is captured around the call.
    testing::internal::CaptureStdout();
    EXPECT_THROW(console.runCommandFile((folder / "missing.txt").string(), ""), OxaStreamReadException);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 succeeds only for a prefix. The rest of the line is left
    // open, and the whole output is shown if the check fails.
    EXPECT_EQ(printed.rfind("Can't open file for input " + (folder / "missing.txt").string() + " ", 0), 0u) << printed;
    std::filesystem::remove_all(folder);
}

} // namespace
