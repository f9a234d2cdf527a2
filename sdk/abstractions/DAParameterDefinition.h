/*
 * Adds a typed minimum, maximum and default to the untyped definition and makes parameters from
 * them. createParameter copies the identity, flags, dimensions and limits into a new DAParameter
 * of the same T. In a stream the base fields come first and the three typed values follow, so
 * write and read must keep the same order.
 */
#pragma once

#include "abstractions/DAParameter.h"
#include "abstractions/DAParameterDefinitionBase.h"
#include "values/OxaStream.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

// The typed definition: limits and default of every parameter made from it.
template <typename T>
class DAParameterDefinition : public DAParameterDefinitionBase
{
public:
    DAParameterDefinition(ULong id, const OxaString& name, ULong flags, const T& min, const T& max,
                          const T& defaultValue, ULong width, ULong height, const OxaString& widthProperty,
                          const OxaString& heightProperty)
        : DAParameterDefinitionBase(id, name, flags, width, height, widthProperty, heightProperty)
        , m_min(min)
        , m_max(max)
        , m_default(defaultValue)
    {
    }

    // An empty definition for read to fill; the value initialisation makes arithmetic limits start
    // at zero.
    DAParameterDefinition()
        : m_min()
        , m_max()
        , m_default()
    {
    }

    const T& getMin() const { return m_min; }
    const T& getMax() const { return m_max; }
    const T& getDefault() const { return m_default; }

    std::unique_ptr<DAParameterBase> createParameter() const override
    {
        // The caller owns the result, which holds its own dimensions and can be resized without
        // touching this definition.
        return std::make_unique<DAParameter<T>>(getId(), getName(), getFlags(), getConnectionType(), m_min, m_max,
                                                m_default, getWidth(), getHeight(), getWidthProperty(),
                                                getHeightProperty());
    }

    OxaType getType() const override { return typeOf(m_default); }

    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        stream << m_min << m_max << m_default;
    }

    void read(OxaStream& stream) override
    {
        readBase(stream);
        stream >> m_min >> m_max >> m_default;
    }

protected:
    // Lets derived definitions give a connection type, which the public constructor leaves at 0.
    // It takes one argument more than the public one, and that count is what tells the two apart.
    DAParameterDefinition(ULong id, const OxaString& name, ULong flags, ULong connectionType, const T& min,
                          const T& max, const T& defaultValue, ULong width, ULong height,
                          const OxaString& widthProperty, const OxaString& heightProperty)
        : DAParameterDefinition(id, name, flags, min, max, defaultValue, width, height, widthProperty, heightProperty)
    {
        setConnectionType(connectionType);
    }

private:
    T m_min;
    T m_max;
    T m_default;
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(DAParameterDefinition)

} // namespace Kst
