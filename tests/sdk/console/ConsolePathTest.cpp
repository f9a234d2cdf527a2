/*
 * Checks how the console resolves, prints and lists paths, and what it answers when a name cannot
 * be reached. Commands go through expectTranscript, which pairs each one with its exact reply, and
 * they share the console's current scope, so the rows of a transcript depend on their order. Other
 * tests resolve into a ConsolePathStack of their own to look at its elements and parent links. The
 * last tests change users, access rights and devices to see which names then disappear.
 */
#include "base/Exceptions.h"
#include "console/Console.h"
#include "console/ConsolePathElement.h"
#include "console/ConsolePathStack.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "support/ConsoleTestNode.h"
#include "support/ConsoleTranscript.h"

#include <gtest/gtest.h>
#include <memory>

#include <set>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::expectTranscript;

namespace {

// GoogleTest builds a new fixture object for each test, so a scope, object or right changed in one
// test does not reach the next.
class ConsolePathTest : public testing::Test
{
protected:
    std::string pathText() const
    {
        std::string text;
        console.getPathText(text);
        return text;
    }

    // Must stay above the console, whose initialiser calls node.access(); the reverse order of
    // destruction also ends the console before the node.
    KstTest::ConsoleTestNode node;
    Console console{node.access(), false};
};

// Turns a failed resolution into its message, so that failures and successes fit in one table.
// Only ConsoleException is caught; any other exception escapes and fails the test.
std::string failureOf(Console& console, const std::string& path)
{
    ConsolePathStack stack;
    try {
        console.resolvePath(path, stack);
    } catch (const ConsoleException& failure) {
        return failure.what();
    }
    return "<resolved>";
}

TEST_F(ConsolePathTest, LevelsUpAndToTheRoot)
{
    // Each row starts from the scope the rows before it left. From \\Preset, Gain1\..\..\..\..
    // enters Gain1, then climbs to Preset and to the root, where the two remaining steps up have
    // no effect. A trailing separator is accepted and missing from the reply.
    expectTranscript(console, {
                                  {"cd ..", "cd \"\\\\\"\n"},
                                  {"cd \\\\Preset\\Gain1\\Band1", "cd \"\\\\Preset\\Gain1\\Band1\"\n"},
                                  {"cd ..\\..", "cd \"\\\\Preset\"\n"},
                                  {"cd Gain1\\..\\..\\..\\..", "cd \"\\\\\"\n"},
                                  {"cd Preset\\Gain1\\\\\\Preset", "error \"Preset\\Gain1\\\\\\Preset\"\n"},
                                  {"cd \\\\Preset\\", "cd \"\\\\Preset\"\n"},
                                  {"cd \\\\Preset\\SV", "cd \"\\\\Preset\\SV\"\n"},
                                  {"cd \\\\Preset\\Gain1\\SV", "cd \"\\\\Preset\\Gain1\\SV\"\n"},
                                  {"cd \\\\", "cd \"\\\\\"\n"},
                              });
    EXPECT_EQ(pathText(), "\\\\");
}

TEST_F(ConsolePathTest, NotFoundTextsOfEachLevel)
{
    struct Case
    {
        const char* path;
        const char* text;
    };
    // The text depends on the level at which the name fails: the VD, a child object, an SV, or
    // something below an SV. Names match by case, so preset, gain1 and level fail. A doubled
    // separator inside a path is not skipped: \\Preset\\Gain1 fails at the child object level. The
    // last row shows that the path the SV rows build on does resolve.
    const Case cases[] = {
        {"\\\\Nope", "VD not found"},
        {"\\\\preset", "VD not found"},
        {"\\\\Preset\\Nope", "Child object not found"},
        {"\\\\Preset\\gain1", "Child object not found"},
        {"\\\\Preset\\Gain1\\Nope", "Child object not found"},
        {"\\\\Preset\\Gain1\\SV\\Nope", "SV not found"},
        {"\\\\Preset\\Gain1\\SV\\level", "SV not found"},
        {"\\\\Preset\\Gain1\\SV\\Level\\Nope", "Error"},
        {"\\\\Preset\\Gain1\\SV\\Level\\sensor", "Error"},
        {"\\\\Preset\\Gain1\\SV\\*\\Min", "Child not found"},
        {"\\\\Preset\\Gain1\\SV\\Level\\f\\x", "Child not found"},
        {"\\\\Preset\\\\Gain1", "Child object not found"},
        {"\\\\Preset\\Gain1\\SV\\\\Level", "SV not found"},
        {"\\\\Preset\\Gain1\\SV\\Level", "<resolved>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(console, c.path), c.text) << c.path;
}

TEST_F(ConsolePathTest, ResolvingBuildsAFreshStackFromTheRoot)
{
    // Moves the scope away from the root first; a path without leading separators would otherwise
    // resolve the same from either place.
    expectTranscript(console, {{"cd \\\\Node", "cd \"\\\\Node\"\n"}});
    ConsolePathStack stack;
    console.resolvePath("Preset\\Gain1\\SV\\Level\\%", stack);
    std::string text;
    stack.getPathText(text);
    EXPECT_EQ(text, "\\\\Preset\\Gain1\\SV\\Level\\%");
    // The root counts as an element: OB, Preset, Gain1, SV, Level and % make six.
    EXPECT_EQ(stack.size(), 6u);
    EXPECT_EQ(stack.at(0).getName(), "OB");
    EXPECT_EQ(stack.at(0).getParent(), nullptr);
    for (std::size_t i = 1; i < stack.size(); ++i) {
        EXPECT_EQ(stack.at(i).getParent(), &stack.at(i - 1));
    }
    EXPECT_EQ(pathText(), "\\\\Node");
}

TEST_F(ConsolePathTest, EachDepthHasItsOwnObjectElementAndPathsReuseThem)
{
    ConsolePathStack stack;
    console.resolvePath("\\\\Preset\\Gain1\\Band1", stack);
    // Index 0 is the root and 1 is Preset, so Gain1 is at 2 and Band1 at 3. The addresses are kept
    // to compare after the same stack is resolved again.
    ConsolePathElement* gain = &stack.at(2);
    ConsolePathElement* band = &stack.at(3);
    EXPECT_NE(gain, band);
    EXPECT_EQ(stack.getObjectPoolSize(), 3u);
    console.resolvePath("\\\\Preset\\Gain1", stack);
    EXPECT_EQ(&stack.at(2), gain);
    console.resolvePath("\\\\Preset\\Gain1\\Band1\\SV\\Q", stack);
    EXPECT_EQ(&stack.at(2), gain);
    EXPECT_EQ(&stack.at(3), band);
    // Going to the shorter path and back to a longer one added no object element.
    EXPECT_EQ(stack.getObjectPoolSize(), 3u);
}

TEST_F(ConsolePathTest, CopyingAScopeUsesTheTargetsOwnElements)
{
    ConsolePathStack source;
    console.resolvePath("\\\\Preset\\Gain1\\Band1\\SV\\Q\\f", source);
    ConsolePathStack target;
    // Gives the target three elements of another path, so the copy has to replace old content as
    // well as grow to the seven of the source.
    console.resolvePath("\\\\Node\\SV", target);
    target.copyFrom(source);
    ASSERT_EQ(target.size(), source.size());
    std::string text;
    target.getPathText(text);
    EXPECT_EQ(text, "\\\\Preset\\Gain1\\Band1\\SV\\Q\\f");
    // Compares addresses, not names: an element or parent link shared with the source would tie
    // the copy to the lifetime of the other stack.
    std::set<const ConsolePathElement*> sourceElements;
    for (std::size_t i = 0; i < source.size(); ++i)
        sourceElements.insert(&source.at(i));
    for (std::size_t i = 0; i < target.size(); ++i) {
        EXPECT_EQ(sourceElements.count(&target.at(i)), 0u) << i;
        if (i > 0) {
            EXPECT_EQ(target.at(i).getParent(), &target.at(i - 1)) << i;
        }
    }
}

TEST_F(ConsolePathTest, SectionWordsWinOverObjectsOfTheSameName)
{
    // Preset now has a child object named like its section, so lc shows SV twice. The path
    // \\Preset\SV still reaches the section.
    node.preset().addChild(std::make_unique<OxaObject>(10, 1700, "SV", nullptr));
    expectTranscript(console,
                     {
                         {"lc \\\\Preset", "lc \"\\\\Preset\"\n\tGain1\n\tHidden\n\tSV\n\tSV\n\tAT\n\tDA\nendlc\n"},
                         {"lc \\\\Preset\\SV", "lc \"\\\\Preset\\SV\"\n\t*\nendlc\n"},
                     });
}

TEST_F(ConsolePathTest, VDsAndObjectsTheUserMayNotSeeAreNotThere)
{
    // Each connect changes the user of the same console. A hidden object gives the same error text
    // as a name that does not exist, so the reply does not reveal it.
    console.setUserTable(&node.users);
    expectTranscript(console, {
                                  {"connect guest gu", "connect logged in as guest\n"},
                                  {"lc \\\\Preset", "lc \"\\\\Preset\"\n\tGain1\n\tSV\n\tAT\n\tDA\nendlc\n"},
                                  {"get \\\\Preset\\Hidden\\SV\\Secret", "error \"\\\\Preset\\Hidden\\SV\\Secret\"\n"},
                                  {"setr \\\\Preset\\Hidden", "error Child object not found\n"},
                                  {"connect nobody no", "connect logged in as nobody\n"},
                                  {"ls \\\\", "ls \"\\\\\"\nendls\n"},
                                  {"setr \\\\Preset", "error VD not found\n"},
                                  {"connect operator op", "connect logged in as operator\n"},
                                  {"lc \\\\Preset", "lc \"\\\\Preset\"\n\tGain1\n\tHidden\n\tSV\n\tAT\n\tDA\nendlc\n"},
                              });
}

TEST_F(ConsolePathTest, SVsTheUserMayNotReadAreNotThere)
{
    console.setUserTable(&node.users);
    const UWord guest = node.users.getUserId("guest");
    // The guest keeps seeing Gain1 but loses the read right on its SVs but Count.
    node.gain().getAccessTable().setObjectRights(guest, AccessTable::SeeObject);
    // The entry for this single SV applies despite the narrower rights on the object, which is why
    // Count stays listed and readable while Level is reported as not found.
    node.gain().getAccessTable().setSvRights(guest, 4, AccessTable::ReadSv);
    expectTranscript(console, {
                                  {"connect guest gu", "connect logged in as guest\n"},
                                  {"ls \\\\Preset\\Gain1\\SV",
                                   "ls \"\\\\Preset\\Gain1\\SV\"\n\t.. : \n\tCount : 10\n\t* : \nendls\n"},
                                  {"setr \\\\Preset\\Gain1\\SV\\Level", "error SV not found\n"},
                                  {"get \\\\Preset\\Gain1\\SV\\Count", "get \"\\\\Preset\\Gain1\\SV\\Count\" \"10\"\n"},
                              });
}

TEST_F(ConsolePathTest, DevicesListInMultiDeviceMode)
{
    // Added as 7 and then 4 but listed as Booth before Stage, so the listing does not follow the
    // order of adding.
    Device other(7, 0, 1110, "Stage");
    other.getNode().startup();
    Device third(4, 0, 1110, "Booth");
    third.getNode().startup();
    console.addDevice(other.getInterface());
    console.addDevice(third.getInterface());
    // Leaves the root first, so that the reset of the scope by setMultiDevice can be seen.
    expectTranscript(console, {{"cd \\\\Preset", "cd \"\\\\Preset\"\n"}});
    console.setMultiDevice(true);
    EXPECT_TRUE(console.isMultiDevice());
    EXPECT_EQ(pathText(), "\\\\");
    // The first level now names a device. From \\Stage\Node, ..\.. reaches the root and this leads
    // back to the own device. That get does not move the scope: the next cd .. still starts at
    // \\Stage\Node and ends at \\Stage.
    expectTranscript(
        console,
        {
            {"ls", "ls \"\\\\\"\n\tthis : \n\tBooth : \n\tStage : \nendls\n"},
            {"ls \\\\this", "ls \"\\\\this\"\n\t.. : \n\tNode : \n\tPreset : \nendls\n"},
            {"get \\\\this\\Preset\\Gain1\\SV\\Count", "get \"\\\\this\\Preset\\Gain1\\SV\\Count\" \"10\"\n"},
            {"lc \\\\Stage", "lc \"\\\\Stage\"\n\tNode\nendlc\n"},
            {"cd \\\\Stage\\Node", "cd \"\\\\Stage\\Node\"\n"},
            {"get ..\\..\\this\\Preset\\Gain1\\SV\\Count", "get \"\\\\this\\Preset\\Gain1\\SV\\Count\" \"10\"\n"},
            {"cd ..", "cd \"\\\\Stage\"\n"},
            // The own device answers only to "this".
            {"setr \\\\Box", "error Device not found\n"},
            {"setr \\\\Nope", "error Device not found\n"},
        });
    console.removeDevice(other.getInterface());
    // The scope still names the removed device.
    expectTranscript(console, {{"ls", "error \n"}, {"setr \\\\Stage", "error Device not found\n"}});
    // Leaving the mode resets the scope again, and "this" is then looked up as a VD name.
    console.setMultiDevice(false);
    EXPECT_EQ(pathText(), "\\\\");
    expectTranscript(console, {{"setr \\\\this", "error VD not found\n"}});
    EXPECT_THROW(console.getDevice(7), KstException);
    // Lookup by number still works with the mode off, for added devices and for the own one.
    EXPECT_EQ(&console.getDevice(4), &third.getInterface());
    EXPECT_EQ(&console.getDevice(KstTest::ConsoleTestNode::Number), &node.access());
}

} // namespace
