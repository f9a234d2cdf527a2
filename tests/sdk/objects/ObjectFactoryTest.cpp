/*
 * Exercises the two static factories that turn a class id into an object or a virtual device. A
 * creator enters itself in its factory's registry when constructed and leaves it when destroyed; a
 * creation call looks the id up and falls back to a plain OxaObject or VD when nothing is
 * registered. Since the registries outlive a test, the fixture empties them before and after each
 * one. The two small subclasses are markers: a dynamic_cast to them tells a registered creator's
 * product from the fallback.
 */
#include "objects/OxaObjectCreator.h"
#include "objects/VDCreator.h"

#include "base/Exceptions.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kst;

namespace {

class Equaliser : public OxaObject
{
public:
    Equaliser(ULong objectId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure)
        : OxaObject(objectId, classId, name, structure)
    {
    }
    explicit Equaliser(UWord classId)
        : OxaObject(classId)
    {
    }
};

class NodeDevice : public VD
{
public:
    NodeDevice(UByte vdId, UWord classId, const OxaString& name, const OxaObjectStructureBase* structure)
        : VD(vdId, classId, name, structure)
    {
    }
    explicit NodeDevice(UWord classId)
        : VD(classId)
    {
    }
};

class Registries : public testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // clearRegistry leaves the class names in place, so they are cleared separately; otherwise a
    // name from one test would still resolve in the next.
    static void clear()
    {
        OxaObjectFactory::clearRegistry();
        OxaObjectFactory::classNames().clear();
        VDFactory::clearRegistry();
        VDFactory::classNames().clear();
    }
};

// Returns the message of the exception thrown by strict creation (last argument true), or an empty
// string if nothing was thrown. Other exception types pass through to the test.
std::string failure(UWord classId)
{
    try {
        OxaObjectFactory::createObject(1, classId, "x", true);
    } catch (const BadProcessingObjectTypeException& e) {
        return e.what();
    }
    return "";
}

TEST_F(Registries, CreatorAndStructureChooseTheObject)
{
    OxaObjectCreator<Equaliser> creator(1700, "Geq");
    EXPECT_EQ(1700, OxaObjectFactory::classIdFromName("Geq"));

    std::unique_ptr<OxaObject> geq(OxaObjectFactory::createObject(1, 1700, "Geq1", false));
    EXPECT_NE(nullptr, dynamic_cast<Equaliser*>(geq.get()));
    EXPECT_EQ(1u, geq->getId());
    EXPECT_EQ(1700, geq->getClassId());

    // No creator exists for 1999, so lenient creation gives the base class, still carrying the
    // requested id. Strict creation of the same id throws.
    std::unique_ptr<OxaObject> plain(OxaObjectFactory::createObject(2, 1999, "Plain", false));
    EXPECT_EQ(nullptr, dynamic_cast<Equaliser*>(plain.get()));
    EXPECT_EQ(1999, plain->getClassId());
    EXPECT_EQ("Unknown processing object type = 1999", failure(1999));

    std::unique_ptr<OxaObject> empty(OxaObjectFactory::createEmptyObject(1700));
    EXPECT_NE(nullptr, dynamic_cast<Equaliser*>(empty.get()));
    std::unique_ptr<OxaObjectStructure> structure(OxaObjectFactory::createStructure(1999));
    EXPECT_NE(nullptr, structure);

    try {
        OxaObjectFactory::classIdFromName("Nothing");
        FAIL();
    } catch (const BadProcessingObjectTypeException& e) {
        EXPECT_STREQ("Unknown processing object type = Nothing", e.what());
    }

    // Strict creation needs a structure, which clearing the registry removes.
    OxaObjectFactory::clearRegistry();
    EXPECT_EQ("Unknown processing object type = 1700", failure(1700));
    // The creator is still in scope but its entry is gone, so the call that gave an Equaliser
    // above now gives the fallback.
    std::unique_ptr<OxaObject> after(OxaObjectFactory::createObject(1, 1700, "Geq1", false));
    EXPECT_EQ(nullptr, dynamic_cast<Equaliser*>(after.get()));
}

TEST_F(Registries, RegisteringAgainKeepsOneStructureAndTheLastName)
{
    OxaObjectCreator<Equaliser> creator(1705, "Peq");
    // A second registration of id 1705 replaces the first in both directions: one structure
    // remains, and the old name no longer resolves.
    OxaObjectFactory::registerStructure(1705, "zelPeq", OxaObjectStructure());
    EXPECT_EQ(1u, OxaObjectFactory::structures().size());
    EXPECT_EQ(1705, OxaObjectFactory::classIdFromName("zelPeq"));
    EXPECT_THROW(OxaObjectFactory::classIdFromName("Peq"), BadProcessingObjectTypeException);
    EXPECT_EQ("zelPeq", OxaObjectFactory::classNameFromId(1705));
}

TEST_F(Registries, EmptyCreatorEntryFails)
{
    // A null entry differs from a missing one: a missing id falls back to the base class, a null
    // entry makes each creation call throw.
    OxaObjectFactory::creators()[1800] = nullptr;
    EXPECT_THROW(OxaObjectFactory::createObjectWithStructure(1, 1800, "x", nullptr), BadProcessingObjectTypeException);
    EXPECT_THROW(OxaObjectFactory::createEmptyObject(1800), BadProcessingObjectTypeException);
    EXPECT_THROW(OxaObjectFactory::createStructure(1800), BadProcessingObjectTypeException);
}

TEST_F(Registries, OwnedCreatorsAreDestroyedOnce)
{
    // Static because member functions of a local class cannot use automatic variables of the
    // enclosing function.
    static int destroyed = 0;
    struct Owned : OxaObjectCreator<Equaliser>
    {
        Owned()
            : OxaObjectCreator<Equaliser>(1701, "Owned")
        {
        }
        ~Owned() override { ++destroyed; }
    };
    auto owned = std::make_unique<Owned>();
    // The same creator now stands under 1701 and 1702, so deleting once per entry would destroy it
    // twice. The raw pointer is taken before the move, which leaves owned null.
    OxaObjectFactory::creators()[1702] = owned.get();
    OxaObjectFactory::adoptCreator(std::move(owned));
    OxaObjectFactory::clearRegistry();
    EXPECT_EQ(1, destroyed);
    EXPECT_TRUE(OxaObjectFactory::creators().empty());
    EXPECT_EQ(1701, OxaObjectFactory::classIdFromName("Owned"));
}

TEST_F(Registries, VirtualDevices)
{
    VDCreator<NodeDevice> creator(1110, "zelSonabrickMORAVEX");
    VDFactory::registerStructure(1110, "NodeXml", OxaObjectStructure());
    // The VD's name is also known to OxaObjectFactory, where it stays unchanged when VDFactory
    // receives the second name.
    EXPECT_EQ("zelSonabrickMORAVEX", OxaObjectFactory::classNameFromId(1110));
    EXPECT_EQ(1110, VDFactory::classIdFromName("NodeXml"));

    std::unique_ptr<VD> node(VDFactory::createVD(0, 1110, "Node"));
    EXPECT_NE(nullptr, dynamic_cast<NodeDevice*>(node.get()));
    // A VD fresh from the factory is its own parent, so a loop that climbs parents must stop
    // there.
    EXPECT_EQ(node.get(), node->getParent());

    std::unique_ptr<VD> empty(VDFactory::createEmptyVD(1110));
    EXPECT_NE(nullptr, dynamic_cast<NodeDevice*>(empty.get()));
    std::unique_ptr<VD> plain(VDFactory::createEmptyVD(5));
    EXPECT_EQ(nullptr, dynamic_cast<NodeDevice*>(plain.get()));
    std::unique_ptr<VD> plainNamed(VDFactory::createVD(3, 77, "Other"));
    EXPECT_EQ(3, plainNamed->getVDId());

    VDFactory::clearRegistry();
    EXPECT_TRUE(VDFactory::creators().empty());
    EXPECT_EQ(1110, VDFactory::classIdFromName("NodeXml"));
}

TEST_F(Registries, ADestroyedCreatorLeavesTheRegistry)
{
    {
        OxaObjectCreator<Equaliser> creator(1703, "Short");
        // The destructor has to remove each entry that points to the creator, not just its own id
        // 1703, or 1704 would keep a dangling pointer.
        OxaObjectFactory::creators()[1704] = &creator;
        VDCreator<NodeDevice> vdCreator(1111, "ShortVD");
    }
    EXPECT_TRUE(OxaObjectFactory::creators().empty());
    EXPECT_TRUE(VDFactory::creators().empty());
    std::unique_ptr<OxaObject> plain(OxaObjectFactory::createObject(1, 1703, "x", false));
    EXPECT_EQ(nullptr, dynamic_cast<Equaliser*>(plain.get()));
}

} // namespace
