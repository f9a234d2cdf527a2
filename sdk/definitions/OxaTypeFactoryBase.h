#pragma once

#include <memory>

namespace Kst {

class AttributeBase;
class AttributeDefinitionBase;
class DAParameterBase;
class DAParameterDefinitionBase;
class DAParameterValueDefinitionBase;
class OxaValueEntryBase;
class PropertyInstanceDefinitionBase;
class SVDefinitionBase;

// Creates empty typed objects for one value type, so that a reader that
// knows the type only as a code read from a stream can build the right
// instantiation and let it read itself.
class OxaTypeFactoryBase
{
public:
    OxaTypeFactoryBase() = default;

    virtual std::unique_ptr<AttributeBase> createAttribute() const = 0;
    virtual std::unique_ptr<OxaValueEntryBase> createOxaValueEntry() const = 0;
    virtual std::unique_ptr<AttributeDefinitionBase> createAttributeDefinition() const = 0;
    virtual std::unique_ptr<DAParameterValueDefinitionBase> createDAParameterValueDefinition() const = 0;
    virtual std::unique_ptr<SVDefinitionBase> createSVDefinition() const = 0;
    virtual std::unique_ptr<PropertyInstanceDefinitionBase> createPropertyInstanceDefinition() const = 0;
    virtual std::unique_ptr<DAParameterBase> createDAParameter() const = 0;
    virtual std::unique_ptr<DAParameterDefinitionBase> createDAParameterDefinition() const = 0;
    virtual const char* getTypeName() const = 0;

protected:
    // Factories live for the whole process and are never deleted.
    ~OxaTypeFactoryBase() = default;
};

// The process-wide factory of a type code; UnknownTypeException for a code
// that names no type.
const OxaTypeFactoryBase& getTypeFactory(unsigned char typeCode);
// The name of a type code, "UNKNOWN" for a code that names no type.
const char* getTypeName(unsigned char typeCode);

} // namespace Kst
