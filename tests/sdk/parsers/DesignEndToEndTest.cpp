/*
 * Runs whole designs through the parsers into live device nodes and checks the objects that
 * result. Class files are registered first, then a design file is parsed into DeviceDesign values,
 * and each is instantiated into a node whose device already knows the DA type and the users. Nodes
 * are compared by rendering them as text, so one string comparison covers all their objects. The
 * tests cover the round trips through XML and through the binary stream, instantiating again over
 * an existing node, replacing an object, and bindings that depend on a condition.
 */
#include "PODefinitionTestSupport.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "parsers/DeviceDesign.h"
#include "statevars/AttributeBase.h"
#include "statevars/SVBase.h"
#include "support/ByteBufferStream.h"
#include "users/User.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace Kst;

// Ends in a slash, so file names are appended directly.
const std::string dataDir = std::string(MORAVEX_TEST_DATA_DIR) + "/design/";

// A device as the model builds one: the test DA type in its factory and the
// users the design grants rights to.
struct TestDevice
{
    TestDevice()
    {
        // The users are in the table before any design is instantiated, since the rights in the
        // design are checked against users found here by name.
        users.addUser(User("guest", "g", 1));
        users.addUser(User("operator", "o", 1));
        device.setUserTable(&users);
        // The factory takes the interface over. It has to be there before a design is
        // instantiated, as the da_Mix abstractions of the objects are of a type the factory must
        // know.
        std::unique_ptr<DeviceAbstractionInterface> mix = DAParser().parseFile(dataDir + "zelTestMixDA.xml");
        device.getDAFactory().addInterface(std::move(mix));
    }
    Node& node() { return device.getNode(); }

    // Declared before the device, which is given a pointer to it, so that the table is destroyed
    // last.
    UserTable users;
    Device device{1, 0, 1110, "Box"};
};

// What the design's classes, values and bindings give an object: its
// identity, SVs, DA parameters, ports and layouts. With everything set, also
// what only the design file carries: attributes, properties, DA properties,
// rights and wires.
void describe(OxaObject& object, std::ostream& out, bool everything)
{
    // Writes this object and then calls itself for the children, so one call covers a whole tree.
    // Two trees can be compared as text because nothing that differs from run to run, such as a
    // pointer, is written.
    const InternalAddress internal;
    out << "object " << object.getId() << " class " << object.getClassId() << " '" << object.getName() << "'\n";
    OxaObject::SvList svs;
    object.listSvs(svs, internal);
    for (const auto& sv : svs)
        out << "  sv " << sv.first << " '" << sv.second->getName()
            << "' = " << sv.second->getOxaValue(internal, false).toString() << "\n";
    OxaObject::DAList das;
    object.listDAs(das);
    for (const auto& da : das) {
        out << "  da " << da.first << " '" << da.second->getName() << "'\n";
        for (const auto& parameter : da.second->getParameters()) {
            out << "    parameter " << parameter.first << ":";
            // Only row 0 is written, one value per column. A difference in a further row would not
            // show.
            for (ULong x = 0; x < parameter.second->getWidth(); ++x)
                out << " " << parameter.second->getValueAsDouble(DAParameterIndex(x, 0));
            out << "\n";
        }
        // Left out of the short form, as are the attributes, rights and wires below, so that form
        // shows only what the comment above lists for it.
        if (everything) {
            PropertyMap properties;
            da.second->getProperties(properties);
            for (const auto& property : properties)
                out << "    property " << property.first << " = " << property.second.toString() << "\n";
        }
    }
    for (const OxaObjectPort& port : object.getInputPorts())
        out << "  input '" << port.getName() << "'\n";
    for (const OxaObjectPort& port : object.getOutputPorts())
        out << "  output '" << port.getName() << "'\n";
    out << "  layouts " << object.getLayouts().size() << "\n";
    if (everything) {
        OxaObject::AttributeList attributes;
        object.listAttributes(attributes, internal);
        for (const auto& attribute : attributes)
            out << "  attribute " << attribute.first << " = " << attribute.second->getOxaValue().toString() << "\n";
        PropertyMap properties;
        object.getProperties(properties);
        for (const auto& property : properties)
            out << "  property " << property.first << " = " << property.second.toString() << "\n";
        out << "  wires " << object.getWires().size() << "\n";
        // Object rights are printed by their position in the list, and rights on single variables
        // by the user and variable held in their key.
        const AccessTable& access = object.getAccessTable();
        for (std::size_t user = 0; user < access.getObjectRightsList().size(); ++user)
            out << "  rights user " << user << " = " << access.getObjectRightsList()[user] << "\n";
        for (const auto& rights : access.getSvRightsMap())
            out << "  rights user " << rights.first.getUserId() << " sv " << rights.first.getSvId() << " = "
                << rights.second << "\n";
    }
    OxaObject::ObjectList children;
    object.listObjects(children, internal);
    for (const auto& child : children) {
        // An object may be listed among its own objects. Without this test the recursion would
        // never end.
        if (child.second != &object)
            describe(*child.second, out, everything);
    }
}

// Joins the descriptions of all VDs of the node, each under its id, into one string, so that two
// nodes can be compared with a single check.
std::string describe(Node& node, bool everything)
{
    std::ostringstream out;
    std::vector<UByte> vdIds;
    node.listVDs(vdIds, InternalAddress());
    for (UByte vdId : vdIds) {
        out << "vd " << static_cast<int>(vdId) << "\n";
        describe(*node.getVD(vdId, InternalAddress()), out, everything);
    }
    return out.str();
}

// Registers the gain and meter classes before each test, since the designs create objects of these
// classes.
class DesignEndToEndTest : public PODefinitionTest::ParserFixture
{
protected:
    void SetUp() override
    {
        ParserFixture::SetUp();
        for (const char* file : {"zelTestGain.xml", "zelTestMeter.xml"}) {
            CPOClassInfo info;
            poParser.readFile(info, dataDir + file);
        }
    }

    // Declared before the design parser, which receives its address, so it is built first and
    // destroyed last.
    CPOParser poParser;
    CDesignParser designParser{&poParser};
};

TEST_F(DesignEndToEndTest, DesignLoadsInstantiatesAndComesBackFromItsXml)
{
    std::list<DeviceDesign> designs;
    designParser.parseFile(dataDir + "endToEnd.xml", designs);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(designs.size(), 1u);
    DeviceDesign& design = designs.front();

    TestDevice first;
    design.instantiate(first.node());
    first.node().refreshAllSvs();

    // What the files gave the objects.
    const InternalAddress internal;
    Node& node = first.node();
    EXPECT_EQ(node.getVD(0, internal)->getName(), "Node");
    VD* preset = node.getVD(1, internal);
    EXPECT_EQ(preset->getProperty("Colour", OxaValue()), OxaValue(OxaString("blue")));
    EXPECT_EQ(preset->getWires().size(), 4u);
    // The address is the VD id followed by the object id, so this is object 1 in VD 1.
    OxaObject* gain1 = node.getObject(LocalObjectAddress(1, 1), internal);
    OxaObject* gain2 = node.getObject(LocalObjectAddress(1, 2), internal);
    OxaObject* meter = node.getObject(LocalObjectAddress(1, 3), internal);
    EXPECT_EQ(gain1->getSvValue<float>(101, internal), -6.0f);
    EXPECT_EQ(gain1->getSvValue<UByte>(112, internal), 1);
    EXPECT_EQ(gain1->getAttributeValue<UWord>(10), 7);
    EXPECT_EQ(gain2->getSvValue<float>(111, internal), 3.5f);
    // The ampersand here and the angle brackets in the value below have to be escaped in XML, so
    // they also test the decoding, and later the writing back.
    EXPECT_EQ(meter->getName(), "Meter & Hold");
    EXPECT_EQ(meter->getSvValue<OxaString>(2, internal), "left <main>");
    EXPECT_EQ(meter->getSvValue<float>(11, internal), 2500.0f);
    // Bindings carried the SV values to the DA parameters, one element per channel.
    DeviceAbstraction* mix = gain1->getDAByName("da_Mix");
    const ULong gainParameter = mix->getParameterId("p_Gain");
    // The -6 of variable 101 shows up in element 0 of p_Gain, while element 1 is 0, so the two
    // channels are set independently.
    EXPECT_EQ(mix->findParameter(gainParameter)->getValueAsDouble(DAParameterIndex(0, 0)), -6.0);
    EXPECT_EQ(mix->findParameter(gainParameter)->getValueAsDouble(DAParameterIndex(1, 0)), 0.0);
    PropertyMap mixProperties;
    gain2->getDAByName("da_Mix")->getProperties(mixProperties);
    EXPECT_EQ(mixProperties.at("label"), OxaValue(OxaString("second")));
    // The id is asked for by name, so the checks do not depend on the number the table gave the
    // user.
    const UWord guest = first.users.getUserId("guest");
    EXPECT_EQ(preset->getAccessTable().getObjectRights(guest, 0xFFFFFFFF), 0x10001u);
    EXPECT_EQ(gain1->getAccessTable().getObjectRights(guest, 0xFFFFFFFF), 0x1u);
    EXPECT_EQ(gain1->getAccessTable().getSvRightsMap().at(AccessKey(101, guest)), 0x30000u);

    // Written back, read again and instantiated into a new node: the same
    // objects with the same values.
    std::ostringstream xml;
    design.write(xml);
    std::list<DeviceDesign> written;
    designParser.parseText(xml.str(), written);
    ASSERT_EQ(written.size(), 1u);
    std::ostringstream again;
    written.front().write(again);
    // The second text is compared with the first and not with the source file, whose layout and
    // attribute order may differ. Equal texts mean that reading and writing lose nothing the
    // writer puts out.
    EXPECT_EQ(again.str(), xml.str());

    TestDevice second;
    written.front().instantiate(second.node());
    // Both nodes go through instantiate and refresh before they are compared, so they are in the
    // same state of progress.
    second.node().refreshAllSvs();
    EXPECT_EQ(describe(second.node(), false), describe(first.node(), false));

    // Instantiated over the node it came from, it changes nothing.
    const std::string described = describe(first.node(), true);
    ByteBufferStream before;
    first.node().write(before);
    // This uses the design that was read back, over the node built from the original one. The byte
    // stream and the full description must both stay as they were.
    written.front().instantiate(first.node());
    ByteBufferStream after;
    first.node().write(after);
    EXPECT_EQ(after.hex(), before.hex());
    EXPECT_EQ(describe(first.node(), true), described);
}

TEST_F(DesignEndToEndTest, DesignSurvivesItsStreamForm)
{
    std::list<DeviceDesign> designs;
    designParser.parseFile(dataDir + "endToEnd.xml", designs);
    ByteBufferStream stream;
    stream << designs.front();
    // The id and name are placeholders that reading from the stream replaces.
    DeviceDesign back(0, "");
    stream >> back;
    // Nothing left over means that the reader consumed exactly what the writer produced. Fields
    // skipped at the end would show here.
    EXPECT_EQ(stream.remaining(), 0u);

    TestDevice first;
    designs.front().instantiate(first.node());
    TestDevice second;
    back.instantiate(second.node());
    // The full description is used here, so attributes, properties, rights and wires must come
    // through the stream as well.
    EXPECT_EQ(describe(second.node(), true), describe(first.node(), true));
}

TEST_F(DesignEndToEndTest, AnObjectWithDeviceAbstractionsIsReplacedOnlyWhenNoOtherObjectHoldsThem)
{
    std::list<DeviceDesign> designs;
    designParser.parseFile(dataDir + "endToEnd.xml", designs);
    DeviceDesign& design = designs.front();
    TestDevice device;
    design.instantiate(device.node());
    const InternalAddress internal;
    OxaObject* meter = device.node().getObject(LocalObjectAddress(1, 3), internal);
    OxaObject* gain2 = device.node().getObject(LocalObjectAddress(1, 2), internal);
    // The meter now holds the same da_Mix as Gain2, under id 9. This second holder is what blocks
    // the replacement below.
    meter->addDA(9, "borrowed", gain2->getDAByName("da_Mix"));

    DeviceDesign changed = design;
    // A reference into the copied design: the second child of its last instance. Assigning through
    // it gives object 2 class 1741 and leaves the original design alone.
    DesignObjectInstance& second = *std::next(changed.getInstances().back().getChildren().begin());
    second = DesignObjectInstance(2, 1741, "Gain2", OxaObjectSettings());
    const std::string message = PODefinitionTest::failureOf([&] { changed.instantiate(device.node()); });
    // Found at position 0, so the message must start with this text, but more may follow.
    EXPECT_EQ(message.find("Cannot replace object Gain2: other objects hold references to its device abstractions"), 0u)
        << message;
    // The same pointer as before: the refused replacement left the old object in place.
    EXPECT_EQ(device.node().getObject(LocalObjectAddress(1, 2), internal), gain2);

    // Without the borrowed DA the Gain gives way to a Meter.
    device.node().getVD(1, internal)->removeChild(3);
    // The last child goes from the design too, so that instantiating it does not ask for the
    // removed object again.
    changed.getInstances().back().getChildren().pop_back();
    changed.instantiate(device.node());
    // Looked up anew, because gain2 pointed at the object that has been replaced.
    OxaObject* replaced = device.node().getObject(LocalObjectAddress(1, 2), internal);
    EXPECT_EQ(replaced->getClassId(), 1741);
    EXPECT_FALSE(replaced->hasDAName("da_Mix"));
}

TEST_F(DesignEndToEndTest, AStateVariableWhoseConditionFailsIsCreatedWithoutItsBindings)
{
    CPOClassInfo info;
    // This class is not among those the fixture registers, so it must be read before the design
    // that uses it is instantiated.
    poParser.readFile(info, dataDir + "zelTestTrim.xml");
    std::list<DeviceDesign> designs;
    designParser.parseFile(dataDir + "conditionalBinding.xml", designs);
    ASSERT_EQ(designs.size(), 1u);
    TestDevice device;
    designs.front().instantiate(device.node());
    device.node().refreshAllSvs();

    const InternalAddress internal;
    // What is expected of one object: whether the trim variables exist, and the values of the
    // second gain and mute elements.
    struct Case
    {
        ULong id;
        bool trimmed;
        double gainElement1;
        double muteElement1;
    };
    // Without the trim the second elements keep the DA's defaults.
    for (const Case& c : {Case{1, false, 0.0, 0.0}, Case{2, true, -9.0, 1.0}}) {
        // Adds the object id to every failure message of this pass.
        SCOPED_TRACE(c.id);
        OxaObject* object = device.node().getObject(LocalObjectAddress(1, c.id), internal);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getSvValue<float>(1, internal), -3.0f);
        EXPECT_EQ(object->hasSv(2, internal), c.trimmed);
        EXPECT_EQ(object->hasSv(3, internal), c.trimmed);
        DeviceAbstraction* mix = object->getDAByName("da_Mix");
        const DAParameterBase* gain = mix->findParameter(mix->getParameterId("p_Gain"));
        const DAParameterBase* mute = mix->findParameter(mix->getParameterId("p_Mute"));
        // Element 0 follows variable 1 and is -3 for both objects, so a failed condition does not
        // disturb the binding that has none of its own variables missing.
        EXPECT_EQ(gain->getValueAsDouble(DAParameterIndex(0, 0)), -3.0);
        EXPECT_EQ(gain->getValueAsDouble(DAParameterIndex(1, 0)), c.gainElement1);
        EXPECT_EQ(mute->getValueAsDouble(DAParameterIndex(1, 0)), c.muteElement1);
    }
}

} // namespace
