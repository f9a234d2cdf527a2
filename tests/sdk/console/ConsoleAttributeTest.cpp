/*
 * Checks how a console shows and changes the attributes of objects and SVs under AT, and the
 * entries of enum SVs under EN. Typed lines are paired with their exact answers, while a second
 * console on the same node shows what subscribers are told. The quoting of values differs between
 * the two kinds of attribute and between listing and reading, so the expected strings spell it
 * out. User rights and the write-only flag are switched on in single tests to show what they hide
 * or refuse.
 */
#include "addresses/InternalAddress.h"
#include "console/Console.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"
#include "users/AccessTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kst;
using KstTest::expectTranscript;
using KstTest::quoted;
using KstTest::takeAllOutput;

namespace {

// Gives each test a fresh node, so a renamed object or a changed limit does not reach the next
// test.
class ConsoleAttributeTest : public testing::Test
{
protected:
    KstTest::ConsoleTestNode node;
    // Declared after the node because it is built from the node's access object; it is also
    // destroyed first. The flag true makes it queue its output for collection.
    Console console{node.access(), true};
};

// The same value appears bare in a listing and in quotes after get. An attribute can be entered
// with cd, but it has no children besides the way up. An unknown name and a segment below an
// attribute give different failure texts with setr.
TEST_F(ConsoleAttributeTest, ObjectAttributesListUnquotedAndReadQuoted)
{
    const std::string at = R"(\\Preset\Gain1\AT)";
    expectTranscript(console,
                     {
                         {"ls " + at, "ls " + quoted(at)
                                          + "\n\t.. : \n\tClass_Name : Unknown\n\tInstance_Name : Gain1\n"
                                            "\tFlags : 0\nendls\n"},
                         {"get " + at + "\\Instance_Name", "get " + quoted(at + "\\Instance_Name") + " \"Gain1\"\n"},
                         {"cd " + at + "\\Flags", "cd " + quoted(at + "\\Flags") + "\n"},
                         {"ls", "ls " + quoted(at + "\\Flags") + "\n\t.. : \nendls\n"},
                         {"cd " + at + "\\Nope", "error " + quoted(at + "\\Nope") + "\n"},
                         {"setr " + at + "\\Nope", "error Attribute not found\n"},
                         {"setr " + at + "\\Flags\\x", "error Child not found\n"},
                     });
}

TEST_F(ConsoleAttributeTest, SettingAnAttributeTellsItsSubscribers)
{
    const std::string name = R"(\\Preset\Gain1\AT\Instance_Name)";
    // A separate console on the same node, so what it receives comes from the subscription and not
    // from answers to its own commands.
    Console watcher(node.access(), true);
    expectTranscript(watcher, {
                                  {"sub " + name, "subr " + quoted(name) + " \"Gain1\"\n"},
                                  {"subs", "\tsub " + name + "\nendsubs\n"},
                              });
    // The console that sets the value is answered with "setr", while the subscriber is sent "set"
    // with the same path and value.
    expectTranscript(console, {{"set " + name + " Main", "setr " + quoted(name) + " \"Main\"\n"}});
    EXPECT_EQ(takeAllOutput(watcher), "set " + quoted(name) + " \"Main\"\n");
    // Another attribute of the object, or the same one of a child, is not this subscription's.
    console.processCommand(R"(set \\Preset\Gain1\AT\Flags 3)");
    console.processCommand(R"(set \\Preset\Gain1\Band1\AT\Instance_Name Other)");
    // The earlier check already drained the watcher's output, so an empty result means that
    // neither of these two changes was reported.
    EXPECT_EQ(takeAllOutput(watcher), "");
    expectTranscript(watcher, {{"unsub " + name, "unsubr " + quoted(name) + "\n"}});
    // The name changes again after the subscription has ended, which must leave the watcher's
    // queue empty.
    console.processCommand("set " + name + " Again");
    EXPECT_EQ(takeAllOutput(watcher), "");
}

// Two levels of refusal are covered: guest can read the name but not change it, while nobody
// cannot even list the attributes. Both refusals are the plain path error, which does not say that
// a right was lacking.
TEST_F(ConsoleAttributeTest, ChangingAnAttributeNeedsTheRight)
{
    const std::string name = R"(\\Preset\Gain1\AT\Instance_Name)";
    console.setUserTable(&node.users);
    expectTranscript(console, {
                                  {"connect guest gu", "connect logged in as guest\n"},
                                  {"get " + name, "get " + quoted(name) + " \"Gain1\"\n"},
                                  {"set " + name + " Main", "error " + quoted(name) + "\n"},
                                  {"connect nobody no", "connect logged in as nobody\n"},
                                  {"ls \\\\Preset\\Gain1\\AT", "error \"\\\\Preset\\Gain1\\AT\"\n"},
                              });
    // Asks the object itself, since an error answer alone would not prove that the name stayed as
    // it was.
    EXPECT_EQ(node.gain().getName(), "Gain1");
}

// Writing Default changes the SV's value as well: after Default is set to 42, a get of Count
// answers "42" where the listing began with 10. The value of an SV is quoted, the value of its
// attribute is not.
TEST_F(ConsoleAttributeTest, TheSixAttributesOfAnSv)
{
    const std::string at = R"(\\Preset\Gain1\SV\Count\AT)";
    expectTranscript(console, {
                                  {"ls " + at, "ls " + quoted(at)
                                                   + "\n\t.. : \n\tMin : 0\n\tMax : 100\n\tInstance_Name : Count\n"
                                                     "\tFlags : 65536\n\tDefault : 10\n\tInstance_Flags : 7\nendls\n"},
                                  {"lc " + at, "lc " + quoted(at)
                                                   + "\n\tMin\n\tMax\n\tInstance_Name\n\tFlags\n\tDefault\n"
                                                     "\tInstance_Flags\nendlc\n"},
                                  // Unquoted, unlike every other get.
                                  {"get " + at + "\\Max", "get " + quoted(at + "\\Max") + " 100\n"},
                                  {"set " + at + "\\Max 50", "setr " + quoted(at + "\\Max") + " 50\n"},
                                  {"set " + at + "\\Default 42", "setr " + quoted(at + "\\Default") + " 42\n"},
                                  {"get \\\\Preset\\Gain1\\SV\\Count", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"42\"\n"},
                                  {"cd " + at + "\\Nope", "error " + quoted(at + "\\Nope") + "\n"},
                                  {"setr " + at + "\\Nope", "error Attribute not found\n"},
                                  {"setr " + at + "\\Min\\x", "error Child not found\n"},
                              });
}

// Min, Max and Default stay in the listing but with nothing after the colon, and a get of them
// ends in a blank after the path. The name and both flag attributes keep their values.
TEST_F(ConsoleAttributeTest, AWriteOnlySvHidesOnlyTheAttributesThatGiveItsValueAway)
{
    const std::string at = R"(\\Node\SV\Password\AT)";
    expectTranscript(console,
                     {
                         {"ls " + at, "ls " + quoted(at)
                                          + "\n\t.. : \n\tMin : \n\tMax : \n\tInstance_Name : Password\n"
                                            "\tFlags : 65536\n\tDefault : \n\tInstance_Flags : 7\nendls\n"},
                         {"get " + at + "\\Default", "get " + quoted(at + "\\Default") + " \n"},
                         {"get " + at + "\\Min", "get " + quoted(at + "\\Min") + " \n"},
                         {"get " + at + "\\Max", "get " + quoted(at + "\\Max") + " \n"},
                         {"get " + at + "\\Instance_Name", "get " + quoted(at + "\\Instance_Name") + " Password\n"},
                         {"get " + at + "\\Flags", "get " + quoted(at + "\\Flags") + " 65536\n"},
                         {"get " + at + "\\Instance_Flags", "get " + quoted(at + "\\Instance_Flags") + " 7\n"},
                     });
}

TEST_F(ConsoleAttributeTest, AWriteOnlyEnumSvListsNoEntries)
{
    SVBase& version = *node.nodeVD().getSv(4, InternalAddress());
    const std::string en = R"(\\Node\SV\HardwareVersion\EN)";
    // Enum texts would reveal the possible values, so the flag must empty the listing. Clearing it
    // afterwards brings the three entries back, which shows that the flag caused the empty list
    // and not a wrong path.
    version.setWriteOnly(true);
    expectTranscript(console, {{"ls " + en, "ls " + quoted(en) + "\n\t.. : \nendls\n"}});
    version.setWriteOnly(false);
    expectTranscript(
        console, {{"ls " + en, "ls " + quoted(en) + "\n\t.. : \n\tStandard : 0\n\tDante : 1\n\tWexLink : 2\nendls\n"}});
}

// The entries can be listed but are not elements of the path: neither a text nor an index can be
// entered below EN. The last line reads Count as a percentage: 10 in the range 0 to 100 gives
// "10%".
TEST_F(ConsoleAttributeTest, AnEnumSvListsItsTextsWithTheirIndexes)
{
    const std::string en = R"(\\Preset\Gain1\SV\Mode\EN)";
    expectTranscript(console,
                     {
                         {"ls " + en, "ls " + quoted(en) + "\n\t.. : \n\tFlat : 0\n\tManual : 1\n\tAuto : 2\nendls\n"},
                         {"cd " + en + "\\Flat", "error " + quoted(en + "\\Flat") + "\n"},
                         {"setr " + en + "\\0", "error Enum not found\n"},
                         {"get " + en, "get " + quoted(en) + " \n"},
                         {"get \\\\Preset\\Gain1\\SV\\Count\\%", "get \"\\\\Preset\\Gain1\\SV\\Count\\%\" \"10%\"\n"},
                     });
}

} // namespace
