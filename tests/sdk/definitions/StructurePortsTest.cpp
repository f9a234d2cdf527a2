/*
 * Checks what populating a structure leaves on a real object: its ports, the SVs listed in them,
 * its layouts and the wires made from those layouts. The fixture supplies an object with one DA; a
 * test builds a definition tree, calls populate and then reads the object. Definitions hand down
 * ids, indices and name prefixes through groups, so expected names and numbers combine what
 * several levels contribute. Layouts are only recorded while populating, and wires appear in a
 * separate later step, resolveWires.
 */
#include "DefinitionTestSupport.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/FromDADefinition.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/LayoutDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "definitions/ToDADefinition.h"
#include "definitions/ToOutputDefinition.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

const ULong Interface = 107;
// A parameter id carries the interface id in its upper 16 bits and the parameter's own number in
// the lower ones, so p_In is 107 * 65536 + 1 = 7012353.
const ULong ParameterIn = (Interface << 16) + 1;
const ULong ParameterOut = (Interface << 16) + 2;

// The tests choose only id, control law and name, because a port lists its SVs as pairs of id and
// law. The other arguments are the same for every SV.
std::unique_ptr<SVDefinition<float>> portFloatSv(UWord id, UWord law, const OxaString& name)
{
    return std::make_unique<SVDefinition<float>>(id, law, name, "", SVDefinitionBase::FlagInPreset, 7, -10.0f, 10.0f,
                                                 0.0f);
}

// Takes the member over and gives it back, so a location can be set in the middle of an addChild
// call. The template keeps the concrete type, which lets a caller go on to add children through
// it.
template <class Member>
std::unique_ptr<Member> locatedPort(std::unique_ptr<Member> member, const OxaString& location)
{
    member->setLocation(location);
    return member;
}

// Works like locatedPort but sets the condition. The tests pass 0 for a member that must be left
// out when the structure is populated.
template <class Member>
std::unique_ptr<Member> conditionalPort(std::unique_ptr<Member> member, const OxaString& condition)
{
    member->setCondition(condition);
    return member;
}

// An object under a virtual device with one DA, da_Gain, whose parameters
// p_In and p_Out are its default input and output.
class PortsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The virtual device takes over the object and a plain pointer is kept. Its id 5 is the
        // one TearDown uses to remove it.
        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1700, "Gain1", nullptr));
        object->updateAddress();
        // Both parameters are defined before the DA is built on the interface. The DA holds id 2,
        // which the wire ends in the layout test refer to.
        interface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
            ParameterIn, "p_In", DAParameterBase::InPort, 0, 1, 0, 8, 1, "", ""));
        interface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>(
            ParameterOut, "p_Out", DAParameterBase::OutPort, 0, 1, 0, 8, 1, "", ""));
        auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
        auto* da = ownedDa.get();
        da->setParentPO(object);
        object->addDA(2, "da_Gain", std::move(ownedDa));
    }
    // Members are destroyed in reverse order, so interface would go before vd. Taking the object
    // out first keeps its DA, which was given the address of interface, from staying in the device
    // until then.
    void TearDown() override { vd.removeChild(5); }

    // Settings are optional: with null the attributes keep the defaults of their definitions,
    // otherwise the values in the settings win.
    void populate(OxaObjectStructure& structure, OxaObjectSettings* settings = nullptr)
    {
        structure.populate(object, nullptr, LocalObjectAddress(), settings, nullptr);
    }

    KstTest::FakeVD vd{1, "VD1"};
    DeviceAbstractionInterface interface {
        Interface, "Gain"
    };
    OxaObject* object = nullptr;
};

// An SV belongs to the port whose definition encloses it, and the port records it as id and
// control law. Law 10 is used in the input, in the output and outside both, which is allowed
// because a law has to be unique only within one port.
TEST_F(PortsTest, PortsAreCreatedWithTheSvsInsideThemByControlLaw)
{
    OxaObjectStructure structure;
    auto ownedInput = std::make_unique<InputDefinition>("In", OxaObjectPort::TypeAudio);
    auto* input = ownedInput.get();
    input->addChild(portFloatSv(1, 10, "Gain"));
    input->addChild(portFloatSv(2, 11, "Trim"));
    structure.addChild(std::move(ownedInput));
    auto ownedOutput = std::make_unique<OutputDefinition>("Out", OxaObjectPort::TypeAny);
    auto* output = ownedOutput.get();
    output->addChild(portFloatSv(3, 10, "Level"));
    structure.addChild(std::move(ownedOutput));
    structure.addChild(portFloatSv(4, 10, "Free"));
    // A condition that evaluates to false keeps the port from being created, so the input list
    // below has one entry and not two.
    structure.addChild(conditionalPort(std::make_unique<InputDefinition>("Hidden", OxaObjectPort::TypeAudio), "0"));
    populate(structure);

    ASSERT_EQ(1u, object->getInputPorts().size());
    const OxaObjectPort& in = object->getInputPorts()[0];
    EXPECT_EQ("In", in.getName());
    EXPECT_EQ(OxaObjectPort::TypeAudio, in.getType());
    EXPECT_EQ(input, in.getDefinition());
    EXPECT_EQ((OxaObjectPort::SvList{{1, 10}, {2, 11}}), in.getSvs());
    ASSERT_EQ(1u, object->getOutputPorts().size());
    const OxaObjectPort& out = object->getOutputPorts()[0];
    EXPECT_EQ("Out", out.getName());
    EXPECT_EQ(OxaObjectPort::TypeAny, out.getType());
    EXPECT_EQ((OxaObjectPort::SvList{{3, 10}}), out.getSvs());
    // An SV outside any port is still created on the object, it just appears in neither port's
    // list.
    EXPECT_TRUE(object->hasSv(4, InternalAddress()));
    // Being inside a port is a state of the structure while it is populated. It must be off again
    // at the end, or later SVs would be added to the wrong port.
    EXPECT_FALSE(structure.isInInput());
    EXPECT_FALSE(structure.isInOutput());
}

// Gain and Trim have different ids but the same law 10 in one input, so the second is refused. The
// message names id 2 and then lists the locations from the SV outwards through the port to the
// file.
TEST_F(PortsTest, TwoSvsOfOneLawInAPortFailWithTheSecondId)
{
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : ports.xml");
    auto input = locatedPort(std::make_unique<InputDefinition>("In", OxaObjectPort::TypeAudio), "@ LINE : 7");
    input->addChild(portFloatSv(1, 10, "Gain"));
    input->addChild(locatedPort(portFloatSv(2, 10, "Trim"), "@ LINE : 9"));
    structure.addChild(std::move(input));
    try {
        populate(structure);
        FAIL();
    } catch (const DuplicateSVException& e) {
        EXPECT_STREQ("SV already exists. SV id = 2\n@ LINE : 9\n@ LINE : 7\nIN FILE : ports.xml", e.what());
    }
    // Populating is not undone when it fails: the port and its first SV stay on the object, and
    // only the clashing entry is missing.
    EXPECT_EQ((OxaObjectPort::SvList{{1, 10}}), object->getInputPorts().at(0).getSvs());
}

// The group repeats its output for two channels. The name gets the group name and number in front,
// and the SV id gets start plus step times the round: 1 + 100 + 0 * 10 = 101, then 1 + 100 + 1 *
// 10 = 111.
TEST_F(PortsTest, PortsInAGroupTakeTheGroupNamesAndIds)
{
    OxaObjectStructure structure;
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(100, 10),
                                                    StartDelta(), StartDelta(), StartDelta());
    auto* group = ownedGroup.get();
    auto ownedOutput = std::make_unique<OutputDefinition>("Out", OxaObjectPort::TypeAudio);
    auto* output = ownedOutput.get();
    output->addChild(portFloatSv(1, 10, "Level"));
    group->addChild(std::move(ownedOutput));
    structure.addChild(std::move(ownedGroup));
    populate(structure);

    const std::vector<OxaObjectPort>& outputs = object->getOutputPorts();
    ASSERT_EQ(2u, outputs.size());
    EXPECT_EQ("Channel_1_Out", outputs[0].getName());
    EXPECT_EQ((OxaObjectPort::SvList{{101, 10}}), outputs[0].getSvs());
    EXPECT_EQ("Channel_2_Out", outputs[1].getName());
    EXPECT_EQ((OxaObjectPort::SvList{{111, 10}}), outputs[1].getSvs());
}

// In -> da_Gain at index (NumChans - 1, 0) -> Out.
std::unique_ptr<OxaObjectStructure> chainStructure()
{
    std::unique_ptr<OxaObjectStructure> structure = std::make_unique<OxaObjectStructure>();
    // The default of 4 makes the index script below give 4 - 1 = 3. The attribute stands before
    // the members whose scripts and conditions use it.
    structure->addChild(std::make_unique<AttributeDefinition<unsigned char>>(32768, "NumChans", 1, 8, 4));
    structure->addChild(std::make_unique<InputDefinition>("In", OxaObjectPort::TypeAudio));
    structure->addChild(std::make_unique<OutputDefinition>("Out", OxaObjectPort::TypeAudio));
    auto ownedLayout = std::make_unique<LayoutDefinition>(LayoutDefinition::SinglePath);
    auto* layout = ownedLayout.get();
    layout->addChild(std::make_unique<FromInputDefinition>("In", OxaObjectPort::TypeAudio));
    // Same name as the real output element but switched off, so the layout must end up with three
    // elements and not four.
    layout->addChild(conditionalPort(std::make_unique<ToOutputDefinition>("Out", OxaObjectPort::TypeAudio), "0"));
    layout->addChild(std::make_unique<LayoutDADefinition>("da_Gain", "p_In", "p_Out", 0, 0, "NumChans - 1", ""));
    layout->addChild(std::make_unique<ToOutputDefinition>("Out", OxaObjectPort::TypeAudio));
    structure->addChild(std::move(ownedLayout));
    // With the default of 4 channels this second layout is left out. A test that sets more than 4
    // gets it, empty, after the first one.
    structure->addChild(conditionalPort(std::make_unique<LayoutDefinition>(LayoutDefinition::Auto), "NumChans > 4"));
    return structure;
}

// Populating only stores the list of elements in order. The wires between neighbours are worked
// out when resolveWires is called, so the object has none before that.
TEST_F(PortsTest, LayoutsAreAppendedAndWiredOnlyWhenWiresAreResolved)
{
    std::unique_ptr<OxaObjectStructure> structure = chainStructure();
    populate(*structure);

    ASSERT_EQ(1u, object->getLayouts().size());
    const DALayout& layout = object->getLayouts()[0];
    EXPECT_EQ(DALayout::SinglePath, layout.getType());
    const DALayout::ElementList& elements = layout.getElements();
    ASSERT_EQ(3u, elements.size());
    EXPECT_EQ("In", elements[0].getName());
    EXPECT_EQ(MemberType::FromInput, elements[0].getType());
    EXPECT_EQ("da_Gain", elements[1].getName());
    EXPECT_EQ(DAParameterIndex(3, 0), elements[1].getIndex());
    EXPECT_EQ(MemberType::ToOutput, elements[2].getType());
    EXPECT_TRUE(object->getWires().empty());

    std::map<WireEnd, WireEnd> wires;
    object->resolveWires(wires);
    // Three elements in a single path make two connections: the input port to p_In, and p_Out to
    // the output port.
    ASSERT_EQ(2u, wires.size());
    const LocalObjectAddress address = object->getAddress();
    // The map is keyed by the receiving end and its value is the source, so a receiver can have
    // only one source. The DA end repeats the index 3, 0 that the layout script produced.
    const WireEnd daIn(address, DAParameterRef(2, ParameterIn, DAParameterIndex(3, 0)), 0);
    // The count is asserted before the lookup because operator[] on a map inserts an empty entry
    // for a missing key and would hide that the wire is absent.
    ASSERT_EQ(1u, wires.count(daIn));
    EXPECT_EQ(WireEnd(address, 0, OxaObjectPort::TypeAudio, true), wires[daIn]);
    const WireEnd out(address, 0, OxaObjectPort::TypeAudio, false);
    ASSERT_EQ(1u, wires.count(out));
    EXPECT_EQ(WireEnd(address, DAParameterRef(2, ParameterOut, DAParameterIndex(3, 0)), 0), wires[out]);
}

// Settings override the default of NumChans before the scripts run. With 6 the index becomes 6 - 1
// = 5, and the condition NumChans > 4 turns true.
TEST_F(PortsTest, LayoutIndexScriptsSeeTheDesignsAttributeValues)
{
    std::unique_ptr<OxaObjectStructure> structure = chainStructure();
    OxaObjectSettings settings;
    settings.setAttributeValue(UWord(32768), OxaValue(static_cast<unsigned char>(6)));
    populate(*structure, &settings);
    // NumChans 6 also switches the conditionalPort automatic layout on.
    ASSERT_EQ(2u, object->getLayouts().size());
    EXPECT_EQ(DAParameterIndex(5, 0), object->getLayouts()[0].getElements()[1].getIndex());
    EXPECT_EQ(DALayout::Auto, object->getLayouts()[1].getType());
    EXPECT_TRUE(object->getLayouts()[1].getElements().empty());
}

// A group inside a layout repeats its elements channel by channel, so both elements of channel 1
// come before those of channel 2.
TEST_F(PortsTest, LayoutElementsTakeGroupQualifiedNames)
{
    OxaObjectStructure structure;
    auto ownedLayout = std::make_unique<LayoutDefinition>(LayoutDefinition::Auto);
    auto* layout = ownedLayout.get();
    // Only the third pair steps, by 1, and it feeds the x index. The DA element has no script and
    // takes it, 0 then 1, while the input element stays at 0 in both rounds.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(),
                                                    StartDelta(), StartDelta(0, 1), StartDelta());
    auto* group = ownedGroup.get();
    group->addChild(std::make_unique<FromInputDefinition>("In", OxaObjectPort::TypeAudio));
    group->addChild(std::make_unique<ToDADefinition>("da_Gain", "", 0, "", ""));
    layout->addChild(std::move(ownedGroup));
    structure.addChild(std::move(ownedLayout));
    populate(structure);

    ASSERT_EQ(1u, object->getLayouts().size());
    const DALayout::ElementList& elements = object->getLayouts()[0].getElements();
    std::vector<std::string> seen;
    for (const DALayoutElement& element : elements)
        seen.push_back(element.getName() + "[" + std::to_string(element.getIndex().x) + "]");
    EXPECT_EQ((std::vector<std::string>{"Channel_1_In[0]", "Channel_1_da_Gain[0]", "Channel_2_In[0]",
                                        "Channel_2_da_Gain[1]"}),
              seen);
}

// The index a DA element gets from the inherited ids and its scripts.
struct IndexCase
{
    int kind; // member type code
    const char* xScript;
    const char* yScript;
    DAParameterIndex expected;
};

// The three element kinds take different constructor arguments, but all receive the same x and y
// scripts, so one table can drive them. A kind that is neither FromDA nor ToDA becomes a
// LayoutDADefinition.
std::unique_ptr<StructureMember> daElement(int kind, const OxaString& x, const OxaString& y)
{
    switch (kind) {
    case MemberType::FromDA:
        return std::make_unique<FromDADefinition>("da_Gain", "p_Out", 0, x, y);
    case MemberType::ToDA:
        return std::make_unique<ToDADefinition>("da_Gain", "p_In", 0, x, y);
    default:
        return std::make_unique<LayoutDADefinition>("da_Gain", "p_In", "p_Out", 0, 0, x, y);
    }
}

// An empty script leaves the inherited index, here 3 for x and 1 for y, and each axis is decided
// separately. A script result loses its fraction towards zero, so 2.7 gives 2. Negative results
// wrap to unsigned: -2.5 becomes -2 and then 4294967294. A script that fails or returns text gives
// 0, not the inherited index.
TEST_F(PortsTest, DAElementIndexComesFromTheIdsOrTheScripts)
{
    const IndexCase cases[] = {
        {MemberType::FromDA, "", "", DAParameterIndex(3, 1)},
        {MemberType::FromDA, "2.7", "", DAParameterIndex(2, 1)},
        {MemberType::FromDA, "-1", "", DAParameterIndex(4294967295u, 1)},
        {MemberType::FromDA, "error('x')", "", DAParameterIndex(0, 1)},
        {MemberType::FromDA, "'text'", "", DAParameterIndex(0, 1)},
        {MemberType::ToDA, "", "1 + 1", DAParameterIndex(3, 2)},
        {MemberType::LayoutDA, "-2.5", "(", DAParameterIndex(4294967294u, 0)},
    };
    OxaObjectStructure structure;
    // Populating the empty structure creates nothing but ties it to the object. The createLayout
    // calls below take no object, so they depend on this having run.
    populate(structure);
    LayoutDefinition layoutDefinition(LayoutDefinition::Auto);
    for (const IndexCase& c : cases) {
        std::unique_ptr<StructureMember> element(daElement(c.kind, c.xScript, c.yScript));
        MemberIds ids;
        ids.indexX = 3;
        ids.indexY = 1;
        MemberInfo info;
        // Some of the scripts fail on purpose, and a failing expression prints a message.
        // Capturing keeps that out of the test output; the text itself is not checked.
        testing::internal::CaptureStdout();
        // The element is instantiated directly, so the test opens the layout with true and closes
        // it with false around it, the frame the element's result is collected in.
        structure.createLayout(true, layoutDefinition);
        element->instantiate(structure, ids, info, true);
        structure.createLayout(false, layoutDefinition);
        testing::internal::GetCapturedStdout();
        // Each case appends another layout to the same object, so the current one is the last in
        // the list.
        const DALayout& layout = object->getLayouts().back();
        ASSERT_EQ(1u, layout.getElements().size());
        EXPECT_EQ(c.kind, layout.getElements()[0].getType());
        EXPECT_EQ(c.expected, layout.getElements()[0].getIndex()) << c.xScript << " / " << c.yScript;
    }
}

} // namespace
