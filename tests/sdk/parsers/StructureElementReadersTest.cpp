#include "parsers/StructureElementReaders.h"

#include "base/Exceptions.h"
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/DAReferenceDefinition.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/MemberType.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"
#include "parsers/CParser.h"
#include "parsers/XmlDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Kst;

// A member dispatcher like the class reader's, over the structural words.
void readMembers(const XmlElement& element, StructureMember& parent);

void readMembers(const XmlElement& element, StructureMember& parent)
{
    // Members are added in document order, so the tests can address them by index. A nested
    // container comes back to this function with itself as the parent.
    for (const XmlElement child : element.children())
        readStructureElement(child, parent, &readMembers);
}

// Reads the members of a ProcessingObject root given as text.
struct Loaded
{
    // Declared before the structure, so it is destroyed after it.
    std::optional<XmlDocument> document;
    OxaObjectStructure structure;
};

void load(Loaded& loaded, const std::string& members)
{
    loaded.document.emplace(XmlDocument::parse("<ProcessingObject>\n" + members + "\n</ProcessingObject>"));
    readMembers(loaded.document->firstChild("ProcessingObject"), loaded.structure);
}

// Gives the message of whatever standard exception the load throws. A load that succeeds gives "no
// failure", which contains none of the attribute names or line marks that the callers search for.
std::string failure(const std::string& members)
{
    Loaded loaded;
    try {
        load(loaded, members);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no failure";
}

// Returns the single child of parent as a T. The checks are EXPECT because the ASSERT macros work
// only in functions returning void, and at() throws when there is no child at all. The reference
// points into the tree, so the Loaded that owns it must stay alive while it is used.
template <typename T>
T& only(StructureMember& parent)
{
    EXPECT_EQ(parent.getChildren().size(), 1u);
    T* member = dynamic_cast<T*>(parent.getChildren().at(0));
    EXPECT_NE(member, nullptr);
    return *member;
}

TEST(StructureElementReadersTest, GroupDefaultsByKind)
{
    Loaded loaded;
    load(loaded, "<PerChannel/>");
    const MemberGroup& group = only<MemberGroup>(loaded.structure);
    EXPECT_EQ(group.getKind(), 0);
    EXPECT_EQ(group.getName(), "Channel");
    EXPECT_EQ(group.getCountScript(), "NumChans");
    // IDs advance by 1 per pass by default, while the parameter indexes below have a step of 0 and
    // so stay put unless the XML asks otherwise.
    EXPECT_EQ(group.getSvId().start, 0u);
    EXPECT_EQ(group.getSvId().step, 1u);
    EXPECT_EQ(group.getDAId().start, 0u);
    EXPECT_EQ(group.getDAId().step, 1u);
    EXPECT_EQ(group.getIndexX().step, 0u);
    EXPECT_EQ(group.getIndexY().step, 0u);
    EXPECT_EQ(group.getId(), 0);
    EXPECT_EQ(group.getSpace(), "_");
    EXPECT_EQ(group.getDelimiter(), "_");
    EXPECT_EQ(group.getStartNumber(), 1);
    EXPECT_EQ(group.getLocation(), "@ LINE : 2");
    EXPECT_EQ(group.getCondition(), "");

    struct Case
    {
        const char* element;
        int kind;
        const char* name;
        const char* script;
    };
    // An empty Name or NumberScript counts as missing and falls back to the default of its kind. A
    // Loop differs: it keeps the name Loop even when one is given, and it has no default count
    // script.
    const std::vector<Case> cases = {
        {"<PerBand Name=\"\"/>", 1, "Band", "NumBands"},
        {"<PerSlot NumberScript=\"\"/>", 2, "Slot", "NumSlots"},
        {"<Loop Name=\"X\"/>", 3, "Loop", ""},
        {"<Loop NumberScript=\"2\"/>", 3, "Loop", "2"},
        {"<PerBand Name=\"Eq\" NumberScript=\"NumEq\"/>", 1, "Eq", "NumEq"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh structure, because only() expects exactly one child.
        Loaded each;
        load(each, c.element);
        const MemberGroup& g = only<MemberGroup>(each.structure);
        EXPECT_EQ(g.getKind(), c.kind) << c.element;
        EXPECT_EQ(g.getName(), c.name) << c.element;
        EXPECT_EQ(g.getCountScript(), c.script) << c.element;
    }
}

TEST(StructureElementReadersTest, GroupAttributesAndNesting)
{
    Loaded loaded;
    load(loaded, "<PerBand ID=\"5\" SVIDStart=\"100\" SVIDStep=\"10\" DAIDStart=\"2\" DAIDStep=\"3\"\n"
                 " ParamIndexStartX=\"4\" ParamIndexStepX=\"1\" ParamIndexStartY=\"6\" ParamIndexStepY=\"2\"\n"
                 " Space=\"\" StartNumber=\"0\" Delimiter=\"-\" Enums=\"Mono|L,R\" Condition=\"NumBands &gt; 1\">\n"
                 "  <PerSlot><Loop NumberScript=\"2\"><Output Name=\"Out\" Type=\"Audio\"/></Loop></PerSlot>\n"
                 "</PerBand>");
    const MemberGroup& group = only<MemberGroup>(loaded.structure);
    EXPECT_EQ(group.getId(), 5);
    EXPECT_EQ(group.getSvId().start, 100u);
    EXPECT_EQ(group.getSvId().step, 10u);
    EXPECT_EQ(group.getDAId().start, 2u);
    EXPECT_EQ(group.getDAId().step, 3u);
    EXPECT_EQ(group.getIndexX().start, 4u);
    EXPECT_EQ(group.getIndexX().step, 1u);
    EXPECT_EQ(group.getIndexY().start, 6u);
    EXPECT_EQ(group.getIndexY().step, 2u);
    // An empty Space is kept as it is, whereas an empty Name would have been replaced by a
    // default.
    EXPECT_EQ(group.getSpace(), "");
    EXPECT_EQ(group.getStartNumber(), 0);
    EXPECT_EQ(group.getDelimiter(), "-");
    EXPECT_EQ(group.getEnums(), "Mono|L,R");
    // The condition is stored with the XML entity already decoded.
    EXPECT_EQ(group.getCondition(), "NumBands > 1");

    // The three levels are followed one at a time, PerBand to PerSlot to Loop, and each of the
    // inner two must hold exactly one member.
    StructureMember& slot = *group.getChildren().at(0);
    StructureMember& loop = only<MemberGroup>(slot);
    const OutputDefinition& output = only<OutputDefinition>(loop);
    EXPECT_EQ(output.getName(), "Out");
    EXPECT_EQ(output.getPortType(), 1u);
    EXPECT_EQ(output.getLocation(), "@ LINE : 5");
}

TEST(StructureElementReadersTest, LayoutAndIf)
{
    Loaded loaded;
    load(loaded, "<Layout Type=\"Auto\" Condition=\"c\"><Loop NumberScript=\"2\"><ToDA Name=\"d\"/></Loop></Layout>\n"
                 "<Layout Type=\"Single Path\"/>\n<If><Input Name=\"In\" Type=\"\"/></If>");
    const auto& children = loaded.structure.getChildren();
    // Has to be an ASSERT, because the indexing and the static casts below depend on these three
    // members being present in this order.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(static_cast<LayoutDefinition*>(children[0])->getLayoutType(), 1u);
    EXPECT_EQ(children[0]->getCondition(), "c");
    // Follows Layout to Loop to ToDA, so a layout must pass its contents on through an ordinary
    // group.
    EXPECT_EQ(children[0]->getChildren().at(0)->getChildren().at(0)->getType(), MemberType::ToDA);
    EXPECT_EQ(static_cast<LayoutDefinition*>(children[1])->getLayoutType(), 0u);
    EXPECT_EQ(children[2]->getType(), MemberType::If);
    // An If without a Condition is accepted and gets an empty one.
    EXPECT_EQ(children[2]->getCondition(), "");
    EXPECT_EQ(static_cast<InputDefinition*>(children[2]->getChildren().at(0))->getPortType(), 0u);
}

TEST(StructureElementReadersTest, ContainerErrors)
{
    // The word must match in case as well. Comparing the whole message also shows that a layout
    // error gets no line added.
    EXPECT_EQ(failure("<Layout Type=\"single path\"/>"), "Unknown layout type: single path");
    EXPECT_NE(failure("<Layout/>").find("Type"), std::string::npos);
    // An empty number is a conversion error here and does not fall back to the default, unlike an
    // empty Name.
    EXPECT_EQ(failure("<PerChannel SVIDStart=\"\"/>").rfind("Could not convert \"", 0), 0u);
    EXPECT_EQ(failure("<PerChannel StartNumber=\"x\"/>").rfind("Could not convert \"", 0), 0u);
}

TEST(StructureElementReadersTest, PortTypeWords)
{
    struct Case
    {
        const char* word;
        ULong mask;
    };
    // The four named types each have a bit of their own, and Any sets all 32 bits, so it overlaps
    // every one of them. An empty word is valid and gives no bits.
    const std::vector<Case> cases = {{"", 0},         {"Audio", 1},        {"Logic", 2}, {"Signal Name", 4},
                                     {"Response", 8}, {"Any", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so the empty word passes only if the parser
        // really writes 0.
        ULong mask = 77;
        parsePortType(c.word, mask);
        EXPECT_EQ(mask, c.mask) << c.word;
    }
    ULong mask = 0;
    // Port words are case-sensitive too, and the message repeats the word as it was written.
    try {
        parsePortType("audio", mask);
        FAIL();
    } catch (const KstException& error) {
        EXPECT_STREQ(error.what(), "Unknown port type: audio");
    }
}

TEST(StructureElementReadersTest, PortErrorCarriesEveryEnclosingLine)
{
    // A class on line 3, a PerChannel on line 12, a bad port on line 14; the
    // class reader adds the class line twice and the file.
    const std::string text = "<Root>\n\n<ProcessingObject>\n\n\n\n\n\n\n\n\n"
                             "<PerChannel>\n\n<Input Name=\"In\" Type=\"Analog\"/>\n</PerChannel>\n"
                             "</ProcessingObject>\n</Root>";
    XmlDocument document = XmlDocument::parse(text);
    OxaObjectStructure structure;
    const XmlElement root = document.firstChild("Root").firstChild("ProcessingObject");
    try {
        // The inner block plays the part of the class reader. It copies the message into a new
        // KstException and adds one context line per call, so the order of the calls is the order
        // of the lines in the final text.
        try {
            readMembers(root, structure);
        } catch (const std::exception& error) {
            KstException outer(error.what());
            outer.addContext(getXmlLocation(root));
            outer.addContext(getXmlLocation(root));
            outer.addContext("IN FILE : test.xml");
            throw outer;
        }
        FAIL();
    } catch (const KstException& error) {
        EXPECT_STREQ(error.what(),
                     "Unknown port type: Analog\n@ LINE : 14\n@ LINE : 3\n@ LINE : 3\nIN FILE : test.xml");
    }
    // The group stays in the structure; the failing port was not added.
    EXPECT_EQ(structure.getChildren().at(0)->getChildren().size(), 0u);
}

TEST(StructureElementReadersTest, PortReadsPropertiesConditionAndChildren)
{
    Loaded loaded;
    load(loaded, "<Input Name=\"In\" Type=\"Logic\" Condition=\"x\"><Property Name=\"Label\">Main</Property>"
                 "<Output Name=\"O\" Type=\"Any\"/></Input>");
    const InputDefinition& input = only<InputDefinition>(loaded.structure);
    EXPECT_EQ(input.getName(), "In");
    EXPECT_EQ(input.getPortType(), 2u);
    EXPECT_EQ(input.getCondition(), "x");
    // The Property is stored as a variable of the port and not as a member, so the nested Output
    // is the only child.
    EXPECT_EQ(input.getChildren().size(), 1u);
    EXPECT_EQ(input.findVariable("Label", OxaValue()).getValue<OxaString>(), "Main");

    // A port without a Name or without a Type is refused, and the error carries the port's line,
    // here the first line of the fragment.
    EXPECT_NE(failure("<Output Type=\"Audio\"/>").find("\n@ LINE : 2"), std::string::npos);
    EXPECT_NE(failure("<Output Name=\"O\"/>").find("\n@ LINE : 2"), std::string::npos);
}

TEST(StructureElementReadersTest, LayoutSections)
{
    Loaded loaded;
    load(loaded, "<FromInput Name=\"In\" Type=\"Audio\" XScript=\"x\"/>\n"
                 "<ToOutput Name=\"Out\" Type=\"Response\"/>\n"
                 "<FromDA Name=\"da\" InPort=\"ignored\" InPortOffset=\"9\" OutPort=\"o\" OutPortOffset=\"2\""
                 " XScript=\"x\" YScript=\"y\" Condition=\"c\"/>\n"
                 "<LayoutDA Name=\"da\" InPort=\"i\" OutPort=\"o\" InPortOffset=\"1\" OutPortOffset=\"2\"/>\n"
                 "<ToDA Name=\"da\" InPort=\"i\" InPortOffset=\"3\" OutPort=\"ignored\" YScript=\"y\"/>");
    const auto& c = loaded.structure.getChildren();
    // The casts below are static and trust the document order, so a wrong count must end the test
    // here.
    ASSERT_EQ(c.size(), 5u);
    auto* fromInput = static_cast<FromInputDefinition*>(c[0]);
    EXPECT_EQ(fromInput->getName(), "In");
    EXPECT_EQ(fromInput->getPortType(), 1u);
    EXPECT_EQ(fromInput->getLocation(), "@ LINE : 2");
    EXPECT_EQ(static_cast<ToOutputDefinition*>(c[1])->getPortType(), 8u);
    // FromDA is checked for its output side and ToDA for its input side, while LayoutDA has both.
    // The XML gives FromDA and ToDA a port for the other side as well, and that must not cause an
    // error.
    auto* fromDA = static_cast<FromDADefinition*>(c[2]);
    EXPECT_EQ(fromDA->getOutPort(), "o");
    EXPECT_EQ(fromDA->getOutPortOffset(), 2u);
    EXPECT_EQ(fromDA->getXScript(), "x");
    EXPECT_EQ(fromDA->getYScript(), "y");
    EXPECT_EQ(fromDA->getCondition(), "c");
    auto* layoutDA = static_cast<LayoutDADefinition*>(c[3]);
    EXPECT_EQ(layoutDA->getInPort(), "i");
    EXPECT_EQ(layoutDA->getInPortOffset(), 1u);
    EXPECT_EQ(layoutDA->getOutPortOffset(), 2u);
    auto* toDA = static_cast<ToDADefinition*>(c[4]);
    EXPECT_EQ(toDA->getInPort(), "i");
    EXPECT_EQ(toDA->getInPortOffset(), 3u);
    EXPECT_EQ(toDA->getYScript(), "y");

    EXPECT_NE(failure("<FromInput Name=\"In\"/>").find("Type"), std::string::npos);
    EXPECT_NE(failure("<ToDA InPort=\"i\"/>").find("Name"), std::string::npos);
    // No line is added by a section.
    EXPECT_EQ(failure("<ToOutput Name=\"O\" Type=\"x\"/>"), "Unknown port type: x");
}

TEST(StructureElementReadersTest, DeviceAbstractionForms)
{
    Loaded loaded;
    // The first three elements name their type directly, by name or by number, and become
    // definitions. The last two point to another device abstraction and become references instead.
    load(loaded, "<DeviceAbstraction Name=\"a\" ID=\"1\" TypeName=\"Gain\" Condition=\"c\"/>\n"
                 "<DeviceAbstraction Name=\"b\" ID=\"2\" Type=\"3\" TypeName=\"Gain\"/>\n"
                 "<DeviceAbstraction Name=\"c\" ID=\"3\" Type=\"0\" TypeName=\"Gain\"/>\n"
                 "<DeviceAbstraction Name=\"d\" ID=\"4\" TypeName=\"Gain\" ReferenceScript=\"s\"/>\n"
                 "<DeviceAbstraction Name=\"e\" ID=\"5\" TypeName=\"Gain\" Reference=\"r\" ReferenceScript=\"s\"/>");
    const auto& c = loaded.structure.getChildren();
    ASSERT_EQ(c.size(), 5u);
    auto* a = dynamic_cast<DeviceAbstractionDefinition*>(c[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getType(), MemberType::DeviceAbstraction);
    EXPECT_EQ(a->getId(), 1u);
    EXPECT_EQ(a->getName(), "a");
    EXPECT_EQ(a->getTypeName(), "Gain");
    EXPECT_EQ(a->getCondition(), "c");
    EXPECT_EQ(a->getLocation(), "@ LINE : 2");
    auto* b = static_cast<DeviceAbstractionDefinition*>(c[1]);
    // When both are given, the number in Type is the one used.
    EXPECT_EQ(b->getInterfaceNumber(), 3u);
    auto* zero = static_cast<DeviceAbstractionDefinition*>(c[2]);
    EXPECT_EQ(zero->getInterfaceNumber(), 0u);
    // The presence of Type decides, not its value: even a 0 displaces the type name, which is left
    // empty.
    EXPECT_EQ(zero->getTypeName(), "");
    auto* d = dynamic_cast<DAReferenceDefinition*>(c[3]);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getType(), MemberType::DAReference);
    // With only ReferenceScript given, the script text is stored as the reference and the flag
    // marks it as a script.
    EXPECT_EQ(d->getReference(), "s");
    EXPECT_TRUE(d->isReferenceScript());
    auto* e = static_cast<DAReferenceDefinition*>(c[4]);
    // A plain Reference wins over a ReferenceScript on the same element, and the flag stays false.
    EXPECT_EQ(e->getReference(), "r");
    EXPECT_FALSE(e->isReferenceScript());

    // An empty Type still counts as present, so it fails as a number instead of being treated as
    // absent.
    EXPECT_EQ(failure("<DeviceAbstraction Name=\"a\" ID=\"1\" Type=\"\"/>").rfind("Could not convert \"", 0), 0u);
    // The three cases leave out the Name, the ID, and any statement of the type, in that order.
    // Each must be refused with the element's line.
    for (const char* bad :
         {"<DeviceAbstraction ID=\"1\" TypeName=\"G\"/>", "<DeviceAbstraction Name=\"a\" TypeName=\"G\"/>",
          "<DeviceAbstraction Name=\"a\" ID=\"1\"/>"})
        EXPECT_NE(failure(bad).find("\n@ LINE : 2"), std::string::npos) << bad;
}

TEST(StructureElementReadersTest, ParameterValuesInsideDeviceAbstractionFollowIt)
{
    Loaded loaded;
    load(loaded, "<DeviceAbstraction Name=\"da_X\" ID=\"1\" TypeName=\"G\">\n"
                 "  <PropertyValue Name=\"p\">1</PropertyValue>\n"
                 "  <UByteProperty Name=\"Channels\">4</UByteProperty>\n"
                 "  <Float32ParameterValue DeviceAbstraction=\"other\" Parameter=\"Gain\" IndexX=\"2\" IndexY=\"3\""
                 " Condition=\"c\">1.5</Float32ParameterValue>\n"
                 "  <ParameterValue Parameter=\"Name\" Script=\"'x'\">ignored</ParameterValue>\n"
                 "</DeviceAbstraction>\n"
                 "<UByteParameterValue DeviceAbstraction=\"da_Y\" Parameter=\"Mute\">300</UByteParameterValue>");
    const auto& c = loaded.structure.getChildren();
    // The four members are the device abstraction, the two values written inside it and the one
    // written after it. Nested values are added to the parent right behind the device abstraction,
    // not below it.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0]->getChildren().size(), 0u);
    // Only the UByteProperty becomes a variable. The PropertyValue is skipped without an error.
    EXPECT_EQ(c[0]->variables().size(), 1u);
    EXPECT_EQ(c[0]->findVariable("Channels", OxaValue()).getValue<unsigned char>(), 4);
    auto* gain = dynamic_cast<DAParameterValueDefinition<float>*>(c[1]);
    ASSERT_NE(gain, nullptr);
    // The enclosing element decides the target, so the DeviceAbstraction attribute with "other"
    // has no effect here.
    EXPECT_EQ(gain->getDAName(), "da_X");
    EXPECT_EQ(gain->getParameterName(), "Gain");
    EXPECT_EQ(gain->getIndex().x, 2u);
    EXPECT_EQ(gain->getIndex().y, 3u);
    EXPECT_FLOAT_EQ(gain->getValue(), 1.5f);
    EXPECT_EQ(gain->getCondition(), "c");
    // Located, so that a value that cannot be applied is reported with its line.
    EXPECT_EQ(gain->getLocation(), "@ LINE : 5");
    auto* name = dynamic_cast<DAParameterValueDefinition<OxaString>*>(c[2]);
    ASSERT_NE(name, nullptr);
    // With a Script present the element's text is dropped, so the stored value stays empty.
    EXPECT_EQ(name->getValueScript(), "'x'");
    EXPECT_EQ(name->getValue(), "");
    auto* mute = dynamic_cast<DAParameterValueDefinition<unsigned char>*>(c[3]);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->getDAName(), "da_Y");
    // UByte wraps here as well: 300 - 256 = 44.
    EXPECT_EQ(mute->getValue(), 44);
    // An index that is not given is 0.
    EXPECT_EQ(mute->getIndex().x, 0u);

    // Without a script the text is required; outside a DA the DA name is too.
    EXPECT_EQ(failure("<WordParameterValue DeviceAbstraction=\"d\" Parameter=\"P\"/>").find("@ LINE"),
              std::string::npos);
    EXPECT_NE(failure("<WordParameterValue Parameter=\"P\">1</WordParameterValue>").find("DeviceAbstraction"),
              std::string::npos);
    // Inside a DA its errors carry the DA's line.
    EXPECT_NE(failure("<DeviceAbstraction Name=\"a\" ID=\"1\" TypeName=\"G\">\n<LongParameterValue/>"
                      "</DeviceAbstraction>")
                  .find("\n@ LINE : 2"),
              std::string::npos);
}

TEST(StructureElementReadersTest, EveryParameterValueWord)
{
    struct Case
    {
        const char* word;
        OxaType type;
    };
    const std::vector<Case> cases = {
        {"ParameterValue", OxaType::String},         {"StringParameterValue", OxaType::String},
        {"ByteParameterValue", OxaType::Byte},       {"UByteParameterValue", OxaType::UByte},
        {"WordParameterValue", OxaType::Word},       {"UWordParameterValue", OxaType::UWord},
        {"LongParameterValue", OxaType::Long},       {"ULongParameterValue", OxaType::ULong},
        {"Long64ParameterValue", OxaType::Long64},   {"ULong64ParameterValue", OxaType::ULong64},
        {"Float32ParameterValue", OxaType::Float32}, {"Float64ParameterValue", OxaType::Float64},
        {"BlockParameterValue", OxaType::Block},
    };
    for (const Case& c : cases) {
        Loaded loaded;
        // The text "1" can be read as any of the listed types, so one body serves for all the
        // words.
        load(loaded, std::string("<") + c.word + " DeviceAbstraction=\"d\" Parameter=\"p\">1</" + c.word + ">");
        // The common base class gives access to the value type without naming the template
        // argument. The plain ParameterValue word is read as a string.
        auto* value = dynamic_cast<DAParameterValueDefinitionBase*>(loaded.structure.getChildren().at(0));
        ASSERT_NE(value, nullptr) << c.word;
        EXPECT_EQ(value->getValueType(), c.type) << c.word;
    }
}

TEST(StructureElementReadersTest, AttributeDefinitionsAmongMembers)
{
    Loaded loaded;
    load(loaded, "<PerChannel><UByteAttribute ID=\"32768\" Name=\"Mode\" Min=\"0\" Max=\"1\" Default=\"0\"/>"
                 "</PerChannel>\n<Float64Attribute ID=\"32769\" Name=\"Gain\" Min=\"0\" Max=\"1\" Default=\"0\"/>");
    const auto& c = loaded.structure.getChildren();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]->getChildren().at(0)->getType(), MemberType::AttributeDefinition);
    EXPECT_EQ(c[1]->getType(), MemberType::AttributeDefinition);
    EXPECT_EQ(c[1]->getLocation(), "@ LINE : 3");
}

TEST(StructureElementReadersTest, NestedObject)
{
    Loaded loaded;
    // A ClassID above 16 bits is accepted and only its low 16 bits are kept: 66000 - 65536 = 464.
    // The class name is one that nothing here defines, which does not prevent the reading as long
    // as an ID is given.
    load(loaded, "<ProcessingObject ClassID=\"66000\" ClassName=\"NoSuchClass\" Name=\"Inner\" ID=\"3\"/>");
    const OxaObjectDefinition& object = only<OxaObjectDefinition>(loaded.structure);
    EXPECT_EQ(object.getClassId(), 66000 & 0xFFFF);
    EXPECT_EQ(object.getName(), "Inner");
    EXPECT_EQ(object.getLocation(), "@ LINE : 2");

    // Without a ClassID the unknown name is not enough, and the error carries the line.
    EXPECT_NE(failure("<ProcessingObject ClassName=\"NoSuchClass\" Name=\"I\" ID=\"1\"/>").find("\n@ LINE : 2"),
              std::string::npos);
    // These leave out the Name, then the ID, then both ways of stating the class.
    for (const char* bad : {"<ProcessingObject ClassID=\"1\" ID=\"1\"/>",
                            "<ProcessingObject ClassID=\"1\" Name=\"I\"/>", "<ProcessingObject Name=\"I\" ID=\"1\"/>"})
        EXPECT_NE(failure(bad).find("\n@ LINE : 2"), std::string::npos) << bad;
}

} // namespace
