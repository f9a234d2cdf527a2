/*
 * Checks a VD as the root of an object tree. The VD finds objects by id at any depth, and the
 * tests follow that index through adding, removing, renaming and id changes. They also cover what
 * a requester without rights can see and how SV changes travel up to the node. Where a node is
 * needed, it takes ownership of the VD and the test keeps a raw pointer, which is valid only while
 * the node lives.
 */
#include "objects/VD.h"

#include "base/Exceptions.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "support/FakeFloatSV.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;

namespace {

using KstTest::internal;
// A requester without rights on the objects built here; its 2 is the number that setObjectRights
// must name to let it in.
const InternalAddress stranger(2);

struct Event
{
    VD* vd;
    OxaObject* object;
};

class RecordingNode : public Node
{
public:
    RecordingNode()
        : Node(7, 1110)
    {
    }
    // Records the change without calling Node's own handler, so svChanges shows exactly what the
    // VD passed on and in which order.
    void onSvChange(VD* vd, OxaObject* object, SVBase*, bool, const GlobalAddress&) override
    {
        svChanges.push_back({vd, object});
    }
    std::vector<Event> svChanges;
};

class CountingCallback : public ObjectCallback
{
public:
    void svChanged(OxaObject*, SVBase*, bool, const GlobalAddress&) override { ++changes; }
    int changes = 0;
};

std::unique_ptr<OxaObject> object(ULong id, const char* name)
{
    return std::make_unique<OxaObject>(id, 1700, name, nullptr);
}

} // namespace

TEST(VDTest, IsItsOwnParentAndObjectZero)
{
    VD vd(3, 1110, "Preset", nullptr);
    // The parent chain ends in a self-reference, not in null, so a walk upwards has to stop when
    // an object is its own parent.
    EXPECT_EQ(&vd, vd.getParent());
    EXPECT_EQ(&vd, vd.getObject(0, internal));
    EXPECT_EQ("\\\\Preset", OxaObject::getPath(vd));
    EXPECT_EQ(nullptr, vd.getParentContext());
    EXPECT_THROW(vd.getNode(), ParentNodeNotSetException);
}

TEST(VDTest, FindsObjectsAtAnyDepthUntilRemoved)
{
    RecordingNode node;
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    OxaObject* parent = KstTest::addChild(*vd, object(10, "Parent"));
    OxaObject* child = KstTest::addChild(*parent, object(11, "Child"));
    child->addChild(object(12, "Grandchild"));

    EXPECT_EQ(child, vd->getObject(11, internal));
    EXPECT_TRUE(vd->hasObject(12, internal));
    // The address holds just the VD id and the object id; depth in the tree plays no part.
    EXPECT_EQ(LocalObjectAddress(1, 11), child->getAddress());

    // Removal takes the whole subtree out of the index.
    parent->removeChild(11);
    EXPECT_FALSE(vd->hasObject(11, internal));
    EXPECT_FALSE(vd->hasObject(12, internal));
    EXPECT_THROW(vd->getObject(12, internal), BadObjectException);

    parent->addChild(object(13, "Other"));
    // Clears what is below object 10 but leaves object 10 itself in the index.
    parent->deleteChildren();
    EXPECT_FALSE(vd->hasObject(13, internal));
    EXPECT_TRUE(vd->hasObject(10, internal));
}

TEST(VDTest, RefusesAnIdAlreadyInTheTree)
{
    VD vd(1, 1110, "Main", nullptr);
    OxaObject* parent = KstTest::addChild(vd, object(10, "Parent"));
    OxaObject* first = KstTest::addChild(*parent, object(11, "First"));

    OxaObject* other = KstTest::addChild(vd, object(20, "Other"));
    // Ids are unique across the whole VD, not just among siblings: 11 lives under object 10, so
    // object 20 cannot take another 11.
    EXPECT_THROW(other->addChild(object(11, "Duplicate")), BadObjectException);
    // Nothing changed: the first keeps its entry.
    EXPECT_EQ(first, vd.getObject(11, internal));
    EXPECT_FALSE(other->hasObject(11, internal));
    EXPECT_FALSE(other->hasObjectNamed("Duplicate", internal, true));

    // An id change onto an id in use is refused as well.
    OxaObject* movable = KstTest::addChild(*other, object(30, "Movable"));
    EXPECT_THROW(movable->changeId(11), BadObjectException);
    EXPECT_EQ(30u, movable->getId());
    EXPECT_EQ(movable, vd.getObject(30, internal));
    EXPECT_EQ(first, vd.getObject(11, internal));
}

TEST(VDTest, IdChangeMovesTheEntryAndRenameKeepsIt)
{
    RecordingNode node;
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    OxaObject* parent = KstTest::addChild(*vd, object(10, "Parent"));
    OxaObject* child = KstTest::addChild(*parent, object(11, "Child"));

    child->rename("Renamed");
    EXPECT_EQ(child, vd->getObject(11, internal));
    // The old key must go as the new one comes, or 11 would still lead to an object that now calls
    // itself 15.
    child->changeId(15);
    EXPECT_EQ(child, vd->getObject(15, internal));
    EXPECT_FALSE(vd->hasObject(11, internal));
}

TEST(VDTest, HiddenVDHidesEverything)
{
    VD vd(1, 1110, "Main", nullptr);
    vd.addChild(object(10, "Parent"));
    // A hidden object raises the same exception as an absent one, so the requester cannot tell the
    // two apart; hasObject answers false instead of throwing.
    EXPECT_THROW(vd.getObject(0, stranger), BadObjectException);
    EXPECT_THROW(vd.getObject(10, stranger), BadObjectException);
    EXPECT_FALSE(vd.hasObject(0, stranger));

    // Rights given on the VD open the VD alone and are not inherited by the objects below it.
    vd.getAccessTable().setObjectRights(2, OxaObject::RightSee);
    EXPECT_EQ(&vd, vd.getObject(0, stranger));
    // The object itself still hides from the stranger.
    EXPECT_THROW(vd.getObject(10, stranger), BadObjectException);
}

TEST(VDTest, SvChangesReachTheNodeOnce)
{
    RecordingNode node;
    auto ownedVd = std::make_unique<VD>(1, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    OxaObject* child = KstTest::addChild(*vd, object(10, "Child"));
    auto ownedChildSv = std::make_unique<FakeFloatSV>(child, 1);
    FakeFloatSV* childSv = ownedChildSv.get();
    child->addSv(std::move(ownedChildSv));
    auto ownedOwnSv = std::make_unique<FakeFloatSV>(vd, 2);
    FakeFloatSV* ownSv = ownedOwnSv.get();
    vd->addSv(std::move(ownedOwnSv));
    CountingCallback callback;
    vd->addCallback(&callback);

    childSv->setValue(1.0f, internal, true);
    // The VD is its own parent, so passing this change upwards must not report it again: two
    // changes have to give exactly two events. The callback on the VD counts both, the child's as
    // well as its own.
    ownSv->setValue(2.0f, internal, true);

    ASSERT_EQ(2u, node.svChanges.size());
    EXPECT_EQ(vd, node.svChanges[0].vd);
    EXPECT_EQ(child, node.svChanges[0].object);
    EXPECT_EQ(vd, node.svChanges[1].vd);
    EXPECT_EQ(vd, node.svChanges[1].object);
    EXPECT_EQ(2, callback.changes);
    // The callback is declared after the node and so dies first; without this call the VD would be
    // left with a dangling pointer.
    vd->removeCallback(&callback);
}

TEST(VDTest, AddressCarriesNodeAndVD)
{
    RecordingNode node;
    auto ownedVd = std::make_unique<VD>(4, 1110, "Main", nullptr);
    VD* vd = ownedVd.get();
    node.addVD(std::move(ownedVd));
    NetObjectAddress address;
    vd->fillAddress(address);
    EXPECT_EQ(7, address.getNodeAddress());
    // Object id 0 stands for the VD itself, matching getObject(0).
    EXPECT_EQ(LocalObjectAddress(4, 0), address.getObjectAddress());
}
