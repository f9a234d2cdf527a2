/*
 * Builds mixer objects from an XML class definition and checks that their attributes, ports, state
 * variables and wiring follow the definition and the settings given. The fixture reads the
 * definition before each test; `create()` then puts an object into the fixture's virtual device,
 * whose own device got the gain block description in its constructor. The tests cover default
 * values, values set by a design, and a write and read back through a memory stream. Teardown
 * takes the created objects out of the virtual device again.
 */
#include "sdk/parsers/PODefinitionTestSupport.h"
#include "support/FakeVD.h"

#include "abstractions/DAParameterBase.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/Device.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "statevars/AttributeBase.h"
#include "statevars/IAttributeDefinition.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// A virtual device whose device builds the gain blocks of the test file.
class VDWithDevice : public KstTest::FakeVD
{
public:
    VDWithDevice()
        : KstTest::FakeVD(1, "VD1")
    {
        // The member `device` is already constructed when this body runs, so its factory can take
        // ownership of the parsed interface here.
        std::unique_ptr<DeviceAbstractionInterface> gain =
            DAParser().parseFile(std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/zelGainDA.xml");
        device.getDAFactory().addInterface(std::move(gain));
    }
    Device* getDevice() override { return &device; }
    Device device{1, 0, 0x5678, "DEV1"};
};

// The mixer class read from its definition file; objects are created and
// initialised the way a design creates them.
class StructureFromFileTest : public PODefinitionTest::ParserFixture
{
protected:
    void SetUp() override
    {
        ParserFixture::SetUp();
        // This has to come before any `create()`, which names the class only by its number, 1750.
        parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/definitions/mixer.xml");
    }
    void TearDown() override
    {
        // Children go before the base fixture is torn down, the reverse of the setup order.
        for (ULong id : created)
            vd.removeChild(id);
        ParserFixture::TearDown();
    }

    // The virtual device owns the object, so the returned reference is good only until `TearDown`
    // removes it. Each call within a test needs its own id.
    OxaObject& create(ULong id, const OxaObjectSettings& settings)
    {
        auto ownedObject = OxaObjectFactory::createObject(id, 1750, "Mixer" + std::to_string(id), true);
        // Taken before the move below, which leaves `ownedObject` empty.
        OxaObject* object = ownedObject.get();
        vd.addChild(std::move(ownedObject));
        // Recorded before `init()`, so the object is still removed if `init()` throws.
        created.push_back(id);
        object->init(settings);
        return *object;
    }

    // Joins each port's name with its number of state variables, so "Channel_1_In 2" is a port
    // carrying two.
    static std::vector<std::string> portNames(const std::vector<OxaObjectPort>& ports)
    {
        std::vector<std::string> names;
        for (const OxaObjectPort& port : ports)
            names.push_back(port.getName() + " " + std::to_string(port.getSvs().size()));
        return names;
    }

    CPOParser parser;
    CPOClassInfo info;
    VDWithDevice vd;
    std::vector<ULong> created;
};

TEST_F(StructureFromFileTest, DefaultsGiveTwoChannelsAndTheRangeOfEightInputs)
{
    OxaObject& object = create(5, OxaObjectSettings());
    const AttributeBase* chans = object.getAttribute(32768);
    EXPECT_EQ("NumChans", chans->getName());
    // The value string is the number, not the matching enum text "Stereo".
    EXPECT_EQ("2", chans->getValueString());
    EXPECT_EQ((std::vector<OxaString>{"Mono", "Stereo"}), chans->getEnumList());
    EXPECT_EQ((std::vector<std::string>{"Channel_1_In 2", "Channel_2_In 2"}), portNames(object.getInputPorts()));
    EXPECT_EQ((std::vector<std::string>{"Channel_1_Out 0", "Channel_2_Out 0"}), portNames(object.getOutputPorts()));
    EXPECT_EQ(101, object.getInputPorts()[0].getSvs()[0].first);
    EXPECT_EQ(112, object.getInputPorts()[1].getSvs()[1].first);
    // The maximum is a zero-based index: eight inputs give 7, and the next test sets 4 and gets 3.
    EXPECT_EQ(7, object.getSv(2, InternalAddress())->getAttributeByName("Max").toDouble());
}

// A wire end as text: "in 0", "out 2", "da 1.6553700[2]".
std::string describe(const WireEnd& end)
{
    // Any end that is neither a parameter nor an input port prints as "out", and only the x part
    // of a parameter's index is shown.
    std::ostringstream text;
    if (end.getType() == WireEnd::DAParameter)
        text << "da " << end.getParameter().daId << '.' << end.getParameter().parameterId << '['
             << end.getParameter().index.x << ']';
    else
        text << (end.getType() == WireEnd::InputPort ? "in " : "out ") << end.getPortIndex();
    return text.str();
}

TEST_F(StructureFromFileTest, DesignValuesShapeTheObjectAndItsWiring)
{
    OxaObjectSettings settings;
    // Settings may be keyed by name or by numeric id, and the count may come as text or as a byte;
    // both forms are used here.
    settings.setAttributeValue(OxaString("NumChans"), OxaValue(OxaString("3")));
    settings.setAttributeValue(UWord(32769), OxaValue(static_cast<unsigned char>(4)));
    OxaObject& object = create(5, settings);
    EXPECT_EQ(3u, object.getInputPorts().size());
    EXPECT_EQ("Main", object.getInputPorts()[2].getProperty("Label", OxaValue()).toString());
    EXPECT_EQ(3, object.getSv(2, InternalAddress())->getAttributeByName("Max").toDouble());
    DeviceAbstraction* gain = object.getDAByName("da_Gain");
    // Parameter ids are looked up by name so that the expected wires below need no fixed numbers.
    const ULong in = gain->getParameterId("i_In");
    const ULong out = gain->getParameterId("o_Out");
    EXPECT_EQ(3u, gain->findParameter(in)->getWidth());

    // A fatal check, since the next line indexes the first layout.
    ASSERT_EQ(1u, object.getLayouts().size());
    EXPECT_EQ(9u, object.getLayouts()[0].getElements().size());
    EXPECT_TRUE(object.getWires().empty());
    std::map<WireEnd, WireEnd> wires;
    object.resolveWires(wires);
    // Each channel runs from its input through its element of the block to its output.
    std::vector<std::string> seen;
    // The map is keyed by destination with the source as value, hence second before first. The
    // order of the expected list is the map's key order.
    for (const auto& wire : wires)
        seen.push_back(describe(wire.second) + " -> " + describe(wire.first));
    const std::string inId = std::to_string(in);
    const std::string outId = std::to_string(out);
    EXPECT_EQ((std::vector<std::string>{
                  "da 1." + outId + "[0] -> out 0",
                  "da 1." + outId + "[1] -> out 1",
                  "da 1." + outId + "[2] -> out 2",
                  "in 0 -> da 1." + inId + "[0]",
                  "in 1 -> da 1." + inId + "[1]",
                  "in 2 -> da 1." + inId + "[2]",
              }),
              seen);
}

TEST_F(StructureFromFileTest, ObjectRecordReadsBackWithDefinitionsOfAttributesAndPorts)
{
    OxaObjectSettings settings;
    settings.setAttributeValue(OxaString("NumChans"), OxaValue(static_cast<unsigned char>(3)));
    OxaObject& object = create(5, settings);
    OxaMemoryStream stream;
    object.write(stream);
    // A copy taken before the stream is read, for the comparison at the end.
    const std::vector<UByte> bytes = stream.getBytes();

    // This object is held by the test and never added as a child, so its parent is set by hand and
    // `TearDown` has nothing to remove for it.
    std::unique_ptr<OxaObject> copy = std::make_unique<OxaObject>(UWord(1750));
    copy->setParent(&vd);
    copy->readWithDevice(stream, &vd.device);
    const AttributeBase* chans = copy->getAttribute(32768);
    EXPECT_EQ("NumChans", chans->getName());
    EXPECT_EQ("3", chans->getValueString());
    ASSERT_NE(nullptr, chans->getDefinition());
    EXPECT_EQ(1, chans->getDefinition()->getIndex());
    EXPECT_EQ((std::vector<std::string>{"Channel_1_In 2", "Channel_2_In 2", "Channel_3_In 2"}),
              portNames(copy->getInputPorts()));
    EXPECT_EQ("Main", copy->getInputPorts()[1].getProperty("Label", OxaValue()).toString());
    // Writing the copy again and comparing all bytes also catches lost state that the checks above
    // don't name.
    OxaMemoryStream again;
    copy->write(again);
    EXPECT_EQ(bytes, again.getBytes());
}

} // namespace
