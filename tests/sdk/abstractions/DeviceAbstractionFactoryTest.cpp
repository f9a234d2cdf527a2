/*
 * These tests build a DeviceAbstractionFactory, look interfaces up by number and by name, and
 * create device abstractions from them. An interface holds parameter definitions keyed by id, and
 * creating a device abstraction turns each definition into a live parameter and adds a lock
 * parameter at id 0xFFFFFFFF. A parameter id carries its interface number in the upper 16 bits,
 * which ties the hexadecimal ids to the decimal type numbers. The later tests use interfaces
 * without a factory, to check duplicate ids, id order and the stream form.
 */
#include "abstractions/DeviceAbstractionFactory.h"
#include "abstractions/DAInPortDefinition.h"
#include "abstractions/DAOutPortDefinition.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "support/ByteBufferStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kst;

TEST(DeviceAbstractionFactory, KnowsFourBuiltInTypes)
{
    DeviceAbstractionFactory factory;
    // Built-in numbers run from 65000 to 65003. The map is compared whole, so an extra or renamed
    // built-in type fails here as well as a missing one.
    const std::map<OxaString, ULong> expected = {
        {"DSPSinks", 65003}, {"DSPSources", 65002}, {"SystemSinks", 65001}, {"SystemSources", 65000}};
    EXPECT_EQ(factory.getTypeNames(), expected);
    EXPECT_EQ(factory.getInterfaces().size(), 4u);
    for (const auto& entry : expected) {
        DeviceAbstractionInterface* interface = factory.getInterfaceByName(entry.first);
        EXPECT_EQ(interface->getInterfaceId(), entry.second);
        EXPECT_EQ(interface->getName(), entry.first);
        EXPECT_TRUE(interface->isInterface(entry.second));
    }

    struct Expected
    {
        ULong id;
        const char* name;
        ULong flags;
    };
    // Each id is the interface number shifted left by 16 plus a running number: 65001 is 0xFDE9,
    // so its two parameters are 0xFDE90001 and 0xFDE90002. Each inner list must stay in ascending
    // id order, because it is walked in step with the definitions.
    const std::map<ULong, std::vector<Expected>> parameters = {
        {65000, {{0xFDE80001, "o_sources", DAParameterBase::OutPort}}},
        {65001, {{0xFDE90001, "i_sinks", DAParameterBase::InPort}, {0xFDE90002, "p_from", 0}}},
        {65002, {{0xFDEA0001, "i_sources", DAParameterBase::InPort}}},
        {65003, {{0xFDEB0001, "o_sinks", DAParameterBase::OutPort}, {0xFDEB0002, "p_from", 0}}}};
    for (const auto& entry : parameters) {
        const auto& definitions = factory.getInterface(entry.first)->getParameterDefinitions();
        // This has to be an ASSERT: the loop below advances the iterator once per expected row and
        // would run past the end if there were fewer definitions.
        ASSERT_EQ(definitions.size(), entry.second.size());
        auto it = definitions.begin();
        for (const Expected& e : entry.second) {
            const DAParameterDefinitionBase* definition = (it++)->second.get();
            EXPECT_EQ(definition->getId(), e.id);
            EXPECT_EQ(definition->getName(), e.name);
            EXPECT_EQ(definition->getFlags(), e.flags);
            EXPECT_EQ(definition->getType(), OxaType::String);
            EXPECT_EQ(definition->getWidthProperty(), "channels");
            EXPECT_EQ(definition->getHeightProperty(), "");
            EXPECT_EQ(definition->getConnectionType(), 0u);
        }
    }
}

TEST(DeviceAbstractionFactory, CreatesDspSinksWithLockAndChannels)
{
    DeviceAbstractionFactory factory;
    // The factory hands back a raw pointer that the caller owns, so the test wraps it at once.
    std::unique_ptr<DeviceAbstraction> da(
        factory.createDeviceAbstractionByTypeName("DSPSinks", 3, "da_In", nullptr, nullptr, nullptr));
    EXPECT_EQ(da->getId(), 3u);
    EXPECT_EQ(da->getName(), "da_In");
    EXPECT_EQ(da->getInterfaceId(), 65003u);
    std::vector<ULong> ids;
    for (const auto& entry : da->getParameters())
        ids.push_back(entry.first);
    // The third id was not defined by the interface: it is the lock parameter that each device
    // abstraction gets. As the highest 32-bit value it sorts behind the interface's own
    // parameters.
    EXPECT_EQ(ids, (std::vector<ULong>{0xFDEB0001, 0xFDEB0002, 0xFFFFFFFF}));
    EXPECT_EQ(da->findParameter(0xFDEB0001)->getName(), "o_sinks");
    EXPECT_EQ(da->findParameter(0xFDEB0002)->getName(), "p_from");
    // The fallback is a double 0.0, so the type ULong and the value 1 prove that the property is
    // really stored and did not come from the fallback.
    EXPECT_EQ(da->getProperty("channels", OxaValue(0.0)).getType(), OxaType::ULong);
    EXPECT_EQ(da->getProperty("channels", OxaValue(0.0)).toDouble(), 1.0);

    // Setting the property alone resizes nothing; applyDimensionProperties carries it over to the
    // parameters that name it. o_sinks names "channels" and becomes 4 wide, while the lock
    // parameter keeps its single element.
    da->setProperty("channels", OxaValue(static_cast<unsigned char>(4)));
    da->applyDimensionProperties();
    EXPECT_EQ(da->findParameter(0xFDEB0001)->getWidth(), 4u);
    EXPECT_EQ(da->findParameter(0xFFFFFFFF)->getWidth(), 1u);
}

TEST(DeviceAbstractionFactory, UnknownNumbersAndNames)
{
    DeviceAbstractionFactory factory;
    // An unregistered number yields a placeholder interface instead of an error. Asking again
    // returns the same pointer, so callers may compare or keep it.
    DeviceAbstractionInterface* unknown = factory.getInterface(4711);
    EXPECT_EQ(unknown->getName(), "unknown");
    EXPECT_TRUE(unknown->getParameterDefinitions().empty());
    EXPECT_EQ(factory.getInterface(4711), unknown);
    try {
        // The placeholder cannot be reached by its own name: lookup by name throws for "unknown"
        // just as for a type that was never added.
        factory.getInterfaceByName("unknown");
        FAIL() << "no exception";
    } catch (const BadDeviceAbstractionTypeException& e) {
        EXPECT_STREQ(e.what(), "Unknown device abstraction type = unknown");
    }
    EXPECT_THROW(factory.getInterfaceByName("zelGainDA"), BadDeviceAbstractionTypeException);
    // A device abstraction of an unregistered type can still be created. With no definitions to
    // build from, its one parameter is the lock.
    std::unique_ptr<DeviceAbstraction> da(factory.createDeviceAbstraction(4711, 1, "x", nullptr, nullptr, nullptr));
    EXPECT_EQ(da->getParameters().size(), 1u);
}

TEST(DeviceAbstractionFactory, FirstInterfaceOfANumberStays)
{
    DeviceAbstractionFactory factory;
    DeviceAbstractionInterface* builtIn = factory.getInterface(65002);
    auto impostor = std::make_unique<DeviceAbstractionInterface>(65002, "OtherSources");
    // The number 65002 is taken, so the new interface is refused and the result is false. Its name
    // is still recorded for that number, which is why "OtherSources" finds the built-in interface
    // afterwards.
    EXPECT_FALSE(factory.addInterface(std::move(impostor)));
    EXPECT_EQ(factory.getInterfaceByName("OtherSources"), builtIn);
    EXPECT_EQ(factory.getInterfaceByName("DSPSources"), builtIn);

    auto gain = std::make_unique<DeviceAbstractionInterface>(107, "zelGainDA");
    // The raw pointer is taken before the move, because the unique_ptr is null once the factory
    // owns the interface.
    DeviceAbstractionInterface* added = gain.get();
    EXPECT_TRUE(factory.addInterface(std::move(gain)));
    EXPECT_EQ(factory.getInterfaceByName("zelGainDA"), added);
}

TEST(DeviceAbstractionInterface, RejectsDuplicateIdsAndCreatesInIdOrder)
{
    DeviceAbstractionInterface interface(107, "zelGainDA");
    // Id 3 is added before id 1 on purpose, so that the name check further down proves sorting by
    // id and not by insertion.
    interface.addParameterDefinition(std::make_unique<DAParameterDefinition<unsigned char>>(
        (107u << 16) + 3, "p_Mute", 0, 0, 1, 0, 1, 1, "channels", ""));
    interface.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>((107u << 16) + 1, "p_Gain", 0, -120,
                                                                                    20, 0, 1, 1, "channels", ""));
    auto duplicate =
        std::make_unique<DAParameterDefinition<float>>((107u << 16) + 1, "p_Again", 0, 0.0f, 1.0f, 0.0f, 1, 1, "", "");
    try {
        interface.addParameterDefinition(std::move(duplicate));
        FAIL() << "no exception";
    } catch (const DuplicateDAParameterException& e) {
        // The message shows the full id in decimal: 107 * 65536 + 1 = 7012353. The definition
        // added first stays in place.
        EXPECT_STREQ(e.what(), "Duplicate control found. Control ID = 7012353");
    }
    EXPECT_EQ(interface.getParameterDefinitions().at((107u << 16) + 1)->getName(), "p_Gain");

    DeviceAbstraction da(9, "da_Gain", &interface, nullptr);
    std::vector<OxaString> names;
    for (const auto& entry : da.getParameters())
        names.push_back(entry.second->getName());
    EXPECT_EQ(names, (std::vector<OxaString>{"p_Gain", "p_Mute", "lock"}));
    EXPECT_EQ(da.getParameterId("lock"), 0xFFFFFFFFu);
    EXPECT_EQ(DeviceAbstraction::getInterfaceOfParameter((107u << 16) + 3), 107u);
    // Taking the upper 16 bits of the lock id gives 0xFFFF, so the lock does not appear to belong
    // to interface 107.
    EXPECT_EQ(DeviceAbstraction::getInterfaceOfParameter(0xFFFFFFFF), 0xFFFFu);
}

TEST(DeviceAbstractionInterface, StreamRoundTrip)
{
    DeviceAbstractionInterface original(107, "zelGainDA");
    // After the flags come minimum, maximum, default, width, height and the two property names.
    // Flags, sizes and limits differ from one another here, so a swapped field in write or read
    // shows up.
    original.addParameterDefinition(std::make_unique<DAParameterDefinition<float>>((107u << 16) + 1, "p_Gain", 1, -120,
                                                                                   20, -3, 2, 3, "channels", "bands"));
    // Port definitions take a connection type, here 1, between the flags and the minimum. The
    // flags are passed as 0, yet the definition reports InPort after the round trip.
    original.addParameterDefinition(std::make_unique<DAInPortDefinition<OxaString>>((107u << 16) + 4, "i_In", 0, 1, "a",
                                                                                    "b", "c", 1, 1, "channels", ""));
    original.addParameterDefinition(
        std::make_unique<DAOutPortDefinition<OxaString>>((107u << 16) + 5, "o_Out", 0, 1, "", "", "", 1, 1, "", ""));
    PropertyMap properties;
    properties["channels"] = OxaValue(static_cast<unsigned char>(1));
    original.setDefaultProperties(properties);

    ByteBufferStream stream;
    original.write(stream);
    // The copy starts with number 0 and no name, so what it reports later must come from the
    // stream.
    DeviceAbstractionInterface copy(0, "");
    copy.read(stream);
    // Nothing may be left over: a reader that skips a field could still fill the copy plausibly
    // but would leave bytes behind.
    EXPECT_EQ(stream.remaining(), 0u);
    EXPECT_EQ(copy.getInterfaceId(), 107u);
    EXPECT_EQ(copy.getName(), "zelGainDA");
    PropertyMap copied;
    copy.getDefaultProperties(copied);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied["channels"].getType(), OxaType::UByte);

    const auto& definitions = copy.getParameterDefinitions();
    ASSERT_EQ(definitions.size(), 3u);
    // The cast succeeds only if read rebuilt the definition with the right value type, since the
    // map holds base class pointers.
    auto* gain = dynamic_cast<DAParameterDefinition<float>*>(definitions.at((107u << 16) + 1).get());
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->getName(), "p_Gain");
    EXPECT_EQ(gain->getFlags(), 1u);
    EXPECT_EQ(gain->getWidth(), 2u);
    EXPECT_EQ(gain->getHeight(), 3u);
    EXPECT_EQ(gain->getWidthProperty(), "channels");
    EXPECT_EQ(gain->getHeightProperty(), "bands");
    EXPECT_EQ(gain->getMin(), -120.0f);
    EXPECT_EQ(gain->getMax(), 20.0f);
    EXPECT_EQ(gain->getDefault(), -3.0f);
    auto* in = dynamic_cast<DAParameterDefinition<OxaString>*>(definitions.at((107u << 16) + 4).get());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getFlags(), DAParameterBase::InPort);
    EXPECT_EQ(in->getConnectionType(), 1u);
    EXPECT_EQ(in->getMin(), "a");
    EXPECT_EQ(in->getDefault(), "c");
    EXPECT_EQ(definitions.at((107u << 16) + 5)->getFlags(), DAParameterBase::OutPort);

    // The connection type and the default must survive one step further, from the restored
    // definition into the parameter it creates.
    std::unique_ptr<DAParameterBase> parameter(in->createParameter());
    EXPECT_TRUE(parameter->isInPort());
    EXPECT_EQ(parameter->getConnectionType(), 1u);
    EXPECT_EQ(parameter->getValueString(DAParameterIndex(0, 0)), "c");
}

TEST(DeviceAbstractionInterface, ReadStopsAtUnknownTypeCode)
{
    // one definition announced, type code 13
    ByteBufferStream stream = ByteBufferStream::fromHex("00 00 00 01 00 00 00 6B 00 00 00 00 0D");
    DeviceAbstractionInterface interface(0, "");
    EXPECT_THROW(interface.read(stream), UnknownTypeException);
    EXPECT_TRUE(interface.getParameterDefinitions().empty());
}

TEST(DeviceAbstractionInterface, ParameterOnTheLockIdFailsTheDeviceAbstraction)
{
    DeviceAbstractionInterface interface(108, "Clash");
    // The interface accepts this id because it has no lock of its own. The clash appears only when
    // a device abstraction is built and both parameters claim 0xFFFFFFFF.
    interface.addParameterDefinition(
        std::make_unique<DAParameterDefinition<unsigned int>>(0xFFFFFFFF, "p_Lock", 0, 0, 1, 0, 1, 1, "", ""));
    EXPECT_THROW(DeviceAbstraction(1, "x", &interface, nullptr), DuplicateDAParameterException);
}
