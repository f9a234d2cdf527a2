/*
 * Sends console commands to a test node and compares the replies with exact expected text, to pin
 * down how an SV is read, set, bumped and listed through path endings such as $, f, %, r, *, Min
 * and step. A test usually hands expectTranscript a list of command and reply pairs that run on
 * one Console. Scope, login and stored values carry over from pair to pair, so their order matters
 * and a later reply often proves an earlier write. Where a reply can't show what was stored, the
 * test asks the node itself through raw().
 */
#include "addresses/InternalAddress.h"
#include "console/Console.h"
#include "console/ConsoleTextFormat.h"
#include "laws/UnitPrefix.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "statevars/SVBase.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kst;
using KstTest::expectTranscript;
using KstTest::Transcript;

namespace {

// GoogleTest builds a new fixture for each test, so a write in one test, such as a lowered Max,
// doesn't reach the next. The expected texts count on the node's starting values: Level 0 dB
// between -60 and 12, Count 10 between 0 and 100, Mode Manual, Label main. Changing any of these
// in the node shifts the percentages and clipped values expected below.
class SvValueFormTest : public testing::Test
{
protected:
    // Must stay declared before the console, which is built from node.access(). Members are
    // destroyed in reverse order, so the console goes away while the node still exists.
    KstTest::ConsoleTestNode node;
    Console console{node.access(), false};
};

// Lines and replies below the SV section of Gain1, which is the scope.
std::string in(const std::string& path)
{
    // For "Level" this gives the absolute path \\Preset\Gain1\SV\Level inside double quotes.
    // Accepted commands answer with that full path even when a relative one was typed, so the
    // helper fits their replies; refusals echo the typed path and are spelled out in the tests.
    return "\"\\\\Preset\\Gain1\\SV\\" + path + "\"";
}

// The % form is the position within the limits, measured along the SV's own law. Level is linear:
// (0 + 60) / 72 = 83.333333%. Frequency is logarithmic from 20 Hz to 20 kHz: log(1000 / 20) /
// log(20000 / 20) = 56.632333%. The * form joins the $, f, % and r texts in that order. The step
// form has nothing to read and answers with an empty text, not an error.
TEST_F(SvValueFormTest, EveryFormReadsAFloat)
{
    expectTranscript(
        console, {
                     {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                     {"get Level", "get " + in("Level") + " \"0.0dB\"\n"},
                     {"get Level\\$", "get " + in("Level\\$") + " \"0.0dB\"\n"},
                     {"get Level\\f", "get " + in("Level\\f") + " \"0\"\n"},
                     {"get Level\\%", "get " + in("Level\\%") + " \"83.333333%\"\n"},
                     {"get Level\\r", "get " + in("Level\\r") + " \"0\"\n"},
                     {"get Level\\*", "get " + in("Level\\*") + " \"0.0dB\" \"0\" \"83.333333%\" \"0\"\n"},
                     {"get Level\\Min", "get " + in("Level\\Min") + " \"-60.0dB\"\n"},
                     {"get Level\\Max", "get " + in("Level\\Max") + " \"12.0dB\"\n"},
                     {"get Level\\Enabled", "get " + in("Level\\Enabled") + " \"true\"\n"},
                     {"get Level\\step", "get " + in("Level\\step") + " \"\"\n"},
                     {"get Level\\Type", "get " + in("Level\\Type") + " \"Float32\"\n"},
                     {"get Level\\Sensor", "get " + in("Level\\Sensor") + " \"false\"\n"},
                     {"get Meter\\Sensor", "get " + in("Meter\\Sensor") + " \"true\"\n"},
                     {"get Trim\\Enabled", "get " + in("Trim\\Enabled") + " \"false\"\n"},
                     {"get Frequency\\*", "get " + in("Frequency\\*") + " \"1kHz\" \"1000\" \"56.632333%\" \"1000\"\n"},
                 });
}

// An optional word after the path sets the format of the text forms. Since it starts from no
// flags, .1f loses the unit and gives 0.0, while .2fZU asks for stripped zeros and units and gives
// 0dB. For Frequency, .2fZU still picks a prefix (1kHz), whereas [N] holds it back and the reply
// stays in Hz. The exponent is expected with three digits, e+003, whatever the platform's own
// printf would write.
TEST_F(SvValueFormTest, FormatTextsOfReads)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  // A format text clears every default flag before it is read.
                                  {"get Level .1f", "get " + in("Level") + " \"0.0\"\n"},
                                  {"get Level Z", "get " + in("Level") + " \"0.000000\"\n"},
                                  {"get Level\\$ .2fZU", "get " + in("Level\\$") + " \"0dB\"\n"},
                                  {"get Frequency .2fZU", "get " + in("Frequency") + " \"1kHz\"\n"},
                                  {"get Frequency .3eU[N]", "get " + in("Frequency") + " \"1.000e+003Hz\"\n"},
                                  // Limits always read in the default format.
                                  {"get Level\\Min .3f", "get " + in("Level\\Min") + " \"-60.0dB\"\n"},
                                  // The number forms do not use it either.
                                  {"get Level\\f .3f", "get " + in("Level\\f") + " \"0\"\n"},
                              });
}

// Tests consoleTextFormat by itself, without sending a command, so a wrong flag or precision shows
// up here even where two formats would happen to print the same text.
TEST_F(SvValueFormTest, TheFormatTextParser)
{
    struct Case
    {
        const char* text;
        int precision;
        int flags;
        int prefix;
    };
    const int strip = ControlLawStringFormat::StripZeros;
    const int units = ControlLawStringFormat::ShowUnits;
    const int law = ControlLawStringFormat::UseLawFormat;
    const int scientific = ControlLawStringFormat::Scientific;
    // An empty text keeps the defaults: six decimals, stripped zeros, law format and units. Any
    // other text starts with no flags, and letters count by position: the first one is taken as
    // the conversion, so Z alone sets nothing while fZ strips zeros, and in xD[K] the x is passed
    // over and D selects the law format. A precision above the bound is cut to MaxPrecision, a dot
    // without digits leaves 6, and .12 needs no letter after it.
    const Case cases[] = {
        {"", 6, strip | law | units, Automatic},
        {".2fZU", 2, strip | units, Automatic},
        {"Z", 6, 0, Automatic},
        {"fZ", 6, strip, Automatic},
        {".1f", 1, 0, Automatic},
        {".3e", 3, scientific, Automatic},
        {"xD[K]", 6, law, Kilo},
        {".4f[mu]", 4, 0, Micro},
        {".99f", ControlLawStringFormat::MaxPrecision, 0, Automatic},
        {".f", 6, 0, Automatic},
        {".12", 12, 0, Automatic},
    };
    for (const Case& c : cases) {
        const ControlLawStringFormat format = consoleTextFormat(c.text);
        EXPECT_EQ(format.getPrecision(), c.precision) << c.text;
        // Compares the whole flag word, so a flag that is set by mistake fails the case just as a
        // missing one does. The text is streamed because all cases share these lines and a failure
        // would not tell which one it was.
        EXPECT_EQ(format.getFlags(), c.flags) << c.text;
        EXPECT_EQ(format.getPrefixMode(), c.prefix) << c.text;
    }
}

// Each reply shows the value after limiting, in the form that was addressed. 50% of the 72 dB
// range is -60 + 36 = -24 dB, which the plain get confirms. 20 is cut to 12, -100 to -60 and 150%
// to 100%. A step of -2 takes 12 dB down to 10 dB but shows nothing, so a get has to follow it.
// Lowering Max to 6 pulls the stored 10 dB down with it, and once Min is -6, a set to -20 lands on
// -6 dB, now 0% of the new range.
TEST_F(SvValueFormTest, EveryFormSetsAFloat)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"set Level -6", "setr " + in("Level") + " \"-6.0dB\"\n"},
                                  {"set Level\\$ -7.5", "setr " + in("Level\\$") + " \"-7.5dB\"\n"},
                                  {"set Level\\f -12", "setr " + in("Level\\f") + " \"-12\"\n"},
                                  // A number form reads text without a number as 0.
                                  {"set Level\\f abc", "setr " + in("Level\\f") + " \"0\"\n"},
                                  {"set Level\\% 50", "setr " + in("Level\\%") + " \"50%\"\n"},
                                  {"get Level", "get " + in("Level") + " \"-24.0dB\"\n"},
                                  {"set Level\\r -3", "setr " + in("Level\\r") + " \"-3\"\n"},
                                  // Limits.
                                  {"set Level 20", "setr " + in("Level") + " \"12.0dB\"\n"},
                                  {"set Level\\f -100", "setr " + in("Level\\f") + " \"-60\"\n"},
                                  {"set Level\\% 150", "setr " + in("Level\\%") + " \"100%\"\n"},
                                  // The all-forms word sets nothing and shows the four texts.
                                  {"set Level\\* 1", "setr " + in("Level\\*") + " \"12.0dB\" \"12\" \"100%\" \"12\"\n"},
                                  // Type and Sensor change nothing and show nothing.
                                  {"set Level\\Type 3", "setr " + in("Level\\Type") + "\n"},
                                  {"set Level\\Sensor true", "setr " + in("Level\\Sensor") + "\n"},
                                  {"set Level\\step -2", "setr " + in("Level\\step") + "\n"},
                                  {"get Level", "get " + in("Level") + " \"10.0dB\"\n"},
                                  {"set Level\\Max 6", "setr " + in("Level\\Max") + " \"6.0dB\"\n"},
                                  {"get Level", "get " + in("Level") + " \"6.0dB\"\n"},
                                  {"set Level\\Min -6", "setr " + in("Level\\Min") + " \"-6.0dB\"\n"},
                                  {"set Level -20", "setr " + in("Level") + " \"-6.0dB\"\n"},
                                  {"get Level\\%", "get " + in("Level\\%") + " \"0%\"\n"},
                              });
}

// Writing to a disabled SV is not refused: the reply is a normal setr carrying the old value, so a
// client has to compare values to notice. Trim stays at 0.0dB until it is enabled, then takes 3.
// The text "yes" counts as false and disables it again, which is why the bump by 1 leaves 3.0dB.
// Meter reads true for Sensor, yet a set from the console still changes it.
TEST_F(SvValueFormTest, DisabledAndSensorSVs)
{
    expectTranscript(console,
                     {
                         {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                         // A disabled SV of an active object keeps its value.
                         {"set Trim 3", "setr " + in("Trim") + " \"0.0dB\"\n"},
                         {"set Trim\\Enabled true", "setr " + in("Trim\\Enabled") + " \"true\"\n"},
                         {"set Trim 3", "setr " + in("Trim") + " \"3.0dB\"\n"},
                         {"set Trim\\Enabled yes", "setr " + in("Trim\\Enabled") + " \"false\"\n"},
                         {"bump Trim 1", "bumpr " + in("Trim") + " \"3.0dB\"\n"},
                         {"set Meter -10", "setr " + in("Meter") + " \"-10.0dB\"\n"},
                         {"get Meter\\*", "get " + in("Meter\\*") + " \"-10.0dB\" \"-10\" \"78.571429%\" \"-10\"\n"},
                     });
}

// Bumps add to the current value, so the replies form a chain: 0 + 1.5 = 1.5, - 0.5 = 1.0, + 2 =
// 3. A % bump is a share of the range: -12.5% of 72 dB is -9, giving -6 dB, which is 54 / 72 =
// 75%. The step of -1 then gives -7 dB, seen only by the following get. A bump of 100 stops at the
// 12 dB limit, and the last line shows that the three forms without a bump left it there.
TEST_F(SvValueFormTest, EveryFormBumpsAFloat)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"bump Level 1.5", "bumpr " + in("Level") + " \"1.5dB\"\n"},
                                  {"bump Level\\$ -0.5", "bumpr " + in("Level\\$") + " \"1.0dB\"\n"},
                                  {"bump Level\\f 2", "bumpr " + in("Level\\f") + " \"3\"\n"},
                                  {"bump Level\\% -12.5", "bumpr " + in("Level\\%") + " \"75%\"\n"},
                                  {"bump Level\\step -1", "bumpr " + in("Level\\step") + "\n"},
                                  {"get Level", "get " + in("Level") + " \"-7.0dB\"\n"},
                                  {"bump Level 100", "bumpr " + in("Level") + " \"12.0dB\"\n"},
                                  // Forms without a bump change nothing and show nothing.
                                  {"bump Level\\r 3", "bumpr " + in("Level\\r") + "\n"},
                                  {"bump Level\\Max 3", "bumpr " + in("Level\\Max") + "\n"},
                                  {"bump Level\\* 3", "bumpr " + in("Level\\*") + "\n"},
                                  {"get Level\\*", "get " + in("Level\\*") + " \"12.0dB\" \"12\" \"100%\" \"12\"\n"},
                              });
}

// Here the scope is the SV itself, so the forms are typed as bare names, and ..\Count climbs out
// to read the plain value. An integer rounds what a float form hands it: 33.7 is stored as 34.
// Values beyond the limits are cut, 300 to 100 and -5 to 0. From 0, step 2, bump 5 and step -3
// lead to 2, 7 and 4. With Max lowered to 50, setting 80 stores 50, which then reads as 100%.
TEST_F(SvValueFormTest, AnInteger)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV\\Count", "cd \"\\\\Preset\\Gain1\\SV\\Count\"\n"},
                                  {"get \\\\Preset\\Gain1\\SV\\Count\\*",
                                   "get " + in("Count\\*") + " \"10\" \"10\" \"10%\" \"10\"\n"},
                                  {"get Min", "get " + in("Count\\Min") + " \"0\"\n"},
                                  {"get Max", "get " + in("Count\\Max") + " \"100\"\n"},
                                  {"get Type", "get " + in("Count\\Type") + " \"Long\"\n"},
                                  {"set $ 55", "setr " + in("Count\\$") + " \"55\"\n"},
                                  {"set % 25", "setr " + in("Count\\%") + " \"25%\"\n"},
                                  {"set f 33.7", "setr " + in("Count\\f") + " \"34\"\n"},
                                  {"set r 7", "setr " + in("Count\\r") + " \"7\"\n"},
                                  {"set r 300", "setr " + in("Count\\r") + " \"100\"\n"},
                                  {"set r -5", "setr " + in("Count\\r") + " \"0\"\n"},
                                  {"set step 2", "setr " + in("Count\\step") + "\n"},
                                  {"bump $ 5", "bumpr " + in("Count\\$") + " \"7\"\n"},
                                  {"bump step -3", "bumpr " + in("Count\\step") + "\n"},
                                  {"get ..\\Count", "get " + in("Count") + " \"4\"\n"},
                                  {"set Max 50", "setr " + in("Count\\Max") + " \"50\"\n"},
                                  {"set $ 80", "setr " + in("Count\\$") + " \"50\"\n"},
                                  {"get %", "get " + in("Count\\%") + " \"100%\"\n"},
                              });
}

// An enum is stored as the index of its name: Flat 0, Manual 1, Auto 2, so Manual lies at 1 / 2 =
// 50%. Its limits are shown as names. Setting 100% chooses Auto, f 0 goes back to Flat, and a step
// of 1 moves on to Manual. The plain form takes an index as well as a name, so "set Mode 2"
// answers Auto. Mute follows the same pattern with Off and On, but its type is Byte where Mode's
// is UByte.
TEST_F(SvValueFormTest, AnEnum)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"get Mode\\*", "get " + in("Mode\\*") + " \"Manual\" \"1\" \"50%\" \"1\"\n"},
                                  {"get Mode\\Min", "get " + in("Mode\\Min") + " \"Flat\"\n"},
                                  {"get Mode\\Max", "get " + in("Mode\\Max") + " \"Auto\"\n"},
                                  {"get Mode\\Type", "get " + in("Mode\\Type") + " \"UByte\"\n"},
                                  {"set Mode Auto", "setr " + in("Mode") + " \"Auto\"\n"},
                                  {"set Mode\\$ Flat", "setr " + in("Mode\\$") + " \"Flat\"\n"},
                                  {"set Mode\\r 1", "setr " + in("Mode\\r") + " \"1\"\n"},
                                  {"get Mode", "get " + in("Mode") + " \"Manual\"\n"},
                                  {"set Mode\\% 100", "setr " + in("Mode\\%") + " \"100%\"\n"},
                                  {"set Mode\\f 0", "setr " + in("Mode\\f") + " \"0\"\n"},
                                  {"set Mode\\step 1", "setr " + in("Mode\\step") + "\n"},
                                  {"get Mode", "get " + in("Mode") + " \"Manual\"\n"},
                                  {"set Mode 2", "setr " + in("Mode") + " \"Auto\"\n"},
                                  {"get Mute\\*", "get " + in("Mute\\*") + " \"Off\" \"0\" \"0%\" \"0\"\n"},
                                  {"set Mute On", "setr " + in("Mute") + " \"On\"\n"},
                                  {"get Mute\\Type", "get " + in("Mute\\Type") + " \"Byte\"\n"},
                              });
}

// A text has no numeric value, so f and % read 0 while $ and r give the text. Either kind of quote
// keeps words together; without quotes only the first word is stored, so "x y" becomes x. Quotes
// inside the value are not escaped in the reply, so a reader can't simply end the value at the
// next quote. An empty quoted text is a valid value and clears the label.
TEST_F(SvValueFormTest, AText)
{
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"get Label\\*", "get " + in("Label\\*") + " \"main\" \"0\" \"0%\" \"main\"\n"},
                                  {"get Label\\Type", "get " + in("Label\\Type") + " \"String\"\n"},
                                  {"get Label\\Min", "get " + in("Label\\Min") + " \"\"\n"},
                                  {"set Label \"two words\"", "setr " + in("Label") + " \"two words\"\n"},
                                  {"set Label\\r 'say \"hi\"'", "setr " + in("Label\\r") + " \"say \"hi\"\"\n"},
                                  {"set Label\\$ \"\"", "setr " + in("Label\\$") + " \"\"\n"},
                                  {"set Label x y", "setr " + in("Label") + " \"x\"\n"},
                              });
    // Confirms in the node that the second word was dropped from the stored value, not just from
    // the reply.
    EXPECT_EQ(node.raw(node.gain(), "Label"), "x");
}

// For a text, the $, f and step forms fail with an error, unlike a float's forms without a bump,
// which answer quietly with no value. The % form is the exception: it is accepted, answers 0% and
// still leaves the text alone.
TEST_F(SvValueFormTest, ATextIsNeitherBumpedNorSteppedAndKeepsItsValue)
{
    // Refusals quote the path as typed.
    expectTranscript(console, {
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"bump Label 1", "error \"Label\"\n"},
                                  {"bump Label\\$ 1dB", "error \"Label\\$\"\n"},
                                  {"bump Label\\f 1", "error \"Label\\f\"\n"},
                                  {"bump Label\\step 1", "error \"Label\\step\"\n"},
                                  {"set Label\\step -1", "error \"Label\\step\"\n"},
                                  // A fraction of a text's range is the text itself.
                                  {"bump Label\\% 10", "bumpr " + in("Label\\%") + " \"0%\"\n"},
                                  {"get Label", "get " + in("Label") + " \"main\"\n"},
                              });
    EXPECT_EQ(node.raw(node.gain(), "Label"), "main");
}

// With * in place of an SV name, the forms can be addressed and entered, but the commands touch no
// SV. Get and set answer with a space and no value, while bump answers without the space; the
// expected texts keep that difference because the comparison is exact.
TEST_F(SvValueFormTest, FormsUnderAllSVs)
{
    expectTranscript(console,
                     {
                         {"cd \\\\Preset\\Gain1\\SV\\*", "cd \"\\\\Preset\\Gain1\\SV\\*\"\n"},
                         {"get ..\\*", "get " + in("*") + " \n"},
                         {"get %", "get " + in("*\\%") + " \n"},
                         {"set * 3", "setr " + in("*\\*") + " \n"},
                         {"set r 3", "setr " + in("*\\r") + " \n"},
                         {"bump f 3", "bumpr " + in("*\\f") + "\n"},
                         {"ls", "ls " + in("*") + "\n\t.. : \n\t$ : \n\tf : \n\t% : \n\tr : \n\t* : \nendls\n"},
                         {"ls $", "ls " + in("*\\$") + "\n\t.. : \nendls\n"},
                     });
    // The replies carry no values, so only the node can show that "set * 3", "set r 3" and "bump f
    // 3" did not reach Level.
    EXPECT_EQ(node.raw(node.gain(), "Level"), "0");
}

// Listing the section shows each SV with its plain text, and listing one SV shows its forms,
// limits, flags and type; lc gives the names alone. A form such as Level\% has nothing below it
// but the way up. Frequency is set to 1000000 first, which is cut to 20000, so the listing shows
// all its forms at the upper limit.
TEST_F(SvValueFormTest, ListsOfSVs)
{
    // The section's own path has no trailing backslash, but in("") ends with a backslash and a
    // quote. Cutting those two characters and adding the quote again gives the path that ls
    // prints.
    expectTranscript(console,
                     {
                         {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                         {"ls", "ls " + in("").substr(0, in("").size() - 2)
                                    + "\"\n\t.. : \n\tLevel : 0.0dB\n\tMute : Off\n"
                                      "\tFrequency : 1kHz\n\tCount : 10\n\tLabel : main\n\tMeter : -120.0dB\n"
                                      "\tTrim : 0.0dB\n\tMode : Manual\n\t* : \nendls\n"},
                         {"set Frequency\\f 1000000", "setr " + in("Frequency\\f") + " \"20000\"\n"},
                         // Listed numbers use a text stream's default form.
                         {"ls Frequency", "ls " + in("Frequency")
                                              + "\n\t.. : \n\t$ : 20kHz\n\tf : 20000\n"
                                                "\t% : 100%\n\tr : 20000\n\t* : 20kHz 20000 100% 20000\n\tMin : 20Hz\n"
                                                "\tMax : 20kHz\n\tSensor : false\n\tEnabled : true\n\tType : Float32\n"
                                                "\tAT : \n\tEN : \nendls\n"},
                         {"lc Level", "lc " + in("Level")
                                          + "\n\t$\n\tf\n\t%\n\tr\n\t*\n\tMin\n\tMax\n\tSensor\n"
                                            "\tEnabled\n\tType\n\tAT\n\tEN\nendlc\n"},
                         {"ls Level\\%", "ls " + in("Level\\%") + "\n\t.. : \nendls\n"},
                     });
}

// The same stored number is written in two ways: get prints all digits, while ls uses a stream's
// default of six significant digits and switches to an exponent. Small values such as 20000 look
// alike in both, so it takes a value of seven digits to tell them apart.
TEST_F(SvValueFormTest, ListedNumbersAndReadNumbersDiffer)
{
    // Count is normally cut at 100, so its range has to be widened before 1000000 can be stored.
    // The first reply below would show a cut value if this call had no effect.
    node.sv(node.gain(), "Count").setAttribute(3, OxaValue(int(2000000)), InternalAddress());
    expectTranscript(console,
                     {
                         {"set \\\\Preset\\Gain1\\SV\\Count 1000000", "setr " + in("Count") + " \"1000000\"\n"},
                         {"get \\\\Preset\\Gain1\\SV\\Count\\f", "get " + in("Count\\f") + " \"1000000\"\n"},
                     });
    console.processCommand("cd \\\\Preset\\Gain1\\SV");
    const std::string listed = console.processCommand("ls Count");
    // Only the f line matters here, so the test searches for it in the reply and prints the whole
    // listing if it is not found.
    EXPECT_NE(listed.find("\tf : 1e+06\n"), std::string::npos) << listed;
}

// Goes through three stages on one console: anonymous, where even a get fails, guest, who may read
// but not write, and operator, who may do both. The refusal has to cover every way to change an
// SV, since a form that skipped the check would let a guest alter the value, its limits or its
// enabled flag.
TEST_F(SvValueFormTest, AUserWithoutTheWriteRightChangesNothing)
{
    // Without a user table the console accepts writes with no login, as the other tests do.
    // Setting one makes the rights of the logged-in user count, beginning with nobody logged in.
    console.setUserTable(&node.users);
    // The paths are absolute because no cd comes before them. The reads at the end show that the
    // guest's writes fail for lack of rights, not because the path is unknown, and that Max and
    // Enabled kept their values.
    const Transcript refused = {
        {"set \\\\Preset\\Gain1\\SV\\Level -6", "error \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\f -6", "error \"\\\\Preset\\Gain1\\SV\\Level\\f\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\% 10", "error \"\\\\Preset\\Gain1\\SV\\Level\\%\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\r 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\r\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\Max 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\Max\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\Enabled false", "error \"\\\\Preset\\Gain1\\SV\\Level\\Enabled\"\n"},
        {"set \\\\Preset\\Gain1\\SV\\Level\\step 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\step\"\n"},
        {"bump \\\\Preset\\Gain1\\SV\\Level 1", "error \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
        {"bump \\\\Preset\\Gain1\\SV\\Level\\f 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\f\"\n"},
        {"bump \\\\Preset\\Gain1\\SV\\Level\\% 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\%\"\n"},
        {"bump \\\\Preset\\Gain1\\SV\\Level\\step 1", "error \"\\\\Preset\\Gain1\\SV\\Level\\step\"\n"},
        {"get \\\\Preset\\Gain1\\SV\\Level\\*",
         "get \"\\\\Preset\\Gain1\\SV\\Level\\*\" \"0.0dB\" \"0\" \"83.333333%\" \"0\"\n"},
        {"get \\\\Preset\\Gain1\\SV\\Level\\Max", "get \"\\\\Preset\\Gain1\\SV\\Level\\Max\" \"12.0dB\"\n"},
        {"get \\\\Preset\\Gain1\\SV\\Level\\Enabled", "get \"\\\\Preset\\Gain1\\SV\\Level\\Enabled\" \"true\"\n"},
    };
    // Anonymous first: nothing is even there.
    expectTranscript(console, {{"get \\\\Preset\\Gain1\\SV\\Level", "error \"\\\\Preset\\Gain1\\SV\\Level\"\n"},
                               {"connect guest gu", "connect logged in as guest\n"}});
    expectTranscript(console, refused);
    // An error reply alone would not rule out that the value was changed before the refusal, so
    // the stored one is checked too.
    EXPECT_EQ(node.raw(node.gain(), "Level"), "0");
    expectTranscript(console,
                     {{"connect operator op", "connect logged in as operator\n"},
                      {"set \\\\Preset\\Gain1\\SV\\Level -6", "setr \"\\\\Preset\\Gain1\\SV\\Level\" \"-6.0dB\"\n"}});
    EXPECT_EQ(node.raw(node.gain(), "Level"), "-6");
}

// A write-only SV answers reads with an empty text rather than an error, and its limits are hidden
// as well. Writes are accepted, but the reply does not echo the new value. A bump is refused, as
// for any text, and the listings leave the value blank both in the section and below the SV
// itself.
TEST_F(SvValueFormTest, AWriteOnlySVNeverShowsItsValue)
{
    const std::string password = "\\\\Node\\SV\\Password";
    Transcript reads;
    // Each form is read twice, once plain and once with a format text, because a format takes its
    // own path through the parser and must not bring the value out either.
    for (const char* form : {"", "\\$", "\\f", "\\%", "\\r", "\\*", "\\Min", "\\Max", "\\step"}) {
        const std::string path = password + form;
        reads.push_back({"get " + path, "get \"" + path + "\" \"\"\n"});
        reads.push_back({"get " + path + " .2fZU", "get \"" + path + "\" \"\"\n"});
    }
    // Its flags and type tell nothing of the value.
    reads.push_back({"get " + password + "\\Enabled", "get \"" + password + "\\Enabled\" \"true\"\n"});
    reads.push_back({"get " + password + "\\Sensor", "get \"" + password + "\\Sensor\" \"false\"\n"});
    reads.push_back({"get " + password + "\\Type", "get \"" + password + "\\Type\" \"String\"\n"});
    expectTranscript(console, reads);
    expectTranscript(console,
                     {
                         {"set " + password + " s3cret", "setr \"" + password + "\" \"\"\n"},
                         {"set " + password + "\\r other", "setr \"" + password + "\\r\" \"\"\n"},
                         {"bump " + password + " 1", "error \"" + password + "\"\n"},
                         {"ls \\\\Node\\SV", "ls \"\\\\Node\\SV\"\n\t.. : \n\tPassword : \n\tDeviceName : Box\n"
                                             "\tHardwareVersion : Standard\n\t* : \nendls\n"},
                         {"ls " + password, "ls \"" + password
                                                + "\"\n\t.. : \n\t$ : \n\tf : \n\t% : \n\tr : \n"
                                                  "\t* : \n\tMin : \n\tMax : \n\tSensor : false\n\tEnabled : true\n"
                                                  "\tType : String\n\tAT : \n\tEN : \nendls\n"},
                     });
    // A blank reply looks the same whether or not the write took effect, so the node is asked
    // directly, here and again after one more set through the plain form.
    EXPECT_NE(node.raw(node.nodeVD(), "Password"), "initial");
    console.processCommand("set " + password + " s3cret");
    EXPECT_EQ(node.raw(node.nodeVD(), "Password"), "s3cret");
}

} // namespace
