/*
 * Checks a scope guard that sets the active flag of an object and its children and puts the
 * previous flag back when it is destroyed, also when an exception ends the scope.
 */
#include "objects/ActiveGuard.h"
#include "objects/OxaObject.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(ActiveGuardTest, SetsTheSubtreeForItsScopeAndGivesTheOldFlagBack)
{
    KstTest::FakeVD parent(1, "Preset");
    Kst::OxaObject& child = *KstTest::addChild(parent, std::make_unique<Kst::OxaObject>(1, 5, "child", nullptr));
    parent.setActive(true);
    {
        const Kst::ActiveGuard inactive(parent, false);
        EXPECT_FALSE(parent.isActive());
        EXPECT_FALSE(child.isActive());
        {
            // Nested guards leave the outer scope's flag alone.
            const Kst::ActiveGuard again(parent, false);
        }
        EXPECT_FALSE(parent.isActive());
    }
    EXPECT_TRUE(parent.isActive());
    EXPECT_TRUE(child.isActive());

    // Starting from false shows that the saved flag comes back; a guard that simply set true at
    // its end would pass the part above.
    parent.setActive(false);
    {
        const Kst::ActiveGuard active(parent, true);
        EXPECT_TRUE(child.isActive());
    }
    EXPECT_FALSE(parent.isActive());
}

TEST(ActiveGuardTest, AnExceptionPassingTheScopeRestoresTheFlag)
{
    Kst::OxaObject object(5);
    object.setActive(true);
    // The exception is caught outside the block, so the guard has already been destroyed when the
    // flag is read.
    EXPECT_THROW(
        {
            const Kst::ActiveGuard inactive(object, false);
            throw std::runtime_error("failure");
        },
        std::runtime_error);
    EXPECT_TRUE(object.isActive());
}

} // namespace
