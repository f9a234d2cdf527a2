#pragma once

#include "abstractions/DeviceAbstraction.h"
#include "definitions/DAParameterValueDefinitionBase.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaStream.h"
#include "values/OxaUnits.h"
#include "values/TypeFunctions.h"
#include "values/ValueTypeList.h"

#include <memory>

namespace Kst {

// A parameter value of type T: the parameter must be of type T when the
// fixed value is used.
template <typename T>
class DAParameterValueDefinition : public DAParameterValueDefinitionBase
{
public:
    DAParameterValueDefinition()
        : m_value()
    {
    }
    DAParameterValueDefinition(const OxaString& daName, const OxaString& parameterName, const DAParameterIndex& index,
                               const T& value)
        : DAParameterValueDefinitionBase(daName, parameterName, index)
        , m_value(value)
    {
    }
    DAParameterValueDefinition(const OxaString& daName, const OxaString& parameterName, const DAParameterIndex& index,
                               const T& value, const OxaString& valueScript)
        : DAParameterValueDefinitionBase(daName, parameterName, index, valueScript)
        , m_value(value)
    {
    }

    OxaType getValueType() const override { return typeOf(m_value); }

    void apply(DeviceAbstraction& da, ULong parameterId, const DAParameterIndex& index) override
    {
        if (hasScript())
            applyScriptValue(da, parameterId, index);
        else
            da.setParameterValue<T>(parameterId, m_value, index);
    }

    void write(OxaStream& stream) const override
    {
        writeBase(stream);
        writeFieldsBeforeValue(stream);
        stream << m_value;
        writeFieldsAfterValue(stream);
    }

    void read(OxaStream& stream) override
    {
        readBase(stream);
        readFieldsBeforeValue(stream);
        stream >> m_value;
        readFieldsAfterValue(stream);
    }

    const T& getValue() const { return m_value; }

private:
    T m_value;
};

KST_EXTERN_TEMPLATE_FOR_VALUE_TYPES(DAParameterValueDefinition)

// The member with its value-type code ahead, as a tree stream carries it.
void writeDAParameterValueDefinition(OxaStream& stream, const DAParameterValueDefinitionBase& definition);
// A new member owned by the caller; OxaStreamReadException for a value-type
// code that names no type.
std::unique_ptr<DAParameterValueDefinitionBase> readDAParameterValueDefinition(OxaStream& stream);

} // namespace Kst
