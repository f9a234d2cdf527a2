/*
 * Checks which callbacks hear of a change in an object tree, in what order, and what happens when
 * they throw, come or go during the walk. Recorders and the fake root VD write into one log, which
 * the tests compare line by line. Setting an ordinary SV first runs the validations from its
 * object up to the root, then the change calls along the same path, and ends at the node.
 * Registering a callback writes to the log as well, so it is cleared before the step under test.
 */
#include "objects/ObjectCallback.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "objects/CallbackComparison.h"
#include "objects/ObjectCallbackOwner.h"
#include "objects/OxaObject.h"
#include "statevars/AttributeBase.h"
#include "support/ExceptionMessage.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"
#include "values/FastOxaValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;
using KstTest::FakeVD;

namespace {

using KstTest::internal;

// Writes one line per call into a shared log: its tag, the operation and
// the id of the object passed in.
class Recorder : public ObjectCallback
{
public:
    // By default the recorder is generic. With keyed set, svId names the one SV whose changes it
    // wants; without it, svId still affects its place in the order.
    Recorder(std::vector<std::string>& log, std::string tag, bool keyed = false, UWord svId = 0)
        : m_log(log)
        , m_tag(std::move(tag))
        , m_keyed(keyed)
        , m_svId(svId)
    {
    }

    void svChanged(OxaObject* object, SVBase*, bool changed, const GlobalAddress&) override
    {
        m_log.push_back(m_tag + " change " + std::to_string(object->getId()) + (changed ? "" : " same"));
        // The hook runs after the line is logged, so a hook that throws or destroys the recorder
        // still leaves its trace. Nothing in the recorder is touched after it.
        if (onChange)
            onChange();
    }
    // The value comes by reference, so replacing it here changes what later callbacks see and what
    // gets stored.
    void validateSvChange(OxaObject* object, SVBase*, OxaValue& value, const GlobalAddress&) override
    {
        m_log.push_back(m_tag + " validate " + std::to_string(object->getId()));
        if (rewriteTo)
            value = OxaValue(*rewriteTo);
        if (onValidate)
            onValidate();
    }
    void svAttributeChanged(OxaObject* object, SVBase*, UWord code, const GlobalAddress&) override
    {
        m_log.push_back(m_tag + " svAttribute " + std::to_string(object->getId()) + " " + std::to_string(code));
    }
    void attributeChanged(OxaObject* object, AttributeBase*, const GlobalAddress&) override
    {
        m_log.push_back(m_tag + " attribute " + std::to_string(object->getId()));
    }
    void objectEvent(OxaObject* object, ULong first, ULong second) override
    {
        m_log.push_back(m_tag + " event " + std::to_string(object->getId()) + " " + std::to_string(first) + " "
                        + std::to_string(second));
    }
    void childAdded(OxaObject* object, OxaObject* child, bool flag) override
    {
        m_log.push_back(m_tag + " child " + std::to_string(object->getId()) + " " + std::to_string(child->getId())
                        + (flag ? " true" : " false"));
    }
    bool isSvLocked(OxaObject*, SVBase*, const GlobalAddress&) override
    {
        m_log.push_back(m_tag + " locked?");
        return locks;
    }
    bool hasSvId() override { return m_keyed; }
    UWord getSvId() override { return m_svId; }

    std::function<void()> onChange;
    std::function<void()> onValidate;
    std::unique_ptr<float> rewriteTo;
    bool locks = false;

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
    bool m_keyed;
    UWord m_svId;
};

class Owner : public ObjectCallbackOwner
{
public:
    void releaseCallback(ObjectCallback* callback) override
    {
        objectSeen = callback->getObject();
        ++released;
        if (held.get() == callback)
            held.reset();
    }
    std::unique_ptr<ObjectCallback> held;
    int released = 0;
    // Starts as a marker that is not null, so a null found later must have come from
    // releaseCallback().
    OxaObject* objectSeen = reinterpret_cast<OxaObject*>(1);
};

class OwnedRecorder : public Recorder
{
public:
    OwnedRecorder(std::vector<std::string>& log, Owner& owner)
        : Recorder(log, "owned")
        , m_owner(owner)
    {
    }
    // Reporting an owner is what makes a dying object hand the callback back; an ordinary Recorder
    // is just detached.
    ObjectCallbackOwner* getOwner() override { return &m_owner; }

private:
    Owner& m_owner;
};

// P (id 2) under Q (id 1) under the root V.
class CallbackTree : public ::testing::Test
{
protected:
    CallbackTree()
        : v(1, "Preset")
    {
        v.sharedLog = &log;
        q = KstTest::addChild(v, std::make_unique<OxaObject>(1, 1700, "Q", nullptr));
        p = KstTest::addChild(*q, std::make_unique<OxaObject>(2, 1700, "P", nullptr));
        sv3 = KstTest::handOver(std::make_unique<FakeFloatSV>(p, 3),
                                [&](std::unique_ptr<FakeFloatSV> sv) { p->addSv(std::move(sv), "Three"); });
        sv4 = KstTest::handOver(std::make_unique<FakeFloatSV>(p, 4),
                                [&](std::unique_ptr<FakeFloatSV> sv) { p->addSv(std::move(sv), "Four"); });
        v.setActive(true);
    }

    // Declared before v so that it is destroyed after it: v keeps the log's address in sharedLog.
    std::vector<std::string> log;
    FakeVD v;
    OxaObject* q;
    OxaObject* p;
    FakeFloatSV* sv3;
    FakeFloatSV* sv4;
};

TEST_F(CallbackTree, GenericCallbacksComeBeforeThoseKeyedToTheSv)
{
    // C is registered first but logged last in both walks of SV 3, since it is keyed. A and B,
    // both generic, keep the order in which they were added.
    Recorder c(log, "C", true, 3);
    Recorder a(log, "A");
    Recorder b(log, "B");
    p->addCallback(&c);
    p->addCallback(&a);
    p->addCallback(&b);
    log.clear();

    sv3->setValue(1.0f, internal, true);
    sv4->setValue(1.0f, internal, true);

    const std::vector<std::string> expected{"A validate 2", "B validate 2", "C validate 2",    "A change 2",
                                            "B change 2",   "C change 2",   "node svChange 2", "A validate 2",
                                            "B validate 2", "A change 2",   "B change 2",      "node svChange 2"};
    EXPECT_EQ(expected, log);
}

TEST_F(CallbackTree, ObserversOfOneSetInTreeOrder)
{
    // Q3 carries the right number but never shows up below: a key refers to SVs of the callback's
    // own object, and SV 3 belongs to P.
    Recorder pGeneric(log, "P"), pKeyed(log, "P3", true, 3), qGeneric(log, "Q"), qKeyed(log, "Q3", true, 3),
        vGeneric(log, "V");
    p->addCallback(&pGeneric);
    p->addCallback(&pKeyed);
    q->addCallback(&qGeneric);
    q->addCallback(&qKeyed);
    v.addCallback(&vGeneric);
    log.clear();

    sv3->setValue(2.0f, internal, true);

    const std::vector<std::string> expected{"P validate 2", "P3 validate 2", "Q validate 2",
                                            "V validate 2", "P change 2",    "P3 change 2",
                                            "Q change 2",   "V change 2",    "node svChange 2"};
    EXPECT_EQ(expected, log);
}

TEST_F(CallbackTree, ValidationRewritesTheValueForLaterCallbacks)
{
    Recorder first(log, "first"), second(log, "second");
    // The set proposes 1.0, this callback at P turns it into 5.0, and both the root's callback and
    // the stored value get 5.0.
    first.rewriteTo = std::make_unique<float>(5.0f);
    second.onValidate = [&] { log.push_back("seen"); };
    p->addCallback(&first);
    q->addCallback(&second);

    struct Peek : ObjectCallback
    {
        float seen = 0;
        void validateSvChange(OxaObject*, SVBase*, OxaValue& value, const GlobalAddress&) override
        {
            seen = value.getValue<float>();
        }
    } peek;
    v.addCallback(&peek);

    sv3->setValue(1.0f, internal, true);
    EXPECT_EQ(5.0f, peek.seen);
    EXPECT_EQ(5.0f, sv3->value());
}

TEST_F(CallbackTree, ValidationNeverReachesTheNode)
{
    Recorder vGeneric(log, "V");
    v.addCallback(&vGeneric);
    log.clear();
    FastOxaValue<float> proposal(1.0f);
    // Called directly, without a set, to show the validation walk on its own: it ends at the
    // callbacks of V and adds no node line.
    p->validateSvChange(sv3, proposal, internal);
    EXPECT_EQ((std::vector<std::string>{"V validate 2"}), log);
}

TEST_F(CallbackTree, AParentsKeyedCallbackIgnoresAChildsSv)
{
    Recorder keyed(log, "Q3", true, 3), generic(log, "Q");
    q->addCallback(&keyed);
    q->addCallback(&generic);
    log.clear();
    p->onSvChange(sv3, true, internal);
    EXPECT_EQ((std::vector<std::string>{"Q change 2", "node svChange 2"}), log);
}

TEST_F(CallbackTree, ASensorChangeStopsAtItsOwner)
{
    // The sensor flag cuts the walk short: no validation, no call to Q and no node line.
    auto ownedMeter = std::make_unique<FakeFloatSV>(p, 9, SVBase::FlagSensor);
    auto* meter = ownedMeter.get();
    p->addSv(std::move(ownedMeter));
    Recorder own(log, "P"), parent(log, "Q");
    p->addCallback(&own);
    q->addCallback(&parent);
    log.clear();

    meter->setValue(3.0f, internal, true);
    EXPECT_EQ((std::vector<std::string>{"P change 2"}), log);
}

TEST_F(CallbackTree, ADisabledCallbackIsSkippedByEveryWalk)
{
    Recorder off(log, "off"), on(log, "on");
    p->addCallback(&off);
    p->addCallback(&on);
    off.setEnabled(false);
    off.locks = true;
    log.clear();

    sv3->setValue(1.0f, internal, true);
    p->onSvAttributeChange(sv3, 10, internal);
    EXPECT_FALSE(p->isSvLocked(sv3, internal));

    const std::vector<std::string> expected{"on validate 2",       "on change 2",         "node svChange 2",
                                            "on svAttribute 2 10", "node svAttribute 10", "on locked?"};
    EXPECT_EQ(expected, log);
    // Disabling skips the callback but leaves it registered.
    EXPECT_TRUE(off.getObject() == p);
}

TEST_F(CallbackTree, LockQuery)
{
    Recorder keyed(log, "K", true, 3), generic(log, "G"), rootLock(log, "V");
    p->addCallback(&keyed);
    p->addCallback(&generic);
    v.addCallback(&rootLock);

    EXPECT_FALSE(p->isSvLocked(sv3, internal));
    // A disabled keyed callback is still asked.
    keyed.setEnabled(false);
    keyed.locks = true;
    log.clear();
    EXPECT_TRUE(p->isSvLocked(sv3, internal));
    // V is missing because the query ends at the first callback that locks; without one it would
    // go on to the root.
    EXPECT_EQ((std::vector<std::string>{"G locked?", "K locked?"}), log);

    keyed.locks = false;
    rootLock.locks = true;
    // K is keyed to SV 3 and has no say here. The lock comes from the root, two levels above the
    // SV's object.
    EXPECT_TRUE(p->isSvLocked(sv4, internal));
}

TEST_F(CallbackTree, ACallbackAddedBehindTheCurrentOneIsCalledInTheSameWalk)
{
    v.sharedLog = nullptr;
    Recorder a(log, "A"), late(log, "late");
    // The new callback is generic and added last, so it lands behind A, where the running walk has
    // yet to pass.
    a.onChange = [&] { p->addCallback(&late); };
    p->addCallback(&a);
    log.clear();
    p->onSvChange(sv3, true, internal);
    EXPECT_EQ((std::vector<std::string>{"A change 2", "late change 2"}), log);
}

TEST_F(CallbackTree, ACallbackMayDestroyItselfOrAnotherDuringTheWalk)
{
    v.sharedLog = nullptr;
    auto self = std::make_unique<Recorder>(log, "self");
    auto victim = std::make_unique<Recorder>(log, "victim");
    Recorder last(log, "last");
    Recorder keyedSelf(log, "keyed", true, 3);
    // Removes the next callback in line and then the running one, so the walk can rely neither on
    // its current position nor on the one after it.
    self->onChange = [&] {
        victim.reset();
        self.reset();
    };
    keyedSelf.onChange = [&] { p->removeCallback(&keyedSelf); };
    p->addCallback(self.get());
    p->addCallback(victim.get());
    p->addCallback(&last);
    p->addCallback(&keyedSelf);
    log.clear();

    p->onSvChange(sv3, true, internal);
    EXPECT_EQ((std::vector<std::string>{"self change 2", "last change 2", "keyed change 2"}), log);
    EXPECT_EQ(1u, p->getCallbacks().size());
    EXPECT_EQ(nullptr, keyedSelf.getObject());
}

TEST_F(CallbackTree, AThrowingChangeCallbackDoesNotSilenceTheOthers)
{
    Recorder a(log, "A"), b(log, "B"), c(log, "C"), up(log, "Q");
    // Two callbacks throw different types; the walk goes on, finishes at the node and then
    // rethrows the first, while the second is dropped.
    a.onChange = [] { throw KstException("first"); };
    b.onChange = [] { throw std::runtime_error("second"); };
    p->addCallback(&a);
    p->addCallback(&b);
    p->addCallback(&c);
    q->addCallback(&up);
    log.clear();

    EXPECT_EQ("first", messageOf<KstException>([&] { sv3->setValue(7.0f, internal, true); }));
    EXPECT_EQ(7.0f, sv3->value());
    EXPECT_EQ((std::vector<std::string>{"A validate 2", "B validate 2", "C validate 2", "Q validate 2", "A change 2",
                                        "B change 2", "C change 2", "Q change 2", "node svChange 2"}),
              log);
}

TEST_F(CallbackTree, AThrowingValidationStopsTheSet)
{
    Recorder a(log, "A"), b(log, "B");
    a.onValidate = [] { throw KstException("refused"); };
    p->addCallback(&a);
    p->addCallback(&b);
    log.clear();

    EXPECT_EQ("refused", messageOf<KstException>([&] { sv3->setValue(7.0f, internal, true); }));
    // Unlike a throw in a change callback, this one ends the walk at once: B is not asked, no
    // change is announced and the old 0.0 remains.
    EXPECT_EQ(0.0f, sv3->value());
    EXPECT_EQ((std::vector<std::string>{"A validate 2"}), log);
    // The walk released its lock: the set can run again.
    a.onValidate = nullptr;
    sv3->setValue(7.0f, internal, true);
    EXPECT_EQ(7.0f, sv3->value());
}

TEST_F(CallbackTree, AttributeAndEventWalksReachEveryCallbackAndTheAncestors)
{
    // X has number 5 but is not keyed. The number still counts for the order: G with 0 comes
    // before X, although X was added earlier, and keyed K comes last.
    Recorder keyed(log, "K", true, 3), other(log, "X", false, 5), generic(log, "G"), parent(log, "Q3", true, 3);
    p->addCallback(&keyed);
    p->addCallback(&other);
    p->addCallback(&generic);
    q->addCallback(&parent);
    log.clear();

    // SV 4 matches no key, yet K and Q3 are called: this walk, like the attribute and event walks,
    // ignores keys.
    p->onSvAttributeChange(sv4, 2, internal);
    p->onAttributeChange(1, nullptr, internal);
    p->onObjectEvent(7, 8);
    // The change walk does look at keys. K matches SV 3, X is left out because of its number 5,
    // and Q3 belongs to another object.
    p->onSvChange(sv3, false, internal);

    const std::vector<std::string> expected{
        "G svAttribute 2 2", "X svAttribute 2 2", "K svAttribute 2 2", "Q3 svAttribute 2 2", "node svAttribute 2",
        "G attribute 2",     "X attribute 2",     "K attribute 2",     "Q3 attribute 2",     "node attribute 1",
        "G event 2 7 8",     "X event 2 7 8",     "K event 2 7 8",     "Q3 event 2 7 8",     "node event",
        "G change 2 same",   "K change 2 same",   "node svChange 2"};
    EXPECT_EQ(expected, log);
}

TEST_F(CallbackTree, AddingAChildTellsTheParentsGenericCallbacksOnly)
{
    // K is left out although its number is 0, because it is keyed; V is left out because the news
    // stays with the direct parent.
    Recorder generic(log, "G"), keyed(log, "K", true, 0), above(log, "V");
    q->addCallback(&generic);
    q->addCallback(&keyed);
    v.addCallback(&above);
    log.clear();
    q->addChild(std::make_unique<OxaObject>(8, 1700, "New", nullptr));
    EXPECT_EQ((std::vector<std::string>{"G child 1 8 false"}), log);
}

TEST_F(CallbackTree, RegistrationAndEnablingAreReportedUpTheTree)
{
    Recorder a(log, "A");
    log.clear();
    p->addCallback(&a);
    // Disabling and removing both report off, so taking out a callback that is already disabled
    // gives a second off line.
    a.setEnabled(false);
    p->removeCallback(&a);
    EXPECT_EQ((std::vector<std::string>{"node callback 2 on", "node callback 2 off", "node callback 2 off"}), log);
    EXPECT_EQ(nullptr, a.getObject());
    EXPECT_FALSE(a.isEnabled());
}

TEST_F(CallbackTree, ACallbackBelongsToOneObjectAtATime)
{
    Recorder a(log, "A");
    p->addCallback(&a);
    p->addCallback(&a);
    EXPECT_EQ(1u, p->getCallbacks().size());
    EXPECT_EQ("Callback already part of a OxaObject", messageOf<KstException>([&] { q->addCallback(&a); }));
    EXPECT_TRUE(q->getCallbacks().empty());
    // Removing it from an object it does not belong to has no effect, and the link to P stays.
    q->removeCallback(&a);
    EXPECT_EQ(p, a.getObject());
}

TEST_F(CallbackTree, KeyedCallbacksAreFoundBySvId)
{
    Recorder a(log, "A", true, 3), b(log, "B", true, 3), c(log, "C", true, 4), g(log, "G");
    p->addCallback(&c);
    p->addCallback(&a);
    p->addCallback(&g);
    p->addCallback(&b);

    // The range is a pair of iterators, begin and end, over callbacks keyed to one id. A and B
    // come in the order of adding, with C and G outside the range.
    OxaObject::CallbackRange three = p->findSvCallbacks(3);
    std::vector<ObjectCallback*> found;
    for (auto it = three.first; it != three.second; ++it)
        found.push_back(it->callback);
    EXPECT_EQ((std::vector<ObjectCallback*>{&a, &b}), found);
    // Served from the one-range cache, still right after a removal.
    EXPECT_TRUE(p->findSvCallbacks(3) == three);
    // A was the start of the cached range, so the removal must also drop or correct the cache;
    // otherwise the next lookup would begin at a removed entry.
    p->removeCallback(&a);
    OxaObject::CallbackRange after = p->findSvCallbacks(3);
    ASSERT_TRUE(after.first != after.second);
    EXPECT_EQ(&b, after.first->callback);
    OxaObject::CallbackRange none = p->findSvCallbacks(9);
    EXPECT_TRUE(none.first == none.second);

    CallbackComparison probe(true, 3);
    EXPECT_TRUE(probe.hasSvId());
    EXPECT_EQ(3, probe.getSvId());
    EXPECT_EQ("Callback", probe.describe());
}

TEST(ObjectCallback, DestroyedObjectsHandCallbacksToTheirOwnersAndDetachTheRest)
{
    std::vector<std::string> log;
    Owner owner;
    owner.held = std::make_unique<OwnedRecorder>(log, owner);
    ObjectCallback* owned = owner.held.get();
    auto loose = std::make_unique<Recorder>(log, "loose");
    {
        // The block ends the life of the VD and with it that of Gain, while both callbacks are
        // still registered.
        FakeVD vd(1, "Preset");
        auto ownedObject = std::make_unique<OxaObject>(4, 1700, "Gain", nullptr);
        auto* object = ownedObject.get();
        vd.addChild(std::move(ownedObject));
        object->addCallback(owned);
        object->addCallback(loose.get());
    }
    EXPECT_EQ(1, owner.released);
    // Null at release time shows that the object detached the callback before handing it back.
    EXPECT_EQ(nullptr, owner.objectSeen);
    EXPECT_EQ(nullptr, loose->getObject());
    // Outliving its object, the callback leaves nothing to call back into.
    loose.reset();
}

TEST(ObjectCallback, ObjectsOutsideATreeTakeCallbacks)
{
    std::vector<std::string> log;
    OxaObject parent(4, 1700, "Gain", nullptr);
    OxaObject child(5, 1700, "Band", nullptr);
    child.setParent(&parent);
    {
        Recorder a(log, "A"), b(log, "B");
        parent.addCallback(&a);
        child.addCallback(&b);
        // Enabling is reported up the tree, so this also checks that the report copes with a
        // missing root.
        a.setEnabled(false);
        b.setEnabled(false);
    }
    // The recorders died while registered; their destruction took them out of both lists.
    EXPECT_TRUE(parent.getCallbacks().empty());
    EXPECT_TRUE(child.getCallbacks().empty());
}

} // namespace
