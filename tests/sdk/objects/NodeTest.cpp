/*
 * Drives a node directly, without a device, and checks how it creates, finds, hides and updates
 * its VDs and their contents. Each test builds its own node and then asks through one of three
 * requesters: internal finds things with no rights granted, user 2 gets just the rights a test
 * gives it, and the anonymous one sees nothing. Missing and hidden things fail alike, while a
 * visible thing without the write right raises a security exception. The tick test shares one log
 * through a global pointer, which must be set before the first tick.
 */
#include "objects/Node.h"

#include "base/Exceptions.h"
#include "objects/OxaObjectSettings.h"
#include "objects/Scene.h"
#include "objects/VD.h"
#include "statevars/Attribute.h"
#include "support/ByteBufferStream.h"
#include "support/FakeFloatSV.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;

namespace {

using KstTest::internal;
const InternalAddress anonymous(0);
// Its number 2 is the one passed as first argument to the rights setters below.
const InternalAddress user2(2);

// Both tick() overrides below write through this without a null check, so a test must point it at
// a live vector before it ticks a node.
std::vector<std::string>* tickLog = nullptr;

class TickingVD : public VD
{
public:
    TickingVD(UByte vdId, const OxaString& name)
        : VD(vdId, 1110, name, nullptr)
    {
    }
    void tick(ULong elapsedMs) override
    {
        tickLog->push_back("vd " + std::to_string(getVDId()) + " " + std::to_string(elapsedMs));
        VD::tick(elapsedMs);
    }
};

class Processor : public Node::JsonRPCProcessor
{
public:
    void process(Console&, const OxaString& request) override { requests.push_back(request); }
    void tick(ULong elapsedMs) override { tickLog->push_back("rpc " + std::to_string(elapsedMs)); }
    std::vector<OxaString> requests;
};

// VD 0 with object 0 addresses the node VD itself, as a VD is its own object 0.
AttributeBase* nodeAttribute(Node& node, UWord id)
{
    return node.getAttribute(LocalAttributeAddress(0, 0, id), internal);
}

} // namespace

TEST(NodeTest, StartupCreatesTheNodeVDWithItsAttributes)
{
    Node node(1, 1110);
    EXPECT_THROW(node.getNodeVD(), BadVDException);
    node.startup();
    VD* vd = node.getNodeVD();
    EXPECT_EQ("Node", vd->getName());
    EXPECT_EQ(1110, vd->getClassId());
    // The last argument asks for an exact match; with false, case is ignored and node finds Node.
    EXPECT_EQ(vd, node.getVDByName("node", internal, false));
    EXPECT_THROW(node.getVDByName("node", internal, true), BadVDException);

    const struct
    {
        UWord id;
        const char* name;
        OxaType type;
        const char* value;
    } attributes[] = {
        {3, "Serial_Number", OxaType::Block, "85 78 75 78 79 87 78 95 83 69 82 73 65 76 95 78 85 77 66 69 82"},
        {4, "Software_Version", OxaType::String, "UNKNOWN"},
        {5, "Access_Rights", OxaType::UWord, "0"},
        {6, "Hop_Count", OxaType::UByte, "8"},
        {7, "Morae_Table_Size", OxaType::UWord, "64"},
        {8, "User_Name_A", OxaType::String, "A"},
        {11, "User_Name_D", OxaType::String, "D"},
        {12, "User_Password_A", OxaType::Block, ""},
        {16, "Address_Mode", OxaType::UByte, "1"},
        {17, "Administrator_Password", OxaType::Block, ""},
        {18, "User_Function_Permissions A", OxaType::ULong, "4294967295"},
        {21, "User_Function_Permissions D", OxaType::ULong, "4294967295"},
        {22, "Configuration_State", OxaType::Block, ""},
        {23, "Node_State", OxaType::ULong, "0"},
    };
    for (const auto& a : attributes) {
        AttributeBase* attribute = nodeAttribute(node, a.id);
        EXPECT_EQ(a.name, attribute->getName()) << a.id;
        EXPECT_EQ(a.type, attribute->getType()) << a.id;
        // The empty text of 12 and 17 says nothing about their content, because passwords show
        // empty text whatever they hold.
        EXPECT_EQ(a.value, attribute->getValueString()) << a.id;
    }
    for (UWord id = 3; id <= 23; ++id)
        EXPECT_TRUE(node.hasAttribute(LocalAttributeAddress(0, 0, id))) << id;

    AttributeBase* hops = nodeAttribute(node, 6);
    // 300 is above the UByte maximum, so it is clamped to 255; a plain conversion would have
    // wrapped to 44.
    hops->setValueFromDouble(300);
    EXPECT_EQ("255", hops->getValueString());
}

TEST(NodeTest, StartupOnAnExistingNodeVDOnlyAddsAttributes)
{
    Node node(1, 1110);
    node.addVD(std::make_unique<VD>(0, 1234, "Custom", nullptr));
    node.startup();
    // The VD added by hand keeps class id 1234, although the node was built with 1110.
    EXPECT_EQ(1234, node.getNodeVD()->getClassId());
    EXPECT_TRUE(node.hasAttribute(LocalAttributeAddress(0, 0, 23)));
    // Startup cannot be repeated: the attributes it would add are already there.
    EXPECT_THROW(node.startup(), DuplicateAttributeException);
}

TEST(NodeTest, PasswordsAreNeverShown)
{
    Node node(1, 1110);
    node.startup();
    for (UWord id : {12, 13, 14, 15, 17}) {
        Attribute<OxaBlock>* password = dynamic_cast<Attribute<OxaBlock>*>(nodeAttribute(node, id));
        ASSERT_NE(nullptr, password) << id;
        password->setValueString("115 101 99 114 101 116");
        EXPECT_EQ(OxaBlock("secret"), password->getValue()) << id;
        EXPECT_EQ("", password->getValueString()) << id;
        EXPECT_EQ(OxaValue(OxaBlock()), password->getOxaValue()) << id;
        EXPECT_EQ(OxaBlock(), node.getNodeVD()->getAttributeValue<OxaBlock>(id)) << id;

        // Six bytes are stored, yet the same three are written for each id, so neither the
        // password nor its length gets into the stream.
        ByteBufferStream value;
        password->writeValue(value);
        EXPECT_EQ("08 00 00", value.hex()) << id;

        ByteBufferStream record;
        password->write(record);
        // Read back as an ordinary block attribute, which does not hide its value, so the empty
        // text proves that the record itself carries no password.
        std::unique_ptr<AttributeBase> copy = std::make_unique<Attribute<OxaBlock>>();
        copy->read(record);
        EXPECT_EQ("", copy->getValueString()) << id;
        EXPECT_EQ(password->getName(), copy->getName()) << id;
    }
}

TEST(NodeTest, PasswordsStayOutOfSavedSettings)
{
    Node node(1, 1110);
    node.startup();
    VD* vd = node.getNodeVD();
    vd->getAttribute(Node::UserPasswordA)->setValueString("115 101 99 114 101 116");
    OxaObjectSettings saved;
    vd->saveSettings(saved);
    OxaValue value;
    for (UWord id : {12, 13, 14, 15, 17})
        EXPECT_FALSE(saved.getAttributeValue(id, value)) << id;
    // The hop count is the counter-check: without it, settings that saved nothing at all would
    // pass the loop above.
    EXPECT_TRUE(saved.getAttributeValue(Node::HopCount, value));
}

TEST(NodeTest, VDsById)
{
    Node node(1, 1110);
    node.addVD(std::make_unique<VD>(0, 1110, "Node", nullptr));
    auto second = std::make_unique<VD>(0, 1110, "Second", nullptr);
    EXPECT_THROW(node.addVD(std::move(second)), BadVDException);
    node.addVD(std::make_unique<VD>(2, 1110, "Two", nullptr));

    // The 9 is there to show that listVDs() replaces the vector's content instead of appending.
    std::vector<UByte> ids{9};
    node.listVDs(ids, internal);
    EXPECT_EQ((std::vector<UByte>{0, 2}), ids);

    // The anonymous session sees nothing.
    EXPECT_FALSE(node.hasVD(0, anonymous));
    EXPECT_THROW(node.getVD(0, anonymous), BadVDException);
    node.listVDs(ids, anonymous);
    EXPECT_TRUE(ids.empty());

    // Caught by hand because the message is checked too; FAIL() covers the case where nothing is
    // thrown.
    try {
        node.getVD(3, internal);
        FAIL();
    } catch (const BadVDException& e) {
        EXPECT_STREQ("VD not found. VD id = 3", e.what());
    }

    node.removeVD(2);
    EXPECT_FALSE(node.hasVD(2, internal));
    EXPECT_FALSE(node.hasVDNamed("Two", internal, true));
    EXPECT_THROW(node.removeVD(2), BadVDException);
}

TEST(NodeTest, CaseInsensitiveLookupPassesOverHiddenVDs)
{
    Node node(1, 1110);
    auto ownedHidden = std::make_unique<VD>(1, 1110, "MAIN", nullptr);
    VD* hidden = ownedHidden.get();
    node.addVD(std::move(ownedHidden));
    auto ownedShown = std::make_unique<VD>(2, 1110, "main", nullptr);
    VD* shown = ownedShown.get();
    // User 2 gets a right on VD 2 alone. Main matches both names when case is ignored, and the
    // first match, VD 1, must be passed over for user 2 instead of ending the search.
    shown->getAccessTable().setObjectRights(2, OxaObject::RightSee);
    node.addVD(std::move(ownedShown));
    EXPECT_EQ(shown, node.getVDByName("Main", user2, false));
    EXPECT_EQ(hidden, node.getVDByName("Main", internal, false));
    EXPECT_FALSE(node.hasVDNamed("MAIN", user2, true));
}

TEST(NodeTest, ResolvesAddressesThroughTheVD)
{
    Node node(1, 1110);
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    auto ownedObject = std::make_unique<OxaObject>(10, 1700, "Gain", nullptr);
    OxaObject* object = ownedObject.get();
    vd->addChild(std::move(ownedObject));
    auto ownedSv = std::make_unique<FakeFloatSV>(object, 5);
    FakeFloatSV* sv = ownedSv.get();
    object->addSv(std::move(ownedSv));

    EXPECT_EQ(object, node.getObject(LocalObjectAddress(1, 10), internal));
    EXPECT_TRUE(node.hasObject(LocalObjectAddress(1, 10), internal));
    // An unknown object in a known VD and an unknown VD both give false, not an exception.
    EXPECT_FALSE(node.hasObject(LocalObjectAddress(1, 11), internal));
    EXPECT_FALSE(node.hasObject(LocalObjectAddress(3, 10), internal));
    EXPECT_EQ(sv, node.getSv(LocalSVAddress(1, 10, 5), internal));
    EXPECT_TRUE(node.hasSv(LocalSVAddress(1, 10, 5), internal));
    EXPECT_FALSE(node.hasSv(LocalSVAddress(1, 10, 6), internal));
    // The SV exists, but user 2 has no rights here, so it is reported as absent.
    EXPECT_FALSE(node.hasSv(LocalSVAddress(1, 10, 5), user2));
    EXPECT_FALSE(node.hasDA(LocalDAAddress(1, 10, 0)));
}

TEST(NodeTest, TickReachesVDsInOrderThenTheProcessor)
{
    std::vector<std::string> log;
    tickLog = &log;
    Node node(1, 1110);
    // Added as 1, then 0, while the log shows 0 first: the order follows the id, not the time of
    // adding.
    node.addVD(std::make_unique<TickingVD>(1, "One"));
    node.addVD(std::make_unique<TickingVD>(0, "Node"));
    Processor processor;
    EXPECT_FALSE(node.hasJsonRPCProcessor());
    node.tick(50);
    node.setJsonRPCProcessor(&processor);
    EXPECT_TRUE(node.hasJsonRPCProcessor());
    node.tick(20);
    EXPECT_EQ((std::vector<std::string>{"vd 0 50", "vd 1 50", "vd 0 20", "vd 1 20", "rpc 20"}), log);
    tickLog = nullptr;
}

TEST(NodeTest, SceneRecallAppliesUntilAFailureAndStaysActive)
{
    Node node(1, 1110);
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    auto ownedObject = std::make_unique<OxaObject>(10, 1700, "Gain", nullptr);
    OxaObject* object = ownedObject.get();
    vd->addChild(std::move(ownedObject));
    auto ownedA = std::make_unique<FakeFloatSV>(object, 1);
    FakeFloatSV* a = ownedA.get();
    auto ownedB = std::make_unique<FakeFloatSV>(object, 2);
    FakeFloatSV* b = ownedB.get();
    object->addSv(std::move(ownedA));
    object->addSv(std::move(ownedB));

    Scene scene("S", 1);
    scene[LocalSVAddress(1, 10, 1)] = OxaValue(1.5f);
    scene[LocalSVAddress(1, 10, 2)] = OxaValue(2.5f);
    scene[LocalSVAddress(1, 10, 3)] = OxaValue(3.5f);
    // The throw undoes nothing: SVs 1 and 2 keep their new values, and the VD and object that the
    // recall activated stay active.
    EXPECT_THROW(node.recallScene(scene, internal), BadSVException);
    EXPECT_EQ(1.5f, a->value());
    EXPECT_EQ(2.5f, b->value());
    EXPECT_TRUE(vd->isActive());
    EXPECT_TRUE(object->isActive());

    // A requester without the write right changes nothing.
    object->getAccessTable().setObjectRights(2, OxaObject::RightSee);
    vd->getAccessTable().setObjectRights(2, OxaObject::RightSee);
    // User 2 may see the VD and object and read both SVs, so the missing write right is the one
    // thing left to refuse.
    object->getAccessTable().setSvRights(2, 1, OxaObject::RightReadSv);
    object->getAccessTable().setSvRights(2, 2, OxaObject::RightReadSv);
    // Without the missing SV, rights are the sole cause of failure, and 9.0 differs from the
    // current 1.5, so a forbidden write would show.
    scene.erase(LocalSVAddress(1, 10, 3));
    scene[LocalSVAddress(1, 10, 1)] = OxaValue(9.0f);
    EXPECT_THROW(node.recallScene(scene, user2), SecurityException);
    EXPECT_EQ(1.5f, a->value());
    EXPECT_TRUE(vd->isActive());

    a->setValue(4.0f, internal, false);
    // Storing fills in the addresses the scene already has: SV 1 goes from 9.0 to the current 4.0
    // and SV 2 to 2.5.
    node.storeScene(scene);
    EXPECT_EQ(OxaValue(4.0f), scene[LocalSVAddress(1, 10, 1)]);
    EXPECT_EQ(OxaValue(2.5f), scene[LocalSVAddress(1, 10, 2)]);
}

TEST(NodeTest, NodeLevelChangesNeedTheWriteRightOnVDZero)
{
    Node node(1, 1110);
    node.startup();
    VD* vd = node.getNodeVD();
    const MoraeTable::Entry entry(1, 0, MoraeTable::Scene);

    // Hidden VD 0: fails like a missing one.
    EXPECT_THROW(node.setNodeAddress(5, user2), BadVDException);
    vd->getAccessTable().setObjectRights(2, OxaObject::RightSee);
    // With the right to see VD 0, the error changes from not found to a refusal.
    EXPECT_THROW(node.setNodeAddress(5, user2), SecurityException);
    EXPECT_THROW(node.setActive(true, user2), SecurityException);
    EXPECT_THROW(node.addMoraeEntry(1, entry, user2), SecurityException);
    EXPECT_THROW(node.clearMoraeTable(user2), SecurityException);
    EXPECT_THROW(node.setMoraeKeyType(OxaType::String, user2), SecurityException);
    EXPECT_EQ(1, node.getNodeAddress());
    EXPECT_FALSE(vd->isActive());
    EXPECT_TRUE(node.getMoraeTable().getRecalls().empty());

    vd->getAccessTable().setObjectRights(2, OxaObject::RightSee | OxaObject::RightWriteSv);
    node.setNodeAddress(5, user2);
    EXPECT_EQ(5, node.getNodeAddress());
    node.setActive(true, user2);
    EXPECT_TRUE(vd->isActive());
    EXPECT_TRUE(node.addMoraeEntry(1, entry, user2));
    // Anonymous still cannot see VD 0 and fails before the table is touched, so the next line
    // finds the entry to remove.
    EXPECT_THROW(node.removeMoraeEntry(1, entry, anonymous), BadVDException);
    EXPECT_TRUE(node.removeMoraeEntry(1, entry, user2));
}

TEST(NodeTest, MiscellaneousAnswers)
{
    Node node(9, 1110);
    EXPECT_EQ("Node", node.getTypeName());
    EXPECT_THROW(node.getDevice(), ParentDeviceNotSetException);
    // Filled with other numbers beforehand, so 9 and the (0, 0) pair must come from the call.
    NetObjectAddress address(1, 4, 77);
    node.fillAddress(address);
    EXPECT_EQ(9, address.getNodeAddress());
    EXPECT_EQ(LocalObjectAddress(0, 0), address.getObjectAddress());
}

TEST(NodeTest, EnablingAndDeletingWalkEveryVD)
{
    Node node(1, 1110);
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    auto ownedObject = std::make_unique<OxaObject>(10, 1700, "Gain", nullptr);
    OxaObject* object = ownedObject.get();
    vd->addChild(std::move(ownedObject));
    auto ownedOwn = std::make_unique<FakeFloatSV>(vd, 1);
    FakeFloatSV* own = ownedOwn.get();
    vd->addSv(std::move(ownedOwn));
    auto ownedBelow = std::make_unique<FakeFloatSV>(object, 1);
    FakeFloatSV* below = ownedBelow.get();
    object->addSv(std::move(ownedBelow));

    // With false as second argument the call stops at the VD's own SVs; true also goes down to its
    // objects.
    node.setAllSvsEnabled(false, false);
    EXPECT_FALSE(own->isEnabled());
    EXPECT_TRUE(below->isEnabled());
    node.setAllSvsEnabled(false, true);
    EXPECT_FALSE(below->isEnabled());

    // Takes the children, including object and its SV, but keeps the VD and its own entry under id
    // 0. The raw pointers object and below must not be used afterwards.
    node.deleteAllObjects();
    EXPECT_FALSE(vd->hasObject(10, internal));
    EXPECT_EQ(vd, vd->getObject(0, internal));
    EXPECT_TRUE(node.hasVD(1, internal));
}
