#pragma once

#include "abstractions/DAParameterIndex.h"
#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class DeviceAbstraction;

// Sets one element of a parameter of a device abstraction of the object being
// built, to a fixed value or to what a script yields.
class DAParameterValueDefinitionBase : public StructureMember
{
public:
    DAParameterValueDefinitionBase();
    DAParameterValueDefinitionBase(const OxaString& daName, const OxaString& parameterName,
                                   const DAParameterIndex& index);
    DAParameterValueDefinitionBase(const OxaString& daName, const OxaString& parameterName,
                                   const DAParameterIndex& index, const OxaString& valueScript);
    ~DAParameterValueDefinitionBase() override;

    // Sets the value on the DA named, as resolved against the enclosing
    // groups. A value that cannot be applied is reported and expansion goes on.
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;

    // The type code of the fixed value.
    virtual OxaType getValueType() const = 0;
    virtual void apply(DeviceAbstraction& da, ULong parameterId, const DAParameterIndex& index) = 0;

    // Sets the element from the value script: a number through the numeric
    // path, anything else as text. Nothing without a script.
    void applyScriptValue(DeviceAbstraction& da, ULong parameterId, const DAParameterIndex& index);

    const OxaString& getDAName() const { return m_daName; }
    const OxaString& getParameterName() const { return m_parameterName; }
    const DAParameterIndex& getIndex() const { return m_index; }
    bool hasScript() const { return m_hasScript; }
    const OxaString& getValueScript() const { return m_valueScript; }

protected:
    void writeFieldsBeforeValue(OxaStream& stream) const;
    void readFieldsBeforeValue(OxaStream& stream);
    void writeFieldsAfterValue(OxaStream& stream) const;
    void readFieldsAfterValue(OxaStream& stream);

private:
    OxaString m_daName;
    OxaString m_parameterName;
    DAParameterIndex m_index;
    bool m_hasScript = false;
    OxaString m_valueScript;
};

} // namespace Kst
