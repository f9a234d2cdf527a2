/*
 * Checks one start and stop of the library: the control law registry has entries after
 * initLibrary, and the law, object and VD registries are empty after exitLibrary.
 */
#include "values/Library.h"

#include "laws/ControlLawRegistry.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(LibraryTest, StartsWithBuiltInLawsAndLeavesEmptyRegistries)
{
    // Captured only to keep start-up output out of the test log.
    testing::internal::CaptureStdout();
    initLibrary();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ControlLawRegistry::byType().empty());

    exitLibrary();
    EXPECT_TRUE(ControlLawRegistry::byType().empty());
    EXPECT_TRUE(ControlLawRegistry::byName().empty());
    EXPECT_TRUE(OxaObjectFactory::classNames().empty());
    EXPECT_TRUE(VDFactory::classNames().empty());

    // A second exit finds nothing to do.
    exitLibrary();
    EXPECT_TRUE(ControlLawRegistry::byType().empty());
}
