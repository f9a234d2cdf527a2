#pragma once

#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObjectFactory.h"
#include "objects/VDFactory.h"

#include <memory>

namespace Kst {

// The creator of the virtual-device class T. Its class name goes to the
// processing-object registry, where class names are looked up; the VD's
// own structure is registered later by the definition parser.
template <class T>
class VDCreator final : public VDFactory
{
public:
    VDCreator(UWord classId, const OxaString& className)
    {
        creators()[classId] = this;
        OxaObjectFactory::registerStructure(classId, className, OxaObjectStructure());
    }
    ~VDCreator() = default;

    std::unique_ptr<VD> create(UByte vdId, UWord classId, const OxaString& name,
                               const OxaObjectStructure* structure) override
    {
        return std::make_unique<T>(vdId, classId, name, structure);
    }

    std::unique_ptr<VD> createEmpty(UWord classId) override { return std::make_unique<T>(classId); }
};

} // namespace Kst
