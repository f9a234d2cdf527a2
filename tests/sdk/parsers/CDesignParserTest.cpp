/*
 * Runs whole design texts through CDesignParser and checks the DeviceDesign list, the recall table
 * and the failure messages that come out. A design first declares its classes, which land in the
 * object and virtual device factories; the instances further down refer to them by ClassID or
 * ClassName. The result is a tree: a device holds virtual device instances, which hold object
 * instances with settings, nested objects and wires. Expected line numbers depend on the fixed
 * head and class lines that the design helper puts in front.
 */
#include "parsers/CDesignParser.h"

#include "PODefinitionTestSupport.h"

#include "base/Exceptions.h"
#include "objects/OxaObjectFactory.h"
#include "objects/RecallTable.h"
#include "objects/VDFactory.h"
#include "parsers/CPOParser.h"
#include "parsers/DeviceDesign.h"
#include "parsers/XmlException.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

using namespace Kst;
using PODefinitionTest::failureOf;

class CDesignParserTest : public PODefinitionTest::ParserFixture
{
protected:
    // Every call fills the same fixture list, so a test that parses several texts in a row has to
    // clear designs itself.
    std::string failure(const std::string& text)
    {
        return failureOf([&] { designParser.parseText(text, designs); });
    }

    CPOParser poParser;
    // Takes the address of poParser. Members are built in declaration order and destroyed in
    // reverse, so poParser must stay declared above this one.
    CDesignParser designParser{&poParser};
    std::list<DeviceDesign> designs;
};

// Classes the designs below use: a preset VD class and two object classes.
const std::string classes = "  <VirtualDevice ClassID='1111' ClassName='PresetVD'/>\n"
                            "  <ProcessingObject ClassID='1701' ClassName='Gain'/>\n"
                            "  <ProcessingObject ClassID='1702' ClassName='Delay'/>\n";

std::string design(const std::string& device, const std::string& head = "<Design Version='1' Name='D'>\n")
{
    return head + classes + device + "</Design>\n";
}

TEST_F(CDesignParserTest, ReadsClassesDevicesInstancesAndRecalls)
{
    const std::string text =
        design("  <!-- a comment -->\n"
               "  <Device Name='Box' NodeAddress='7'>\n" // line 6
               "    <VirtualDeviceInstance ID='1' ClassName='PresetVD' Name='Preset'>\n" // line 7
               "      <AttributeValue Name='Flags'>3</AttributeValue>\n"
               "      <Property Name='Colour'>red</Property>\n"
               "      <User Name='guest'>Rg<SV Name='Gain'>Rgs</SV><SV ID='4'>W</SV></User>\n"
               "      <ProcessingObjectInstance ClassID='1702' ClassName='Gain' ID='5' Name='Delay1'>\n" // line 11
               "        <SvValue ID='2' Value='1.5'/>\n"
               "        <Float32SVV Name='Level'>-3</Float32SVV>\n"
               "        <DeviceAbstraction Name='da_Delay' ID='3' Type='9'><Property Name='ref'>da_Main</Property>"
               "</DeviceAbstraction>\n"
               "        <Param Name='da_Path'>\\\\Node\\Out</Param>\n"
               "        <ProcessingObjectInstance ClassName='Gain' ID='6' Name='Inner'/>\n" // line 16
               "      </ProcessingObjectInstance>\n"
               "      <Wire SrcPort='In1' DestPort='Out1'/>\n"
               "      <Wire Src='Delay1' SrcPort='o' Dest='Inner' DestPort='i'/>\n"
               "    </VirtualDeviceInstance>\n"
               "  </Device>\n"
               "  <Device Name='Second'>\n"
               "    <VirtualDeviceInstance ID='1' ClassID='1111' Name='Again'>\n"
               "      <ProcessingObjectInstance ClassID='1701' ID='5' Name='Reused'/>\n"
               "    </VirtualDeviceInstance>\n"
               "  </Device>\n"
               "  <RecallTable>\n"
               "    <MasterRecalls><Recall ID='3'><Node ID='9'/><Node ID='2'/></Recall></MasterRecalls>\n"
               "    <SceneRecalls><Recall ID='4'><Node ID='1'/></Recall></SceneRecalls>\n"
               "  </RecallTable>\n");
    RecallTable recalls;
    // This overload also fills a recall table; the other tests use the one without it.
    designParser.parseText(text, designs, recalls);

    // The class declarations inside the design are enough to make both names known to the
    // factories.
    EXPECT_EQ(OxaObjectFactory::classIdFromName("Delay"), 1702);
    EXPECT_EQ(VDFactory::classIdFromName("PresetVD"), 1111);
    ASSERT_EQ(designs.size(), 2u);
    DeviceDesign& box = designs.front();
    EXPECT_EQ(box.getName(), "Box");
    EXPECT_EQ(box.getNodeAddress(), 7);
    // The Device element sets neither of these, so they show the defaults.
    EXPECT_TRUE(box.getSource().empty());
    EXPECT_TRUE(box.getCreateMissing());
    ASSERT_EQ(box.getInstances().size(), 1u);

    DesignVDInstance& vd = box.getInstances().front();
    // The XML ID is kept as the VD id, while the object id of the instance stays 0.
    EXPECT_EQ(vd.getVdId(), 1);
    EXPECT_EQ(vd.getId(), 0);
    EXPECT_EQ(vd.getClassId(), 1111);
    EXPECT_EQ(vd.getName(), "Preset");
    // Unlike the object instances below, the virtual device instance records no line.
    EXPECT_TRUE(vd.getLocation().empty());
    OxaValue value;
    ASSERT_TRUE(vd.getSettings().getAttributeValue(OxaString("Flags"), value));
    EXPECT_EQ(vd.getSettings().getProperties().at("Colour"), OxaValue(OxaString("red")));
    // Letters directly inside User give the object rights; SV elements give rights for one
    // variable, keyed by name or by numeric ID. "Rgs" adds up as 0x1 + 0x10000 + 0x20000 =
    // 0x30001.
    const UserRights& guest = vd.getSettings().getUserPermissions().at("guest");
    EXPECT_EQ(guest.objectRights, 0x10001u);
    EXPECT_EQ(guest.svRights.at(StateVariableValue(OxaString("Gain"))), 0x30001u);
    EXPECT_EQ(guest.svRights.at(StateVariableValue(UWord(4))), 0x2u);
    ASSERT_EQ(vd.getWires().size(), 2u);
    // The two flags depend on whether the side names an object. Without one the source flag is
    // false and the destination flag true; with one it is the other way round.
    EXPECT_EQ(vd.getWires()[0], Wire("", "In1", false, "", "Out1", true));
    EXPECT_EQ(vd.getWires()[1], Wire("Delay1", "o", true, "Inner", "i", false));

    ASSERT_EQ(vd.getChildren().size(), 1u);
    DesignObjectInstance& delay = vd.getChildren().front();
    EXPECT_EQ(delay.getClassId(), 1702); // ClassID wins over ClassName
    EXPECT_EQ(delay.getId(), 5);
    EXPECT_EQ(delay.getName(), "Delay1");
    EXPECT_EQ(delay.getLocation(), "@ LINE : 11");
    ASSERT_TRUE(delay.getSettings().getSvValue(2, value));
    // An untyped SvValue stays the string "1.5", while the typed Float32SVV below is converted to
    // the float -3.
    EXPECT_EQ(value, OxaValue(OxaString("1.5")));
    EXPECT_EQ(value.getText(), "@ LINE : 12");
    ASSERT_TRUE(delay.getSettings().getSvValue(OxaString("Level"), value));
    EXPECT_EQ(value, OxaValue(-3.0f));
    // Properties of a DeviceAbstraction are filed under its name. A Param element ends up in the
    // same kind of map, under the key "path", and the C++ literal stands for \\Node\Out.
    EXPECT_EQ(delay.getSettings().getDASettings(OxaString("da_Delay")).at("ref"), OxaValue(OxaString("da_Main")));
    EXPECT_EQ(delay.getSettings().getDASettings(OxaString("da_Path")).at("path"), OxaValue(OxaString("\\\\Node\\Out")));
    ASSERT_EQ(delay.getChildren().size(), 1u);
    EXPECT_EQ(delay.getChildren().front().getClassId(), 1701);
    EXPECT_EQ(delay.getChildren().front().getLocation(), "@ LINE : 16");

    // The second device starts with fresh used-id sets.
    EXPECT_EQ(designs.back().getInstances().front().getChildren().front().getName(), "Reused");

    std::vector<UWord> nodes;
    // Nodes keep their document order, 9 before 2. The second call reuses the vector and must
    // yield just {1}, so results replace the old content instead of being appended.
    recalls.getMasterRecall(3, nodes);
    EXPECT_EQ(nodes, (std::vector<UWord>{9, 2}));
    recalls.getSceneRecall(4, nodes);
    EXPECT_EQ(nodes, (std::vector<UWord>{1}));
}

TEST_F(CDesignParserTest, FailuresCarryTheirMessagesAndLines)
{
    // The message is only the expected end of the text, while what labels the case when a check
    // fails.
    struct Case
    {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::string vd1 = "    <VirtualDeviceInstance ID='1' ClassID='1111' Name='P'>\n"; // line 6
    const Case cases[] = {
        {"duplicate VD id",
         design("  <Device Name='X'>\n" + vd1 + "    </VirtualDeviceInstance>\n" + vd1
                + "    </VirtualDeviceInstance>\n  </Device>\n"),
         "VD: 1 already in use\n"},
        {"duplicate object id in one VD, nested",
         design("  <Device Name='X'>\n" + vd1
                + "      <ProcessingObjectInstance ClassID='1701' ID='5' Name='A'>\n" // line 7
                  "        <ProcessingObjectInstance ClassID='1701' ID='5' Name='B'/>\n" // line 8
                  "      </ProcessingObjectInstance>\n    </VirtualDeviceInstance>\n  </Device>\n"),
         "PO VD: 1 ID: 5 already in use\n\n@ LINE : 8\n@ LINE : 7"},
        {"version 2", design("", "<Design Version='2'>\n"),
         "XML parser error in text: Design xml version mismatch, provided: 2 expected: 1\n"},
        {"wire without source port",
         design("  <Device Name='X'>\n" + vd1
                + "      <Wire DestPort='o'/>\n    </VirtualDeviceInstance>\n"
                  "  </Device>\n"),
         "@ LINE : 6"},
        {"VD id that is no number",
         design("  <Device Name='X'>\n    <VirtualDeviceInstance ID='one' ClassID='1111' Name='P'/>\n"
                "  </Device>\n"),
         "@ LINE : 6"},
        {"unknown object class",
         design("  <Device Name='X'>\n" + vd1
                + "      <ProcessingObjectInstance ClassName='Nope' ID='5' Name='A'/>\n"
                  "    </VirtualDeviceInstance>\n  </Device>\n"),
         BadProcessingObjectTypeException(OxaString("Nope")).what() + std::string("\n@ LINE : 7")},
    };
    for (const Case& c : cases) {
        // Removes what the previous case may have left in the shared list.
        designs.clear();
        const std::string message = failure(c.text);
        // Compares only the end of the message. The min keeps the unsigned subtraction from
        // wrapping when the message is shorter than expected, which would make substr throw.
        EXPECT_GE(message.size(), c.message.size()) << c.what << ": " << message;
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), c.message.size())), c.message)
            << c.what << ": " << message;
    }
    // The VD id and the element line both survive: the conversion failure names the text.
    EXPECT_NE(failure(cases[4].text).find("one"), std::string::npos);
}

TEST_F(CDesignParserTest, StructuralFailuresComeFromTheXmlLayer)
{
    // A wrong root, a root with a version but no content, and a root with classes but no version.
    // Only the exception type is checked.
    EXPECT_THROW(designParser.parseText("<Other/>", designs), XmlException);
    EXPECT_THROW(designParser.parseText("<Design Version='1'/>", designs), XmlException);
    EXPECT_THROW(designParser.parseText(design("", "<Design>\n"), designs), XmlException);
}

TEST_F(CDesignParserTest, EqualObjectIdsInDifferentVDsAreAccepted)
{
    // Used object ids are tracked per virtual device, so ID 5 may occur in both. The second
    // device's 258 is 0x102, whose low byte gives the VD id 2.
    designParser.parseText(design("  <Device Name='X'>\n"
                                  "    <VirtualDeviceInstance ID='1' ClassID='1111' Name='A'>\n"
                                  "      <ProcessingObjectInstance ClassID='1701' ID='5' Name='G'/>\n"
                                  "    </VirtualDeviceInstance>\n"
                                  "    <VirtualDeviceInstance ID='258' ClassID='1111' Name='B'>\n"
                                  "      <ProcessingObjectInstance ClassID='1701' ID='5' Name='G'/>\n"
                                  "    </VirtualDeviceInstance>\n"
                                  "  </Device>\n"),
                           designs);
    ASSERT_EQ(designs.front().getInstances().size(), 2u);
    EXPECT_EQ(designs.front().getInstances().back().getVdId(), 2); // only the low byte counts
}

TEST_F(CDesignParserTest, RightsLettersAreCaseSensitive)
{
    // R is 0x1, W 0x2, g 0x10000 and s 0x20000. The letters combine as bits in whatever order they
    // come, so "RR" is still 0x1, and letters in the wrong case add nothing.
    const std::pair<const char*, ULong> cases[] = {
        {"Rg", 0x10001}, {"rG", 0}, {"", 0}, {"sWRg", 0x30003}, {"RR", 0x1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPOParser::rightsFromLetters(c.first), c.second) << c.first;
}

TEST_F(CDesignParserTest, ParseInstanceAddsBelowTheParentInVDZero)
{
    DesignObjectInstance parent;
    designParser.parseInstance("<ProcessingObjectInstance ClassID='1701' ID='9' Name='N'>"
                               "<SvValue Name='Gain' Value='2'/></ProcessingObjectInstance>",
                               parent);
    ASSERT_EQ(parent.getChildren().size(), 1u);
    EXPECT_EQ(parent.getChildren().front().getId(), 9);
    EXPECT_EQ(parent.getChildren().front().getLocation(), "@ LINE : 1");
}

} // namespace
