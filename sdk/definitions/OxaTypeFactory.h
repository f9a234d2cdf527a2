/*
 * Implements the abstract creation interface for one value type T. Each create method
 * default-constructs the matching template instantiation on the heap and passes ownership to the
 * caller through the untyped base. Choosing a factory therefore fixes T once, and the caller can
 * go on without knowing it. The only state is the name pointer, set at construction and not
 * changed by the methods.
 */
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

#include <memory>
#include <type_traits>

namespace Kst {

// The base destructor is protected and not virtual, so a factory cannot be deleted through a base
// pointer.
template <class T>
class OxaTypeFactory final : public OxaTypeFactoryBase
{
public:
    // The name is kept as the pointer given; it must outlive the factory.
    explicit OxaTypeFactory(const char* typeName)
        : m_typeName(typeName)
    {
    }

    std::unique_ptr<AttributeBase> createAttribute() const override { return std::make_unique<Attribute<T>>(); }
    std::unique_ptr<OxaValueEntryBase> createOxaValueEntry() const override
    {
        return std::make_unique<OxaValueEntry<T>>();
    }
    std::unique_ptr<AttributeDefinitionBase> createAttributeDefinition() const override
    {
        return std::make_unique<AttributeDefinition<T>>();
    }
    std::unique_ptr<DAParameterValueDefinitionBase> createDAParameterValueDefinition() const override
    {
        return std::make_unique<DAParameterValueDefinition<T>>();
    }
    // The new definition has no control law attached yet; its read resolves one after the law id
    // has arrived.
    std::unique_ptr<SVDefinitionBase> createSVDefinition() const override
    {
        return std::make_unique<SVDefinition<T>>();
    }
    std::unique_ptr<PropertyInstanceDefinitionBase> createPropertyInstanceDefinition() const override
    {
        return std::make_unique<PropertyInstanceDefinition<T>>();
    }
    std::unique_ptr<DAParameterBase> createDAParameter() const override { return std::make_unique<DAParameter<T>>(); }
    std::unique_ptr<DAParameterDefinitionBase> createDAParameterDefinition() const override
    {
        return std::make_unique<DAParameterDefinition<T>>();
    }
    const char* getTypeName() const override { return m_typeName; }

private:
    // A plain pointer keeps the class trivially destructible, as the assertion below demands; a
    // member with its own destructor would break that.
    const char* m_typeName;
};

// Nothing to run at exit: the process-wide factories outlive every user.
static_assert(std::is_trivially_destructible<OxaTypeFactory<int>>::value, "type factories are never destroyed");

} // namespace Kst
