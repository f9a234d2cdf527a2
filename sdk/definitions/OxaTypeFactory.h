#pragma once

#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterDefinition.h"
#include "definitions/AttributeDefinition.h"
#include "definitions/DAParameterValueDefinition.h"
#include "definitions/OxaTypeFactoryBase.h"
#include "definitions/PropertyInstanceDefinition.h"
#include "definitions/SVDefinition.h"
#include "statevars/Attribute.h"
#include "values/OxaValueEntry.h"

namespace Kst {

template <class T>
class OxaTypeFactory final : public OxaTypeFactoryBase
{
public:
    // The name is kept as the pointer given; it must outlive the factory.
    explicit OxaTypeFactory(const char* typeName)
        : m_typeName(typeName)
    {
    }

    AttributeBase* createAttribute() const override { return new Attribute<T>(); }
    OxaValueEntryBase* createOxaValueEntry() const override { return new OxaValueEntry<T>(); }
    AttributeDefinitionBase* createAttributeDefinition() const override { return new AttributeDefinition<T>(); }
    DAParameterValueDefinitionBase* createDAParameterValueDefinition() const override
    {
        return new DAParameterValueDefinition<T>();
    }
    SVDefinitionBase* createSVDefinition() const override { return new SVDefinition<T>(); }
    PropertyInstanceDefinitionBase* createPropertyInstanceDefinition() const override
    {
        return new PropertyInstanceDefinition<T>();
    }
    DAParameterBase* createDAParameter() const override { return new DAParameter<T>(); }
    DAParameterDefinitionBase* createDAParameterDefinition() const override { return new DAParameterDefinition<T>(); }
    const char* getTypeName() const override { return m_typeName; }

private:
    const char* m_typeName;
};

} // namespace Kst
