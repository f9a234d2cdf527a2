/*
 * Checks how a device connects its parts: listeners, callbacks, ticks, created objects, the user
 * table and the device abstractions it owns. The listener tests start with setValue on an SV deep
 * in the tree and look at what arrives at the listeners registered on the device. The callback
 * tests derive a recording device instead and register callbacks on a VD that belongs to its node.
 * The fixture keeps plain pointers into a tree owned by the device, so they are valid as long as
 * the device keeps those objects.
 */
#include "objects/Device.h"
#include "abstractions/DeviceAbstraction.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "objects/DeviceListener.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "objects/OxaInterface.h"
#include "objects/OxaObject.h"
#include "objects/VD.h"
#include "support/FakeFloatSV.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"
#include "users/UserTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kst;
using KstTest::FakeFloatSV;

namespace {

using KstTest::internal;

// Turns a call into one line of text, such as "a DEV1 1 5 3 changed" for VD 1, object 5 and SV 3.
// Several listeners write to the same log, which makes the order between them visible; the log
// must outlive them.
struct Listener : DeviceListener
{
    Listener(std::vector<std::string>& log, const char* name)
        : log(log)
        , name(name)
    {
    }
    void svChanged(Device* device, VD* vd, OxaObject* object, SVBase* sv, bool changed, const GlobalAddress&) override
    {
        log.push_back(name + " " + device->getName() + " " + std::to_string(vd->getVDId()) + " "
                      + std::to_string(object->getId()) + " " + std::to_string(sv->getId())
                      + (changed ? " changed" : " same"));
    }
    std::vector<std::string>& log;
    std::string name;
};

// A device with VD 1 "Preset" holding object 5 with the float SV 3.
class DeviceTree : public ::testing::Test
{
protected:
    DeviceTree()
        : device(1, 0, 0x5678, "DEV1")
    {
        // The node takes ownership inside the lambda, while the returned plain pointer stays
        // usable for the tests.
        vd = KstTest::handOver(std::make_unique<VD>(1, 1110, "Preset", nullptr),
                               [&](auto owned) { device.getNode().addVD(std::move(owned)); });
        gain = KstTest::addChild(*vd, std::make_unique<OxaObject>(5, 1700, "Gain1", nullptr));
        // The SV is given its object on construction and is then handed to that same object, which
        // owns it from there on.
        level = KstTest::handOver(std::make_unique<FakeFloatSV>(gain, 3),
                                  [&](auto owned) { gain->addSv(std::move(owned)); });
    }

    Device device;
    VD* vd;
    OxaObject* gain;
    FakeFloatSV* level;
};

TEST(DeviceTest, NewDevice)
{
    Device device(1, 7, 0x5678, "DEV1");
    EXPECT_EQ(device.getId(), 1u);
    EXPECT_EQ(device.getName(), "DEV1");
    EXPECT_EQ(device.getNode().getNodeAddress(), 7);
    EXPECT_EQ(device.getNode().getNodeVDClassId(), 0x5678);
    EXPECT_EQ(device.getNode().getDevice(), &device);
    EXPECT_EQ(device.getInterface().getDevice(), &device);
    EXPECT_TRUE(device.getDeviceAbstractions().empty());

    DeviceAbstractionFactory& own = device.getDAFactory();
    DeviceAbstractionFactory other;
    device.setDAFactory(&other);
    EXPECT_EQ(&device.getDAFactory(), &other);
    device.setDAFactory(nullptr);
    // The getter returns a reference, so it has to throw when no factory is set.
    EXPECT_THROW(device.getDAFactory(), NoDAFactoryException);
    // The local factory is destroyed before the device, because it was declared later. Putting the
    // first one back keeps the device from pointing at it by then.
    device.setDAFactory(&own);
    EXPECT_EQ(&device.getDAFactory(), &own);
}

TEST(DeviceTest, DefaultUserTableIsSharedAndKnowsTheBuiltInUser)
{
    Device first(1, 0, 0x5678, "DEV1");
    Device second(2, 0, 0x5678, "DEV2");
    UserTable& table = first.getUserTable();
    EXPECT_EQ(&table, &first.getUserTable());
    EXPECT_EQ(&table, &second.getUserTable());
    User& builtIn = table.getUser(UserTable::BuiltInUserId);
    EXPECT_TRUE(builtIn.login(UserTable::getBuiltInCredential()));
    // The table is shared between devices, so a login left open would still be there for whoever
    // uses it next.
    builtIn.logout();

    UserTable own;
    first.setUserTable(&own);
    EXPECT_EQ(&first.getUserTable(), &own);
    EXPECT_EQ(&second.getUserTable(), &table);
}

TEST_F(DeviceTree, SvChangesReachTheListenersInOrder)
{
    std::vector<std::string> log;
    Listener a(log, "a");
    Listener b(log, "b");
    device.addListener(&a);
    device.addListener(&b);
    level->setValue(2.0f, internal, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a DEV1 1 5 3 changed", "b DEV1 1 5 3 changed"}));

    log.clear();
    device.removeListener(&a);
    // Setting the value it already has is still delivered, marked as "same".
    level->setValue(2.0f, internal, true);
    EXPECT_EQ(log, std::vector<std::string>{"b DEV1 1 5 3 same"});

    log.clear();
    // Listener b is now registered twice and is called twice for one change.
    device.addListener(&b);
    level->setValue(3.0f, internal, true);
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    // One removal takes away both registrations, as the empty log at the end shows.
    device.removeListener(&b);
    device.removeListener(&a); // not registered: nothing happens
    level->setValue(4.0f, internal, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(DeviceTree, ListenerRemovedDuringDeliveryIsNotCalledAgain)
{
    std::vector<std::string> log;
    struct Remover : DeviceListener
    {
        void svChanged(Device* device, VD*, OxaObject*, SVBase*, bool, const GlobalAddress&) override
        {
            // Runs while the device is going through its listeners, with the victim next in line.
            // The removal must take effect within this same delivery.
            device->removeListener(victim);
            ++calls;
        }
        DeviceListener* victim = nullptr;
        int calls = 0;
    } remover;
    std::unique_ptr<Listener> victim = std::make_unique<Listener>(log, "v");
    remover.victim = victim.get();
    device.addListener(&remover);
    device.addListener(victim.get());
    level->setValue(2.0f, internal, true);
    // A removed listener may be destroyed at once. If the device still held its pointer, the next
    // setValue would call into freed memory.
    victim.reset();
    level->setValue(3.0f, internal, true);
    // Removing another listener doesn't cost the remover its own place, so it hears both changes.
    EXPECT_EQ(remover.calls, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(DeviceTree, CallbackEnabledCountsKeyMates)
{
    struct Recording : Device
    {
        Recording()
            : Device(1, 0, 0x5678, "DEV1")
        {
        }
        // The count is the number of callbacks with the same key that are still enabled after the
        // change.
        void onCallbackEnabled(VD*, OxaObject*, ObjectCallback*, bool enabled, ULong count) override
        {
            seen.emplace_back(enabled, count);
        }
        std::vector<std::pair<bool, ULong>> seen;
    } recording;
    auto ownedPreset = std::make_unique<VD>(1, 1110, "Preset", nullptr);
    VD* preset = ownedPreset.get();
    recording.getNode().addVD(std::move(ownedPreset));
    ObjectCallback first;
    ObjectCallback second;
    preset->addCallback(&first);
    preset->addCallback(&second);
    // Adding callbacks is reported too, so those records are dropped before the part under test.
    recording.seen.clear();
    // Neither callback names an SV, so both share one key: after the first is disabled one
    // remains, after the second none.
    second.setEnabled(false);
    first.setEnabled(false);
    ASSERT_EQ(recording.seen.size(), 2u);
    EXPECT_EQ(recording.seen[0], std::make_pair(false, ULong(1)));
    EXPECT_EQ(recording.seen[1], std::make_pair(false, ULong(0)));
    preset->removeCallback(&first);
    preset->removeCallback(&second);
}

// A callback keyed to one SV, destroyed through its own destructor.
struct KeyedCallback : ObjectCallback
{
    explicit KeyedCallback(UWord id)
        : svId(id)
    {
    }
    // While the base class destructor runs, C++ no longer reaches these overrides. A callback that
    // leaves at that point can't be asked for its key, so the key has to be remembered from when
    // it was added.
    bool hasSvId() override { return true; }
    UWord getSvId() override { return svId; }
    UWord svId;
};

TEST_F(DeviceTree, CallbackEnabledCountsFollowManyKeyMatesAndKeys)
{
    struct Recording : Device
    {
        Recording()
            : Device(1, 0, 0x5678, "DEV1")
        {
        }
        void onCallbackEnabled(VD*, OxaObject*, ObjectCallback* callback, bool enabled, ULong count) override
        {
            seen.push_back({callback, enabled, count});
        }
        struct Seen
        {
            // Serves as an identity; it must not be followed once the callback has been destroyed.
            ObjectCallback* callback;
            bool enabled;
            ULong count;
        };
        std::vector<Seen> seen;
    } recording;
    auto ownedPreset = std::make_unique<VD>(1, 1110, "Preset", nullptr);
    VD* preset = ownedPreset.get();
    recording.getNode().addVD(std::move(ownedPreset));

    constexpr int Mates = 500;
    std::vector<std::unique_ptr<KeyedCallback>> keyed;
    for (int i = 0; i < Mates; ++i) {
        keyed.push_back(std::make_unique<KeyedCallback>(2));
        preset->addCallback(keyed.back().get());
        // The new callback is included in its own count, so the reports run from 1 to 500.
        ASSERT_EQ(ULong(i + 1), recording.seen.back().count);
    }
    KeyedCallback other(3);
    ObjectCallback generic;
    // A different SV id and no SV id at all are keys of their own. Both start at 1 despite the 500
    // callbacks under SV 2.
    preset->addCallback(&other);
    EXPECT_EQ(1u, recording.seen.back().count);
    preset->addCallback(&generic);
    EXPECT_EQ(1u, recording.seen.back().count);

    // Disabling twice counts once; a disabled callback leaving changes no count.
    keyed[0]->setEnabled(false);
    EXPECT_EQ(ULong(Mates - 1), recording.seen.back().count);
    keyed[0]->setEnabled(false);
    EXPECT_EQ(ULong(Mates - 1), recording.seen.back().count);
    preset->removeCallback(keyed[0].get());
    EXPECT_EQ(ULong(Mates - 1), recording.seen.back().count);
    // Down to 498 and back to 499, so enabling again restores exactly what disabling took.
    keyed[1]->setEnabled(false);
    keyed[1]->setEnabled(true);
    EXPECT_EQ(ULong(Mates - 1), recording.seen.back().count);

    // Leaving from its destructor, a callback is counted under the key it was filed with.
    for (int i = Mates - 1; i >= 1; --i) {
        keyed[static_cast<std::size_t>(i)].reset();
        ASSERT_EQ(ULong(i - 1), recording.seen.back().count);
    }
    // Asks the node directly: the other two keys kept their count through all the removals under
    // SV 2.
    EXPECT_EQ(1u, Node::countEnabledCallbacks(preset, &generic));
    EXPECT_EQ(1u, Node::countEnabledCallbacks(preset, &other));
    preset->removeCallback(&other);
    preset->removeCallback(&generic);
    EXPECT_TRUE(preset->getCallbacks().empty());
}

TEST_F(DeviceTree, TickReachesTheObjects)
{
    struct Ticking : OxaObject
    {
        Ticking()
            : OxaObject(9, 1700, "Tick", nullptr)
        {
        }
        // Adds up the time instead of counting calls, so a lost, doubled or altered tick would all
        // change the total of 100.
        void tick(ULong elapsedMs) override { total += elapsedMs; }
        ULong total = 0;
    };
    auto ownedTicking = std::make_unique<Ticking>();
    auto* ticking = ownedTicking.get();
    vd->addChild(std::move(ownedTicking));
    device.tick(50);
    device.tick(50);
    EXPECT_EQ(ticking->total, 100u);
}

TEST(DeviceTest, CreatesPlainObjectsWhenForced)
{
    Device device(1, 0, 0x5678, "DEV1");
    // The caller owns what createObject returns, hence the unique_ptr around it.
    std::unique_ptr<OxaObject> object(device.createObject(1999));
    EXPECT_EQ(object->getClassId(), 1999);
    // From here on the requested class id is ignored and the new objects report class 0; VDs are
    // affected as well.
    device.setForceGenericObjects(true);
    std::unique_ptr<OxaObject> generic(device.createObject(1999));
    EXPECT_EQ(generic->getClassId(), 0);
    std::unique_ptr<VD> vd(device.createVD(1110));
    EXPECT_EQ(vd->getClassId(), 0);
}

TEST(DeviceTest, DestroysEveryRegisteredDAOnce)
{
    // Static because a local class can't use an ordinary local variable of the function around it.
    static int destroyed = 0;
    struct Counted : DeviceAbstraction
    {
        explicit Counted(ULong id)
            : DeviceAbstraction(id, nullptr)
        {
        }
        ~Counted() override { ++destroyed; }
    };
    // A static keeps its value if the test runs again in the same process.
    destroyed = 0;
    {
        Device device(1, 0, 0x5678, "DEV1");
        // Both abstractions have id 1, but the addresses differ in 5 and 6 and so give them
        // separate slots. The device destroys both when the block ends.
        device.getDeviceAbstractions()[LocalDAAddress(1, 5, 1)] = std::make_unique<Counted>(1);
        device.getDeviceAbstractions()[LocalDAAddress(1, 6, 1)] = std::make_unique<Counted>(1);
    }
    EXPECT_EQ(destroyed, 2);
}

} // namespace
