/*
 * Exercises the object tree on its own: registration and lookup of children, SVs, attributes and
 * device abstractions, the addresses and paths that follow from the tree, and the rights checked
 * on the way. Most tree tests start from a fixture with Preset above Gain1 above Band1; the others
 * build single objects on the stack. Lookups are made as internal, which has full rights, or as
 * secondUser, who has only what a test grants. Failed calls are checked twice, by the exact
 * message and by what they left in the tree.
 */
#include "objects/OxaObject.h"
#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterIndex.h"
#include "abstractions/DeviceAbstraction.h"
#include "abstractions/DeviceAbstractionInterface.h"
#include "addresses/InternalAddress.h"
#include "addresses/NetObjectAddress.h"
#include "base/Exceptions.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/SVVisitor.h"
#include "scripting/ScriptManager.h"
#include "statevars/Attribute.h"
#include "support/ExceptionMessage.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"
#include "values/FastOxaValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;
using KstTest::FakeVD;

namespace {

using KstTest::internal;
// An ordinary user: holds only the rights the access tables grant.
const InternalAddress secondUser(2);

// A text attribute as the object core builds them.
class TextAttribute : public Attribute<OxaString>
{
public:
    // The two empty strings fill the places between the name and the value, and the value is what
    // getAttributeValue later returns.
    TextAttribute(UWord id, const OxaString& name, const OxaString& value)
        : Attribute<OxaString>(id, name, OxaString(), OxaString(), value, nullptr)
    {
    }
};

// Counts how often the flag setters and the tick reach it.
class CountingObject : public OxaObject
{
public:
    CountingObject(ULong id, const OxaString& name)
        : OxaObject(id, 1700, name, nullptr)
    {
    }
    // Counts and then forwards to the base class. Without the forwarding the flag would stop here
    // and not reach the children, which FlagsReachEveryObjectOnce depends on.
    void setActive(bool active) override
    {
        ++activeCalls;
        OxaObject::setActive(active);
    }
    void tick(ULong elapsedMs) override
    {
        ticked += elapsedMs;
        OxaObject::tick(elapsedMs);
    }
    int activeCalls = 0;
    ULong ticked = 0;
};

std::unique_ptr<OxaObject> makeObject(ULong id, const char* name)
{
    return std::make_unique<OxaObject>(id, 1700, name, nullptr);
}

// Builds VD 3 "Preset" on node 100 with Gain1 (5) below it and Band1 (6) below that. The tree owns
// both objects, so gain and band dangle once a test removes them.
class ObjectTree : public ::testing::Test
{
protected:
    ObjectTree()
        : vd(3, "Preset", 100)
    {
        gain = KstTest::addChild(vd, makeObject(5, "Gain1"));
        band = KstTest::addChild(*gain, makeObject(6, "Band1"));
        // Fills the cached addresses after the tree is complete. Objects added later by a test
        // need another updateAddress before their address is meaningful.
        vd.updateAddress();
    }

    FakeVD vd;
    OxaObject* gain;
    OxaObject* band;
};

// Each backslash is doubled in the source, so the path of Band1 really reads \\Preset\Gain1\Band1.
// SVs and attributes sit under the fixed parts SV and AT, which keeps them apart from children of
// the same name.
TEST_F(ObjectTree, PathsOfObjectsSvsAndAttributes)
{
    auto ownedLevel = std::make_unique<FakeFloatSV>(gain, 3);
    auto* level = ownedLevel.get();
    level->setName("Level");
    gain->addSv(std::move(ownedLevel), "Level");
    gain->addAttributeObject(std::make_unique<TextAttribute>(2, "Flags", "x"));

    EXPECT_EQ("\\\\Preset", OxaObject::getPath(vd));
    EXPECT_EQ("\\\\Preset\\Gain1", OxaObject::getPath(*gain));
    EXPECT_EQ("\\\\Preset\\Gain1\\Band1", OxaObject::getPath(*band));
    EXPECT_EQ("\\\\Preset\\Gain1\\SV\\Level", OxaObject::getSvPath(*gain, 3));
    EXPECT_EQ("\\\\Preset\\Gain1\\AT\\Flags", OxaObject::getAttributePath(*gain, 2));
}

TEST_F(ObjectTree, AddressesFollowTheTree)
{
    // An address names the VD and the object but not the parents between them: Band1 is 3/6
    // although it hangs below Gain1. The VD itself uses object id 0.
    EXPECT_EQ(LocalObjectAddress(3, 6), band->getAddress());
    EXPECT_EQ(100, band->getObjectAddress().getNodeAddress());
    EXPECT_EQ(LocalObjectAddress(3, 0), vd.getAddress());
}

TEST_F(ObjectTree, ChangingAChildIdRefreshesTheCachedAddresses)
{
    auto* inner = KstTest::addChild(*band, makeObject(7, "Inner"));
    // Fills the caches before the change, so that an address that is not refreshed would still
    // read 3/6 below and be noticed.
    gain->updateAddress();

    gain->changeChildId(6, 9);

    EXPECT_EQ(9u, band->getId());
    EXPECT_EQ(LocalObjectAddress(3, 9), band->getAddress());
    EXPECT_EQ(LocalObjectAddress(3, 7), inner->getAddress());
    EXPECT_EQ(band, gain->getObject(9, internal));
    EXPECT_FALSE(gain->hasObject(6, internal));
}

// The message names the id that caused the refusal: 8 because it is taken, 4 because no such child
// exists. Band1 must still be found under its old id after both attempts.
TEST_F(ObjectTree, ChangingAChildIdOntoATakenIdFails)
{
    gain->addChild(makeObject(8, "Band2"));
    EXPECT_EQ("Object not found. Object id = 8", messageOf<BadObjectException>([&] { gain->changeChildId(6, 8); }));
    EXPECT_EQ("Object not found. Object id = 4", messageOf<BadObjectException>([&] { gain->changeChildId(4, 9); }));
    EXPECT_EQ(band, gain->getObject(6, internal));
}

// The parent finds children by name, so a rename made on the child has to reach the parent as
// well; the old name must stop matching.
TEST_F(ObjectTree, RenamingThroughTheChildReentersItUnderTheNewName)
{
    band->rename("Low");
    EXPECT_EQ("Low", band->getName());
    EXPECT_EQ(band, gain->getObjectByName("Low", internal, true));
    EXPECT_FALSE(gain->hasObjectNamed("Band1", internal, true));
    EXPECT_EQ("\\\\Preset\\Gain1\\Low", OxaObject::getPath(*band));
}

TEST_F(ObjectTree, RenamingOntoATakenNameFails)
{
    gain->addChild(makeObject(8, "Band2"));
    EXPECT_EQ("Object not found. Object id = Band2",
              messageOf<BadObjectException>([&] { gain->renameChild("Band1", "Band2"); }));
    EXPECT_EQ("Object not found. Object id = Nope",
              messageOf<BadObjectException>([&] { gain->renameChild("Nope", "Other"); }));
}

// The refused child must leave no trace: its name is free too, although only its id clashed. Band1
// keeps its place.
TEST_F(ObjectTree, ASecondChildWithTheSameIdIsRefused)
{
    EXPECT_EQ("Object not found. Object id = 6",
              messageOf<BadObjectException>([&] { gain->addChild(makeObject(6, "Band2")); }));
    EXPECT_EQ(band, gain->getObject(6, internal));
    EXPECT_FALSE(gain->hasObjectNamed("Band2", internal, true));
}

TEST_F(ObjectTree, AChildOfAnotherParentIsRefused)
{
    OxaObject other(9, 1700, "Other", nullptr);
    std::unique_ptr<OxaObject> placed = makeObject(6, "Band1");
    // Only sets the parent link; Gain1 does not list this object as a child. The link alone is
    // enough for the other object to refuse it.
    placed->setParent(gain);
    EXPECT_THROW(other.addChild(std::move(placed)), ParentPoAlreadySetException);
    EXPECT_FALSE(other.hasObject(6, internal));
    EXPECT_FALSE(other.hasObjectNamed("Band1", internal, true));
}

TEST_F(ObjectTree, ASecondChildWithTheSameNameIsRefused)
{
    EXPECT_EQ("Object not found. Object id = Band1",
              messageOf<BadObjectException>([&] { gain->addChild(makeObject(8, "Band1")); }));
    // The counterpart of the id clash: here the name is taken, and the unused id 8 must not stay
    // registered.
    EXPECT_FALSE(gain->hasObject(8, internal));
}

// Capital letters sort before small ones, so "EQ" comes first in name order although it was added
// second. A lookup that ignores case returns that first match even when asked for "eq", which has
// an exact match of its own; passing true asks for the exact name.
TEST(OxaObject, NamesDifferingInCaseAreDistinctButFoundInNameOrder)
{
    FakeVD vd(1, "Preset");
    OxaObject* lower = KstTest::addChild(vd, makeObject(1, "eq"));
    OxaObject* upper = KstTest::addChild(vd, makeObject(2, "EQ"));

    EXPECT_EQ(upper, vd.getObjectByName("eq", internal, false));
    EXPECT_EQ(upper, vd.getObjectByName("Eq", internal, false));
    EXPECT_EQ(lower, vd.getObjectByName("eq", internal, true));
    EXPECT_TRUE(vd.hasObjectNamed("eQ", internal, false));
    EXPECT_FALSE(vd.hasObjectNamed("Eq", internal, true));
    EXPECT_EQ("Object not found. Object id = Eq",
              messageOf<BadObjectException>([&] { vd.getObjectByName("Eq", internal, true); }));
}

// User 2 may see the VD and Gain1 but not the new child, which must then fail with the same text
// as an id or name that does not exist. The list is empty because Band1 grants this user nothing
// either.
TEST_F(ObjectTree, AHiddenChildFailsLikeAMissingOne)
{
    vd.getAccessTable().setObjectRights(2, OxaObject::RightSee);
    gain->getAccessTable().setObjectRights(2, OxaObject::RightSee);
    OxaObject* hidden = KstTest::addChild(*gain, makeObject(8, "Hidden"));

    EXPECT_EQ(gain, vd.getObject(5, secondUser));
    EXPECT_EQ("Object not found. Object id = 8",
              messageOf<BadObjectException>([&] { gain->getObject(8, secondUser); }));
    EXPECT_EQ("Object not found. Object id = Hidden",
              messageOf<BadObjectException>([&] { gain->getObjectByName("Hidden", secondUser, true); }));
    EXPECT_THROW(gain->getObjectByName("hidden", secondUser, false), BadObjectException);
    EXPECT_FALSE(gain->hasObject(8, secondUser));
    EXPECT_FALSE(gain->hasObjectNamed("Hidden", secondUser, true));
    EXPECT_FALSE(gain->hasObjectNamed("HIDDEN", secondUser, false));
    EXPECT_EQ(hidden, gain->getObjectByName("Hidden", internal, true));

    OxaObject::ObjectList list;
    gain->listObjects(list, secondUser);
    EXPECT_TRUE(list.empty());
}

// No table grants user 2 anything here. The right is checked on the parent as well, and the
// failure again reads like an absent child.
TEST_F(ObjectTree, WithoutTheRightToSeeTheParentNoChildIsFound)
{
    EXPECT_FALSE(vd.hasObject(5, secondUser));
    EXPECT_EQ("Object not found. Object id = 5", messageOf<BadObjectException>([&] { vd.getObject(5, secondUser); }));
    EXPECT_THROW(vd.getObjectByName("Gain1", secondUser, true), BadObjectException);
}

// The VD appears in its own list under id 0, ahead of Gain1. The entry 99 is put in first to show
// that the list is cleared.
TEST_F(ObjectTree, ListingChildrenIncludesTheSelfEntryOfTheRoot)
{
    OxaObject::ObjectList list;
    list.emplace_back(99, nullptr);
    vd.listObjects(list, internal);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(0u, list[0].first);
    EXPECT_EQ(&vd, list[0].second);
    EXPECT_EQ(gain, list[1].second);
}

TEST_F(ObjectTree, RemovingAMissingChildDestroysNothing)
{
    EXPECT_EQ("Object not found. Object id = 42", messageOf<BadObjectException>([&] { gain->removeChild(42); }));
    EXPECT_EQ(band, gain->getObject(6, internal));
}

TEST_F(ObjectTree, RemovingAChildReportsItsWholeSubtree)
{
    band->addChild(makeObject(7, "Inner"));
    vd.removeChild(5);
    // The objects are reported from the deepest upwards, 7 before 6 before 5, so a child is
    // reported before its parent. After the removal gain and band must not be used.
    EXPECT_EQ((std::vector<ULong>{7, 6, 5}), vd.removed);
    EXPECT_FALSE(vd.hasObject(5, internal));
}

TEST(OxaObject, ParentIsSetOnce)
{
    OxaObject a(1, 1700, "A", nullptr);
    OxaObject b(2, 1700, "B", nullptr);
    OxaObject c(3, 1700, "C", nullptr);
    // Asking for a parent that is not set throws, unlike getParentContext, which returns null in
    // the same state. The second setParent must leave the first link as it was.
    EXPECT_EQ("PO parent not set.", messageOf<ParentPoNotSetException>([&] { a.getParent(); }));
    a.setParent(&b);
    EXPECT_EQ("PO parent already set.", messageOf<ParentPoAlreadySetException>([&] { a.setParent(&c); }));
    EXPECT_EQ(&b, a.getParent());
}

// Script name lookups climb the contexts; a detached object ends the climb.
TEST(OxaObject, ParentContextOfADetachedObjectIsNone)
{
    OxaObject a(1, 1700, "A", nullptr);
    OxaObject b(2, 1700, "B", nullptr);
    EXPECT_EQ(nullptr, a.getParentContext());
    a.setParent(&b);
    EXPECT_EQ(&b, a.getParentContext());
}

// Without a parent there is no VD to take a number from, so the address stays 0/0 and does not
// even show the object's own id 4. A path cannot be built at all and throws.
TEST(OxaObject, AnObjectWithoutParentKeepsAZeroAddress)
{
    OxaObject a(4, 1700, "A", nullptr);
    a.updateAddress();
    EXPECT_EQ(LocalObjectAddress(0, 0), a.getAddress());
    EXPECT_THROW(OxaObject::getPath(a), ParentPoNotSetException);
}

// B hangs below A and A below the VD, so a call on the VD has to travel two levels. The counters
// tell a single delivery from a repeated one, which the flags alone could not show.
TEST(OxaObject, FlagsReachEveryObjectOnce)
{
    FakeVD vd(1, "Preset");
    auto ownedA = std::make_unique<CountingObject>(1, "A");
    auto* a = ownedA.get();
    auto ownedB = std::make_unique<CountingObject>(2, "B");
    auto* b = ownedB.get();
    vd.addChild(std::move(ownedA));
    a->addChild(std::move(ownedB));

    vd.setActive(true);
    vd.setRecalling(true);
    vd.tick(50);

    EXPECT_TRUE(vd.isActive());
    EXPECT_TRUE(b->isActive());
    EXPECT_TRUE(b->isRecalling());
    EXPECT_EQ(1, a->activeCalls);
    EXPECT_EQ(1, b->activeCalls);
    EXPECT_EQ(50u, b->ticked);
}

// VD 2 on node 7 holds object 5, so the address 7, 2, 5 is the object itself. It gets all 32 bits
// just like internal, though no entry in the table grants that, while the neighbouring address 7,
// 2, 6 gets nothing.
TEST(OxaObject, AccessRights)
{
    FakeVD vd(2, "Preset", 7);
    OxaObject* object = KstTest::addChild(vd, makeObject(5, "Gain1"));
    // Needed before the checks with NetObjectAddress, since the object recognises itself by its
    // own address and that is only complete after the update.
    vd.updateAddress();
    AccessTable& table = object->getAccessTable();
    table.setObjectRights(1, 0);
    table.setObjectRights(2, OxaObject::RightSee);
    table.setSvRights(2, 3, OxaObject::RightReadSv);

    EXPECT_EQ(0xFFFFFFFFu, object->getAccessRights(internal));
    EXPECT_EQ(0xFFFFFFFFu, object->getSvAccessRights(internal, 3));
    EXPECT_EQ(0xFFFFFFFFu, object->getAccessRights(NetObjectAddress(7, 2, 5)));
    EXPECT_TRUE(object->hasSvAccessRights(NetObjectAddress(7, 2, 5), 3, OxaObject::RightWriteSv));

    EXPECT_EQ(1u, object->getAccessRights(secondUser));
    EXPECT_TRUE(object->hasAccessRights(secondUser, OxaObject::RightSee));
    // All bits of the mask are required: the user holds the right to see but not the one to change
    // attributes, so the combination fails.
    EXPECT_FALSE(object->hasAccessRights(secondUser, OxaObject::RightSee | OxaObject::RightChangeAttributes));
    // The rights on an SV are kept apart from those on the object: the right to see does not show
    // up here, and SV 4, which has no entry, yields 0.
    EXPECT_EQ(OxaObject::RightReadSv, object->getSvAccessRights(secondUser, 3));
    EXPECT_EQ(0u, object->getSvAccessRights(secondUser, 4));
    EXPECT_TRUE(object->hasSvAccessRights(secondUser, 3, OxaObject::RightReadSv));
    EXPECT_FALSE(object->hasSvAccessRights(secondUser, 3, OxaObject::RightWriteSv));
    EXPECT_EQ(0u, object->getAccessRights(NetObjectAddress(7, 2, 6)));
}

// An id, a name and an alias must each be unused when they are registered, and aliases share one
// set of names with the SVs. A refused registration leaves neither its name nor its id behind.
TEST(OxaObject, SvRegistrationAndLookup)
{
    OxaObject object(5, 1700, "Gain1", nullptr);
    auto ownedLevel = std::make_unique<FakeFloatSV>(&object, 3);
    auto* level = ownedLevel.get();
    object.addSv(std::move(ownedLevel), "Level");
    object.addSvAlias(level, "Gain");

    auto other = std::make_unique<FakeFloatSV>(&object, 3);
    EXPECT_EQ("SV already exists. SV id = 3",
              messageOf<DuplicateSVException>([&] { object.addSv(std::move(other), "Other"); }));
    EXPECT_FALSE(object.hasSvNamed("Other", internal, true));
    auto ownedNamed = std::make_unique<FakeFloatSV>(&object, 4);
    auto* named = ownedNamed.get();
    EXPECT_EQ("SV already exists. SV name = Level",
              messageOf<DuplicateSVException>([&] { object.addSv(std::move(ownedNamed), "Level"); }));
    EXPECT_FALSE(object.hasSv(4, internal));
    EXPECT_EQ("SV already exists. SV name = Gain",
              messageOf<DuplicateSVException>([&] { object.addSvAlias(named, "Gain"); }));

    EXPECT_EQ(level, object.getSv(3, internal));
    EXPECT_EQ(3, object.getSvId("Gain", internal, true));
    EXPECT_EQ(3, object.getSvId("LEVEL", internal, false));
    EXPECT_EQ("SV not found. SV name = LEVEL",
              messageOf<BadSVException>([&] { object.getSvId("LEVEL", internal, true); }));
    EXPECT_FALSE(object.hasSvNamed("Mute", internal, false));
}

// The failed lookup comes first on purpose: its negative result must not be remembered once the SV
// is there.
TEST(OxaObject, ASvAddedAfterAFailedLookupIsFound)
{
    OxaObject object(5, 1700, "Gain1", nullptr);
    EXPECT_EQ("SV not found. SV id = 4", messageOf<BadSVException>([&] { object.getSv(4, internal); }));
    auto ownedSv = std::make_unique<FakeFloatSV>(&object, 4);
    auto* sv = ownedSv.get();
    object.addSv(std::move(ownedSv));
    EXPECT_EQ(sv, object.getSv(4, internal));
}

// Two SVs differ only in the case of their names, and user 2 may read just the second. The failure
// for the unreadable SV 3 must match the one for SV 9, which does not exist, except for the
// number.
TEST(OxaObject, AnUnreadableSvFailsLikeAMissingOne)
{
    OxaObject object(5, 1700, "Gain1", nullptr);
    object.getAccessTable().setObjectRights(2, OxaObject::RightSee);
    object.getAccessTable().setSvRights(2, 4, OxaObject::RightReadSv);
    object.addSv(std::make_unique<FakeFloatSV>(&object, 3), "Level");
    object.addSv(std::make_unique<FakeFloatSV>(&object, 4), "level");

    const std::string missing = messageOf<BadSVException>([&] { object.getSv(9, secondUser); });
    EXPECT_EQ("SV not found. SV id = 9", missing);
    EXPECT_EQ("SV not found. SV id = 3", messageOf<BadSVException>([&] { object.getSv(3, secondUser); }));
    EXPECT_FALSE(object.hasSv(3, secondUser));
    EXPECT_TRUE(object.hasSv(4, secondUser));
    // Case-insensitive lookups pass over SVs the requester may not read.
    EXPECT_EQ(4, object.getSvId("LEVEL", secondUser, false));
    EXPECT_EQ(3, object.getSvId("LEVEL", internal, false));
    // An exact lookup does not fall back to the readable "level"; it fails as if the name were
    // unknown.
    EXPECT_EQ("SV not found. SV name = Level",
              messageOf<BadSVException>([&] { object.getSvId("Level", secondUser, true); }));
    EXPECT_FALSE(object.hasSvNamed("Level", secondUser, true));

    OxaObject::SvList list;
    object.listSvs(list, secondUser);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(4, list[0].first);
}

TEST(OxaObject, SensorSvsAreListedApart)
{
    OxaObject object(5, 1700, "Meter", nullptr);
    object.addSv(std::make_unique<FakeFloatSV>(&object, 1));
    object.addSv(std::make_unique<FakeFloatSV>(&object, 2, SVBase::FlagSensor));
    OxaObject::SvList list;
    object.listSensorSvs(list, internal);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(2, list[0].first);
}

// With a structure attached, an SV name that cannot be resolved must end in false or in the usual
// exception, whether or not case matters.
TEST(OxaObject, AStructureWithoutDerivedNamesAnswersNoSvName)
{
    OxaObjectStructure structure;
    OxaObject object(5, 1700, "Gain1", &structure);
    EXPECT_FALSE(object.hasSvNamed("Level", internal, true));
    EXPECT_EQ("SV not found. SV name = Level",
              messageOf<BadSVException>([&] { object.getSvId("Level", internal, false); }));
}

// An object's own SVs come before those of its children, and within an object they go by id: 9
// from the VD, then 2 and 7 from Gain1 although 7 was added first, then 1 from Band1.
TEST_F(ObjectTree, VisitingSvsWalksTheTreeInIdOrder)
{
    struct Collector : SVVisitor
    {
        void visit(SVBase* sv) override { ids.push_back(sv->getId()); }
        std::vector<UWord> ids;
    } collector;
    band->addSv(std::make_unique<FakeFloatSV>(band, 1));
    gain->addSv(std::make_unique<FakeFloatSV>(gain, 7));
    gain->addSv(std::make_unique<FakeFloatSV>(gain, 2));
    vd.addSv(std::make_unique<FakeFloatSV>(&vd, 9));

    vd.visitSvs(collector);
    EXPECT_EQ((std::vector<UWord>{9, 2, 7, 1}), collector.ids);
}

TEST(OxaObject, AttributesAreRegisteredByIdAndName)
{
    OxaObject object(5, 1700, "Gain1", nullptr);
    object.addAttributeObject(std::make_unique<TextAttribute>(1, "Instance_Name", "Gain1"));
    auto duplicateId = std::make_unique<TextAttribute>(1, "Other", "");
    EXPECT_EQ("Duplicate attribute found. Attrib id = 1",
              messageOf<DuplicateAttributeException>([&] { object.addAttributeObject(std::move(duplicateId)); }));
    auto duplicateName = std::make_unique<TextAttribute>(4, "Instance_Name", "");
    // The name is what clashes here, yet the message reports the id of the refused attribute, 4,
    // and not the 1 that already holds the name.
    EXPECT_EQ("Duplicate attribute found. Attrib id = 4",
              messageOf<DuplicateAttributeException>([&] { object.addAttributeObject(std::move(duplicateName)); }));

    EXPECT_EQ(1, object.getAttributeId("Instance_Name"));
    EXPECT_TRUE(object.hasAttribute(1));
    EXPECT_FALSE(object.hasAttributeNamed("instance_name"));
    // Attribute names are matched exactly, and a failed lookup by name reports id 0 because it has
    // no id to give.
    EXPECT_EQ("Attribute not found. Attrib id = 0",
              messageOf<BadAttributeException>([&] { object.getAttributeId("instance_name"); }));
    EXPECT_EQ("Attribute not found. Attrib id = 2", messageOf<BadAttributeException>([&] { object.getAttribute(2); }));
    EXPECT_EQ("Gain1", object.getAttributeValue<OxaString>(1));
    EXPECT_EQ("Attribute type missmatch. Attrib id = 1",
              messageOf<BadAttributeTypeException>([&] { object.getAttributeValue<unsigned char>(1); }));
}

TEST(OxaObject, ListingAttributesNeedsTheRightToSeeTheObject)
{
    OxaObject object(5, 1700, "Gain1", nullptr);
    object.addAttributeObject(std::make_unique<TextAttribute>(1, "Instance_Name", "Gain1"));
    OxaObject::AttributeList list;
    list.emplace_back(77, nullptr);
    // Without the right the call returns quietly and leaves the list as it was, here with the 77
    // in it. Only a permitted call clears and fills it, so a caller cannot take the content as
    // proof of success.
    object.listAttributes(list, secondUser);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(77, list[0].first);
    object.listAttributes(list, internal);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(1, list[0].first);
}

// User 2 holds only the read right on SV 3, with no entry for the object itself, and that is
// enough to read the value. Reading or writing with another C++ type than the SV's own is refused
// and leaves -6.5 in place.
TEST_F(ObjectTree, TypedSvValues)
{
    gain->getAccessTable().setSvRights(2, 3, OxaObject::RightReadSv);
    auto ownedLevel = std::make_unique<FakeFloatSV>(gain, 3);
    auto* level = ownedLevel.get();
    gain->addSv(std::move(ownedLevel), "Level");

    gain->setSvValue<float>(3, -6.5f, internal);
    EXPECT_EQ(-6.5f, level->value());
    EXPECT_EQ(-6.5f, gain->getSvValue<float>(3, internal));
    EXPECT_EQ(-6.5f, gain->getSvValue<float>(3, secondUser));
    EXPECT_EQ("SV type missmatch. SV id = 3",
              messageOf<BadSVTypeException>([&] { gain->getSvValue<unsigned char>(3, internal); }));
    EXPECT_EQ("SV type missmatch. SV id = 3",
              messageOf<BadSVTypeException>([&] { gain->setSvValue<unsigned int>(3, 4u, internal); }));
    EXPECT_EQ(-6.5f, level->value());
    // The write right is the SV's to check; the lookup itself is not refused.
    EXPECT_EQ("Security exception : user cannot set sv",
              messageOf<KstException>([&] { gain->setSvValue<float>(3, 1.0f, secondUser); }));
    EXPECT_EQ("SV not found. SV id = 9",
              messageOf<BadSVException>([&] { gain->setSvValue<float>(9, 1.0f, secondUser); }));
}

TEST_F(ObjectTree, DeviceAbstractionsByIdNameAndInterface)
{
    DeviceAbstractionInterface eqInterface(4711, "Eq");
    auto ownedOwned = std::make_unique<DeviceAbstraction>(1, "Eq", &eqInterface, nullptr);
    auto* owned = ownedOwned.get();
    // Added by plain pointer, so Gain1 does not own it. The local variables die before the
    // fixture's tree, which is why Gain1 is removed at the end of the test while the interface and
    // this abstraction still exist.
    DeviceAbstraction shared(2, "Shared", &eqInterface, nullptr);
    gain->addDA(1, "Eq", std::move(ownedOwned));
    gain->addDA(2, "Shared", &shared);
    DeviceAbstraction duplicate(1, nullptr);
    EXPECT_EQ("Duplicate device abstraction. Id = 1",
              messageOf<DuplicateDeviceAbstractionException>([&] { gain->addDA(1, "Other", &duplicate); }));
    EXPECT_FALSE(gain->hasDAName("Other"));

    EXPECT_EQ(owned, gain->getDAByName("Eq"));
    EXPECT_EQ(2u, gain->getDAId("Shared"));
    EXPECT_EQ(&shared, gain->getDAOfType(2, 4711));
    EXPECT_TRUE(gain->hasDA(2));
    EXPECT_EQ("Missing device abstraction. Id = 3", messageOf<BadDeviceAbstractionException>([&] { gain->getDA(3); }));
    EXPECT_EQ("Missing device abstraction. Id = 0",
              messageOf<BadDeviceAbstractionException>([&] { gain->getDAId("eq"); }));
    // The abstraction exists, but its interface id is 4711 and not the 65000 asked for; the
    // message gives both so that a wrong type can be told from a wrong id.
    EXPECT_EQ("Incorrect device abstraction. Id = 1. Required 65000. Actual 4711.",
              messageOf<BadDeviceAbstractionException>([&] { gain->getDAOfType(1, 65000); }));

    OxaObject::DAList list;
    gain->listDAs(list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(owned, list[0].second);
    // The owned DA goes with the object; the shared one is left alone.
    vd.removeChild(5);
}

TEST_F(ObjectTree, ParameterChangesTravelUpUnlessTheParameterIsASensor)
{
    DeviceAbstractionInterface eqInterface(4711, "Eq");
    auto ownedDa = std::make_unique<DeviceAbstraction>(1, "Eq", &eqInterface, nullptr);
    auto* da = ownedDa.get();
    // The id is written in hex with the interface id in the upper half: 0x1267 is 4711. The same
    // number appears in decimal in the expected log line.
    da->addParameter(std::make_unique<DAParameter<float>>(0x12670001, "Gain", 0, 0, -10.0f, 10.0f, 0.0f, 1, 1, "", ""));
    da->addParameter(std::make_unique<DAParameter<float>>(0x12670002, "Meter", DAParameterBase::IsSensor, 0, -10.0f,
                                                          10.0f, 0.0f, 1, 1, "", ""));
    // The parent link gives the change a way up from the abstraction to Band1 and on through Gain1
    // to the VD, where it is logged.
    da->setParentPO(band);
    band->addDA(1, "Eq", std::move(ownedDa));

    da->setParameterDouble(0x12670002, 3.0, DAParameterIndex(0, 0));
    EXPECT_TRUE(vd.nodeLog.empty());
    da->setParameterDouble(0x12670001, 3.0, DAParameterIndex(0, 0));
    // The entry holds the object id 6, the abstraction id 1 and the parameter id 0x12670001 in
    // decimal. It is the only one, so the change of the sensor parameter before it was not passed
    // on.
    EXPECT_EQ((std::vector<std::string>{"node parameter 6 1 308740097"}), vd.nodeLog);
}

// The script manager hands out handles to objects it does not own. Destroying the object has to
// withdraw it from the registry, so that an old handle yields null and not a dangling pointer.
TEST(OxaObject, ADestroyedObjectLeavesTheScriptRegistry)
{
    ScriptManager& scripts = ScriptManager::getInstance();
    auto object = std::make_unique<OxaObject>(4, 1700, "Gain", nullptr);
    const ScriptManager::ObjectHandle handle = scripts.registerFoundObject(object.get());
    EXPECT_EQ(object.get(), scripts.findObject(handle));
    object.reset();
    EXPECT_EQ(nullptr, scripts.findObject(handle));
}

} // namespace
