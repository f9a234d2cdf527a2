/*
 * Tests two callbacks that interfere with setting a state variable: a lock that lets one holder
 * change it, and a rule that keeps a lower and an upper value from crossing. Both are attached to
 * an object in a small tree and act during validation, so they work only while the VD is active
 * and the caller asks for validation. A refused set normally raises no error; the old value simply
 * stays. The fixtures build the tree first and activate it afterwards.
 */
#include "statevars/SVLock.h"
#include "addresses/InternalAddress.h"
#include "base/Exceptions.h"
#include "console/ConsoleAddress.h"
#include "objects/OxaObject.h"
#include "statevars/SVNoCrossingCallback.h"
#include "support/FakeFloatSV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"
#include "support/InternalRequester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Kst;
using KstTest::FakeFloatSV;
using KstTest::FakeVD;

namespace {

using KstTest::internal;

// Stand-ins for two consoles: only their identity matters to an address.
const int consoleA = 0;
// Has the same value as consoleA but is a separate object, so its address differs, and the address
// is what counts.
const int consoleB = 0;
// No Console lives at this address, so the pointer may be compared but must never be dereferenced.
const Console* console(const int& tag)
{
    return reinterpret_cast<const Console*>(&tag);
}

class LockTree : public ::testing::Test
{
protected:
    LockTree()
        : vd(1, "Preset")
        , holder(console(consoleA))
        , other(console(consoleB))
    {
        gain = KstTest::addChild(vd, std::make_unique<OxaObject>(5, 1700, "Gain1", nullptr));
        band = KstTest::addChild(*gain, std::make_unique<OxaObject>(6, 1700, "Band1", nullptr));
        level = addSv(gain, 3);
        mute = addSv(gain, 4);
        bandLevel = addSv(band, 3);
        // Validation is skipped while the VD is inactive. Without this line the locks would have
        // no effect and the refused sets would go through.
        vd.setActive(true);
    }

    // The object takes ownership of the SV; the returned pointer is borrowed and valid only as
    // long as the object keeps it.
    static FakeFloatSV* addSv(OxaObject* object, UWord id)
    {
        auto ownedSv = std::make_unique<FakeFloatSV>(object, id);
        auto* sv = ownedSv.get();
        object->addSv(std::move(ownedSv));
        return sv;
    }

    FakeVD vd;
    OxaObject* gain;
    OxaObject* band;
    FakeFloatSV* level;
    FakeFloatSV* mute;
    FakeFloatSV* bandLevel;
    ConsoleAddress holder;
    ConsoleAddress other;
};

TEST_F(LockTree, HolderSetsEveryoneElseIsFrozen)
{
    SVLock<ConsoleAddress> lock(3, false, holder);
    gain->addCallback(&lock);

    level->setValue(2.0f, holder, true);
    EXPECT_EQ(level->value(), 2.0f);

    level->setValue(9.0f, other, true);
    EXPECT_EQ(level->value(), 2.0f);
    // Even the internal requester is turned away, so the lock goes by who holds it and not by
    // rights.
    level->setValue(9.0f, internal, true);
    EXPECT_EQ(level->value(), 2.0f);

    // The other SV of the object is not touched.
    mute->setValue(1.0f, other, true);
    EXPECT_EQ(mute->value(), 1.0f);

    EXPECT_FALSE(gain->isSvLocked(level, holder));
    EXPECT_TRUE(gain->isSvLocked(level, other));
    EXPECT_TRUE(gain->isSvLocked(level, internal));
    EXPECT_FALSE(gain->isSvLocked(mute, other));
    EXPECT_EQ(lock.describe(), "Callback");
    EXPECT_FALSE(lock.hasSvId());
}

TEST_F(LockTree, LockedSetIsReportedAsNotChanged)
{
    struct Recorder : ObjectCallback
    {
        void svChanged(OxaObject*, SVBase*, bool changed, const GlobalAddress&) override { flags.push_back(changed); }
        std::vector<bool> flags;
    } recorder;
    SVLock<ConsoleAddress> lock(3, false, holder);
    gain->addCallback(&lock);
    gain->addCallback(&recorder);
    level->setValue(9.0f, other, true);
    // A refused set is still announced once, with the changed flag false, so listeners must look
    // at the flag.
    EXPECT_EQ(recorder.flags, std::vector<bool>{false});
    // The object outlives this local recorder, so the recorder is taken off before it goes out of
    // scope.
    gain->removeCallback(&recorder);
}

TEST_F(LockTree, LockAllFreezesChildrenToo)
{
    // With the second argument true the lock covers both SVs tried here, SV 4 of this object and
    // SV 3 of its child, though neither has the id 0 given.
    SVLock<ConsoleAddress> lock(0, true, holder);
    gain->addCallback(&lock);
    bandLevel->setValue(4.0f, other, true);
    mute->setValue(4.0f, other, true);
    EXPECT_EQ(bandLevel->value(), 0.0f);
    EXPECT_EQ(mute->value(), 0.0f);
    EXPECT_TRUE(band->isSvLocked(bandLevel, other));
    bandLevel->setValue(4.0f, holder, true);
    EXPECT_EQ(bandLevel->value(), 4.0f);
}

TEST_F(LockTree, SingleSvLockMatchesOnlyItsOwnObject)
{
    SVLock<ConsoleAddress> lock(3, false, holder);
    gain->addCallback(&lock);
    // Band1 also has an SV 3; the lock on Gain1 leaves it alone.
    bandLevel->setValue(4.0f, other, true);
    EXPECT_EQ(bandLevel->value(), 4.0f);
    EXPECT_FALSE(band->isSvLocked(bandLevel, other));
}

TEST_F(LockTree, RestoringNeedsTheReadRight)
{
    SVLock<ConsoleAddress> lock(3, false, holder);
    gain->addCallback(&lock);
    level->setValue(2.0f, holder, true);
    ConsoleAddress writer(console(consoleB));
    writer.getSession().setUserId(7);
    // User 7 may write SV 3 but not read it. The locked set then ends in an exception where it
    // would otherwise be refused quietly, and the stored 2 stays.
    gain->getAccessTable().setSvRights(7, 3, OxaObject::RightWriteSv);
    EXPECT_THROW(level->setValue(9.0f, writer, true), SecurityException);
    EXPECT_EQ(level->value(), 2.0f);
}

TEST_F(LockTree, NoValidationNoLock)
{
    SVLock<ConsoleAddress> lock(3, false, holder);
    gain->addCallback(&lock);
    // Two separate ways around the lock: first the caller asks for no validation, then the VD is
    // inactive although validation is asked for.
    level->setValue(5.0f, other, false);
    EXPECT_EQ(level->value(), 5.0f);
    vd.setActive(false);
    level->setValue(6.0f, other, true);
    EXPECT_EQ(level->value(), 6.0f);
}

TEST_F(LockTree, DestroyedLockLeavesItsObject)
{
    {
        // The lock dies at the end of this block while the object lives on. The set below goes
        // through because the lock has detached itself.
        SVLock<ConsoleAddress> lock(3, false, holder);
        gain->addCallback(&lock);
    }
    level->setValue(9.0f, other, true);
    EXPECT_EQ(level->value(), 9.0f);
}

class NoCrossing : public LockTree
{
protected:
    NoCrossing()
        : callback(3, 4)
    {
        // The starting values 1000 and 5000 are stored with the VD inactive and the callback not
        // yet attached, so neither can be clamped against a partner that still has its initial
        // value.
        vd.setActive(false);
        level->setValue(1000.0f, internal, false);
        mute->setValue(5000.0f, internal, false);
        vd.setActive(true);
        gain->addCallback(&callback);
    }

    SVNoCrossingCallback<float> callback;
};

TEST_F(NoCrossing, ClampsEitherSideToTheOther)
{
    struct Case
    {
        bool lowerSide;
        float proposed;
        float stored;
    };
    // SV 3 is the lower side and SV 4 the upper one. With 1000 and 5000 stored, 6000 for the lower
    // side becomes 5000, and 500 for the upper side becomes 1000. Equal values are allowed.
    const Case cases[] = {
        {true, 6000.0f, 5000.0f}, {true, 5000.0f, 5000.0f},  {true, 200.0f, 200.0f},
        {false, 500.0f, 1000.0f}, {false, 1000.0f, 1000.0f}, {false, 7000.0f, 7000.0f},
    };
    for (const Case& c : cases) {
        // Both values are put back without validation, so the result of the previous case cannot
        // clamp the reset.
        level->setValue(1000.0f, internal, false);
        mute->setValue(5000.0f, internal, false);
        FakeFloatSV* sv = c.lowerSide ? level : mute;
        sv->setValue(c.proposed, other, true); // the requester plays no part
        EXPECT_EQ(sv->value(), c.stored) << c.proposed;
    }
    EXPECT_EQ(callback.describe(), "No crossing callback");
    EXPECT_FALSE(callback.isSvLocked(gain, level, other));
}

TEST_F(NoCrossing, RecallMayCrossAndNaNPasses)
{
    // While the object is recalling, 6000 is stored above the partner's 5000 without being
    // clamped.
    gain->setRecalling(true);
    level->setValue(6000.0f, internal, true);
    EXPECT_EQ(level->value(), 6000.0f);
    gain->setRecalling(false);

    level->setValue(1000.0f, internal, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so it is stored unclamped. It then stands as the partner for
    // the next set, where 1000 would have raised the 100.
    level->setValue(nan, internal, true);
    EXPECT_TRUE(std::isnan(level->value()));
    // A NaN partner clamps nothing.
    mute->setValue(100.0f, internal, true);
    EXPECT_EQ(mute->value(), 100.0f);
}

TEST_F(NoCrossing, OtherObjectsAndSvsAreLeftAlone)
{
    bandLevel->setValue(9000.0f, internal, true);
    EXPECT_EQ(bandLevel->value(), 9000.0f);
}

TEST_F(NoCrossing, MissingOrForeignPartnerEndsTheSet)
{
    SVNoCrossingCallback<float> missing(3, 9);
    // The fixture's callback covers the same SV, so it is removed to leave just the one with the
    // absent partner, SV 9. The failed lookup ends the set before anything is stored.
    gain->removeCallback(&callback);
    gain->addCallback(&missing);
    EXPECT_THROW(level->setValue(1.0f, internal, true), BadSVException);
    EXPECT_EQ(level->value(), 1000.0f);
}

} // namespace
