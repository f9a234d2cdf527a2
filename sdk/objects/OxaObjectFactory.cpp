#include "objects/OxaObjectFactory.h"

#include "definitions/OxaObjectStructure.h"
#include "objects/BadProcessingObjectTypeException.h"
#include "objects/OxaObject.h"

#include <memory>
#include <set>

namespace Kst {

OxaObjectFactory::OxaObjectFactory(bool ownedByRegistry)
    : m_ownedByRegistry(ownedByRegistry)
{
}

OxaObjectFactory::~OxaObjectFactory()
{
    // A destroyed creator must not stay reachable from the registry.
    CreatorMap& map = creators();
    for (CreatorMap::iterator it = map.begin(); it != map.end();) {
        if (it->second == this)
            it = map.erase(it);
        else
            ++it;
    }
}

OxaObjectFactory::CreatorMap& OxaObjectFactory::creators()
{
    static CreatorMap map;
    return map;
}

OxaObjectFactory::StructureMap& OxaObjectFactory::structures()
{
    static struct Owner
    {
        ~Owner()
        {
            for (StructureMap::value_type& entry : map)
                delete entry.second;
        }
        StructureMap map;
    } owner;
    return owner.map;
}

OxaObjectFactory::ClassNameMap& OxaObjectFactory::classNames()
{
    static ClassNameMap map;
    return map;
}

const OxaObjectStructure& OxaObjectFactory::defaultStructure()
{
    static const OxaObjectStructure structure;
    return structure;
}

OxaObjectFactory* OxaObjectFactory::findCreator(UWord classId, bool& found)
{
    const CreatorMap::const_iterator entry = creators().find(classId);
    found = entry != creators().end();
    if (found && !entry->second)
        throw BadProcessingObjectTypeException(classId);
    return found ? entry->second : nullptr;
}

OxaObject* OxaObjectFactory::createObjectWithStructure(ULong objectId, UWord classId, const OxaString& name,
                                                       const OxaObjectStructure* structure)
{
    bool found = false;
    OxaObjectFactory* creator = findCreator(classId, found);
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
        structure = &defaultStructure();
    }
    return createObjectWithStructure(objectId, classId, name, structure);
}

OxaObject* OxaObjectFactory::createEmptyObject(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = findCreator(classId, found);
    if (!found)
        return new OxaObject(classId);
    return creator->createEmpty(classId);
}

OxaObjectStructure* OxaObjectFactory::createStructure(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = findCreator(classId, found);
    if (!found)
        return new OxaObjectStructure();
    return creator->newStructure();
}

void OxaObjectFactory::registerStructure(UWord classId, const OxaString& className,
                                         const OxaObjectStructure& structure)
{
    unregisterStructure(classId);
    structures()[classId] = structure.clone();
    classNames()[className] = classId;
}

void OxaObjectFactory::unregisterStructure(UWord classId)
{
    const StructureMap::iterator structure = structures().find(classId);
    if (structure != structures().end()) {
        delete structure->second;
        structures().erase(structure);
    }
    for (ClassNameMap::iterator it = classNames().begin(); it != classNames().end(); ++it) {
        if (it->second == classId) {
            classNames().erase(it);
            break;
        }
    }
}

const OxaObjectStructure* OxaObjectFactory::getStructure(UWord classId)
{
    const StructureMap::const_iterator found = structures().find(classId);
    return found == structures().end() ? nullptr : found->second;
}

UWord OxaObjectFactory::classIdFromName(const OxaString& className)
{
    const ClassNameMap::const_iterator found = classNames().find(className);
    if (found == classNames().end())
        throw BadProcessingObjectTypeException(className);
    return found->second;
}

OxaString OxaObjectFactory::classNameFromId(UWord classId)
{
    for (const ClassNameMap::value_type& entry : classNames()) {
        if (entry.second == classId)
            return entry.first;
    }
    return OxaString();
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
    for (StructureMap::value_type& entry : structures())
        delete entry.second;
    structures().clear();
}

} // namespace Kst
