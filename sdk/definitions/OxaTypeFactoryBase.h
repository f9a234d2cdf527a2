#pragma once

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
// instantiation and let it read itself. The caller owns what it gets.
class OxaTypeFactoryBase
{
public:
    OxaTypeFactoryBase() = default;

    virtual AttributeBase* createAttribute() const = 0;
    virtual OxaValueEntryBase* createOxaValueEntry() const = 0;
    virtual AttributeDefinitionBase* createAttributeDefinition() const = 0;
    virtual DAParameterValueDefinitionBase* createDAParameterValueDefinition() const = 0;
    virtual SVDefinitionBase* createSVDefinition() const = 0;
    virtual PropertyInstanceDefinitionBase* createPropertyInstanceDefinition() const = 0;
    virtual DAParameterBase* createDAParameter() const = 0;
    virtual DAParameterDefinitionBase* createDAParameterDefinition() const = 0;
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
