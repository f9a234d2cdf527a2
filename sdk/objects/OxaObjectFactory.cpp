/*
 * Builds processing objects for a class id from the creators and structures kept in ClassRegistry.
 * createObject first settles which structure applies, then createObjectWithStructure picks the
 * creator. A class id without a creator falls back to a plain OxaObject, so a class can be
 * described by its structure alone. Creators enter the registry as plain pointers; those passed to
 * adoptCreator are also owned here until clearRegistry.
 */
#include "objects/OxaObjectFactory.h"

#include "objects/ClassRegistry.h"
#include "objects/OxaObject.h"

#include <memory>
#include <vector>

namespace Kst {

namespace {
typedef ClassRegistry<OxaObjectFactory> Registry;
}

namespace {

// A function-local static exists from its first use, so creators can be adopted even while other
// statics are still being initialised.
std::vector<std::unique_ptr<OxaObjectFactory>>& adoptedCreators()
{
    static std::vector<std::unique_ptr<OxaObjectFactory>> creators;
    return creators;
}

} // namespace

OxaObjectFactory::OxaObjectFactory() = default;

OxaObjectFactory::~OxaObjectFactory()
{
    // Without this the registry would go on handing out a pointer to a destroyed creator.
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

std::unique_ptr<OxaObject> OxaObjectFactory::createObjectWithStructure(ULong objectId, UWord classId,
                                                                       const OxaString& name,
                                                                       const OxaObjectStructure* structure)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return std::make_unique<OxaObject>(objectId, classId, name, structure);
    return creator->create(objectId, classId, name, structure);
}

std::unique_ptr<OxaObject> OxaObjectFactory::createObject(ULong objectId, UWord classId, const OxaString& name,
                                                          bool strict)
{
    const OxaObjectStructure* structure = getStructure(classId);
    if (!structure) {
        if (strict)
            throw BadProcessingObjectTypeException(classId);
        // Only the structure is replaced by the default: a creator registered for the class id is
        // still used by the call below.
        structure = &Registry::defaultStructure();
    }
    return createObjectWithStructure(objectId, classId, name, structure);
}

std::unique_ptr<OxaObject> OxaObjectFactory::createEmptyObject(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return std::make_unique<OxaObject>(classId);
    return creator->createEmpty(classId);
}

std::unique_ptr<OxaObjectStructure> OxaObjectFactory::createStructure(UWord classId)
{
    bool found = false;
    OxaObjectFactory* creator = Registry::findCreator(classId, found);
    if (!found)
        return std::make_unique<OxaObjectStructure>();
    return creator->newStructure();
}

void OxaObjectFactory::adoptCreator(std::unique_ptr<OxaObjectFactory> creator)
{
    adoptedCreators().push_back(std::move(creator));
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
    // The entries go first, so no lookup can reach an adopted creator while it is being destroyed.
    // Creators owned elsewhere lose their entries too, but stay alive.
    creators().clear();
    std::vector<std::unique_ptr<OxaObjectFactory>> adopted;
    // The swap empties the shared list before any destructor runs, so code reached from a
    // destructor never sees a half-cleared list.
    adopted.swap(adoptedCreators());
    adopted.clear();
    Registry::clearStructures();
}

} // namespace Kst
