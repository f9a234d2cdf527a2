/*
 * Holds the limits and default from which typed attributes are made, and saves and loads them.
 * createAttribute copies nothing of the definition's own id or name; it takes both from the caller
 * and passes along a pointer to this object. The attribute looks up named values through that
 * pointer, so the definition has to outlive the attributes it made.
 */
#pragma once

#include "definitions/AttributeDefinitionBase.h"
#include "statevars/Attribute.h"
#include "statevars/IAttributeDefinition.h"
#include "values/OxaStream.h"
#include "values/TypeFunctions.h"

#include <memory>

namespace Kst {

// The typed attribute definition: limits and default of type T. Created
// attributes keep a pointer to it for its named values.
template <typename T>
class AttributeDefinition : public AttributeDefinitionBase, private IAttributeDefinition
{
public:
    // Value-initialises the members, so built-in number types start at zero until read fills them.
    AttributeDefinition()
        : m_min()
        , m_max()
        , m_default()
    {
    }

    AttributeDefinition(UWord attributeId, const OxaString& name, const T& minimum, const T& maximum,
                        const T& defaultValue)
        : AttributeDefinitionBase(attributeId, name)
        , m_min(minimum)
        , m_max(maximum)
        , m_default(defaultValue)
    {
    }

    int getIndex() const override { return DefinitionBase::getIndex(); }

    std::unique_ptr<AttributeBase> createAttribute(UWord attributeId, const OxaString& name) override
    {
        IAttributeDefinition* definition = this; // a private base, seen from here only
        return std::make_unique<Attribute<T>>(attributeId, name, m_min, m_max, m_default, definition);
    }

    // Taken from the default's type T, so it holds even before read.
    OxaType getValueType() const override { return typeOf(m_default); }

    OxaValue getAttributeValue(const OxaString& name, const OxaValue& defaultValue) const override
    {
        return findVariable(name, defaultValue);
    }

    PropertyMap getAttributeValues() const override { return getVariables(); }

    // The interface is a private base, so outside code can reach it only through this call.
    IAttributeDefinition& asAttributeDefinition() { return *this; }

    const T& getMin() const { return m_min; }
    const T& getMax() const { return m_max; }
    const T& getDefault() const { return m_default; }

    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        writeIndex(stream);
        writeIdAndName(stream);
        stream << m_min << m_max << m_default;
    }

    // Has to take the parts in the order in which write puts them, or later fields are read from
    // the wrong place.
    void read(OxaStream& stream) override
    {
        readBase(stream);
        readIndex(stream);
        readIdAndName(stream);
        stream >> m_min >> m_max >> m_default;
    }

private:
    T m_min;
    T m_max;
    T m_default;
};

} // namespace Kst
