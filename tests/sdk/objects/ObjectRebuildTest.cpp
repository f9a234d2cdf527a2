/*
 * Checks that an object, a VD or a whole node can drop its members and build them again without
 * losing its state. A rebuild collects the current SV and attribute values, deletes the members,
 * runs init with what it collected and then initialises the new DAs, parents before children. The
 * helper classes make this visible: LevelObject adds its members in init, CountingDA logs each
 * initialisation, and LineCounter counts the deletion messages. The fixture's tree is a device,
 * one VD, object 5 and its child 6, and most tests initialise it before they rebuild.
 */
#include "abstractions/DAParameterDefinition.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "definitions/SVDefinition.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaObjectSettings.h"
#include "objects/VD.h"
#include "statevars/SecretAttribute.h"
#include "values/ObjectOutputHandler.h"

#include "support/FakeFloatSV.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;

namespace {

using KstTest::internal;
const ULong LevelInterface = 107;
const ULong LevelGain = (LevelInterface << 16) + 1;

// Records which DA was initialised, by owner id and DA name.
class CountingDA : public DeviceAbstraction
{
public:
    CountingDA(ULong id, const OxaString& name, DeviceAbstractionInterface* interface, std::vector<std::string>& log)
        : DeviceAbstraction(id, name, interface, nullptr)
        , m_log(log)
    {
    }
    // Does not call the base version, so initialising a DA only adds a log entry. getParentPO may
    // throw when no parent is set; the entry then starts with "-", which would expose a DA
    // initialised without an owner.
    void init() override
    {
        OxaObject* owner = nullptr;
        try {
            owner = getParentPO();
        } catch (...) {
        }
        m_log.push_back((owner ? std::to_string(owner->getId()) : std::string("-")) + " " + getName());
    }

private:
    std::vector<std::string>& m_log;
};

// A processing object whose class adds an SV, a sensor SV, an owned DA and
// an input port at initialisation, taking the SV value from the settings.
class LevelObject : public OxaObject
{
public:
    LevelObject(ULong id, const OxaString& name, DeviceAbstractionInterface& interface, std::vector<std::string>& log)
        : OxaObject(id, 1701, name, nullptr)
        , m_interface(interface)
        , m_log(log)
    {
    }
    void init(const OxaObjectSettings& settings) override
    {
        // The base class goes first and creates the attributes. The rest has to be added on each
        // run, because a rebuild deletes it beforehand.
        OxaObject::init(settings);
        ++inits;
        auto ownedLevel = std::make_unique<FakeFloatSV>(this, 4);
        auto* level = ownedLevel.get();
        addSv(std::move(ownedLevel), "Level");
        OxaValue value;
        // This is how a value survives a rebuild: it comes back in the settings under SV id 4.
        // Notification is off, so restoring it reaches no callback.
        if (settings.getSvValue(4, value))
            level->setOxaValue(value, internal, false);
        addSv(std::make_unique<FakeFloatSV>(this, 7, 0x10000 | SVBase::FlagSensor), "Meter");
        auto ownedDa = std::make_unique<CountingDA>(2, "da_Level", &m_interface, m_log);
        auto* da = ownedDa.get();
        // The parent is what marks the DA as owned by this object; a refresh initialises only such
        // DAs.
        da->setParentPO(this);
        addDA(2, "da_Level", std::move(ownedDa));
        addInputPort(OxaObjectPort("In", OxaObjectPort::TypeAudio, nullptr));
    }
    int inits = 0;

private:
    DeviceAbstractionInterface& m_interface;
    std::vector<std::string>& m_log;
};

class RebuildCallback : public ObjectCallback
{
public:
    void svChanged(OxaObject*, SVBase* sv, bool, const GlobalAddress&) override { changes.push_back(sv->getId()); }
    std::vector<UWord> changes;
};

class RebuildDevice : public Device
{
public:
    RebuildDevice()
        : Device(1, 0x12, 1110, "DEV")
    {
    }
    // Records each announced change as "object:sv", for example "5:4".
    void onSvChange(VD*, OxaObject* object, SVBase* sv, bool, const GlobalAddress&) override
    {
        svChanges.push_back(std::to_string(object->getId()) + ":" + std::to_string(sv->getId()));
    }
    std::vector<std::string> svChanges;
};

// Counts diagnostic lines per object number.
class LineCounter : public ObjectOutputHandler
{
public:
    // Keys on the exact text, including its line end.
    void print(std::int32_t, std::uint32_t number, const std::string& text) override { ++lines[{number, text}]; }
    std::map<std::pair<std::uint32_t, std::string>, int> lines;
};

class ObjectRebuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the tree is built. TearDown puts the previous handler back while
        // counter still exists, so messages from the later destruction of the tree do not reach
        // it.
        previous = setObjectOutputHandler(&counter);
        interface.addParameterDefinition(
            std::make_unique<DAParameterDefinition<float>>(LevelGain, "p_Gain", 0, -120, 20, 0, 2, 1, "", ""));
        vd = KstTest::handOver(std::make_unique<VD>(1, 1120, "Preset", nullptr),
                               [&](auto owned) { device.getNode().addVD(std::move(owned)); });
        object = KstTest::addChild(*vd, std::make_unique<LevelObject>(5, "Level1", interface, daLog));
        child = KstTest::addChild(*object, std::make_unique<LevelObject>(6, "Level2", interface, daLog));
    }
    void TearDown() override { setObjectOutputHandler(previous); }

    // init does not descend to children, so both objects are initialised by hand, each exactly
    // once; the counts of 2 after a rebuild rely on that. The log is cleared so that it shows only
    // what the test itself causes.
    void initTree()
    {
        object->init(OxaObjectSettings());
        child->init(OxaObjectSettings());
        daLog.clear();
    }

    // Adds the line end that the printed text carries. A line that was never printed gives 0, as
    // the map creates a zero entry.
    int lines(std::uint32_t number, const std::string& text) { return counter.lines[{number, text + "\n"}]; }

    // Members are destroyed in reverse order, so counter, daLog and interface outlive device and
    // the tree below it, whose objects and DAs refer to them.
    LineCounter counter;
    ObjectOutputHandler* previous = nullptr;
    std::vector<std::string> daLog;
    DeviceAbstractionInterface interface {
        LevelInterface, "Level"
    };
    RebuildDevice device;
    VD* vd = nullptr;
    LevelObject* object = nullptr;
    LevelObject* child = nullptr;
    RebuildCallback callback;
};

TEST_F(ObjectRebuildTest, RebuildRecreatesMembersWithTheirCurrentValues)
{
    initTree();
    // From here on the object gets one of each thing a rebuild treats in its own way: values to
    // carry over, parts to drop and state to leave untouched.
    object->getSv(4, internal)->setOxaValue(OxaValue(0.5f), internal, false);
    object->setAttributeDouble(2, 9, internal);
    object->bindSv(4, 2, LevelGain, "", false, false, DAParameterIndex());
    object->addOutputPort(OxaObjectPort("Out", OxaObjectPort::TypeAudio, nullptr));
    object->addWire(Wire("", "In", false, "", "Out", true));
    object->setProperty("Colour", OxaValue(OxaString("red")));
    object->getAccessTable().setObjectRights(7, OxaObject::RightSee);
    object->addCallback(&callback);

    object->rebuild();

    // The class made a new SV 4 (its init ran again) with the collected value.
    SVBase* level = object->getSv(4, internal);
    EXPECT_EQ(0.5, level->getOxaValue(internal, true).toDouble());
    EXPECT_EQ(4, object->getSvId("Level", internal, true));
    EXPECT_EQ(9.0, object->getAttribute(2)->getOxaValue().toDouble());
    EXPECT_EQ("Level1", object->getAttribute(1)->getOxaValue().toString());
    EXPECT_TRUE(object->getBindings().empty());
    // The port "In" is back because init adds it. "Out", the wire and the binding were added from
    // outside, so nothing makes them again.
    EXPECT_EQ(1u, object->getInputPorts().size());
    EXPECT_TRUE(object->getOutputPorts().empty());
    EXPECT_TRUE(object->getWires().empty());
    // Identity, properties, rights, callbacks and children survive.
    EXPECT_EQ("red", object->getProperty("Colour", OxaValue()).toString());
    EXPECT_EQ(OxaObject::RightSee, object->getAccessTable().getObjectRights(7, 0xFFFFFFFFu));
    EXPECT_EQ(1u, object->getCallbacks().size());
    EXPECT_EQ(child, object->getObject(6, internal));
    // The VD finds the child too, although it is nested below the object, so the rebuild has to
    // keep both lookups intact.
    EXPECT_EQ(child, vd->getObject(6, internal));

    EXPECT_EQ(2, object->inits);
    EXPECT_EQ(2, child->inits);
    for (std::uint32_t id : {5u, 6u}) {
        // Each object deletes its three base attributes and its one DA exactly once; a higher
        // count would mean that the child was torn down twice.
        EXPECT_EQ(3, lines(id, "Deleting attribute")) << id;
        EXPECT_EQ(1, lines(id, "Deleting da")) << id;
    }
    // Each new DA is initialised once, the parent's before the child's.
    EXPECT_EQ((std::vector<std::string>{"5 da_Level", "6 da_Level"}), daLog);

    // The new SV is live: a change reaches the callbacks that were kept.
    level->setOxaValue(OxaValue(0.25f), internal, true);
    // The callback was attached before the rebuild, yet it holds a single entry. Restoring 0.5 was
    // therefore silent, and only the set to 0.25 was announced.
    EXPECT_EQ((std::vector<UWord>{4}), callback.changes);
}

// The child's binding to the parent's DA must be gone before that DA is.
TEST_F(ObjectRebuildTest, RebuildOfAParentWhoseDAAChildBorrowsDropsTheChildsBinding)
{
    initTree();
    // The child borrows the parent's DA through a plain pointer and does not own it. Its own init
    // adds only DA 2, so entry 3 does not return after the rebuild.
    child->addDA(3, "parent_Level", object->getDA(2));
    child->bindSv(4, 3, LevelGain, "", false, false, DAParameterIndex());

    object->rebuild();
    EXPECT_TRUE(child->getBindings().empty());
    EXPECT_FALSE(child->hasDA(3));
    EXPECT_EQ(2, child->inits);
}

TEST_F(ObjectRebuildTest, RefreshInitialisesOnlyTheDAsTheObjectOwns)
{
    initTree();
    // A DA borrowed from the child and one the device keeps without owner.
    object->addDA(3, "borrowed", child->getDA(2));
    auto ownedShared = std::make_unique<CountingDA>(9, "shared", &interface, daLog);
    auto* shared = ownedShared.get();
    device.getDeviceAbstractions()[shared->getAddress()] = std::move(ownedShared);
    object->addDA(9, "shared", shared);

    // With false only the object's own DA is initialised: the borrowed one belongs to object 6 and
    // the shared one has no parent. With true the walk includes the children, and the child's DA
    // is logged once, by its owner.
    object->refreshDeviceAbstractions(false);
    EXPECT_EQ((std::vector<std::string>{"5 da_Level"}), daLog);
    daLog.clear();
    object->refreshDeviceAbstractions(true);
    EXPECT_EQ((std::vector<std::string>{"5 da_Level", "6 da_Level"}), daLog);
}

TEST_F(ObjectRebuildTest, NodeWalksReachEveryVDAndObject)
{
    Node& node = device.getNode();
    // startup comes before initAll, and the node VD is read only after both.
    node.startup();
    node.initAll();
    EXPECT_EQ("Preset", vd->getAttribute(1)->getOxaValue().toString());
    EXPECT_EQ("Node", node.getNodeVD()->getAttribute(1)->getOxaValue().toString());
    EXPECT_EQ(1, object->inits);
    EXPECT_EQ(1, child->inits);

    daLog.clear();
    // Each DA is initialised once for the whole node, the parent's before the child's.
    node.refreshAll();
    EXPECT_EQ((std::vector<std::string>{"5 da_Level", "6 da_Level"}), daLog);

    // Sensor SVs are not re-announced.
    node.refreshAllSvs();
    EXPECT_EQ((std::vector<std::string>{"5:4", "6:4"}), device.svChanges);

    daLog.clear();
    // Rebuilding the parent already rebuilds its child, so the node's walk must not start on the
    // child again; a count of 3 would show that it did.
    node.rebuildAll();
    EXPECT_EQ(2, object->inits);
    EXPECT_EQ(2, child->inits);
    EXPECT_EQ((std::vector<std::string>{"5 da_Level", "6 da_Level"}), daLog);
}

TEST_F(ObjectRebuildTest, RebuildOfTheNodeVDKeepsTheNodeAttributesAndSecrets)
{
    Node& node = device.getNode();
    node.startup();
    VD* nodeVD = node.getNodeVD();
    nodeVD->setAttributeDouble(Node::HopCount, 3, internal);
    // The text is a list of decimal byte values: 112 is "p" and 119 is "w", which gives the block
    // "pw" checked below.
    nodeVD->setAttributeText(Node::UserPasswordA, "112 119", internal);

    nodeVD->rebuild();
    // The node VD has to get back the whole range of 24 ids, 0 to 23, and not only the attributes
    // that were changed.
    for (UWord id = 0; id <= 23; ++id)
        EXPECT_TRUE(nodeVD->hasAttribute(id)) << id;
    EXPECT_EQ(3.0, nodeVD->getAttribute(Node::HopCount)->getOxaValue().toDouble());
    auto* password = dynamic_cast<SecretAttribute*>(nodeVD->getAttribute(Node::UserPasswordA));
    ASSERT_NE(nullptr, password);
    EXPECT_EQ(OxaBlock("pw"), password->getValue());
    // The text form of a secret stays empty although the value itself was kept, so a check for
    // survival has to use getValue.
    EXPECT_EQ("", password->getValueString());

    // Another VD gets no node attributes from its rebuild.
    vd->rebuild();
    EXPECT_FALSE(vd->hasAttribute(Node::HopCount));
}

// The structure makes the SV again; the value collected before wins over
// the definition's default.
TEST(StructureRebuildTest, StructureSvKeepsItsValue)
{
    Device device(1, 0x12, 1110, "DEV");
    auto ownedVd = std::make_unique<VD>(1, 1120, "Preset", nullptr);
    VD* vd = ownedVd.get();
    device.getNode().addVD(std::move(ownedVd));
    OxaObjectStructure structure;
    // The structure alone supplies SV 4, with a range of -10 to 10 and a default of 1.5. The first
    // init has no setting for it and therefore takes 1.5.
    structure.addChild(std::make_unique<SVDefinition<float>>(4, 0, "Level", "", SVDefinitionBase::FlagInPreset, 7,
                                                             -10.0f, 10.0f, 1.5f));
    auto ownedObject = std::make_unique<OxaObject>(5, 1701, "Gain1", &structure);
    OxaObject* object = ownedObject.get();
    vd->addChild(std::move(ownedObject));
    object->init(OxaObjectSettings());
    SVBase* level = object->getSv(4, internal);
    EXPECT_EQ(1.5, level->getOxaValue(internal, true).toDouble());
    level->setOxaValue(OxaValue(0.5f), internal, true);

    object->rebuild();
    // The SV is fetched again because the rebuild deleted the old one, and the earlier pointer
    // must not be used.
    level = object->getSv(4, internal);
    EXPECT_EQ(0.5, level->getOxaValue(internal, true).toDouble());
    EXPECT_EQ(4, object->getSvId("Level", internal, true));
}

TEST(NodeStartupTest, NodeAttributesTakeTheirValuesFromTheSettings)
{
    Device device(1, 0x12, 1110, "DEV");
    Node& node = device.getNode();
    OxaObjectSettings settings;
    // Hop_Count is given twice, 2 by name and 5 by id, to show which one decides.
    settings.setAttributeValue("Hop_Count", OxaValue(static_cast<unsigned char>(2)));
    settings.setAttributeValue(Node::HopCount, OxaValue(static_cast<unsigned char>(5)));
    settings.setAttributeValue(Node::MoraeTableSize, OxaValue(static_cast<unsigned short>(32)));
    settings.setAttributeValue("Administrator_Password", OxaValue(OxaBlock("pw")));
    // Node attributes take their values when startup creates them, so the settings are passed here
    // and not to a later init.
    node.startup(settings);

    VD* nodeVD = node.getNodeVD();
    // The value under the id wins over the one under the name.
    EXPECT_EQ(5.0, nodeVD->getAttribute(Node::HopCount)->getOxaValue().toDouble());
    EXPECT_EQ(32.0, nodeVD->getAttribute(Node::MoraeTableSize)->getOxaValue().toDouble());
    // No setting was given for this one, so it shows its default text.
    EXPECT_EQ("UNKNOWN", nodeVD->getAttribute(Node::SoftwareVersion)->getOxaValue().toString());
    auto* password = dynamic_cast<SecretAttribute*>(nodeVD->getAttribute(Node::AdministratorPassword));
    ASSERT_NE(nullptr, password);
    EXPECT_EQ(OxaBlock("pw"), password->getValue());
    // The general getter answers with an empty block, while getValue on the concrete type returns
    // the real content.
    EXPECT_EQ(OxaValue(OxaBlock()), password->getOxaValue());
}

TEST(VDRebuildTest, NeedsANode)
{
    // This VD was never added to a node, and a rebuild refuses to run without one.
    VD vd(1, 1120, "Loose", nullptr);
    EXPECT_THROW(vd.rebuild(), ParentNodeNotSetException);
}

} // namespace
