/*
 * Checks how a structure creates, sizes and connects device abstractions (DAs) in a live object.
 * The fixture holds a device with one VD and a DA factory that knows two interfaces; build puts an
 * object into that tree and initialises it from a structure and optional design settings.
 * Properties must be settled before a DA is closed, because they fix the width of its parameters,
 * and members after the DA then write values into it or bind SVs to it. Further tests cover
 * borrowed and already registered DAs, masked members, nested objects, clones, object records and
 * a class file.
 */
#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionFactory.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/BindingDefinition.h"
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/DAReferenceDefinition.h"
#include "definitions/DeviceAbstractionDefinition.h"
#include "definitions/InputDefinition.h"
#include "definitions/MemberGroup.h"
#include "definitions/OutputDefinition.h"
#include "definitions/OxaObjectDefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/PropertyInstanceDefinition.h"
#include "definitions/SVDefinition.h"
#include "laws/BuiltInControlLaws.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "statevars/Attribute.h"
#include "support/HandOver.h"
#include "support/OutputLines.h"
#include "values/ObjectOutputHandler.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// A parameter id carries the interface number in its upper 16 bits and the parameter's number in
// the lower ones: parameter 1 of interface 107 is 107 * 65536 + 1 = 7012353.
constexpr ULong gainParameter(ULong number)
{
    return (107u << 16) + number;
}

using KstTest::OutputLines;

// Notes every SV change the object hears of.
class ListeningObject : public OxaObject
{
public:
    ListeningObject(ULong id, const OxaString& name, const OxaObjectStructureBase* structure)
        : OxaObject(id, 1700, name, structure)
    {
    }
    // Notes the id and passes the change on, so the object still reacts as usual. The list keeps
    // the order of the calls and any repeats.
    void onSvChange(SVBase* sv, bool changed, const GlobalAddress& source) override
    {
        changes.push_back(sv->getId());
        OxaObject::onSvChange(sv, changed, source);
    }
    std::vector<UWord> changes;
};

// Range -100 to 100 with default 0, so an SV that nobody has written reads 0 and the values used
// in the tests are not clipped.
std::unique_ptr<SVDefinition<float>> deviceFloatSv(UWord id, const OxaString& name)
{
    return std::make_unique<SVDefinition<float>>(id, 0, name, "", SVDefinitionBase::FlagInPreset, 7, -100.0f, 100.0f,
                                                 0.0f);
}

// Refers to the interface by its type name. The definition can also be given the interface number,
// as some tests do.
std::unique_ptr<DeviceAbstractionDefinition> gainDA(ULong id, const OxaString& name = "da_Gain")
{
    return std::make_unique<DeviceAbstractionDefinition>(id, OxaString("zelGainDA"), name);
}

// Sets the location and returns the member with its concrete type, so it fits inside an addChild
// call. The text turns up in error messages.
template <typename Member>
std::unique_ptr<Member> located(std::unique_ptr<Member> member, const char* location)
{
    member->setLocation(location);
    return member;
}

// A device with VD 1 whose DA factory knows the gain type of the test file
// (107) and type 108, whose "p_Gain" carries a parameter id of type 107.
class StructureDevices : public testing::Test
{
protected:
    // The node owns the VD and the fixture keeps a plain pointer to it. The device has to be
    // declared before that pointer, since members are initialised in the order of declaration and
    // the VD is handed to the device's node.
    StructureDevices()
        : device(1, 0, 0x5678, "DEV1")
        , vd(KstTest::handOver(std::make_unique<VD>(1, 1110, "Preset", nullptr),
                               [this](std::unique_ptr<VD> created) { device.getNode().addVD(std::move(created)); }))
    {
        // Interface 107 comes from a file, 108 is made in code with a single parameter. Both must
        // be in the factory before a test builds an object.
        std::unique_ptr<DeviceAbstractionInterface> gain =
            DAParser().parseFile(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/zelGainDA.xml");
        device.getDAFactory().addInterface(std::move(gain));
        std::unique_ptr<DeviceAbstractionInterface> other =
            std::make_unique<DeviceAbstractionInterface>(108, "zelOtherDA");
        // The id says 107 although the interface is 108. BindingToADAOfAnotherTypeFails depends on
        // this mismatch.
        other->addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(gainParameter(1), "p_Gain", 0, -120, 20, 0, 1, 1, "", ""));
        device.getDAFactory().addInterface(std::move(other));
    }

    // A new object of the structure in the VD, with the attribute NumChans,
    // initialised with the settings.
    OxaObject& build(const OxaObjectStructure& structure, const OxaObjectSettings& settings = OxaObjectSettings(),
                     ULong id = 5, OxaObject* parent = nullptr)
    {
        // The plain pointer is taken before ownership moves to the parent. With no parent given,
        // the VD itself takes the object.
        auto ownedObject = std::make_unique<ListeningObject>(id, "Gain" + std::to_string(id), &structure);
        auto* object = ownedObject.get();
        (parent ? parent : static_cast<OxaObject*>(vd))->addChild(std::move(ownedObject));
        // The attribute must be there before init, because the scripts in the structure read
        // NumChans while they are expanded. A test that wants another count changes numChans
        // before it calls build.
        object->addAttributeObject(std::make_unique<Attribute<UByte>>(3, "NumChans", 1, 8, numChans, nullptr));
        // The object already hangs below the device at this point. Without that it has no factory
        // to get a DA from, as ClosingTheDAFails shows.
        object->init(settings);
        return *object;
    }

    // Looks the parameter up in two steps, from its name to its id and from the id to the object.
    // Both the DA and the parameter must exist.
    static DAParameterBase& parameter(OxaObject& object, const OxaString& da, const OxaString& name)
    {
        DeviceAbstraction* abstraction = object.getDAByName(da);
        return *abstraction->findParameter(abstraction->getParameterId(name));
    }

    // Reads one element: x is the first index component, the second is fixed at 0.
    static double value(OxaObject& object, const OxaString& da, const OxaString& name, ULong x)
    {
        return parameter(object, da, name).getValueAsDouble(DAParameterIndex(x, 0));
    }

    UByte numChans = 4;
    Device device;
    VD* vd;
};

TEST_F(StructureDevices, PropertyScriptSizesEveryParameter)
{
    OxaObjectStructure structure;
    auto ownedDa = gainDA(3);
    DeviceAbstractionDefinition* da = ownedDa.get();
    // The script gives 4, the value of NumChans, and the interface derives the width of its
    // parameters from this property.
    da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
    structure.addChild(std::move(ownedDa));
    OxaObject& object = build(structure);

    DeviceAbstraction* gain = object.getDA(3);
    // The DA can be reached by id and by name, and both lead to the same object.
    EXPECT_EQ(gain, object.getDAByName("da_Gain"));
    EXPECT_EQ(&object, gain->getParentPO());
    EXPECT_EQ(107u, gain->getInterfaceId());
    for (const char* name : {"p_Gain", "p_Polarity", "p_Mute", "i_In", "o_Out"})
        EXPECT_EQ(4u, parameter(object, "da_Gain", name).getWidth()) << name;
    // The element's type fixes the property's type.
    const OxaValue channels = gain->getProperty("channels", OxaValue());
    EXPECT_EQ(OxaType::UByte, channels.getType());
    EXPECT_EQ(4.0, channels.toDouble());
    // The DA is no longer open once the structure has been expanded.
    EXPECT_FALSE(structure.isInDA());
}

// Property scripts see the DA's own id, not the id with the group's base.
TEST_F(StructureDevices, PropertyScriptsReadTheDefinitionsOwnId)
{
    OxaObjectStructure structure;
    // The group adds 10 to DA ids, so the definition's id 2 becomes 12 in the object.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 1, StartDelta(0, 0),
                                                    StartDelta(10, 1), StartDelta(0, 0), StartDelta(0, 0));
    auto* group = ownedGroup.get();
    auto ownedDa = gainDA(2);
    DeviceAbstractionDefinition* da = ownedDa.get();
    // With the definition's id 2 the script gives 3. Had it seen the object's id 12, it would give
    // 13 channels.
    da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "id + 1"));
    // 2 * 1000 is 2000, and the declared type ULong64 is kept.
    da->addChild(std::make_unique<PropertyInstanceDefinition<ULong64>>("serial", 0, "id * 1000"));
    group->addChild(std::move(ownedDa));
    structure.addChild(std::move(ownedGroup));
    OxaObject& object = build(structure);
    DeviceAbstraction* gain = object.getDA(12);
    EXPECT_EQ(3u, parameter(object, "Channel_1_da_Gain", "p_Gain").getWidth());
    const OxaValue serial = gain->getProperty("serial", OxaValue());
    EXPECT_EQ(OxaType::ULong64, serial.getType());
    EXPECT_EQ(2000u, serial.getValue<unsigned long long>());
}

// Nothing can create the DA, so closing it finds none.
TEST(StructureDevicesWithoutFactory, ClosingTheDAFails)
{
    // The object stands alone, with neither parent nor device.
    OxaObject object(5, 1700, "Alone", nullptr);
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : gain.xml");
    structure.addChild(located(gainDA(3), "@ LINE : 4"));
    try {
        // The definition is expanded without complaint at first; the failure comes when the DA is
        // closed and cannot be found.
        structure.populate(&object, nullptr, LocalObjectAddress(), nullptr, nullptr);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Missing device abstraction. Id = 3\n@ LINE : 4\nIN FILE : gain.xml", e.what());
    }
    // The exception must not leave the structure believing that a DA is still open.
    EXPECT_FALSE(structure.isInDA());
}

// A property script sets its value on whatever is open: a DA, a port, an
// attribute, else the object.
TEST_F(StructureDevices, PropertyScriptsGoToTheOpenItem)
{
    // The property is the same for every item except for its text, so a value that lands on the
    // wrong item can be told by its colour.
    auto property = [](const char* script) {
        return std::make_unique<PropertyInstanceDefinition<OxaString>>("Colour", OxaString(), script);
    };
    OxaObjectStructure structure;
    auto ownedDa = gainDA(1);
    DeviceAbstractionDefinition* da = ownedDa.get();
    da->addChild(property("'amber'"));
    structure.addChild(std::move(ownedDa));
    auto ownedInput = std::make_unique<InputDefinition>("In", OxaObjectPort::TypeAudio);
    auto* input = ownedInput.get();
    input->addChild(property("'blue'"));
    structure.addChild(std::move(ownedInput));
    auto ownedOutput = std::make_unique<OutputDefinition>("Out", OxaObjectPort::TypeAudio);
    auto* output = ownedOutput.get();
    output->addChild(property("'green'"));
    structure.addChild(std::move(ownedOutput));
    auto ownedAttribute = std::make_unique<AttributeDefinition<int>>(40, "Depth", 0, 100, 10);
    auto* attribute = ownedAttribute.get();
    attribute->addChild(property("'grey'"));
    structure.addChild(std::move(ownedAttribute));
    // Comes last, after the other items were opened and closed, so it reaches the object only if
    // none of them is still open.
    structure.addChild(property("'red'"));
    OxaObject& object = build(structure);

    const OxaValue none;
    EXPECT_EQ("amber", object.getDA(1)->getProperty("Colour", none).toString());
    EXPECT_EQ("blue", object.getInputPort("In").getProperty("Colour", none).toString());
    EXPECT_EQ("green", object.getOutputPort("Out").getProperty("Colour", none).toString());
    // On an attribute the property is read back as one of the attribute's own values.
    EXPECT_EQ("grey", object.getAttribute(40)->getAttributeValue("Colour", none).toString());
    EXPECT_EQ("red", object.getProperty("Colour", none).toString());
}

// Weakest to strongest: interface default, definition property, design
// setting, property script.
TEST_F(StructureDevices, PropertyPrecedence)
{
    // A -1 means that the source is left out. With byNumber the definition names the interface as
    // 107 instead of by its type name, so both ways are covered.
    struct Case
    {
        const char* name;
        int definitionProperty;
        int designSetting;
        bool script;
        bool byNumber;
        ULong width;
    };
    const Case cases[] = {
        {"interface default", -1, -1, false, false, 1},
        {"definition over default", 3, -1, false, true, 3},
        {"design over definition", 3, 2, false, false, 2},
        {"script over design", 3, 2, true, true, 4},
    };
    ULong id = 5;
    for (const Case& c : cases) {
        OxaObjectStructure structure;
        // The definition is filled in before it moves into the structure, since the unique_ptr is
        // empty afterwards.
        std::unique_ptr<DeviceAbstractionDefinition> da =
            c.byNumber ? std::make_unique<DeviceAbstractionDefinition>(1, 107, "da_Gain") : gainDA(1);
        // The sources give different numbers: 3 from the definition, 2 from the design and 4 from
        // the script through NumChans. The width therefore tells which one won, and 1 means that
        // none was given.
        if (c.definitionProperty >= 0)
            da->setVariable("channels", OxaValue(UByte(c.definitionProperty)));
        if (c.script)
            da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
        structure.addChild(std::move(da));
        OxaObjectSettings settings;
        if (c.designSetting >= 0)
            settings.setDASettings("da_Gain", PropertyMap{{"channels", OxaValue(UByte(c.designSetting))}});
        // The objects of earlier cases stay in the VD, so each case needs an id of its own.
        OxaObject& object = build(structure, settings, id++);
        EXPECT_EQ(c.width, parameter(object, "da_Gain", "p_Gain").getWidth()) << c.name;
        EXPECT_EQ(c.width, parameter(object, "da_Gain", "o_Out").getWidth()) << c.name;
    }
}

TEST_F(StructureDevices, DesignSettingsAreFoundByDAIdToo)
{
    OxaObjectStructure structure;
    structure.addChild(gainDA(6));
    OxaObjectSettings settings;
    // The cast to ULong selects the overload that takes a DA id instead of a name.
    settings.setDASettings(ULong(6), PropertyMap{{"channels", OxaValue(UByte(3))}});
    OxaObject& object = build(structure, settings);
    EXPECT_EQ(3u, parameter(object, "da_Gain", "p_Mute").getWidth());
}

TEST_F(StructureDevices, ParameterValuesFixedScriptedAndPerChannel)
{
    OxaObjectStructure structure;
    auto ownedDa = gainDA(1);
    DeviceAbstractionDefinition* da = ownedDa.get();
    // Gives the DA a width of 4, so indexes 0 to 3 exist for the values below.
    da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
    structure.addChild(std::move(ownedDa));
    // Siblings after the DA reach it at its final size.
    structure.addChild(
        std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p_Gain", DAParameterIndex(3, 0), -6.0f));
    // With a script the fixed value 0 does not count: NumChans > 2 is true for 4, which is stored
    // as 1.
    structure.addChild(std::make_unique<DAParameterValueDefinition<UByte>>("da_Gain", "p_Mute", DAParameterIndex(0, 0),
                                                                           0, "NumChans > 2"));
    // Inside a channel group "::" addresses the object-level DA, at the
    // group's parameter index.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(),
                                                    StartDelta(), StartDelta(1, 1), StartDelta(0, 0));
    auto* group = ownedGroup.get();
    group->addChild(
        std::make_unique<DAParameterValueDefinition<UByte>>("::da_Gain", "p_Polarity", DAParameterIndex(), 1));
    structure.addChild(std::move(ownedGroup));

    // Collects output lines, and is created before the object so that it catches what the
    // expansion reports.
    OutputLines output;
    OxaObject& object = build(structure);
    EXPECT_EQ(-6.0, value(object, "da_Gain", "p_Gain", 3));
    EXPECT_EQ(0.0, value(object, "da_Gain", "p_Gain", 0));
    EXPECT_EQ(1.0, value(object, "da_Gain", "p_Mute", 0));
    // Elements 0 and 3 lie on either side of the two that the group writes, and must keep their
    // value.
    EXPECT_EQ(0.0, value(object, "da_Gain", "p_Polarity", 0));
    EXPECT_EQ(1.0, value(object, "da_Gain", "p_Polarity", 1));
    EXPECT_EQ(1.0, value(object, "da_Gain", "p_Polarity", 2));
    EXPECT_EQ(0.0, value(object, "da_Gain", "p_Polarity", 3));
    EXPECT_TRUE(output.lines.empty());
}

// Each value that cannot be applied is reported with its line; the members
// after it are expanded as usual.
TEST_F(StructureDevices, ValuesThatCannotBeAppliedAreReported)
{
    struct Case
    {
        // The case owns its definition until it is moved into the structure; the expected text
        // stays behind for the comparison.
        std::unique_ptr<DAParameterValueDefinitionBase> value;
        std::string expected;
    };
    // Four different causes: no such DA, no such parameter, index 4 where the width is 4 and the
    // last index is 3, and a float value for a parameter that holds UByte.
    Case cases[] = {
        {std::make_unique<DAParameterValueDefinition<float>>("da_None", "p_Gain", DAParameterIndex(), 1.0f),
         "4 Parameter value not applied: da_None.p_Gain[0, 0]: Missing device abstraction. Id = 0 @ LINE : 1"},
        {std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p_None", DAParameterIndex(), 1.0f),
         "4 Parameter value not applied: da_Gain.p_None[0, 0]: "},
        {std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p_Gain", DAParameterIndex(4, 0), 1.0f),
         "4 Parameter value not applied: da_Gain.p_Gain[4, 0]: "},
        {std::make_unique<DAParameterValueDefinition<float>>("da_Gain", "p_Mute", DAParameterIndex(1, 0), 1.0f),
         "4 Parameter value not applied: da_Gain.p_Mute[1, 0]: "},
    };
    OxaObjectStructure structure;
    auto ownedDa = gainDA(1);
    DeviceAbstractionDefinition* da = ownedDa.get();
    da->setVariable("channels", OxaValue(UByte(4)));
    structure.addChild(std::move(ownedDa));
    int line = 1;
    for (Case& c : cases) {
        // The location is set before the move. Cases are numbered from 1, so case i must be
        // reported with line i + 1.
        c.value->setLocation("@ LINE : " + std::to_string(line++));
        structure.addChild(std::move(c.value));
    }
    // Stands after the failing members, to show that the expansion goes on past them.
    structure.addChild(deviceFloatSv(1, "Level"));

    OutputLines output;
    OxaObject& object = build(structure);
    EXPECT_TRUE(object.hasSv(1, InternalAddress()));
    // An assertion, because the lines are indexed below.
    ASSERT_EQ(4u, output.lines.size());
    EXPECT_EQ(cases[0].expected, output.lines[0]);
    for (std::size_t i = 1; i < 4; ++i) {
        // For the other three cases just the start and the end of the line are checked, and the
        // reason between them is left open. A find result of 0 means that the line begins with the
        // text.
        EXPECT_EQ(0u, output.lines[i].find(cases[i].expected)) << output.lines[i];
        const std::string location = " @ LINE : " + std::to_string(i + 1);
        // The last occurrence must begin exactly one location length before the end, so the line
        // ends with it.
        EXPECT_EQ(output.lines[i].size() - location.size(), output.lines[i].rfind(location)) << output.lines[i];
    }
    // The value of the wrong type left the parameter untouched.
    EXPECT_EQ(0.0, value(object, "da_Gain", "p_Mute", 1));
}

// A two-channel group: each SV binds to its own channel's DA, the index X
// stepping with the group.
TEST_F(StructureDevices, BindingsPerChannel)
{
    OxaObjectStructure structure;
    // SV ids start at 100 and step by 10, giving 101 and 102 in channel 1 and 111 and 112 in
    // channel 2. The DAs get ids 10 and 11. The parameter index starts at 0 and steps by 1.
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(100, 10),
                                                    StartDelta(10, 1), StartDelta(0, 1), StartDelta(0, 0));
    auto* group = ownedGroup.get();
    auto ownedDa = gainDA(0);
    DeviceAbstractionDefinition* da = ownedDa.get();
    // Two channels wide, because the binding of channel 2 goes to index 1.
    da->setVariable("channels", OxaValue(UByte(2)));
    group->addChild(std::move(ownedDa));
    group->addChild(deviceFloatSv(1, "Gain"));
    // SV and DA are named as in the group. In each channel the names resolve to that channel's own
    // items.
    group->addChild(
        std::make_unique<BindingDefinition>("Gain", "da_Gain", "p_Gain", false, false, DAParameterIndex(), ""));
    group->addChild(deviceFloatSv(2, "Mute"));
    group->addChild(
        std::make_unique<BindingDefinition>("Mute", "da_Gain", "p_Mute", false, false, DAParameterIndex(), "sv==0"));
    structure.addChild(std::move(ownedGroup));
    OxaObject& object = build(structure);
    // Two bindings in the group times two channels.
    EXPECT_EQ(4u, object.getBindings().size());

    object.setSvValue<float>(101, -3.0f, InternalAddress());
    object.setSvValue<float>(111, 6.0f, InternalAddress());
    // Each SV reaches just one element: channel 1 its index 0, channel 2 its index 1. The elements
    // beside them stay at 0.
    EXPECT_EQ(-3.0, value(object, "Channel_1_da_Gain", "p_Gain", 0));
    EXPECT_EQ(0.0, value(object, "Channel_1_da_Gain", "p_Gain", 1));
    EXPECT_EQ(0.0, value(object, "Channel_2_da_Gain", "p_Gain", 0));
    EXPECT_EQ(6.0, value(object, "Channel_2_da_Gain", "p_Gain", 1));

    // The script writes its result, not the SV's value.
    object.setSvValue<float>(102, 5.0f, InternalAddress());
    // The SV holds 5, so sv==0 is false and 0 is written; at 0 it is true and writes 1.
    EXPECT_EQ(0.0, value(object, "Channel_1_da_Gain", "p_Mute", 0));
    object.setSvValue<float>(102, 0.0f, InternalAddress());
    EXPECT_EQ(1.0, value(object, "Channel_1_da_Gain", "p_Mute", 0));
}

TEST_F(StructureDevices, BindingToADAOfAnotherTypeFails)
{
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : other.xml");
    // The DA is of interface 108, but the id of its p_Gain names interface 107. The binding
    // compares the two and refuses.
    structure.addChild(std::make_unique<DeviceAbstractionDefinition>(2, 108, "da_Other"));
    structure.addChild(deviceFloatSv(1, "Gain"));
    structure.addChild(
        located(std::make_unique<BindingDefinition>("Gain", "da_Other", "p_Gain", false, false, DAParameterIndex(), ""),
                "@ LINE : 9"));
    try {
        // Unlike a parameter value that cannot be applied, a failed binding ends the expansion
        // with an exception. The message carries the required and the actual interface, followed
        // by the member's and the structure's locations.
        build(structure);
        FAIL();
    } catch (const KstException& e) {
        EXPECT_STREQ("Incorrect device abstraction. Id = 2. Required 107. Actual 108.\n@ LINE : 9\nIN FILE : other.xml",
                     e.what());
    }
}

// The parent object holds "da_Mixer"; the child's design settings let its
// own DA borrow it.
TEST_F(StructureDevices, RefSettingBorrowsTheNearestAncestorsDA)
{
    OxaObjectStructure parentStructure;
    auto ownedMixer = gainDA(1, "da_Mixer");
    DeviceAbstractionDefinition* mixer = ownedMixer.get();
    mixer->setVariable("channels", OxaValue(UByte(2)));
    parentStructure.addChild(std::move(ownedMixer));
    // Built first, since the child can borrow a DA only from an ancestor that already has it.
    OxaObject& parent = build(parentStructure, OxaObjectSettings(), 4);
    DeviceAbstraction* shared = parent.getDA(1);

    OxaObjectStructure childStructure;
    auto ownedBorrowed = gainDA(7);
    DeviceAbstractionDefinition* borrowed = ownedBorrowed.get();
    // This script would set the width to 4 if it reached a DA. It must not resize the borrowed
    // one.
    borrowed->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
    childStructure.addChild(std::move(ownedBorrowed));
    childStructure.addChild(located(gainDA(8, "da_Lost"), "@ LINE : 12"));
    OxaObjectSettings settings;
    // The setting ref makes the child's definition stand for an existing DA instead of creating
    // one. The first name is held by the parent, the second by nobody.
    settings.setDASettings("da_Gain", PropertyMap{{"ref", OxaValue(OxaString("da_Mixer"))}});
    settings.setDASettings("da_Lost", PropertyMap{{"ref", OxaValue(OxaString("da_Nowhere"))}});
    OutputLines output;
    OxaObject& child = build(childStructure, settings, 6, &parent);

    // The child reaches the parent's DA under its own id 7 and its own name da_Gain, while the DA
    // keeps the parent as its owner.
    EXPECT_EQ(shared, child.getDA(7));
    EXPECT_EQ(7u, child.getDAId("da_Gain"));
    EXPECT_EQ(&parent, shared->getParentPO());
    // The script went to the object: nothing was open. The sizes stay.
    EXPECT_EQ(2u, parameter(parent, "da_Mixer", "p_Gain").getWidth());
    EXPECT_EQ(4.0, child.getProperty("channels", OxaValue()).toDouble());
    // An unresolved reference leaves the DA out and is reported with its line; it does not throw.
    EXPECT_FALSE(child.hasDA(8));
    EXPECT_EQ(
        std::vector<std::string>{"4 Device abstraction reference not resolved: da_Lost -> \"da_Nowhere\" @ LINE : 12"},
        output.lines);

    // Borrowing gives no ownership, so the DA must outlive the child and keep its name and size.
    parent.removeChild(6);
    EXPECT_EQ("da_Mixer", parent.getDA(1)->getName());
    EXPECT_EQ(2u, parameter(parent, "da_Mixer", "o_Out").getWidth());
}

TEST_F(StructureDevices, DARegisteredWithTheDeviceIsReused)
{
    // The address is made of VD 1, object 5 and DA 2, which is where the object built below will
    // look for its DA. The entry is a reference, so assigning to it puts the DA into the device's
    // own table.
    std::unique_ptr<DeviceAbstraction>& entry = device.getDeviceAbstractions()[LocalDAAddress(1, 5, 2)];
    entry = device.getDAFactory().createDeviceAbstractionByTypeName("zelGainDA", 2, "old", nullptr, nullptr, nullptr);
    DeviceAbstraction* existing = entry.get();
    OxaObjectStructure structure;
    structure.addChild(gainDA(2));
    OxaObjectSettings settings;
    settings.setDASettings("da_Gain", PropertyMap{{"channels", OxaValue(UByte(3))}});
    OxaObject& object = build(structure, settings);
    // The object takes over the registered DA and gives it the definition's name, itself as parent
    // and the size from the design settings.
    EXPECT_EQ(existing, object.getDA(2));
    EXPECT_EQ("da_Gain", existing->getName());
    EXPECT_EQ(&object, existing->getParentPO());
    EXPECT_EQ(3u, parameter(object, "da_Gain", "p_Gain").getWidth());
    // Not the object's: the device still owns it after the object is gone.
    vd->removeChild(5);
    // The registered pointer must be the same one as before the object was removed.
    EXPECT_EQ(existing, device.getDeviceAbstractions()[LocalDAAddress(1, 5, 2)].get());
}

TEST_F(StructureDevices, StoredSvValuesApplyByIdThenByNameWithNotification)
{
    OxaObjectStructure structure;
    structure.addChild(deviceFloatSv(1, "Level"));
    structure.addChild(deviceFloatSv(2, "Gain"));
    structure.addChild(deviceFloatSv(3, "Trim"));
    OxaObjectSettings settings;
    // Level is stored by id and by name, and the -5 given by id must win. Gain is stored by name
    // as a text, which the SV converts to 3. Trim is not stored at all.
    settings.setSvValue(UWord(1), OxaValue(-5.0f));
    settings.setSvValue("Level", OxaValue(7.0f));
    settings.setSvValue("Gain", OxaValue(OxaString("3")));
    // The cast is valid because build creates ListeningObject instances.
    auto& object = static_cast<ListeningObject&>(build(structure, settings));
    EXPECT_EQ(-5.0f, object.getSvValue<float>(1, InternalAddress()));
    EXPECT_EQ(3.0f, object.getSvValue<float>(2, InternalAddress()));
    EXPECT_EQ(0.0f, object.getSvValue<float>(3, InternalAddress()));
    // One notification for each SV with a stored value, in the order of the definitions. Trim is
    // not among them, and Level is not announced twice.
    EXPECT_EQ((std::vector<UWord>{1, 2}), object.changes);
}

// Bit n of the settings' mask leaves out the members of type code n + 3.
TEST_F(StructureDevices, MaskedMemberKindsAreLeftOut)
{
    // The parent holds the DA that the reference in the second structure looks for.
    OxaObjectStructure parentStructure;
    parentStructure.addChild(gainDA(1, "da_Mixer"));
    OxaObject& parent = build(parentStructure, OxaObjectSettings(), 4);

    OxaObjectStructure structure;
    structure.addChild(deviceFloatSv(1, "Level"));
    structure.addChild(gainDA(2));
    structure.addChild(std::make_unique<DAReferenceDefinition>(3, OxaString(""), "da_Mix", "da_Mixer", false));
    structure.addChild(std::make_unique<PropertyInstanceDefinition<OxaString>>("Colour", OxaString(), "'red'"));
    struct Case
    {
        // The bit to set, or -1 for an empty mask; the four flags tell which members must exist
        // afterwards.
        int bit;
        bool sv, da, reference, property;
    };
    // By the rule above, bit 0 leaves out type code 3, the SV, bit 1 code 4, the DA, bit 2 code 5,
    // the DA reference, and bit 17 code 20, the property. The other three members must be there in
    // each case.
    const Case cases[] = {
        {-1, true, true, true, true}, {0, false, true, true, true},  {1, true, false, true, true},
        {2, true, true, false, true}, {17, true, true, true, false},
    };
    ULong id = 10;
    for (const Case& c : cases) {
        OxaObjectSettings settings;
        if (c.bit >= 0)
            settings.getPropertyMask().set(static_cast<std::size_t>(c.bit));
        OxaObject& object = build(structure, settings, id++, &parent);
        EXPECT_EQ(c.sv, object.hasSv(1, InternalAddress())) << c.bit;
        EXPECT_EQ(c.da, object.hasDA(2)) << c.bit;
        EXPECT_EQ(c.reference, object.hasDA(3)) << c.bit;
        // Compares the text with red, so a property that was never set counts as left out.
        EXPECT_EQ(c.property, object.getProperty("Colour", OxaValue()).toString() == "red") << c.bit;
    }
}

TEST_F(StructureDevices, NestedObjectIsInitialisedFromItsOwnStructure)
{
    OxaObjectStructure meter;
    meter.addChild(deviceFloatSv(3, "Peak"));
    auto ownedDa = gainDA(1, "da_Meter");
    DeviceAbstractionDefinition* da = ownedDa.get();
    da->setVariable("channels", OxaValue(UByte(2)));
    meter.addChild(std::move(ownedDa));
    // The registry is reached through static functions and outlives this test, so the structure is
    // taken out again below. The nested definition finds its structure by the class number 1799.
    OxaObjectFactory::registerStructure(1799, "NestedMeter", meter);

    OxaObjectStructure structure;
    structure.addChild(std::make_unique<OxaObjectDefinition>(1799, "Meter"));
    OxaObject& owner = build(structure);
    OxaObject* child = owner.getObjectByName("Meter", InternalAddress(), true);
    OxaObjectFactory::unregisterStructure(1799);

    // The owner has id 5 and the nested object gets 6.
    EXPECT_EQ(6u, child->getId());
    EXPECT_TRUE(child->hasSv(3, InternalAddress()));
    // The object carries the name from its definition, not the name NestedMeter under which the
    // class was registered.
    EXPECT_EQ("Meter", child->getAttribute(1)->getOxaValue().toString());
    // The width 2 comes from the nested structure's own DA definition. It does not depend on
    // NumChans, which build adds to the owner.
    EXPECT_EQ(2u, parameter(*child, "da_Meter", "p_Gain").getWidth());
    EXPECT_EQ(child, child->getDA(1)->getParentPO());
}

// Objects built from a structure and from its clone are equal record for record.
TEST_F(StructureDevices, CloneOfAStructureWithDAsBuildsEqualObjects)
{
    OxaObjectStructure structure;
    structure.setLocation("IN FILE : gain.xml");
    auto ownedGroup = std::make_unique<MemberGroup>(MemberGroup::PerChannel, 0, "Channel", 2, StartDelta(100, 10),
                                                    StartDelta(10, 1), StartDelta(0, 0), StartDelta(0, 0));
    auto* group = ownedGroup.get();
    auto ownedDa = gainDA(0);
    DeviceAbstractionDefinition* da = ownedDa.get();
    da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
    group->addChild(std::move(ownedDa));
    group->addChild(deviceFloatSv(1, "Gain"));
    // Uses a fixed index and a script, so the clone has more to copy than names.
    group->addChild(
        std::make_unique<BindingDefinition>("Gain", "da_Gain", "p_Gain", false, true, DAParameterIndex(1, 0), "sv*2"));
    group->addChild(
        std::make_unique<DAParameterValueDefinition<UByte>>("da_Gain", "p_Mute", DAParameterIndex(2, 0), 1));
    structure.addChild(std::move(ownedGroup));
    std::unique_ptr<OxaObjectStructure> copy(structure.clone());

    OxaMemoryStream original;
    structure.write(original);
    OxaMemoryStream cloned;
    copy->write(cloned);
    // The structures are compared first, then the objects built from them.
    EXPECT_EQ(original.getBytes(), cloned.getBytes());

    // Builds an object, changes one SV, and returns the bytes of its record. The object is removed
    // again, so that the next one can use the same id; different ids could make the records differ
    // for that reason alone.
    auto record = [this](const OxaObjectStructure& from, ULong id) {
        OxaObject& object = build(from, OxaObjectSettings(), id);
        object.setSvValue<float>(101, 1.5f, InternalAddress());
        OxaMemoryStream stream;
        object.write(stream);
        vd->removeChild(id);
        return stream.getBytes();
    };
    const std::vector<UByte> fromOriginal = record(structure, 5);
    const std::vector<UByte> fromClone = record(*copy, 5);
    EXPECT_EQ(fromOriginal, fromClone);
    // Guards against two records that are equal because hardly anything was written.
    EXPECT_GT(fromOriginal.size(), 100u);
}

TEST_F(StructureDevices, ObjectRecordWithDAsReadsBackEqual)
{
    OxaObjectStructure structure;
    auto ownedDa = gainDA(1);
    DeviceAbstractionDefinition* da = ownedDa.get();
    da->addChild(std::make_unique<PropertyInstanceDefinition<UByte>>("channels", 0, "NumChans"));
    structure.addChild(std::move(ownedDa));
    structure.addChild(deviceFloatSv(1, "Gain"));
    // Binds the SV to element 2, so the value in the DA can be checked after reading.
    structure.addChild(
        std::make_unique<BindingDefinition>("Gain", "da_Gain", "p_Gain", false, false, DAParameterIndex(2, 0), ""));
    structure.addChild(std::make_unique<AttributeDefinition<int>>(40, "Depth", 0, 100, 10));
    OxaObject& object = build(structure);
    // The SV and the attribute are moved away from their defaults 0 and 10, so a copy that was
    // merely built anew would not match.
    object.setSvValue<float>(1, -4.0f, InternalAddress());
    object.setAttributeValue(40, OxaValue(33), InternalAddress());

    OxaMemoryStream stream;
    object.write(stream);
    // Keeps a copy of the bytes for the final comparison, since the stream is read from next.
    const std::vector<UByte> bytes = stream.getBytes();
    // The original goes first, so the copy does not share the VD with an object of the same id.
    vd->removeChild(5);

    std::unique_ptr<OxaObject> copy = std::make_unique<OxaObject>(UWord(1700));
    // The parent is set before reading, and the device is passed along, because the record
    // contains DAs. The VD does not own the copy; the unique_ptr does.
    copy->setParent(vd);
    copy->readWithDevice(stream, &device);
    // The binding's value is in the copy's DA at index 2, without the SV having been set again.
    EXPECT_EQ(-4.0, value(*copy, "da_Gain", "p_Gain", 2));
    EXPECT_EQ(4u, parameter(*copy, "da_Gain", "i_In").getWidth());
    EXPECT_EQ(33, copy->getAttributeValue<int>(40));
    OxaMemoryStream again;
    copy->write(again);
    // Writing the copy must give the same bytes, which covers the parts not checked one by one
    // above.
    EXPECT_EQ(bytes, again.getBytes());
}

// The class file route: DA elements with scripted properties, parameter
// values after them, bindings inside SVs, all per channel.
TEST_F(StructureDevices, ClassFileWithDevicesPerChannel)
{
    registerBuiltInControlLaws();
    OutputLines output;
    CPOParser parser;
    CPOClassInfo info;
    // Reading the file registers the structure under its class number, where it is fetched for the
    // build below.
    parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/definitions/zelGainChannels.xml");
    // Must come before build, which copies the number into the NumChans attribute.
    numChans = 2;
    OxaObject& object = build(*OxaObjectFactory::getStructure(1746));
    // Removes the class from the shared registry, so later tests do not find it.
    OxaObjectFactory::unregisterStructure(1746);

    EXPECT_EQ(1u, object.getDAId("da_Master"));
    EXPECT_EQ(3u, parameter(object, "da_Master", "p_Gain").getWidth());
    EXPECT_EQ(-6.0, value(object, "da_Master", "p_Gain", 2));
    EXPECT_EQ((std::vector<double>{1, 1, 0}),
              (std::vector<double>{value(object, "da_Master", "p_Mute", 0), value(object, "da_Master", "p_Mute", 1),
                                   value(object, "da_Master", "p_Mute", 2)}));
    // The channel DAs take consecutive ids from 10, clear of the object-level DA at 1.
    EXPECT_EQ(10u, object.getDAId("Channel_1_da_Gain"));
    EXPECT_EQ(11u, object.getDAId("Channel_2_da_Gain"));
    EXPECT_EQ(2u, parameter(object, "Channel_2_da_Gain", "i_In").getWidth());
    EXPECT_EQ(20.0, value(object, "Channel_1_da_Gain", "p_Gain", 0));
    EXPECT_EQ(20.0, value(object, "Channel_2_da_Gain", "p_Gain", 1));

    // Id 111 belongs to channel 2. The value -3 arrives in the DA as -6, and the DA of channel 1
    // keeps its 20.
    object.setSvValue<float>(111, -3.0f, InternalAddress());
    EXPECT_EQ(-6.0, value(object, "Channel_2_da_Gain", "p_Gain", 1));
    EXPECT_EQ(20.0, value(object, "Channel_1_da_Gain", "p_Gain", 0));

    // The class file holds a value for a parameter that does not exist. The line checked below is
    // the report for channel 2, with the channel's name and index filled in.
    ASSERT_EQ(2u, output.lines.size());
    EXPECT_EQ(0u, output.lines[1].find("4 Parameter value not applied: Channel_2_da_Gain.p_Missing[1, 0]: "));
    EXPECT_NE(std::string::npos, output.lines[1].find(" @ LINE : 19"));
}

} // namespace
