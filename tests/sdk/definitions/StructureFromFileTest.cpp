#include "sdk/parsers/PODefinitionTestSupport.h"
#include "support/FakeVD.h"

#include "definitions/OxaObjectStructure.h"
#include "objects/Device.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "statevars/AttributeBase.h"
#include "values/InternalAddress.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Kst;

namespace {

class VDWithDevice : public KstTest::FakeVD
{
public:
    VDWithDevice() : KstTest::FakeVD(1, "VD1") {}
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
        parser.readFile(info, std::string(MORAVEX_TEST_DATA_DIR) + "/definitions/mixer.xml");
    }
    void TearDown() override
    {
        for (ULong id : created)
            vd.removeChild(id);
        ParserFixture::TearDown();
    }

    OxaObject& create(ULong id, const OxaObjectSettings& settings)
    {
        OxaObject* object = OxaObjectFactory::createObject(id, 1750, "Mixer" + std::to_string(id), true);
        vd.addChild(object);
        created.push_back(id);
        object->init(settings);
        return *object;
    }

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
    EXPECT_EQ("2", chans->getValueString());
    EXPECT_EQ((std::vector<OxaString>{"Mono", "Stereo"}), chans->getEnumList());
    EXPECT_EQ((std::vector<std::string>{"Channel_1_In 2", "Channel_2_In 2"}), portNames(object.getInputPorts()));
    EXPECT_EQ((std::vector<std::string>{"Channel_1_Out 0", "Channel_2_Out 0"}), portNames(object.getOutputPorts()));
    EXPECT_EQ(101, object.getInputPorts()[0].getSvs()[0].first);
    EXPECT_EQ(112, object.getInputPorts()[1].getSvs()[1].first);
    EXPECT_EQ(7, object.getSv(2, InternalAddress())->getAttributeByName("Max").toDouble());
}

TEST_F(StructureFromFileTest, DesignValuesShapeTheObjectAndItsWiring)
{
    OxaObjectSettings settings;
    settings.setAttributeValue(OxaString("NumChans"), OxaValue(OxaString("3")));
    settings.setAttributeValue(UWord(32769), OxaValue(static_cast<unsigned char>(4)));
    OxaObject& object = create(5, settings);
    EXPECT_EQ(3u, object.getInputPorts().size());
    EXPECT_EQ(3, object.getSv(2, InternalAddress())->getAttributeByName("Max").toDouble());

    ASSERT_EQ(1u, object.getLayouts().size());
    EXPECT_EQ(6u, object.getLayouts()[0].getElements().size());
    std::map<WireEnd, WireEnd> wires;
    object.resolveWires(wires);
    // Each channel's input feeds its own output.
    ASSERT_EQ(3u, wires.size());
    const LocalObjectAddress address = object.getAddress();
    for (ULong channel = 0; channel < 3; ++channel) {
        const WireEnd out(address, channel, OxaObjectPort::TypeAudio, false);
        ASSERT_EQ(1u, wires.count(out));
        EXPECT_EQ(WireEnd(address, channel, OxaObjectPort::TypeAudio, true), wires[out]);
    }
}

} // namespace
