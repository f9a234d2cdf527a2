#pragma once

#include "definitions/StructureMember.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

// A layout element naming the object output a layout chain ends at.
class ToOutputDefinition : public StructureMember
{
public:
    ToOutputDefinition();
    ToOutputDefinition(const OxaString& name, ULong portType);
    ~ToOutputDefinition() override;

    void instantiate(OxaObjectStructure& structure, MemberIds ids, MemberInfo& info, bool evaluate) override;
    int getType() const override;
    OxaString describe(const OxaString& text, const DAParameterIndex& index) const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getName() const { return m_name; }
    ULong getPortType() const { return m_portType; }

private:
    OxaString m_name;
    ULong m_portType = 0;
};

} // namespace Kst
