/*
 * Starts the script manager before registering the built-in laws, and on exit empties the
 * registries before shutting the script manager down.
 */
#include "library/Library.h"

#include "base/Exceptions.h"
#include "laws/BuiltInControlLaws.h"
#include "laws/ControlLawRegistry.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"
#include "scripting/ScriptManager.h"

#include <cstdint>
#include <cstring>

namespace Kst {

void initLibrary()
{
    const std::uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    // The lowest-addressed byte of 1 is 1 only on a little-endian host. Throwing here leaves
    // nothing started.
    if (first != 1)
        throw KstException("Please Compile OxaNet Library for Big-Endian target. (Add __BIGENDIAN__ compile "
                           "definition).\n");
    ScriptManager::getInstance().startup();
    registerBuiltInControlLaws();
}

void exitLibrary()
{
    clearControlLaws();
    OxaObjectFactory::clearRegistry();
    VDFactory::clearRegistry();
    ScriptManager::getInstance().shutdown();
}

} // namespace Kst
