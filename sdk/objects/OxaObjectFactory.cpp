#include "objects/OxaObjectFactory.h"

#include "objects/ClassRegistry.h"
#include "objects/OxaObject.h"

#include <set>

namespace Kst {

namespace {
typedef ClassRegistry<OxaObjectFactory> Registry;
}

OxaObjectFactory::OxaObjectFactory(bool ownedByRegistry)
    : m_ownedByRegistry(ownedByRegistry)
{
}

OxaObjectFactory::~OxaObjectFactory()
{
    Registry::forget(this);
}

OxaObjectFactory::CreatorMap& OxaObjectFactory::creators()
{
    return Registry::creators();
}

OxaObjectFactory::StructureMap& OxaObjectFactory::structures()
{
    return Registry::structures();
}

OxaObjectFactory::ClassNameMap& OxaObjectFactory::classNames()
{
    return Registry::classNames();
}

OxaObject* OxaObjectFactory::createObjectWithStructure(ULong objectId, UWord classId, const OxaString& name,
                                                       const OxaObjectStructure* structure)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return new OxaObject(objectId, classId, name, structure);
    return creator->create(objectId, classId, name, structure);
}

OxaObject* OxaObjectFactory::createObject(ULong objectId, UWord classId, const OxaString& name, bool strict)
{
    const OxaObjectStructure* structure = getStructure(classId);
    if (!structure) {
        if (strict)
            throw BadProcessingObjectTypeException(classId);
        structure = &Registry::defaultStructure();
    }
    return createObjectWithStructure(objectId, classId, name, structure);
}

OxaObject* OxaObjectFactory::createEmptyObject(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return new OxaObject(classId);
    return creator->createEmpty(classId);
}

OxaObjectStructure* OxaObjectFactory::createStructure(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return new OxaObjectStructure();
    return creator->newStructure();
}

void OxaObjectFactory::registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure)
{
    Registry::registerStructure(classId, className, structure);
}

void OxaObjectFactory::unregisterStructure(UWord classId)
{
    Registry::unregisterStructure(classId);
}

const OxaObjectStructure* OxaObjectFactory::getStructure(UWord classId)
{
    return Registry::getStructure(classId);
}

UWord OxaObjectFactory::classIdFromName(const OxaString& className)
{
    return Registry::classIdFromName(className);
}

OxaString OxaObjectFactory::classNameFromId(UWord classId)
{
    return Registry::classNameFromId(classId);
}

void OxaObjectFactory::clearRegistry()
{
    // A creator registered under several ids is destroyed once.
    std::set<OxaObjectFactory*> owned;
    for (CreatorMap::value_type& entry : creators()) {
        if (entry.second && entry.second->isOwnedByRegistry())
            owned.insert(entry.second);
    }
    creators().clear();
    for (OxaObjectFactory* creator : owned)
        delete creator;
    Registry::clearStructures();
}

} // namespace Kst
