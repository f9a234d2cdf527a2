/*
 * Offers virtual-device creation on top of a class registry instantiated for VDFactory. Each
 * create method asks the registry for the creator of the class id and falls back to a plain VD if
 * none is found. createVD settles the structure first and then goes through createVDWithStructure,
 * while createEmptyVD makes the same choice without id, name or structure, for a VD that is filled
 * from a stream.
 */
#include "objects/VDFactory.h"

#include "objects/ClassRegistry.h"
#include "objects/VD.h"

#include <memory>

namespace Kst {

namespace {
typedef ClassRegistry<VDFactory> Registry;
}

VDFactory::~VDFactory()
{
    // The registry keeps raw pointers, so a creator must take itself out or leave a dangling one
    // behind.
    Registry::forget(this);
}

VDFactory::CreatorMap& VDFactory::creators()
{
    // Returned by reference because VDCreator enters itself by writing into this map.
    return Registry::creators();
}

VDFactory::StructureMap& VDFactory::structures()
{
    return Registry::structures();
}

VDFactory::ClassNameMap& VDFactory::classNames()
{
    return Registry::classNames();
}

std::unique_ptr<VD> VDFactory::createVDWithStructure(UByte vdId, UWord classId, const OxaString& name,
                                                     const OxaObjectStructure* structure)
{
    bool found = false;
    VDFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return std::make_unique<VD>(vdId, classId, name, structure);
    return creator->create(vdId, classId, name, structure);
}

std::unique_ptr<VD> VDFactory::createVD(UByte vdId, UWord classId, const OxaString& name)
{
    const OxaObjectStructure* structure = getStructure(classId);
    // A class without a registered structure gets the shared default, so no null pointer is passed
    // on from here.
    return createVDWithStructure(vdId, classId, name, structure ? structure : &Registry::defaultStructure());
}

std::unique_ptr<VD> VDFactory::createEmptyVD(UWord classId)
{
    bool found = false;
    VDFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return std::make_unique<VD>(classId);
    return creator->createEmpty(classId);
}

void VDFactory::registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure)
{
    Registry::registerStructure(classId, className, structure);
}

void VDFactory::unregisterStructure(UWord classId)
{
    Registry::unregisterStructure(classId);
}

const OxaObjectStructure* VDFactory::getStructure(UWord classId)
{
    return Registry::getStructure(classId);
}

UWord VDFactory::classIdFromName(const OxaString& className)
{
    return Registry::classIdFromName(className);
}

void VDFactory::clearRegistry()
{
    // Drops only the pointers; the creator objects live on but are no longer found until they are
    // entered again.
    creators().clear();
    Registry::clearStructures();
}

} // namespace Kst
