/*
 * Checks how wires and layouts resolve into a map of connections, and how the types involved
 * compare and stream. An object resolves its named or numbered wires, and its layouts, into pairs
 * of WireEnd, with the destination as key and the source as value. WiringTest covers wires between
 * a holder and its child; LayoutTest covers paths that also run through the parameters of a device
 * abstraction. The remaining tests pin the orderings that map keys depend on and the stream
 * formats of wires and ports.
 */
#include "abstractions/DAParameterBase.h"
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "definitions/FromInputDefinition.h"
#include "definitions/LayoutDADefinition.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/ToOutputDefinition.h"
#include "objects/OxaObject.h"
#include "values/OxaMemoryStream.h"

#include "support/ExceptionMessage.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/VersionedStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;

namespace {

// Builds a holder, Chain, with one child, EQ1. Wires are added to the holder and may join its own
// ports to those of the child.
class WiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        holder = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Chain", nullptr));
        eq = KstTest::addChild(*holder, std::make_unique<OxaObject>(6, 1702, "EQ1", nullptr));
        holder->updateAddress();
        eq->updateAddress();
        holder->addInputPort(OxaObjectPort("In", OxaObjectPort::TypeAudio, nullptr));
        holder->addOutputPort(OxaObjectPort("Out", OxaObjectPort::TypeAny, nullptr));
        eq->addInputPort(OxaObjectPort("In", OxaObjectPort::TypeAudio, nullptr));
        eq->addInputPort(OxaObjectPort("Ctl", OxaObjectPort::TypeLogic, nullptr));
        eq->addOutputPort(OxaObjectPort("Out1", OxaObjectPort::TypeAudio, nullptr));
        eq->addOutputPort(OxaObjectPort("Out2", OxaObjectPort::TypeAudio, nullptr));
    }
    void TearDown() override { vd.removeChild(5); }

    KstTest::FakeVD vd{1, "VD1"};
    OxaObject* holder = nullptr;
    OxaObject* eq = nullptr;
    // Destination to source: an equal destination end can have one source only, while one source
    // may feed several destinations.
    std::map<WireEnd, WireEnd> wires;
};

TEST_F(WiringTest, PortsLookUpByNameAndKeepTheirLabel)
{
    EXPECT_EQ(1u, eq->indexOfInputPort("Ctl"));
    EXPECT_EQ("In", eq->getInputPort("In").getLabel());
    EXPECT_EQ("Input port not found Nope", messageOf<KstException>([&] { eq->indexOfInputPort("Nope"); }));
    EXPECT_EQ("Output port not found Nope", messageOf<KstException>([&] { eq->getOutputPort("Nope"); }));
}

TEST_F(WiringTest, WireFromTheHolderInputFeedsTheChildInput)
{
    // Inside the holder its own input acts as a source. The flags run opposite ways: in Wire true
    // means an output port, in WireEnd true means an input port. WireEnd takes the port index
    // first, then the connection type.
    holder->addWire(Wire("", "In", false, "EQ1", "In", false));
    holder->resolveWires(wires);
    ASSERT_EQ(1u, wires.size());
    const WireEnd destination(eq->getAddress(), 0, 1, true);
    const WireEnd source(holder->getAddress(), 0, 1, true);
    ASSERT_EQ(1u, wires.count(destination));
    EXPECT_EQ(source, wires[destination]);
}

TEST_F(WiringTest, ConnectionTypeIsTheAndOfBothPortsAndTheLaterWireWins)
{
    holder->addWire(Wire("EQ1", ULong(0), true, "", ULong(0), true)); // Audio & Any
    // Audio & Any is 1 for both wires, so they share one key and the second replaces source port 0
    // with port 1. The type is part of the key, so differing types would give two entries.
    holder->addWire(Wire("EQ1", ULong(1), true, "", ULong(0), true)); // same destination, later source
    // The two types share no bit, which gives connection type 0; the pair is still entered, not
    // dropped.
    holder->addWire(Wire("", ULong(0), false, "EQ1", ULong(1), false)); // Audio & Logic
    holder->resolveWires(wires);
    ASSERT_EQ(2u, wires.size());
    EXPECT_EQ(1u, wires[WireEnd(holder->getAddress(), 0, 1, false)].getPortIndex());
    EXPECT_EQ(1u, wires.count(WireEnd(eq->getAddress(), 1, 0, true)));
}

TEST_F(WiringTest, OutOfRangeIndexFailsAndKeepsEarlierPairs)
{
    holder->addWire(Wire("EQ1", ULong(0), true, "", ULong(0), true));
    // EQ1 has outputs 0 and 1, so 2 is one past the end. Wires resolve in the order they were
    // added and nothing is rolled back, so after an exception the map holds a partial result.
    holder->addWire(Wire("EQ1", ULong(2), true, "", ULong(0), true));
    EXPECT_EQ("Output port not found", messageOf<KstException>([&] { holder->resolveWires(wires); }));
    EXPECT_EQ(1u, wires.size());
}

TEST(WireTest, ReadsBackEqualFromAStream)
{
    const Wire wire("A", "Out1", true, "B", "In1", false);
    OxaMemoryStream stream(100);
    stream << wire;
    Wire copy;
    stream >> copy;
    EXPECT_EQ(wire, copy);
    EXPECT_EQ("Out1", copy.getSourcePortName());
    EXPECT_FALSE(copy.isDestinationOutput());
}

TEST(WireEndTest, OrdersByKindThenConnectionTypeThenPortThenObjectThenParameter)
{
    const LocalObjectAddress a(1, 5), b(1, 6);
    // Here, and in the connection type and port checks below, the lower-ranking fields point the
    // other way, so only the field under test can give the expected order.
    EXPECT_LT(WireEnd(b, 9, 9, true), WireEnd(a, 0, 0, false));
    EXPECT_LT(WireEnd(a, 0, 0, false), WireEnd(a, DAParameterRef(), 0));
    EXPECT_LT(WireEnd(b, 0, 1, true), WireEnd(a, 0, 2, true));
    EXPECT_LT(WireEnd(b, 1, 1, true), WireEnd(a, 2, 1, true));
    EXPECT_LT(WireEnd(a, 1, 1, true), WireEnd(b, 1, 1, true));
    // Within a parameter index the first number decides before the second: (0, 7) comes before (1,
    // 0).
    EXPECT_LT(WireEnd(a, DAParameterRef(1, 2, DAParameterIndex(0, 7)), 0),
              WireEnd(a, DAParameterRef(1, 2, DAParameterIndex(1, 0)), 0));
    EXPECT_EQ(2, WireEnd().getType());
}

TEST(NameLessTest, ShorterNamesFirstThenUnsignedBytes)
{
    NameLess less;
    EXPECT_TRUE(less("Mute", "Gain1"));
    EXPECT_TRUE(less("Gain1", "Level"));
    // 0xC3 is negative where char is signed and would then sort before Z; comparing as unsigned
    // bytes gives the same order on every platform.
    EXPECT_TRUE(less("Z", "\xC3"));
    // Equal names must compare false both ways, since std::map needs a strict ordering to
    // recognise a key it already has.
    EXPECT_FALSE(less("Mute", "Mute"));
    EXPECT_TRUE(less("Gain", "gain"));

    // A walk over a map in this order sees names by length first.
    std::map<OxaString, int, NameLess> children{{"Gain", 1}, {"Eq", 2}, {"Delay1", 3}};
    std::vector<std::string> walk;
    for (const auto& entry : children)
        walk.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"Eq", "Gain", "Delay1"}), walk);
}

using KstTest::VersionedStream;
TEST(OxaObjectPortTest, OldStreamVersionsLeaveOutLabelSvsAndProperties)
{
    OxaObjectPort port("In1", OxaObjectPort::TypeAudio, nullptr);
    port.setLabel("Left");
    port.addSv(3, 7);
    port.setProperty("Gain", OxaValue(OxaString("x")));
    EXPECT_EQ(3, port.getSvIdForLaw(7));
    // A port holds one SV per law, so law 7 is refused a second time even though SV id 4 is new.
    EXPECT_THROW(port.addSv(4, 7), DuplicateSVException);
    EXPECT_THROW(port.getSvIdForLaw(8), BadSVException);

    OxaObjectStructure structure;
    OxaMemoryStream stream(100);
    port.write(stream);
    OxaObjectPort copy;
    copy.read(stream, structure);
    EXPECT_EQ("Left", copy.getLabel());
    EXPECT_EQ(port.getSvs(), copy.getSvs());
    EXPECT_EQ("x", copy.getProperty("Gain", OxaValue()).toString());

    // A version-5 record holds no label, SV pairs or properties.
    VersionedStream old(5);
    old.writeString("In1");
    old.writeULong(OxaObjectPort::TypeAudio);
    old.writeByte(0);
    OxaObjectPort five;
    five.read(old, structure);
    EXPECT_EQ("In1", five.getName());
    // Reading does not fall back to the name, unlike a port built with a name, whose label starts
    // out equal to it.
    EXPECT_EQ("", five.getLabel());
    EXPECT_TRUE(five.getSvs().empty());
    EXPECT_EQ(OxaObjectPort::TypeAudio, five.getType());
}

// A parameter definition with a connection type of its own.
struct ConnectedDefinition : DAParameterDefinition<float>
{
    // The unnamed arguments are ignored: the base gets fixed values whatever the caller passes.
    // Only id, name, flags and connection type count.
    ConnectedDefinition(ULong id, const char* name, ULong flags, ULong connectionType, float, float, float, ULong,
                        ULong, const char*, const char*)
        : DAParameterDefinition<float>(id, name, flags, connectionType, 0, 1, 0, 1, 1, "", "")
    {
    }
};

// Layouts: an object with ports In/Out and a DA whose parameters carry the
// default input and output flags.
class LayoutTest : public ::testing::Test
{
protected:
    static constexpr ULong Interface = 107;
    void SetUp() override
    {
        object = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1701, "Gain1", nullptr));
        object->updateAddress();
        object->addInputPort(OxaObjectPort("In", OxaObjectPort::TypeAudio, nullptr));
        object->addInputPort(OxaObjectPort("Ctl", OxaObjectPort::TypeLogic, nullptr));
        object->addOutputPort(OxaObjectPort("Out", OxaObjectPort::TypeAudio, nullptr));
        // Parameter ids carry the interface number above the low 16 bits: 107 << 16 is 7012352, so
        // p_In is 7012353. The connection types 3 and 5 differ so that a test can tell which
        // parameter a type came from.
        interface.addParameterDefinition(std::make_unique<ConnectedDefinition>(
            (Interface << 16) + 1, "p_In", DAParameterBase::InPort, 3, 0, 1, 0, 1, 1, "", ""));
        interface.addParameterDefinition(std::make_unique<ConnectedDefinition>(
            (Interface << 16) + 2, "p_Out", DAParameterBase::OutPort, 5, 0, 1, 0, 1, 1, "", ""));
        auto ownedDa = std::make_unique<DeviceAbstraction>(2, "da_Gain", &interface, nullptr);
        da = ownedDa.get();
        da->setParentPO(object);
        object->addDA(2, "da_Gain", std::move(ownedDa));
    }
    // Members are destroyed in reverse order, interface before vd. Removing the object here lets
    // its device abstraction go while the interface it points to still exists.
    void TearDown() override { vd.removeChild(5); }

    KstTest::FakeVD vd{1, "VD1"};
    DeviceAbstractionInterface interface {
        Interface, "Gain"
    };
    OxaObject* object = nullptr;
    DeviceAbstraction* da = nullptr;
    std::map<WireEnd, WireEnd> wires;
    FromInputDefinition fromIn{"In", OxaObjectPort::TypeAudio};
    ToOutputDefinition toOut{"Out", OxaObjectPort::TypeAudio};
    LayoutDADefinition layoutDA{"da_Gain", "", "", 0, 0, "", ""};
};

TEST_F(LayoutTest, SinglePathThroughADAEntersTwoConnections)
{
    // Each neighbouring pair of elements gives one connection. The device abstraction is in both:
    // its input parameter is the destination of In, and its output parameter is the source of Out.
    DALayout layout(DALayout::SinglePath);
    layout.addElement("In", fromIn, DAParameterIndex());
    layout.addElement("da_Gain", layoutDA, DAParameterIndex());
    layout.addElement("Out", toOut, DAParameterIndex());
    object->addLayout(layout);
    object->resolveWires(wires);
    ASSERT_EQ(2u, wires.size());
    const LocalObjectAddress address = object->getAddress();
    // The DA input end carries the output parameter's connection type.
    const WireEnd daIn(address, DAParameterRef(2, (Interface << 16) + 1, DAParameterIndex()), 5);
    ASSERT_EQ(1u, wires.count(daIn));
    EXPECT_EQ(WireEnd(address, 0, 1, true), wires[daIn]);
    const WireEnd out(address, 0, 1, false);
    ASSERT_EQ(1u, wires.count(out));
    // The types are crossed here as well: the output end carries 3, the type of the input
    // parameter.
    EXPECT_EQ(WireEnd(address, DAParameterRef(2, (Interface << 16) + 2, DAParameterIndex()), 3), wires[out]);
}

TEST_F(LayoutTest, SinglePathErrorsAndShortLayouts)
{
    DALayout single(DALayout::SinglePath);
    single.addElement("In", fromIn, DAParameterIndex());
    single.wire(*object, wires);
    EXPECT_TRUE(wires.empty());

    // One element alone formed no pair and raised no error. A second input element makes a pair
    // whose destination cannot receive, and that is refused.
    single.addElement("In", fromIn, DAParameterIndex());
    EXPECT_EQ("Error in Single Path", messageOf<KstException>([&] { single.wire(*object, wires); }));

    DALayout mismatch(DALayout::SinglePath);
    // The port Ctl is Logic while the definition says Audio. Building the definition does not
    // notice; the check comes when the layout is wired against the object.
    FromInputDefinition audioOnLogic("Ctl", OxaObjectPort::TypeAudio);
    mismatch.addElement("Ctl", audioOnLogic, DAParameterIndex());
    mismatch.addElement("Out", toOut, DAParameterIndex());
    EXPECT_EQ("Port does not match layout type", messageOf<KstException>([&] { mismatch.wire(*object, wires); }));
}

TEST_F(LayoutTest, AutoPairsSourcesWithDestinationsInOrder)
{
    DALayout uneven(DALayout::Auto);
    uneven.addElement("In", fromIn, DAParameterIndex());
    uneven.addElement("In", fromIn, DAParameterIndex());
    // Two sources against one destination cannot be paired. The map stays empty, unlike
    // resolveWires with a bad index, which keeps the pairs entered before the failure.
    uneven.addElement("Out", toOut, DAParameterIndex());
    EXPECT_EQ("Error in auto layout", messageOf<KstException>([&] { uneven.wire(*object, wires); }));
    EXPECT_TRUE(wires.empty());

    DALayout layout(DALayout::Auto);
    layout.addElement("In", fromIn, DAParameterIndex());
    layout.addElement("Out", toOut, DAParameterIndex());
    layout.wire(*object, wires);
    ASSERT_EQ(1u, wires.size());
    EXPECT_EQ(WireEnd(object->getAddress(), 0, 1, true), wires.begin()->second);
}

TEST_F(LayoutTest, AmbiguousDefaultParameterIsRefused)
{
    // With p_In2 two parameters carry the InPort flag, so the flag no longer picks a single
    // default. Wiring throws instead of silently taking the first one.
    interface.addParameterDefinition(std::make_unique<ConnectedDefinition>(
        (Interface << 16) + 3, "p_In2", DAParameterBase::InPort, 0, 0, 1, 0, 1, 1, "", ""));
    auto ownedSecond = std::make_unique<DeviceAbstraction>(3, "da_Two", &interface, nullptr);
    auto* second = ownedSecond.get();
    second->setParentPO(object);
    object->addDA(3, "da_Two", std::move(ownedSecond));
    DALayout layout(DALayout::Auto);
    LayoutDADefinition two("da_Two", "", "", 0, 0, "", "");
    layout.addElement("da_Two", two, DAParameterIndex());
    EXPECT_EQ("Ambiguous DA param", messageOf<KstException>([&] { layout.wire(*object, wires); }));
}

TEST_F(LayoutTest, CopiesOwnTheirMembers)
{
    auto layout = std::make_unique<DALayout>(DALayout::SinglePath);
    layout->addElement("In", fromIn, DAParameterIndex());
    DALayout copy(*layout);
    EXPECT_NE(layout->getElements()[0].getMember(), copy.getElements()[0].getMember());
    // Destroying the original first makes the next check meaningful: a copy that shared the member
    // pointer would now read freed memory. The pointers have to be compared before this, while
    // both layouts exist.
    layout.reset();
    EXPECT_EQ(11, copy.getElements()[0].getType());
}

} // namespace
