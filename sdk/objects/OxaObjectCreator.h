#pragma once

#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectFactory.h"

#include <memory>

namespace Kst {

// The creator of the processing-object class T. Constructing it registers
// it under the class id with the class name and an empty structure; it
// stays registered until the registry is cleared or it is destroyed.
template <class T>
class OxaObjectCreator : public OxaObjectFactory
{
public:
    OxaObjectCreator(UWord classId, const OxaString& className)
    {
        creators()[classId] = this;
        registerStructure(classId, className, OxaObjectStructure());
    }

    std::unique_ptr<OxaObject> create(ULong objectId, UWord classId, const OxaString& name,
                                      const OxaObjectStructure* structure) override
    {
        return std::make_unique<T>(objectId, classId, name, structure);
    }

    std::unique_ptr<OxaObject> createEmpty(UWord classId) override { return std::make_unique<T>(classId); }

    std::unique_ptr<OxaObjectStructure> newStructure() override { return std::make_unique<OxaObjectStructure>(); }
};

} // namespace Kst
