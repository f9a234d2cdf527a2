#include "objects/VDFactory.h"

#include "definitions/OxaObjectStructure.h"
#include "objects/BadProcessingObjectTypeException.h"
#include "objects/VD.h"

namespace Kst {

VDFactory::~VDFactory()
{
    CreatorMap& map = creators();
    for (CreatorMap::iterator it = map.begin(); it != map.end();) {
        if (it->second == this)
            it = map.erase(it);
        else
            ++it;
    }
}

VDFactory::CreatorMap& VDFactory::creators()
{
    static CreatorMap map;
    return map;
}

VDFactory::StructureMap& VDFactory::structures()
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

VDFactory::ClassNameMap& VDFactory::classNames()
{
    static ClassNameMap map;
    return map;
}

const OxaObjectStructure& VDFactory::defaultStructure()
{
    static const OxaObjectStructure structure;
    return structure;
}

VDFactory* VDFactory::findCreator(UWord classId, bool& found)
{
    const CreatorMap::const_iterator entry = creators().find(classId);
    found = entry != creators().end();
    if (found && !entry->second)
        throw BadProcessingObjectTypeException(classId);
    return found ? entry->second : nullptr;
}

VD* VDFactory::createVDWithStructure(UByte vdId, UWord classId, const OxaString& name,
                                     const OxaObjectStructure* structure)
{
    bool found = false;
    VDFactory* creator = findCreator(classId, found);
    if (!found)
        return new VD(vdId, classId, name, structure);
    return creator->create(vdId, classId, name, structure);
}

VD* VDFactory::createVD(UByte vdId, UWord classId, const OxaString& name)
{
    const OxaObjectStructure* structure = getStructure(classId);
    return createVDWithStructure(vdId, classId, name, structure ? structure : &defaultStructure());
}

VD* VDFactory::createEmptyVD(UWord classId)
{
    bool found = false;
    VDFactory* creator = findCreator(classId, found);
    if (!found)
        return new VD(classId);
    return creator->createEmpty(classId);
}

void VDFactory::registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure)
{
    unregisterStructure(classId);
    structures()[classId] = structure.clone();
    classNames()[className] = classId;
}

void VDFactory::unregisterStructure(UWord classId)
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

const OxaObjectStructure* VDFactory::getStructure(UWord classId)
{
    const StructureMap::const_iterator found = structures().find(classId);
    return found == structures().end() ? nullptr : found->second;
}

UWord VDFactory::classIdFromName(const OxaString& className)
{
    const ClassNameMap::const_iterator found = classNames().find(className);
    if (found == classNames().end())
        throw BadProcessingObjectTypeException(className);
    return found->second;
}

void VDFactory::clearRegistry()
{
    creators().clear();
    for (StructureMap::value_type& entry : structures())
        delete entry.second;
    structures().clear();
}

} // namespace Kst
