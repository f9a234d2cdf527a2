#pragma once

#include "definitions/DefinitionBase.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaValue.h"

namespace Kst {

// A device abstraction that every object of the class owns. Its type is
// given by number or by type name; its property elements are its variables.
class DeviceAbstractionDefinition : public DefinitionBase
{
public:
    DeviceAbstractionDefinition();
    DeviceAbstractionDefinition(ULong id, ULong interfaceNumber, const OxaString& name);
    DeviceAbstractionDefinition(ULong id, const OxaString& typeName, const OxaString& name);
    ~DeviceAbstractionDefinition() override;

    // Scripts below the definition read the DA's own id as "id".
    OxaValue getVariable(const OxaString& name) override;
    bool hasVariable(const OxaString& name) override;

    // Opens the DA, expands the children against it, closes it.
    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    ULong getId() const { return m_id; }
    ULong getInterfaceNumber() const { return m_interfaceNumber; }
    const OxaString& getName() const { return m_name; }
    const OxaString& getTypeName() const { return m_typeName; }
    // The definition's variable of that name, else the default.
    OxaValue getProperty(const OxaString& name, const OxaValue& defaultValue) const;

protected:
    // The DA id and the composed instance name of one expansion.
    ULong instanceId(const MemberIds& ids) const;
    OxaString composeInstanceName(MemberInfo& info) const;

private:
    ULong m_id = 0;
    ULong m_interfaceNumber = 0;
    OxaString m_name;
    OxaString m_typeName;
};

} // namespace Kst
