#pragma once

#include "definitions/OxaObjectStructure.h"
#include "definitions/PropertyInstanceDefinitionBase.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaStream.h"
#include "values/OxaUnits.h"
#include "values/OxaValue.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

// A scripted property of type T: the script's result is converted to T, so
// the element's type fixes the property's type.
template <typename T>
class PropertyInstanceDefinition : public PropertyInstanceDefinitionBase
{
public:
    PropertyInstanceDefinition()
        : m_value()
    {
    }
    PropertyInstanceDefinition(const OxaString& name, const T& value, const OxaString& script)
        : PropertyInstanceDefinitionBase(name, true, script)
        , m_value(value)
    {
    }

    OxaType getValueType() const override { return typeOf(m_value); }

    // Sets the script's result, as a T, on the item open in the structure.
    void instantiate(OxaObjectStructure& structure, MemberIds, MemberInfo&, bool evaluate) override
    {
        if (!isConditionTrue(evaluate))
            return;
        T value = m_value;
        if (hasScript()) {
            if (isScalarType(value)) {
                fromDouble(evaluateNumber(getScript(), 0.0), value);
            } else {
                OxaString text;
                evaluateText(getScript(), text);
                fromString(value, text);
            }
        }
        structure.setProperty(getName(), OxaValue(value), *this);
    }

    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        writeFields(stream);
        stream << m_value;
    }

    void read(OxaStream& stream) override
    {
        readBase(stream);
        readFields(stream);
        stream >> m_value;
    }

    // Travels with the stream form only; expansion uses the script.
    const T& getValue() const { return m_value; }

private:
    T m_value;
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(PropertyInstanceDefinition)

// The member with its value-type code ahead, as a tree stream carries it.
void writePropertyInstanceDefinition(OxaStream& stream, const PropertyInstanceDefinitionBase& definition);
// A new member owned by the caller; OxaStreamReadException for a value-type
// code that names no type.
std::unique_ptr<PropertyInstanceDefinitionBase> readPropertyInstanceDefinition(OxaStream& stream);

} // namespace Kst
