#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <map>
#include <memory>

namespace Kst {

class OxaObjectStructure;
class VD;

// The registry of virtual-device classes by class id, kept apart from the
// processing-object registry. Each instance is the creator of one class; a
// class id without a creator gives a plain VD built from its structure.
class VDFactory
{
public:
    typedef std::map<UWord, VDFactory*> CreatorMap;
    typedef std::map<UWord, std::unique_ptr<OxaObjectStructure>> StructureMap;
    typedef std::map<OxaString, UWord> ClassNameMap;

    virtual std::unique_ptr<VD> create(UByte vdId, UWord classId, const OxaString& name,
                                       const OxaObjectStructure* structure) = 0;
    virtual std::unique_ptr<VD> createEmpty(UWord classId) = 0;

    // BadProcessingObjectTypeException (class id) for an entry without creator.
    static std::unique_ptr<VD> createVDWithStructure(UByte vdId, UWord classId, const OxaString& name,
                                                     const OxaObjectStructure* structure);
    // The registered structure, else an empty one.
    static std::unique_ptr<VD> createVD(UByte vdId, UWord classId, const OxaString& name);
    static std::unique_ptr<VD> createEmptyVD(UWord classId);

    static void registerStructure(UWord classId, const OxaString& className, const OxaObjectStructure& structure);
    static void unregisterStructure(UWord classId);
    static const OxaObjectStructure* getStructure(UWord classId);
    static UWord classIdFromName(const OxaString& className);
    // Empties the creators (none is destroyed) and destroys every structure.
    static void clearRegistry();

    static CreatorMap& creators();
    static StructureMap& structures();
    static ClassNameMap& classNames();

protected:
    VDFactory() = default;
    VDFactory(const VDFactory&) = delete;
    VDFactory& operator=(const VDFactory&) = delete;
    // Creators are never destroyed through the registry; a destroyed one
    // leaves it.
    ~VDFactory();
};

} // namespace Kst
