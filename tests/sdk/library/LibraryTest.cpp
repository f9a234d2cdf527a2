/*
 * Follows the library through start and exit: initLibrary fills the law registry, the test adds
 * object and VD entries of its own, and exitLibrary must empty them together. The registries are
 * shared by the whole process, so the test has to leave them empty.
 */
#include "library/Library.h"

#include "definitions/OxaObjectStructure.h"
#include "laws/ControlLawRegistry.h"
#include "objects/OxaObjectCreator.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VD.h"
#include "objects/VDCreator.h"
#include "objects/VDFactory.h"

#include <gtest/gtest.h>

using namespace Kst;

TEST(LibraryTest, StartsWithBuiltInLawsAndLeavesEmptyRegistries)
{
    testing::internal::CaptureStdout();
    initLibrary();
    // Fetching the text also ends the capture; the text itself is dropped.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ControlLawRegistry::byType().empty());
    OxaObjectFactory::registerStructure(1700, "Geq", OxaObjectStructure());
    OxaObjectCreator<OxaObject> creator(1701, "Plain");
    VDFactory::registerStructure(1110, "NodeXml", OxaObjectStructure());
    // Both creators are still in scope at exitLibrary, so they are destroyed after the registries
    // were emptied.
    VDCreator<VD> vdCreator(1110, "NodeClass");

    exitLibrary();
    EXPECT_TRUE(ControlLawRegistry::byType().empty());
    EXPECT_TRUE(ControlLawRegistry::byName().empty());
    EXPECT_TRUE(OxaObjectFactory::creators().empty());
    EXPECT_TRUE(OxaObjectFactory::structures().empty());
    EXPECT_TRUE(VDFactory::creators().empty());
    EXPECT_TRUE(VDFactory::structures().empty());
    // Class names outlive the registries' contents.
    EXPECT_EQ(1700, OxaObjectFactory::classIdFromName("Geq"));

    // A second exit finds nothing to do.
    exitLibrary();
    EXPECT_TRUE(ControlLawRegistry::byType().empty());
}
