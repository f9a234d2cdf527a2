/*
 * Checks how attribute definitions in a structure become attributes of a live object, and how
 * AttributeValue members then change the SV they stand in. A test builds a structure, lets it
 * populate an object under a virtual device, and reads the object back. Order matters inside a
 * structure: scripts see the attributes created before them, with stored settings already applied.
 * The later tests add ports and a layout, compare a structure with its clone by bytes and by the
 * objects they populate, and send attributes through streams.
 */
#include "DefinitionTestSupport.h"
#include "support/FakeVD.h"

#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/AttributeValueDefinition.h"
#include "definitions/EnumDefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "definitions/StructureMemberStream.h"
#include "definitions/ToOutputDefinition.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"
#include "statevars/Attribute.h"
#include "values/OxaMemoryStream.h"
#include "values/OxaPercent.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kst;
using DefinitionTest::VersionedStream;

namespace {

// The id of the NumInputs attribute, used wherever a test stores or reads it by number.
const UWord NumInputs = 32768;

// Sets a condition and passes the member on, so that it can be written inside an addChild call.
// The tests use the condition "0" to leave a member out.
template <class Member>
std::unique_ptr<Member> conditional(std::unique_ptr<Member> member, const OxaString& condition)
{
    member->setCondition(condition);
    return member;
}

// Range 1 to 16 with default 8, so the script NumInputs-1 gives 7 unless a stored value replaces
// the default.
std::unique_ptr<AttributeDefinition<unsigned char>> numInputs()
{
    return std::make_unique<AttributeDefinition<unsigned char>>(NumInputs, "NumInputs", 1, 16, 8);
}

// Select: 0..10, default 5, with one AttributeValue child.
std::unique_ptr<SVDefinition<float>> selectSv(const OxaString& attribute, const OxaString& script)
{
    auto sv =
        std::make_unique<SVDefinition<float>>(1, 0, "Select", "", SVDefinitionBase::FlagInPreset, 7, 0.0f, 10.0f, 5.0f);
    // The child has to hang below the SV, since its script acts on the SV that is open while it is
    // expanded.
    sv->addChild(std::make_unique<AttributeValueDefinition>(attribute, script));
    return sv;
}

// An object under a virtual device; populated from a structure.
class AttributesTest : public ::testing::Test
{
protected:
    // Creates an object and gives it to the virtual device, which owns it from then on. The
    // returned reference stays valid as long as the device keeps the object.
    OxaObject& newObject(ULong id)
    {
        auto ownedObject = std::make_unique<OxaObject>(id, 1700, "Mixer" + std::to_string(id), nullptr);
        auto* object = ownedObject.get();
        vd.addChild(std::move(ownedObject));
        // Called after addChild, when the object has its place below the device.
        object->updateAddress();
        return *object;
    }

    // Expands the structure straight into a new object. Objects of one test stay under the same
    // device, so a test that needs several has to pass different ids.
    OxaObject& populated(OxaObjectStructure& structure, OxaObjectSettings* settings = nullptr, ULong id = 5)
    {
        OxaObject& object = newObject(id);
        structure.populate(&object, nullptr, LocalObjectAddress(), settings, nullptr);
        return object;
    }

    // Joins the enum texts with commas; an attribute without any gives an empty string.
    static std::string enums(const AttributeBase& attribute)
    {
        std::string joined;
        for (const OxaString& text : attribute.getEnumList())
            joined += (joined.empty() ? "" : ",") + text;
        return joined;
    }

    // Reads an attribute of the SV by name, such as Max or Default. The SV must exist.
    static double svAttribute(OxaObject& object, UWord svId, const char* name)
    {
        return object.getSv(svId, InternalAddress())->getAttributeByName(name).toDouble();
    }

    // The SV's current value, as opposed to its Default attribute.
    static double svValue(OxaObject& object, UWord svId)
    {
        return object.getSv(svId, InternalAddress())->getOxaValue(InternalAddress(), false).toDouble();
    }

    KstTest::FakeVD vd{1, "VD1"};
};

TEST_F(AttributesTest, AttributesTakeSteppedIdsComposedNamesAndEnumTexts)
{
    OxaObjectStructure structure;
    // Attribute ids in the group start at 200 and step by 10, so 32768 becomes 32968 in channel 1
    // and 32978 in channel 2.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(200, 10),
                                                    StartDelta(), StartDelta(), StartDelta());
    // Moving the unique_ptr hands over the object without relocating it, so this pointer can still
    // be used once the structure owns the group.
    auto* group = ownedGroup.get();
    auto ownedBands = std::make_unique<AttributeDefinition<unsigned char>>(32768, "NumBands", 1, 6, 2);
    auto* bands = ownedBands.get();
    bands->addChild(std::make_unique<EnumDefinition>("One", false));
    // The condition 0 drops this one text; its neighbours close up in the list.
    bands->addChild(conditional(std::make_unique<EnumDefinition>("Hidden", false), "0"));
    // With the flag true the text is a script, and the concatenation gives Two. The texts with
    // false are taken literally.
    bands->addChild(std::make_unique<EnumDefinition>("'T' .. 'wo'", true));
    group->addChild(std::move(ownedBands));
    structure.addChild(std::move(ownedGroup));
    // Outside the group neither id nor name is altered, and the highest 16-bit id is usable.
    structure.addChild(std::make_unique<AttributeDefinition<int>>(65535, "Plain", -5, 5, -1));
    // A member whose condition fails takes its children with it: the enum text x must not end up
    // on another attribute.
    auto never = conditional(std::make_unique<AttributeDefinition<int>>(7, "Never", 0, 1, 0), "0");
    never->addChild(std::make_unique<EnumDefinition>("x", false));
    structure.addChild(std::move(never));
    OxaObject& object = populated(structure);

    std::ostringstream seen;
    OxaObject::AttributeList attributes;
    object.listAttributes(attributes, InternalAddress());
    for (const auto& entry : attributes)
        seen << entry.first << ' ' << entry.second->getName() << '=' << entry.second->getValueString() << " ["
             << enums(*entry.second) << "]\n";
    // The group's members come out once per channel with the channel in the name. Never does not
    // appear at all.
    EXPECT_EQ("32968 Channel_1_NumBands=2 [One,Two]\n"
              "32978 Channel_2_NumBands=2 [One,Two]\n"
              "65535 Plain=-1 []\n",
              seen.str());
    const AttributeBase* first = object.getAttribute(32968);
    ASSERT_NE(nullptr, first->getDefinition());
    // The attribute of a channel points back to the definition it came from. The index, here 1, is
    // what a stream stores in place of the definition.
    EXPECT_EQ(bands->getIndex(), first->getDefinition()->getIndex());
    EXPECT_EQ(1, bands->getIndex());
    EXPECT_EQ(1, first->getMinAsDouble());
    EXPECT_EQ(6, first->getMaxAsDouble());
    // Nothing is left open or waiting once the expansion has finished.
    EXPECT_FALSE(structure.isInAttribute());
    EXPECT_TRUE(structure.getPendingList().empty());
}

TEST_F(AttributesTest, AttributeIdsKeepTheirLow16Bits)
{
    OxaObjectStructure structure;
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 1, StartDelta(200, 10),
                                                    StartDelta(), StartDelta(), StartDelta());
    auto* group = ownedGroup.get();
    // 65535 + 200 is 65735, which does not fit in 16 bits; less 65536 it leaves 199, the id looked
    // up below.
    group->addChild(std::make_unique<AttributeDefinition<int>>(65535, "Wide", 0, 1, 0));
    structure.addChild(std::move(ownedGroup));
    EXPECT_EQ("Channel_1_Wide", populated(structure).getAttribute(199)->getName());
}

TEST_F(AttributesTest, StoredValuesApplyByIdThenByName)
{
    OxaObjectStructure structure;
    structure.addChild(numInputs());
    structure.addChild(std::make_unique<AttributeDefinition<OxaString>>(32769, "Mode", "", "", "A"));
    structure.addChild(std::make_unique<AttributeDefinition<int>>(32770, "Depth", 0, 100, 10));
    structure.addChild(std::make_unique<AttributeDefinition<int>>(32771, "Untouched", 0, 100, 10));
    OxaObjectSettings settings;
    // NumInputs is stored by id alone and Mode by name alone. Depth is stored both ways with
    // different values, and the 20 given by id must win over the 30 given by name.
    settings.setAttributeValue(NumInputs, OxaValue(static_cast<unsigned char>(5)));
    settings.setAttributeValue(OxaString("Mode"), OxaValue(OxaString("B")));
    settings.setAttributeValue(UWord(32770), OxaValue(20));
    settings.setAttributeValue(OxaString("Depth"), OxaValue(30));
    OxaObject& object = populated(structure, &settings);
    EXPECT_EQ("5", object.getAttribute(NumInputs)->getValueString());
    EXPECT_EQ("B", object.getAttribute(32769)->getValueString());
    EXPECT_EQ("20", object.getAttribute(32770)->getValueString());
    // No stored value, so the definition's default stands.
    EXPECT_EQ("10", object.getAttribute(32771)->getValueString());
}

TEST_F(AttributesTest, TwoDefinitionsOfOneIdFailWithTheLocations)
{
    OxaObjectStructure structure;
    // The two locations show up in the message from the inside out: first the member's line, then
    // the structure's file.
    structure.setLocation("IN FILE : mixer.xml");
    structure.addChild(numInputs());
    std::unique_ptr<AttributeDefinition<unsigned char>> again = numInputs();
    again->setLocation("@ LINE : 6");
    structure.addChild(std::move(again));
    // The object is created apart from populate, so the try block holds just the call that is
    // expected to throw.
    OxaObject& object = newObject(5);
    try {
        structure.populate(&object, nullptr, LocalObjectAddress(), nullptr, nullptr);
        FAIL();
    } catch (const DuplicateAttributeException& e) {
        // The message names the id both definitions claim and the line of the second one, where
        // the clash was found.
        EXPECT_STREQ("Duplicate attribute found. Attrib id = 32768\n@ LINE : 6\nIN FILE : mixer.xml", e.what());
    }
}

// What an AttributeValue "Max" does to Select (0..10 at 5) with NumInputs 8.
struct MaxCase
{
    // The script is run with NumInputs at 8; max and value are what the SV must show afterwards.
    // Lowering Max below the present value pulls the value down with it: with Max at 1 the value 5
    // becomes 1, while a Max of 7 or 6 leaves it at 5.
    const char* script;
    double max;
    double value;
};

TEST_F(AttributesTest, AttributeValueSetsTheOpenSvsAttribute)
{
    const MaxCase cases[] = {
        {"NumInputs-1", 7, 5},
        {"'6'", 6, 5}, // a text result is converted by the attribute
        {"NumInputs > 4", 1, 1}, // true counts as 1
        // A script that fails leaves the attribute as it was.
        {"error('boom')", 10, 5},
        {"nil", 10, 5},
        {"(", 10, 5},
    };
    // The objects of earlier cases stay under the device, so each case takes the next id.
    ULong id = 5;
    for (const MaxCase& c : cases) {
        OxaObjectStructure structure;
        structure.addChild(numInputs());
        structure.addChild(selectSv("Max", c.script));
        // Keeps whatever is printed during the expansion, such as by the failing scripts, out of
        // the test's own output.
        testing::internal::CaptureStdout();
        OxaObject& object = populated(structure, nullptr, id++);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.max, svAttribute(object, 1, "Max")) << c.script;
        EXPECT_EQ(c.value, svValue(object, 1)) << c.script;
    }
}

TEST_F(AttributesTest, AttributeValueFollowsTheDesignsAttribute)
{
    OxaObjectStructure structure;
    structure.addChild(numInputs());
    structure.addChild(selectSv("Max", "NumInputs-1"));
    OxaObjectSettings settings;
    // The stored 4 replaces the default 8 before the SV's script runs, so NumInputs-1 gives 3 and
    // not 7.
    settings.setAttributeValue(OxaString("NumInputs"), OxaValue(static_cast<unsigned char>(4)));
    EXPECT_EQ(3, svAttribute(populated(structure, &settings), 1, "Max"));
}

TEST_F(AttributesTest, DefaultMovesTheValueAndOtherNamesChangeNothing)
{
    OxaObjectStructure structure;
    // Setting Default also moves the current value, from 5 to 3, since the SV has just been
    // created.
    structure.addChild(selectSv("Default", "3"));
    auto ownedOther =
        std::make_unique<SVDefinition<float>>(2, 0, "Other", "", SVDefinitionBase::FlagInPreset, 7, 0.0f, 10.0f, 5.0f);
    auto* other = ownedOther.get();
    // Colour is no attribute that an SV lets itself be set, so the SV must keep its range and
    // value.
    other->addChild(std::make_unique<AttributeValueDefinition>("Colour", "1"));
    structure.addChild(std::move(ownedOther));
    // Outside an SV there is nothing to set.
    structure.addChild(std::make_unique<AttributeValueDefinition>("Max", "1"));
    structure.addChild(conditional(std::make_unique<AttributeValueDefinition>("Max", "1"), "0"));
    OxaObject& object = populated(structure);
    EXPECT_EQ(3, svAttribute(object, 1, "Default"));
    EXPECT_EQ(3, svValue(object, 1));
    // Still the maximum and the default of the definition: neither Colour nor the two Max members
    // outside an SV reached this one.
    EXPECT_EQ(10, svAttribute(object, 2, "Max"));
    EXPECT_EQ(5, svValue(object, 2));
}

// A class with every member kind of this area, around a DA added by hand.
std::unique_ptr<OxaObjectStructure> mixerStructure()
{
    std::unique_ptr<OxaObjectStructure> structure = std::make_unique<OxaObjectStructure>();
    structure->setLocation("IN FILE : mixer.xml");
    auto ownedInputs = numInputs();
    auto* inputs = ownedInputs.get();
    inputs->addChild(std::make_unique<EnumDefinition>("Mono", false));
    inputs->addChild(std::make_unique<EnumDefinition>("Stereo", false));
    // A variable on the definition, there to be carried through clone and stream along with the
    // rest.
    inputs->setVariable("Units", OxaValue(OxaString("inputs")));
    structure->addChild(std::move(ownedInputs));
    structure->addChild(
        std::make_unique<AttributeDefinition<OxaPercent>>(32769, "Mix", OxaPercent(0), OxaPercent(1), OxaPercent(0.5)));
    auto ownedInput = std::make_unique<InputDefinition>("In", 1);
    auto* input = ownedInput.get();
    // The SV stands inside the input, so it is listed with that port as well as with the object.
    // Its Max script reads the attribute defined first in the structure.
    input->addChild(selectSv("Max", "NumInputs-1"));
    structure->addChild(std::move(ownedInput));
    structure->addChild(std::make_unique<OutputDefinition>("Out", 1));
    auto ownedLayout = std::make_unique<LayoutDefinition>(LayoutDefinition::SinglePath);
    auto* layout = ownedLayout.get();
    layout->addChild(std::make_unique<FromInputDefinition>("In", 1));
    // The two scripts give the parameter index: NumInputs - 2 is 6 and the second is 1, so the
    // description prints [6, 1]. The port offsets 1 and 2 do not appear in that text.
    layout->addChild(std::make_unique<LayoutDADefinition>("da_Gain", "p_In", "p_Out", 1, 2, "NumInputs - 2", "1"));
    layout->addChild(std::make_unique<ToOutputDefinition>("Out", 1));
    structure->addChild(std::move(ownedLayout));
    return structure;
}

// Everything this area creates in an object, as text.
std::string snapshot(OxaObject& object)
{
    std::ostringstream out;
    OxaObject::AttributeList attributes;
    object.listAttributes(attributes, InternalAddress());
    for (const auto& entry : attributes) {
        const AttributeBase& attribute = *entry.second;
        out << "attribute " << entry.first << ' ' << attribute.getName() << '=' << attribute.getValueString() << ' '
            << attribute.getMinString() << ".." << attribute.getMaxString() << " [";
        for (const OxaString& text : attribute.getEnumList())
            out << text << ';';
        // Prints 0 for an attribute without a definition; the definitions in these tests start at
        // index 1.
        out << "] definition " << (attribute.getDefinition() ? attribute.getDefinition()->getIndex() : 0) << '\n';
    }
    OxaObject::SvList svs;
    object.listSvs(svs, InternalAddress());
    for (const auto& entry : svs) {
        SVBase& sv = *entry.second;
        out << "sv " << entry.first << ' ' << sv.getName() << '=' << sv.getOxaValue(InternalAddress(), false).toString()
            << " max " << sv.getAttributeByName("Max").toString() << '\n';
    }
    for (const OxaObjectPort& port : object.getInputPorts()) {
        out << "input " << port.getName() << ' ' << port.getType();
        // The SVs of a port are pairs of numbers, printed with a slash.
        for (const auto& sv : port.getSvs())
            out << ' ' << sv.first << '/' << sv.second;
        out << '\n';
    }
    for (const OxaObjectPort& port : object.getOutputPorts())
        out << "output " << port.getName() << ' ' << port.getType() << '\n';
    for (const DALayout& layout : object.getLayouts()) {
        out << "layout " << layout.getType();
        // The text comes from the member the element was made from, fed with the element's own
        // name and evaluated index.
        for (const DALayoutElement& element : layout.getElements())
            out << ' ' << element.getMember()->describe(element.getName(), element.getIndex());
        out << '\n';
    }
    return out.str();
}

TEST_F(AttributesTest, ACloneWritesTheSameStreamAndPopulatesAnEqualObject)
{
    std::unique_ptr<OxaObjectStructure> original = mixerStructure();
    std::unique_ptr<OxaObjectStructure> copy(original->clone());
    // Equal bytes cover what the members write, including conditions, locations and variables that
    // leave no trace in the populated object.
    OxaMemoryStream first;
    original->writeTo(first);
    OxaMemoryStream second;
    copy->writeTo(second);
    EXPECT_EQ(first.getBytes(), second.getBytes());
    EXPECT_EQ(MemberType::AttributeDefinition, copy->getChildren()[0]->getType());
    // The clone must keep the value type as well as the kind of member.
    EXPECT_NE(nullptr, dynamic_cast<AttributeDefinition<OxaPercent>*>(copy->getChildren()[1]));
    // Follows the path from the input through its SV to the AttributeValue, so nested members are
    // cloned too.
    EXPECT_EQ(MemberType::AttributeValue, copy->getChildren()[2]->getChildren()[0]->getChildren()[0]->getType());

    // Two ids, because both objects live under one device at the same time.
    const std::string fromOriginal = snapshot(populated(*original, nullptr, 5));
    const std::string fromCopy = snapshot(populated(*copy, nullptr, 6));
    EXPECT_EQ(fromOriginal, fromCopy);
    // The text is also fixed literally, since two equally wrong objects would pass the comparison
    // above. NumInputs at 8 gives the maximum 7 and the index 6.
    EXPECT_EQ("attribute 32768 NumInputs=8 1..16 [Mono;Stereo;] definition 1\n"
              "attribute 32769 Mix=0.5 0..1 [] definition 2\n"
              "sv 1 Select=5 max 7\n"
              "input In 1 1/0\n"
              "output Out 1\n"
              "layout 0 From input : In Type : 1 Via DA : da_Gain(p_In[6, 1]p_Out[6, 1]) To output : Out Type : 1\n",
              fromCopy);
}

TEST_F(AttributesTest, AttributesStoredByDefinitionIndexReadBack)
{
    std::unique_ptr<OxaObjectStructure> structure = mixerStructure();
    OxaObject& object = populated(*structure);
    AttributeBase* stored = object.getAttribute(NumInputs);
    // Moves the value away from the default 8, so a reader that merely rebuilt the attribute from
    // its definition would fail.
    stored->setValueString("3");

    OxaMemoryStream stream;
    // The structure stores an index into its definitions, and looks the definition up again when
    // reading. Name and id can then be checked against the original.
    structure->writeAttribute(stream, *stored);
    std::unique_ptr<AttributeBase> read(structure->readAttribute(stream));
    EXPECT_EQ(NumInputs, read->getId());
    EXPECT_EQ("NumInputs", read->getName());
    EXPECT_EQ("3", read->getValueString());
    EXPECT_EQ(stored->getDefinition(), read->getDefinition());

    // Before format version 9 the id is not stored: the definition's stands.
    VersionedStream old(8);
    // The record is laid out by hand in the old form: a byte, the definition's index, then the
    // attribute itself with no id between them.
    old.writeUByte(1);
    old.writeULong(1);
    stored->write(old);
    std::unique_ptr<AttributeBase> older(structure->readAttribute(old));
    EXPECT_EQ(NumInputs, older->getId());
    EXPECT_EQ("3", older->getValueString());

    OxaMemoryStream missing;
    missing.writeUByte(1);
    // No definition has the index 99, so reading must throw before it gets to a value. The record
    // can therefore end after the id.
    missing.writeULong(99);
    missing.writeUWord(NumInputs);
    try {
        structure->readAttribute(missing);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Serialization error : Attribute definition not found.", e.what());
    }
}

TEST(AttributeMemberStreamTest, AttributeMembersTravelWithTheirTypeCodes)
{
    OxaObjectStructure structure;
    auto ownedMix =
        std::make_unique<AttributeDefinition<OxaPercent>>(9, "Mix", OxaPercent(0), OxaPercent(1), OxaPercent(0.25));
    auto* mix = ownedMix.get();
    mix->setCondition("1");
    structure.addChild(std::move(ownedMix));
    auto ownedValue = std::make_unique<AttributeValueDefinition>("Max", "NumInputs - 1");
    auto* value = ownedValue.get();
    value->setCondition("NumInputs > 1");
    value->setLocation("@ LINE : 3");
    structure.addChild(std::move(ownedValue));

    OxaMemoryStream stream;
    writeStructureMember(stream, structure);
    // The structure's own type code is 0. It is taken off here because read expects to start
    // behind it.
    EXPECT_EQ(0u, stream.readULong());
    std::unique_ptr<OxaObjectStructure> copy = std::make_unique<OxaObjectStructure>();
    copy->read(stream);
    ASSERT_EQ(2u, copy->getChildren().size());
    // Percent is a value type of its own, so the cast shows that the type travelled with the
    // definition.
    auto* mixCopy = dynamic_cast<AttributeDefinition<OxaPercent>*>(copy->getChildren()[0]);
    ASSERT_NE(nullptr, mixCopy);
    EXPECT_EQ(9, mixCopy->getId());
    // The default 0.25 is exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(0.25, mixCopy->getDefault().getValue());
    auto* valueCopy = dynamic_cast<AttributeValueDefinition*>(copy->getChildren()[1]);
    ASSERT_NE(nullptr, valueCopy);
    EXPECT_EQ("Max", valueCopy->getName());
    EXPECT_EQ("NumInputs - 1", valueCopy->getScript());
    EXPECT_EQ("NumInputs > 1", valueCopy->getCondition());
    EXPECT_EQ("@ LINE : 3", valueCopy->getLocation());
}

} // namespace
