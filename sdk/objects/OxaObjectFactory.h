#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class OxaObject;
class OxaObjectStructure;

// The registry of processing-object classes by class id: the creator of the
// class implemented in code, the class structure from its definition and
// the class name. Each instance is the creator of one class; a class id
// without a creator still gives a plain object built from its structure.
class OxaObjectFactory
{
public:
    typedef std::map<UWord, OxaObjectFactory*> CreatorMap;
    typedef std::map<UWord, std::unique_ptr<OxaObjectStructure>> StructureMap;
    typedef std::map<OxaString, UWord> ClassNameMap;

    OxaObjectFactory();
    OxaObjectFactory(const OxaObjectFactory&) = delete;
    OxaObjectFactory& operator=(const OxaObjectFactory&) = delete;
    // Leaves every registry entry that still names it.
    virtual ~OxaObjectFactory();

    virtual std::unique_ptr<OxaObject> create(ULong objectId, UWord classId, const OxaString& name,
                                              const OxaObjectStructure* structure) = 0;
    virtual std::unique_ptr<OxaObject> createEmpty(UWord classId) = 0;
    virtual std::unique_ptr<OxaObjectStructure> newStructure() = 0;

    // BadProcessingObjectTypeException (class id) when the class id's entry
    // holds no creator.
    static std::unique_ptr<OxaObject> createObjectWithStructure(ULong objectId, UWord classId, const OxaString& name,
                                                                const OxaObjectStructure* structure);
    // Strict creation refuses a class id without a registered structure.
    static std::unique_ptr<OxaObject> createObject(ULong objectId, UWord classId, const OxaString& name, bool strict);
    static std::unique_ptr<OxaObject> createEmptyObject(UWord classId);
    static std::unique_ptr<OxaObjectStructure> createStructure(UWord classId);

    // Keeps a creator alive until clearRegistry; registering it under its
    // class ids stays the creator's own part.
    static void adoptCreator(std::unique_ptr<OxaObjectFactory> creator);

    // Keeps a copy; the caller keeps its structure.
    static void registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure);
    static void unregisterStructure(UWord classId);
    // The registered structure, or null.
    static const OxaObjectStructure* getStructure(UWord classId);
    // BadProcessingObjectTypeException (name) for an unknown name.
    static UWord classIdFromName(const OxaString& className);
    // The first name, in name order, registered for the class id; empty when none.
    static OxaString classNameFromId(UWord classId);
    // Destroys the adopted creators and every structure; the class names stay.
    static void clearRegistry();

    static CreatorMap& creators();
    static StructureMap& structures();
    static ClassNameMap& classNames();
};

} // namespace Kst
