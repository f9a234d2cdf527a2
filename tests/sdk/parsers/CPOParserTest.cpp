/*
 * Feeds class descriptions to CPOParser, as files and as buffers, and checks what reaches the
 * class registries. A read fills a CPOClassInfo with the class id, name, kind and script, and puts
 * the member structure into OxaObjectFactory or VDFactory. The same CPOClassInfo remembers the ids
 * already used, so passing one record through several reads makes them one run. Failure texts grow
 * from the inside out: the cause, then a line for the levels it passes through, then the file if
 * there is one.
 */
#include "parsers/CPOParser.h"

#include "PODefinitionTestSupport.h"
#include "support/TempFolder.h"

#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"
#include "parsers/CPOClassInfo.h"
#include "scripting/ScriptedProcessingObjectFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Kst;
using PODefinitionTest::failureOf;

// gtest builds a new fixture for each test, so parser and info start fresh and no used class id
// carries over through the record.
class CPOParserTest : public PODefinitionTest::ParserFixture
{
protected:
    // The base fixture is set up first and torn down last, with the temporary folder living in
    // between.
    void SetUp() override
    {
        ParserFixture::SetUp();
        folder = KstTest::makeTempFolder("poparser");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        ParserFixture::TearDown();
    }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is handed to the parser.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // The parameter hides the fixture's info on purpose of the call: whatever the failed read
    // records, such as a used id, stays in the record passed in.
    std::string readFailure(CPOClassInfo& info, const std::string& path)
    {
        return failureOf([&] { parser.readFile(info, path); });
    }

    std::filesystem::path folder;
    CPOParser parser;
    CPOClassInfo info;
};

std::string gainClass(const std::string& classId, const std::string& name, const std::string& members = "")
{
    return "<?xml version=\"1.0\"?>\n"
           "<ProcessingObject Version=\"1\" ClassID=\""
           + classId + "\" ClassName=\"" + name + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           + members + "</ProcessingObject>\n";
}

TEST_F(CPOParserTest, RegistersTheClassWithItsMembers)
{
    // Mixes known members with an unknown element and loose text. The unknown element is skipped
    // whole: the StateVariable inside it has no attributes, yet causes no failure.
    const std::string path = write("gain.xml", gainClass("1700", "zelGain",
                                                         "  <StateVariable ClassName='LinearGain' ID='1' Name='Gain'"
                                                         " Default='0'/>\n"
                                                         "  <Unknown><StateVariable/></Unknown>\n"
                                                         "  text between members\n"
                                                         "  <BlockProperty Name='Raw'>1 2</BlockProperty>\n"
                                                         "  <Binding StateVariable='Gain' Param='da_Gain'/>\n"));
    parser.readFile(info, path);

    EXPECT_EQ(1700, info.getClassId());
    EXPECT_EQ("zelGain", info.getClassName());
    EXPECT_FALSE(info.isVirtualDevice());
    EXPECT_EQ(std::vector<ULong>{1700}, info.getUsedClassIds());
    EXPECT_EQ(1700, OxaObjectFactory::classIdFromName("zelGain"));
    const OxaObjectStructure* structure = OxaObjectFactory::getStructure(1700);
    ASSERT_NE(nullptr, structure);
    // The structure's location names the file only, without a line.
    EXPECT_EQ(OxaString("IN FILE : " + path), structure->getLocation());
    // The members leave two children, with the state variable first, and one variable.
    ASSERT_EQ(2u, structure->getChildren().size());
    EXPECT_NE(nullptr, dynamic_cast<SVDefinition<float>*>(structure->getChildren()[0]));
    EXPECT_EQ(1u, structure->variables().size());
    EXPECT_EQ(nullptr, VDFactory::getStructure(1700));
}

TEST_F(CPOParserTest, VirtualDeviceClassesGoToTheirOwnRegistry)
{
    // The root element decides the registry: a VirtualDevice goes to VDFactory and must not show
    // up among the object classes.
    parser.readBuffer(info, "<VirtualDevice Version='1' ClassID='1110' ClassName='zelNode'/>");
    EXPECT_TRUE(info.isVirtualDevice());
    EXPECT_NE(nullptr, VDFactory::getStructure(1110));
    EXPECT_EQ(nullptr, OxaObjectFactory::getStructure(1110));

    // A document holding both kinds takes the processing object.
    parser.readBuffer(info, "<Doc/><VirtualDevice Version='1' ClassID='1111' ClassName='vd'/>"
                            "<ProcessingObject Version='1' ClassID='1701' ClassName='po'/>");
    // The virtual device comes first in the text, yet the object class is taken and 1111 never
    // reaches VDFactory. The flag from the previous read has to be reset too, since the record is
    // reused.
    EXPECT_FALSE(info.isVirtualDevice());
    EXPECT_NE(nullptr, OxaObjectFactory::getStructure(1701));
    EXPECT_EQ(nullptr, VDFactory::getStructure(1111));
}

TEST_F(CPOParserTest, VersionMismatch)
{
    const std::string path = write("v2.xml", "<ProcessingObject Version=\"2\" ClassID=\"1700\" ClassName=\"x\"/>");
    // The cause ends with a newline of its own, which gives the blank line before the location.
    EXPECT_EQ("PO xml version mismatch, provided: 2 expected: 1\n\n@ LINE : 1\nIN FILE : " + path,
              readFailure(info, path));
    // The version is checked before the class id is noted, so a refused file leaves its id free.
    EXPECT_TRUE(info.getUsedClassIds().empty());

    const std::string missing = write("nov.xml", "\n<ProcessingObject ClassID=\"1700\" ClassName=\"x\"/>");
    EXPECT_EQ("Attribute \"Version\" missing in element \"ProcessingObject\"\n@ LINE : 2\nIN FILE : " + missing,
              readFailure(info, missing));
}

TEST_F(CPOParserTest, AClassIdServesOneFileOfARun)
{
    const std::string first = write("a.xml", gainClass("1700", "zelGain"));
    // "01700" and "1700" are the same id: the comparison uses the converted number, not the text.
    const std::string second = write("b.xml", gainClass("01700", "zelOther"));
    parser.readFile(info, first);
    // The message names the class being refused, not the one that holds the id, and the first
    // registration stays in place.
    EXPECT_EQ("PO xml class ID already used: zelOther\n@ LINE : 2\nIN FILE : " + second, readFailure(info, second));
    EXPECT_EQ(1700, OxaObjectFactory::classIdFromName("zelGain"));
    // The same file again fails with the same record, and replaces with a fresh one.
    EXPECT_EQ("PO xml class ID already used: zelGain\n@ LINE : 2\nIN FILE : " + first, readFailure(info, first));
    // The used ids live in the record, not in the parser. With a new record the same id is
    // accepted again, and the second file replaces the registered structure.
    CPOClassInfo fresh;
    parser.readFile(fresh, second);
    EXPECT_EQ(OxaString("IN FILE : " + second), OxaObjectFactory::getStructure(1700)->getLocation());
    EXPECT_EQ(1700, OxaObjectFactory::classIdFromName("zelOther"));
}

TEST_F(CPOParserTest, OnChangeScriptBelongsToOneClass)
{
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1700' ClassName='a'>"
                            "<OnSvChangeScript>function(sv) end</OnSvChangeScript></ProcessingObject>");
    EXPECT_EQ("function(sv) end", info.getOnChangeScript());
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1701' ClassName='b'/>");
    // A class without a script must clear the field, or the script of class a would be taken for
    // one of class b.
    EXPECT_EQ("", info.getOnChangeScript());
    // The class with a script is handed to the scripted-object factory; the other is not.
    ScriptedProcessingObjectFactory& scripted = ScriptedProcessingObjectFactory::getInstance();
    EXPECT_NE(nullptr, scripted.getClassScript(1700));
    EXPECT_EQ(nullptr, scripted.getClassScript(1701));
    // The factory is reached through a shared instance, so the test takes its class out again
    // instead of leaving it for others.
    scripted.removeClass(1700);
    EXPECT_EQ("Text missing in element \"OnSvChangeScript\"\n@ LINE : 1\n@ LINE : 1", failureOf([&] {
                  parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1702' ClassName='c'>"
                                          "<OnSvChangeScript/></ProcessingObject>");
              }));
}

TEST_F(CPOParserTest, MemberFailureGrowsOneLinePerLevel)
{
    const std::string path = write("bad.xml", gainClass("1700", "zelGain",
                                                        "  <StateVariable ClassName='LinearGain' ID='1' Name='a'"
                                                        " Default='0'/>\n"
                                                        "  <LongStateVariable ClassName='LONG' ID='4' Name='b'"
                                                        " Default='x'/>\n"));
    EXPECT_EQ("Could not convert \"x\" to target type (attribute \"Default\" of element \"LongStateVariable\")\n"
              "@ LINE : 4\n@ LINE : 2\n@ LINE : 2\nIN FILE : "
                  + path,
              readFailure(info, path));
    // The class is not registered; its id stays used.
    EXPECT_EQ(nullptr, OxaObjectFactory::getStructure(1700));
    // Because the id stays used, reading a corrected file with the same record would be refused as
    // a duplicate; start again with a new CPOClassInfo.
    EXPECT_EQ(std::vector<ULong>{1700}, info.getUsedClassIds());
}

TEST_F(CPOParserTest, FileLevelFailures)
{
    // The message names only VirtualDevice, although a ProcessingObject would have been accepted
    // as well.
    const std::string none = write("none.xml", "<Something/>");
    EXPECT_EQ("Element \"VirtualDevice\" missing in document " + none, readFailure(info, none));
    // The tag is never closed. "<ProcessingObject" takes 17 columns and the space one more, so
    // column 19 is where Version begins.
    const std::string broken = write("broken.xml", "<ProcessingObject Version='1'");
    // Load errors carry the library's own location and no file line.
    EXPECT_EQ("Could not load XML file " + broken + ": Error parsing Element. (line 1, column 19)",
              readFailure(info, broken));
    // Position 0 means the message starts with this text; the reason that follows is left open.
    EXPECT_EQ(0u, readFailure(info, (folder / "absent.xml").string()).find("Could not load"));

    // 70000 doesn't fit the class id type, so the read fails at conversion, with the class line
    // given twice.
    const std::string wide = write("wide.xml", "<ProcessingObject Version='1' ClassID='70000' ClassName='w'/>");
    EXPECT_EQ("Could not convert \"70000\" to target type (attribute \"ClassID\" of element \"ProcessingObject\")\n"
              "@ LINE : 1\n@ LINE : 1\nIN FILE : "
                  + wide,
              readFailure(info, wide));
    // A buffer has no path, so the message stops after the lines and no "IN FILE" follows.
    EXPECT_EQ("Attribute \"ClassName\" missing in element \"ProcessingObject\"\n@ LINE : 1\n@ LINE : 1",
              failureOf([&] { parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='5'/>"); }));
}

TEST_F(CPOParserTest, ContainersReadTheirMembersThroughTheDispatcher)
{
    // The container becomes a child of its own, and the variable inside it hangs one level deeper:
    // class, PerChannel, state variable.
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1700' ClassName='a'>"
                            "<PerChannel><StateVariable ClassName='LinearGain' ID='1' Name='Gain' Default='0'/>"
                            "</PerChannel></ProcessingObject>");
    const OxaObjectStructure* structure = OxaObjectFactory::getStructure(1700);
    ASSERT_NE(nullptr, structure);
    ASSERT_EQ(1u, structure->getChildren().size());
    ASSERT_EQ(1u, structure->getChildren()[0]->getChildren().size());
    EXPECT_NE(nullptr, dynamic_cast<SVDefinition<float>*>(structure->getChildren()[0]->getChildren()[0]));
}

TEST_F(CPOParserTest, BadPortTypeInAGroupNamesThePortTheClassAndTheFile)
{
    // Class element on line 3, PerChannel on line 12, Input on line 14; the
    // group adds no line of its own.
    const std::string path = write("ports.xml", "<?xml version=\"1.0\"?>\n<!-- ports -->\n"
                                                "<ProcessingObject Version='1' ClassID='1700' ClassName='p'>"
                                                    + std::string(9, '\n')
                                                    + "<PerChannel>\n\n<Input Name='In' Type='Analog'/>\n"
                                                      "</PerChannel>\n</ProcessingObject>\n");
    EXPECT_EQ("Unknown port type: Analog\n@ LINE : 14\n@ LINE : 3\n@ LINE : 3\nIN FILE : " + path,
              readFailure(info, path));
}

TEST_F(CPOParserTest, MemberReadersOfTheParserFillTheParent)
{
    // Calls the member readers directly on a plain structure, without a class element, a class
    // record or registration.
    XmlDocument document = XmlDocument::parse("<Root><PerBand><Output Name='O' Type='Audio'>"
                                              "<StateVariable ClassName='LinearGain' ID='1' Name='Gain' Default='0'/>"
                                              "</Output></PerBand>"
                                              "<Float32ParameterValue DeviceAbstraction='da' Parameter='p_Gain'>"
                                              "-6</Float32ParameterValue></Root>");
    const XmlElement root = document.firstChild("Root");
    OxaObjectStructure structure;
    parser.readContainer(root.firstChild("PerBand"), structure);
    CPOParser::readParameterValue<float>(root.firstChild("Float32ParameterValue"), structure, OxaString());
    ASSERT_EQ(2u, structure.getChildren().size());
    // Nesting is kept at each step: the PerBand group holds the Output port, and the port holds
    // the state variable.
    StructureMember* group = structure.getChildren()[0];
    ASSERT_EQ(1u, group->getChildren().size());
    ASSERT_EQ(1u, group->getChildren()[0]->getChildren().size());
    EXPECT_NE(nullptr, dynamic_cast<SVDefinition<float>*>(group->getChildren()[0]->getChildren()[0]));
    EXPECT_EQ(MemberType::DAParameterValue, structure.getChildren()[1]->getType());
}

TEST_F(CPOParserTest, PortPropertiesAreReadOnce)
{
    // The port has three inner elements but only two children. The literal Property becomes one;
    // the UByteProperty that takes its value from a script does not.
    parser.readBuffer(info, "<ProcessingObject Version='1' ClassID='1700' ClassName='a'>"
                            "<Input Name='In' Type='Audio'><Property Name='Label'>Main</Property>"
                            "<UByteProperty Name='channels' Script='NumChans'/>"
                            "<StateVariable ClassName='LinearGain' ID='1' Name='Gain' Default='0'/>"
                            "</Input></ProcessingObject>");
    const OxaObjectStructure* structure = OxaObjectFactory::getStructure(1700);
    ASSERT_NE(nullptr, structure);
    ASSERT_EQ(1u, structure->getChildren().size());
    const StructureMember* port = structure->getChildren()[0];
    // A property read by two readers would show up here as an extra child.
    ASSERT_EQ(2u, port->getChildren().size());
    EXPECT_EQ(MemberType::PropertyInstance, port->getChildren()[0]->getType());
    EXPECT_EQ(MemberType::SVDefinition, port->getChildren()[1]->getType());
    // The property can also be found by name as a variable of the port.
    EXPECT_EQ("Main", port->findVariable("Label", OxaValue()).getValue<OxaString>());
}

TEST_F(CPOParserTest, UnknownClassElementIsRefused)
{
    // Calls readClass directly, because readFile would already stop with a missing VirtualDevice
    // element and never get as far as this check.
    XmlDocument document = XmlDocument::parse("<Other ClassID='1' ClassName='x'/>");
    EXPECT_EQ("Unknown object type: Other\n@ LINE : 1",
              failureOf([&] { parser.readClass(info, *document.children().begin(), document); }));
}

} // namespace
