#pragma once

#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectFactory.h"

namespace Kst {

// The creator of the processing-object class T. Constructing it registers
// it under the class id with the class name and an empty structure; it
// stays registered until the registry is cleared or it is destroyed.
template <class T>
class OxaObjectCreator : public OxaObjectFactory
{
public:
    OxaObjectCreator(UWord classId, const OxaString& className, bool ownedByRegistry)
        : OxaObjectFactory(ownedByRegistry)
    {
        creators()[classId] = this;
        registerStructure(classId, className, OxaObjectStructure());
    }

    OxaObject* create(ULong objectId, UWord classId, const OxaString& name,
                      const OxaObjectStructure* structure) override
    {
        return new T(objectId, classId, name, structure);
    }

    OxaObject* createEmpty(UWord classId) override { return new T(classId); }

    OxaObjectStructure* newStructure() override { return new OxaObjectStructure(); }
};

} // namespace Kst
